/*
 * Tests the report's output devices by writing Thai reports to PDF files, printer output files and
 * JPEG pages, then reading them back with the external pdfinfo, pdffonts, pdftotext, pdftoppm and
 * mutool tools run through QProcess. The helpers build two kinds of report: a generated two-page
 * document, and a one-field list over rows that cover the Thai letter combinations. They also run
 * the tools and normalise their output, so each test compares what a tool extracts or renders with
 * the rows that were printed. The print-dialog tests script the modal QPrintDialog through
 * Modals(), so each expectation must be registered before PrintReportWithDialog opens the dialog.
 */
#include "platform/report/pdf_actual_text.h"
#include "platform/report/report.h"
#include "platform/report/report_devices.h"
#include "platform/report/report_generator.h"
#include "platform/report/report_paint.h"
#include "report_fixtures.h"
#include "tests/support/modal_script.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Two pages of Thai rows.
ReportDocument ThaiDocument() {
    // Band 0 prints the 16 point Norasi title and band 1 prints one name and note per row, with
    // the note in Loma; CheckPdf expects one ThaiSentence and one name per row here.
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
    // Twenty-five rows spread over the two pages that CheckPdf and JpegPagesAreNamedSizedAndGrey
    // expect.
    rows.SetData(NumberedRows(25));
    ReportPipelines pipelines;
    pipelines.bind(MainPipelineName(), rows);
    return GenerateReport(layout, pipelines);
}

