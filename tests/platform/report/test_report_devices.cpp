#include "platform/report/report.h"
#include "platform/report/report_devices.h"
#include "platform/report/report_generator.h"
#include "report_fixtures.h"
#include "tests/support/modal_script.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Two pages of Thai rows.
ReportDocument ThaiDocument() {
    ReportTemplate layout = NewReportLayout();
    ReportComponent title = MakeText(ComponentType::Label, QStringLiteral("Title"), 0, 0, 150000, 8000);
    title.text = QStringLiteral("รายงานผู้ป่วยใน");
    title.font.family = QStringLiteral("Norasi");
    title.font.pointSize = 16;
    layout.bands[0].components.push_back(title);
    layout.bands[1].components.push_back(
        MakeDBText(QStringLiteral("Name"), QStringLiteral("name"), 0, 0, 60000, 6000));
    ReportComponent note = MakeDBText(QStringLiteral("Note"), QStringLiteral("note"), 65000, 0, 120000, 6000);
    note.font.family = QStringLiteral("Loma");
    layout.bands[1].components.push_back(note);
    ClientDataSet rows;
    rows.SetData(NumberedRows(25));
    ReportPipelines pipelines;
    pipelines.bind(MainPipelineName(), rows);
    return GenerateReport(layout, pipelines);
}

QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The embedded Thai fonts draw positioned tone marks and vowels with their presentation variants in
// the Private Use Area, so extracted text carries those code points in drawing order: map them back
// and put the marks in canonical order.
QString StandardThai(QString text) {
    static const char16_t variants[] = {0x0E10, 0x0E34, 0x0E35, 0x0E36, 0x0E37, 0x0E48, 0x0E49,
                                        0x0E4A, 0x0E4B, 0x0E4C, 0x0E48, 0x0E49, 0x0E4A, 0x0E4B,
                                        0x0E4C, 0x0E0D, 0x0E31, 0x0E4D, 0x0E47, 0x0E48, 0x0E49,
                                        0x0E4A, 0x0E4B, 0x0E4C, 0x0E38, 0x0E39, 0x0E3A};
    for (QChar& c : text)
        if (c.unicode() >= 0xF700 && c.unicode() <= 0xF71A)
            c = QChar(variants[c.unicode() - 0xF700]);
    return text.normalized(QString::NormalizationForm_C);
}

// pdfinfo, pdffonts and pdftotext on the file: page count and size, embedded fonts, Thai text.
void CheckPdf(const QString& path, int pages) {
    const QString info = run(QStringLiteral("pdfinfo"), {path});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages))))
        << info.toStdString();
    // 210079 x 296863 um is 595.5 x 841.5 points; the PDF writer gives whole points.
    const auto size =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
    ASSERT_TRUE(size.hasMatch()) << info.toStdString();
    EXPECT_NEAR(size.captured(1).toDouble(), 595.5, 1.0);
    EXPECT_NEAR(size.captured(2).toDouble(), 841.5, 1.0);
    const QString fonts = run(QStringLiteral("pdffonts"), {path});
    const QStringList fontLines = fonts.split(u'\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(fontLines.isEmpty()) << fonts.toStdString();
    for (const QString& line : fontLines)
        EXPECT_TRUE(line.contains(
            QRegularExpression(QStringLiteral("\\s+yes\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+\\s*$"))))
            << "font not embedded: " << line.toStdString();
    const QString text =
        StandardThai(run(QStringLiteral("pdftotext"),
                         {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")}));
    EXPECT_TRUE(text.contains(QStringLiteral("รายงานผู้ป่วยใน"))) << text.left(300).toStdString();
    EXPECT_EQ(text.count(ThaiSentence()), 25);
    EXPECT_TRUE(text.contains(QStringLiteral("Name 25")));
}

} // namespace

TEST(ReportDevices, JpegPagesAreNamedSizedAndGrey) {
    const ReportDocument document = ThaiDocument();
    ASSERT_EQ(document.pages.size(), 2);
    const QString folder = TestHome();
    JpegPageOptions options;
    options.screenDpi = 96;
    const QStringList files =
        WriteReportJpegPages(document, QDir(folder).filePath(QStringLiteral("JPG.jpg")), options);
    EXPECT_EQ(files, (QStringList{QDir(folder).filePath(QStringLiteral("JPG_1.jpg")),
                                  QDir(folder).filePath(QStringLiteral("JPG_2.jpg"))}));
    // A4 is 794 x 1122 screen pixels at 96 dpi; times 1.8.
    EXPECT_EQ(JpegPageSize(210079, 296863, options), QSize(1429, 2020));
    for (const QString& file : files) {
        QImageReader reader(file);
        EXPECT_EQ(reader.format(), QByteArray("jpeg"));
        EXPECT_EQ(reader.size(), QSize(1429, 2020));
        const QImage image = reader.read();
        EXPECT_EQ(image.format(), QImage::Format_Grayscale8) << file.toStdString();
        EXPECT_LT(qGray(image.pixel(800, 200)), 256);
    }
    // Something is drawn: the page is not blank white.
    const QImage first(files[0]);
    int dark = 0;
    for (int y = 0; y < first.height(); y += 4)
        for (int x = 0; x < first.width(); x += 4)
            dark += qGray(first.pixel(x, y)) < 128;
    EXPECT_GT(dark, 50);
    EXPECT_TRUE(QDir(folder).entryList({QStringLiteral(".*.part")}, QDir::Hidden | QDir::Files).isEmpty());
}

TEST(ReportDevices, PdfFileEmbedsFontsAndKeepsThai) {
    const QString path = QDir(TestHome()).filePath(QStringLiteral("report.pdf"));
    WriteReportPdf(ThaiDocument(), path);
    CheckPdf(path, 2);
}

TEST(ReportDevices, PrintDialogPrintsToAPdfFile) {
    const QString path = QDir(TestHome()).filePath(QStringLiteral("printed.pdf"));
    Modals().expect(QStringLiteral("QPrintDialog"), [&](QDialog& screen) {
        auto& dialog = dynamic_cast<QPrintDialog&>(screen);
        EXPECT_TRUE(dialog.testOption(QAbstractPrintDialog::PrintToFile));
        dialog.printer()->setOutputFileName(path);
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(PrintReportWithDialog(ThaiDocument(), nullptr, true));
    CheckPdf(path, 2);

    Modals().expect(QStringLiteral("QPrintDialog"), [](QDialog&) { return int(QDialog::Rejected); });
    EXPECT_FALSE(PrintReportWithDialog(ThaiDocument(), nullptr, true));
    EXPECT_EQ(Modals().opened(), (QStringList{"QPrintDialog", "QPrintDialog"}));
}
