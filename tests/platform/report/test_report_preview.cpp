/*
 * Drives the report preview and print paths end to end through scripted modal dialogs.
 * MakeListReport builds a one-field list report over numbered rows, and each test then calls
 * print() and checks which dialogs opened, in what order, and which files appeared. A handler
 * given to Modals().expect must be registered before the call that opens its dialog, and its
 * return value becomes that dialog's result.
 */
#include "platform/report/report.h"
#include "platform/report/report_preview.h"
#include "report_fixtures.h"
#include "tests/support/modal_script.h"
#include "tests/support/test_env.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Fills band index 1, the detail band of a new layout, with one data-bound Name text in a band
// 20000 high, and binds the rows to the main pipeline so each row prints one detail band.
void MakeListReport(Report& report, ClientDataSet& rows) {
    auto& detail = report.layout().bands[1];
    detail.height = 20000;
    detail.components.push_back(
        MakeDBText(QStringLiteral("Name"), QStringLiteral("name"), 0, 0, 60000, 6000));
    report.pipelines().bind(MainPipelineName(), rows);
}

} // namespace

TEST(ReportPreview, ScreenDeviceShowsThumbnailsZoomNavigationAndPrints) {
    ClientDataSet rows;
    rows.SetData(NumberedRows(40));
    Report report;
    MakeListReport(report, rows);
    const QString pdf = QDir(TestHome()).filePath(QStringLiteral("from-preview.pdf"));
    Modals().expect(QStringLiteral("ReportPreviewDialog"), [&](QDialog& screen) {
        auto& preview = dynamic_cast<ReportPreviewDialog&>(screen);
        const int pages = preview.pageCount();
        // Four pages follow from the default A4 layout: the body between header and footer is
        // 296863 − 2 × (6350 + 13229) = 257705 high, which holds 12 bands of 20000, so 40 rows
        // need 12 + 12 + 12 + 4.
        EXPECT_EQ(pages, 4);
        EXPECT_EQ(screen.findChild<QListWidget*>(QStringLiteral("ThumbnailList"))->count(), pages);
        EXPECT_EQ(preview.currentPage(), 1);
        // The checks below show that the navigation buttons, the thumbnail list and the page
        // number box all follow one current page.
        EXPECT_FALSE(screen.findChild<QPushButton*>(QStringLiteral("PriorPageButton"))->isEnabled());
        QTest::mouseClick(screen.findChild<QPushButton*>(QStringLiteral("NextPageButton")), Qt::LeftButton);
        EXPECT_EQ(preview.currentPage(), 2);
        QTest::mouseClick(screen.findChild<QPushButton*>(QStringLiteral("LastPageButton")), Qt::LeftButton);
        EXPECT_EQ(preview.currentPage(), pages);
        EXPECT_FALSE(screen.findChild<QPushButton*>(QStringLiteral("NextPageButton"))->isEnabled());
        // Thumbnail rows count from zero while pages count from one, so row 1 selects page 2.
        screen.findChild<QListWidget*>(QStringLiteral("ThumbnailList"))->setCurrentRow(1);
        EXPECT_EQ(preview.currentPage(), 2);
        EXPECT_EQ(screen.findChild<QSpinBox*>(QStringLiteral("PageNumberEdit"))->value(), 2);

        const QSize at100 = preview.pageImageSize();
        screen.findChild<QComboBox*>(QStringLiteral("ZoomCombo"))->setCurrentText(QStringLiteral("200%"));
        // The two-pixel tolerance allows for rounding when the page image is scaled.
        EXPECT_NEAR(preview.pageImageSize().width(), 2 * at100.width(), 2);

        // Registered inside the preview handler because the print dialog opens only from the
        // preview's Print button; printing to a PDF file lets the test see the output without a
        // printer.
        Modals().expect(QStringLiteral("QPrintDialog"), [&](QDialog& print) {
            dynamic_cast<QPrintDialog&>(print).printer()->setOutputFileName(pdf);
            return int(QDialog::Accepted);
        });
        QTest::mouseClick(screen.findChild<QPushButton*>(QStringLiteral("PrintButton")), Qt::LeftButton);
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(report.print());
    // Only the print dialog from the Print button follows the preview, so print() itself opened no
    // print dialog here.
    EXPECT_EQ(Modals().opened(), (QStringList{"ReportPreviewDialog", "QPrintDialog"}));
    EXPECT_TRUE(QFile::exists(pdf));
}

TEST(ReportPreview, WithThePrintDialogTheScreenDeviceAsksFirstThenPreviewsOrPrintsToTheChosenFile) {
    ClientDataSet rows;
    rows.SetData(NumberedRows(40));
    Report report;
    MakeListReport(report, rows);
    // The option is off by default, so the earlier test gets the preview alone; turning it on
    // makes print() open the print dialog first.
    EXPECT_FALSE(report.output().showPrintDialog) << "the preview alone unless the dialog is asked for";
    report.output().showPrintDialog = true;
    const QString pdf = QDir(TestHome()).filePath(QStringLiteral("chosen.pdf"));
    // Each case gives the print dialog's answer, whether a file is chosen, what print() returns
    // and which dialogs open: rejecting stops at the dialog, accepting for a printer goes on to
    // the preview, and accepting with a file prints straight to it with no preview.
    const struct {
        int answer;
        bool toFile;
        bool printed;
        QStringList opened;
    } cases[] = {
        {QDialog::Rejected, false, false, {"QPrintDialog"}},
        {QDialog::Accepted, false, true, {"QPrintDialog", "ReportPreviewDialog"}},
        {QDialog::Accepted, true, true, {"QPrintDialog"}},
    };
    // The cases share one report and one file name in this order, so the PDF must appear only in
    // the last case, and the pdfinfo check after the loop reads that file.
    for (const auto& c : cases) {
        // Only dialogs opened during this case are compared, since the recorder keeps the list for
        // the whole test.
        const qsizetype before = Modals().opened().size();
        Modals().expect(QStringLiteral("QPrintDialog"), [&](QDialog& screen) {
            if (c.toFile) {
                auto* printer = dynamic_cast<QPrintDialog&>(screen).printer();
                printer->setOutputFileName(pdf);
                printer->setPrintRange(QPrinter::PageRange);
                // Pages 2 to 3 of the four-page report, so the check below expects a PDF of 2
                // pages.
                printer->setFromTo(2, 3);
            }
            return c.answer;
        });
        // The preview handler is registered only for the case where the preview should open.
        if (c.opened.size() > 1)
            Modals().expect(QStringLiteral("ReportPreviewDialog"), [](QDialog& screen) {
                EXPECT_EQ(dynamic_cast<ReportPreviewDialog&>(screen).pageCount(), 4);
                return int(QDialog::Accepted);
            });
        EXPECT_EQ(report.print(), c.printed);
        EXPECT_EQ(Modals().opened().mid(before), c.opened);
        EXPECT_EQ(QFile::exists(pdf), c.toFile);
    }
    // Counts the pages with the external pdfinfo tool; the pattern needs "Pages:", spaces, then 2
    // at the line end, so 12 or 20 would not match.
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished();
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression("Pages: +2\\n")));
}

TEST(ReportPreview, PdfDeviceAndTemplateFileOfTheReport) {
    ClientDataSet rows;
    rows.SetData(NumberedRows(3));
    Report report;
    MakeListReport(report, rows);
    // Saving, clearing with newLayout and loading again shows that the detail component comes back
    // only from the template file.
    report.setTemplateFileName(QDir(TestHome()).filePath(QStringLiteral("Rodiro-Report.RTM")));
    report.saveTemplate();
    report.newLayout();
    EXPECT_TRUE(report.layout().bands[1].components.empty());
    report.loadTemplate();
    ASSERT_EQ(report.layout().bands[1].components.size(), 1u);

    // With the PDF device, output goes to textFileName instead of the screen, so print() returns
    // without any dialog.
    report.output().deviceType = ReportDeviceType::PdfFile;
    report.output().textFileName = QDir(TestHome()).filePath(QStringLiteral("Report.pdf"));
    EXPECT_TRUE(report.print());
    QFile file(report.output().textFileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5) == "%PDF-");
    // resetDevices must bring back the screen device and allow printing to file again.
    report.resetDevices();
    EXPECT_EQ(report.output().deviceType, ReportDeviceType::Screen);
    EXPECT_TRUE(report.output().allowPrintToFile);
}