// Failures are recorded with non-fatal EXPECTs because gtest's ASSERT macros can only be used in
// functions returning void; the caller still gets whatever standard output was captured, and
// standard error is shown when the exit code is not zero.
QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// pdfinfo, pdffonts and pdftotext on the file: page count and size, embedded fonts, Thai text.
void CheckPdf(const QString& path, int pages) {
    const QString info = run(QStringLiteral("pdfinfo"), {path});
    // The trailing \n makes the page count match exactly, so "Pages: 2" is not satisfied by a file
    // of 25 pages.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages))))
        << info.toStdString();
    // 210079 x 296863 um is 595.5 x 841.5 points; the PDF writer gives whole points.
    const auto size =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
    // This ASSERT returns only from CheckPdf, not from the calling test.
    ASSERT_TRUE(size.hasMatch()) << info.toStdString();
    EXPECT_NEAR(size.captured(1).toDouble(), 595.5, 1.0);
    EXPECT_NEAR(size.captured(2).toDouble(), 841.5, 1.0);
    const QString fonts = run(QStringLiteral("pdffonts"), {path});
    // pdffonts prints a heading line and a dashed rule before its font rows; mid(2) drops both.
    const QStringList fontLines = fonts.split(u'\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(fontLines.isEmpty()) << fonts.toStdString();
    // The pattern reads the last five columns, in which the emb column must be yes, sub and uni
    // may be either, and the object number and generation follow.
    for (const QString& line : fontLines)
        EXPECT_TRUE(line.contains(
            QRegularExpression(QStringLiteral("\\s+yes\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+\\s*$"))))
            << "font not embedded: " << line.toStdString();
    // The trailing "-" sends the text to standard output, where run captures it.
    const QString text = run(QStringLiteral("pdftotext"),
                             {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("รายงานผู้ป่วยใน"))) << text.left(300).toStdString();
    EXPECT_EQ(text.count(ThaiSentence()), 25);
    EXPECT_TRUE(text.contains(QStringLiteral("Name 25")));
}

// Every Thai letter, vowel, tone mark and digit, on bases that make the fonts pick their lowered,
// shifted and descender-less glyph variants, sara am after tone marks, and Thai beside Latin text.
const QStringList& ThaiRows() {
    // Static, so the reference returned here, and the default argument of ThaiRowsReport, stay
    // valid for the whole run.
    static const QStringList rows = {
        QStringLiteral("กขฃคฅฆงจฉชซฌญฎฏฐฑฒณดตถทธนบปผฝพฟภมยรฤลฦวศษสหฬอฮ"),
        QStringLiteral("กะ กั กา กำ กิ กี กึ กื กุ กู กฺ ฤ ฦ ฯ ฿"),
        QStringLiteral("เก แก โก ใก ไก กๅ กๆ ก็ ก์ กํ ก๎"),
        QStringLiteral("ก่ ก้ ก๊ ก๋ ป่ ป้ ป๊ ป๋ ฝ่ ฟ้ ฬ์"),
        QStringLiteral("กิ่ กี้ กึ๊ กื๋ ปิ่ ปั้ ก็ได้"),
        QStringLiteral("น้ำ ค่ำ ทำ ก้ำ ป่ำ"),
        QStringLiteral("ญญู ฐู ฎุ ฏุ ฤๅ ฦๅ"),
        QStringLiteral("๐๑๒๓๔๕๖๗๘๙ ๏ ๚ ๛"),
        QStringLiteral("HN 6401234 นายสมชาย ใจดี ๑๒๓ บาท"),
    };
    return rows;
}

// A list report of the rows, one "Row" field a line in the font.
struct ThaiRowsReport {
    // Declared before report, so the dataset the report's pipeline is bound to is constructed
    // first and destroyed last.
    ClientDataSet rows;
    Report report;

    explicit ThaiRowsReport(const ReportFont& font, const QStringList& values = ThaiRows()) {
        rows.SetData(TextRows(QStringLiteral("row"), values));
        ReportTemplate layout = NewReportLayout();
        ReportComponent row = MakeDBText(QStringLiteral("Row"), QStringLiteral("row"), 0, 0, 190000, 8000);
        row.font = font;
        layout.bands[1].components.push_back(row);
        // Drawing besides text on every page: a frame, a picture and a line.
        ReportComponent frame = MakeText(ComponentType::Shape, QStringLiteral("Frame"), 0, 1000, 60000, 8000);
        frame.brushColor = Qt::yellow;
        ReportComponent picture =
            MakeText(ComponentType::Image, QStringLiteral("Picture"), 70000, 1000, 8000, 6000);
        picture.imageData = SamplePng();
        ReportComponent line = MakeText(ComponentType::Line, QStringLiteral("Rule"), 0, 10000, 190000, 2000);
        // This assignment replaces band 0's components, so the only text on each page comes from
        // the Row fields, and RawTextLines can equal the values line for line.
        layout.bands[0].components = {frame, picture, line};
        report.setLayout(layout);
        report.pipelines().bind(MainPipelineName(), rows);
    }
    // Copying is deleted; the report stays bound to this object's own rows member.
    ThaiRowsReport(const ThaiRowsReport&) = delete;
};

// The lines of `pdftotext -raw`, without the page breaks and empty lines.
QStringList RawTextLines(const QString& path) {
    // With -raw, pdftotext keeps the text in content-stream order rather than rebuilding the
    // layout.
    const QString text =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), QStringLiteral("-enc"),
                                          QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    QStringList lines;
    for (QString line : text.split(u'\n')) {
        // Page breaks come out as form feeds joined to the next line; removing them keeps that
        // line's text and makes the page boundaries invisible to comparisons.
        line.remove(u'\f');
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

// The lines of `mutool draw -F txt`: mupdf takes the text from the fonts' glyphs alone, in drawing order,
// without the ActualText spans.
QStringList GlyphTextLines(const QString& path) {
    // -q silences mupdf's messages and -o - writes the text to standard output; lines are trimmed
    // and blank ones dropped before comparing.
    const QString text = run(QStringLiteral("mutool"),
                             {QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-F"),
                              QStringLiteral("txt"), QStringLiteral("-o"), QStringLiteral("-"), path});
    QStringList lines;
    for (const QString& line : text.split(u'\n'))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    return lines;
}

// A row's characters as a reader of glyphs may give them: in any order, without spaces, sara am as the
// nikhahit and sara aa it is drawn with.
QString DrawnCharacters(QString row) {
    // Sorting afterwards makes the comparison independent of the order in which marks and base
    // letters are drawn.
    row.replace(QStringLiteral("\u0E33"), QStringLiteral("\u0E4D\u0E32"));
    row.remove(u' ');
    std::sort(row.begin(), row.end());
    return row;
}

// Collects each UTF-16 code unit in the Private Use Area U+E000 to U+F8FF as a "U+xxxx " entry, so
// a failing check lists the offending code points in hex; an empty result means none were found.
QString PrivateUseCharacters(const QString& text) {
    QString found;
    for (const QChar c : text)
        if (c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF)
            found += QStringLiteral("U+%1 ").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    return found;
}

// TextsOf yields pairs of a zero-based page index and the primitive; only the Row field texts of
// the requested page are kept, in their order.
QStringList TextsOnPage(const ReportDocument& document, int page) {
    QStringList texts;
    for (const auto& [index, primitive] : TextsOf(document, QStringLiteral("Row")))
        if (index == page)
            texts << primitive.text;
    return texts;
}

// The pages as Qt's PDF writer draws them, without anything of ours after it.
void WritePlainQtPdf(const ReportDocument& document, const QString& path) {
    QPdfWriter writer(path);
    // At 1200 dpi the scale 1200 / 25400 turns micrometres into device dots: a 210079 um wide page
    // becomes about 9925 dots.
    writer.setResolution(1200);
    writer.setPageLayout(ReportPageLayout(document.page));
    QPainter painter(&writer);
    for (int n = 0; n < document.pages.size(); ++n) {
        // New pages are started only between pages, so no blank page follows the last one.
        if (n > 0)
            writer.newPage();
        PaintReportPage(painter, document.pages[n], 1200 / 25400.0);
    }
}

// Renders one page at 100 dpi; -singlefile writes prefix.png without a page-number suffix, and a
// QImage that failed to load is null, which callers check.
QImage RenderedPage(const QString& pdf, int page) {
    const QString prefix = pdf + QStringLiteral(".page");
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-f"),
                                     QString::number(page), QStringLiteral("-l"), QString::number(page),
                                     QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, prefix});
    return QImage(prefix + QStringLiteral(".png"));
}

// The size is always 14 point; only the family and the three style flags vary.
ReportFont Font(const QString& family, bool bold = false, bool italic = false, bool underline = false) {
    ReportFont font;
    font.family = family;
    font.pointSize = 14;
    font.bold = bold;
    font.italic = italic;
    font.underline = underline;
    return font;
}

// Font("Loma", true, true, true) gives "Loma bold italic underlined", which serves as both the
// trace label and the PDF file name.
QString FontName(const ReportFont& font) {
    return QStringLiteral("%1%2%3%4")
        .arg(font.family, font.bold ? QStringLiteral(" bold") : QString(),
             font.italic ? QStringLiteral(" italic") : QString(),
             font.underline ? QStringLiteral(" underlined") : QString());
}

QString PdfPath(const ReportFont& font, const QString& suffix = QString()) {
    return QDir(TestHome()).filePath(FontName(font) + suffix + QStringLiteral(".pdf"));
}

const QList<ReportFont>& ThaiFonts() {
    // Arial is the template's default; it has no Thai, so the Thai runs fall back to another font.
    static const QList<ReportFont> fonts = {Font(QStringLiteral("Arial")),
                                            Font(QStringLiteral("Loma")),
                                            Font(QStringLiteral("Garuda")),
                                            Font(QStringLiteral("Norasi")),
                                            Font(QStringLiteral("Loma"), true, true, true),
                                            Font(QStringLiteral("Arial"), true, false, true)};
    return fonts;
}

} // namespace

// For each font, pdftotext must read back exactly the printed rows, while mupdf's glyph-only text
// must contain no private-use characters and the same characters for each line.
TEST(ReportDevices, PdfDeviceTextReadsBackAsPrinted) {
    for (const ReportFont& font : ThaiFonts()) {
        SCOPED_TRACE(FontName(font).toStdString());
        ThaiRowsReport thai(font);
        thai.report.output().deviceType = ReportDeviceType::PdfFile;
        thai.report.output().textFileName = PdfPath(font);
        ASSERT_TRUE(thai.report.print());
        EXPECT_EQ(RawTextLines(PdfPath(font)), ThaiRows());
        const QStringList drawn = GlyphTextLines(PdfPath(font));
        EXPECT_EQ(PrivateUseCharacters(drawn.join(u'\n')), QString());
        // Asserted before the loop so that indexing drawn and ThaiRows() by i stays in range.
        ASSERT_EQ(drawn.size(), ThaiRows().size()) << drawn.join(u'\n').toStdString();
        for (qsizetype i = 0; i < drawn.size(); ++i)
            EXPECT_EQ(DrawnCharacters(drawn[i]), DrawnCharacters(ThaiRows()[i])) << drawn[i].toStdString();
    }
}

TEST(ReportDevices, PrintedFileTextReadsBackAsPrinted) {
    QStringList values;
    // Six copies of the rows give enough lines for at least three pages, as the ASSERT below
    // requires.
    for (int n = 0; n < 6; ++n)
        values += ThaiRows();
    const ReportDocument document = ThaiRowsReport(Font(QStringLiteral("Loma")), values).report.generate();
    const int pages = int(document.pages.size());
    ASSERT_GE(pages, 3);
    // Pages counted from 1; 0 and 0 print them all.
    const QList<std::pair<int, int>> ranges = {{0, 0}, {2, 2}, {2, 3}};
    for (const auto& [from, to] : ranges) {
        SCOPED_TRACE(QStringLiteral("%1-%2").arg(from).arg(to).toStdString());
        QStringList expected;
        // The expected text comes from the document generated here; to of 0 stands for the last
        // page.
        for (int page = std::max(from, 1); page <= (to > 0 ? to : pages); ++page)
            expected += TextsOnPage(document, page - 1);
        const QString path = QDir(TestHome()).filePath(QStringLiteral("printed-%1-%2.pdf").arg(from).arg(to));
        // The handler runs when PrintReportWithDialog opens the dialog: it points the dialog's
        // printer at this case's file, sets a page range only when from is positive, so {0, 0}
        // keeps the default range, and then accepts.
        Modals().expect(QStringLiteral("QPrintDialog"), [&](QDialog& screen) {
            QPrinter& printer = *dynamic_cast<QPrintDialog&>(screen).printer();
            printer.setOutputFileName(path);
            if (from > 0) {
                printer.setPrintRange(QPrinter::PageRange);
                printer.setFromTo(from, to);
            }
            return int(QDialog::Accepted);
        });
        EXPECT_TRUE(PrintReportWithDialog(document, nullptr, true));
        EXPECT_EQ(RawTextLines(path), expected);
    }
}

// Page 1 of WriteReportPdf's file, rendered at 100 dpi, must equal pixel for pixel the same page
// written by Qt's writer alone.
TEST(ReportDevices, PdfPagesLookAsQtDrawsThem) {
    for (const ReportFont& font : ThaiFonts()) {
        SCOPED_TRACE(FontName(font).toStdString());
        const ReportDocument document = ThaiRowsReport(font).report.generate();
        WriteReportPdf(document, PdfPath(font));
        WritePlainQtPdf(document, PdfPath(font, QStringLiteral("-plain")));
        const QImage drawn = RenderedPage(PdfPath(font), 1);
        ASSERT_FALSE(drawn.isNull());
        EXPECT_TRUE(drawn == RenderedPage(PdfPath(font, QStringLiteral("-plain")), 1));
    }
}

TEST(ReportDevices, TextRunsThatDoNotMatchThePageLeaveItsTextAsDrawn) {
    // Rows of Thai text only: each is one run.
    const QStringList thai = ThaiRows().mid(0, ThaiRows().size() - 1);
    const ReportDocument document = ThaiRowsReport(Font(QStringLiteral("Loma")), thai).report.generate();
    const QString plain = QDir(TestHome()).filePath(QStringLiteral("plain.pdf"));
    WritePlainQtPdf(document, plain);
    // No runs: the text as the glyphs give it.
    const QString glyphs = QDir(TestHome()).filePath(QStringLiteral("glyphs.pdf"));
    ASSERT_TRUE(QFile::copy(plain, glyphs));
    AddPdfActualText(glyphs, {});
    const QStringList asDrawn = RawTextLines(glyphs);
    // The glyph text must differ from the rows, otherwise matching and ignored runs could not be
    // told apart.
    ASSERT_NE(asDrawn, thai);
    // Runs matching the page's text exactly replace its text; one run fewer or one more leaves the
    // text as drawn.
    const QList<std::pair<QStringList, QStringList>> cases = {
        {thai, thai},
        {thai.mid(1), asDrawn},
        {thai + QStringList{QStringLiteral("ก")}, asDrawn},
    };
    for (const auto& [runs, expected] : cases) {
        // The run counts 8, 7 and 9 also give each case its own file name.
        SCOPED_TRACE(runs.size());
        const QString path = QDir(TestHome()).filePath(QStringLiteral("runs-%1.pdf").arg(runs.size()));
        // QFile::copy does not overwrite an existing file, so the result of an earlier run is
        // removed first.
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(plain, path));
        // One page's list of runs.
        AddPdfActualText(path, {runs});
        EXPECT_EQ(RawTextLines(path), expected);
    }
}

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
    // Samples every fourth pixel in both directions and counts those with a grey level below 128;
    // more than 50 must be dark.
    for (int y = 0; y < first.height(); y += 4)
        for (int x = 0; x < first.width(); x += 4)
            dark += qGray(first.pixel(x, y)) < 128;
    EXPECT_GT(dark, 50);
    // No hidden .part files may remain in the folder once the pages are written.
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
        // The dialog must offer printing to a file, so that setting an output file name here
        // yields a PDF.
        EXPECT_TRUE(dialog.testOption(QAbstractPrintDialog::PrintToFile));
        dialog.printer()->setOutputFileName(path);
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(PrintReportWithDialog(ThaiDocument(), nullptr, true));
    CheckPdf(path, 2);

    // A rejected dialog prints nothing and makes PrintReportWithDialog return false; both openings
    // are recorded in order.
    Modals().expect(QStringLiteral("QPrintDialog"), [](QDialog&) { return int(QDialog::Rejected); });
    EXPECT_FALSE(PrintReportWithDialog(ThaiDocument(), nullptr, true));
    EXPECT_EQ(Modals().opened(), (QStringList{"QPrintDialog", "QPrintDialog"}));
}
