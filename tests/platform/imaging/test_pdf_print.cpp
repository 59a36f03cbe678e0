/*
 * Checks the printing of PDF pages, from the viewer's Print action and print() to the thumbnail
 * sheets, the thumbnail preview and the dialog-driven page print. Each dialog is scripted through
 * Modals() before the call that opens it. The scripts that accept point the dialog's printer at a
 * PDF file under TestHome(). That file is then read back twice: PdfPageSizes gives each sheet's
 * size, and printedBoxes renders each sheet with Poppler to find where the grey page landed.
 * Orientation, centring and fit are all checked in points.
 */
#include "platform/imaging/pdf_view.h"
#include "platform/imaging/pdf_view_print.h"
#include "platform/imaging/pdf_writer.h"
#include "tests/platform/imaging/pdf_test_support.h"
#include "tests/support/modal_script.h"
#include "tests/support/test_env.h"

#include <QAction>
#include <QFile>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <gtest/gtest.h>
#include <poppler-qt6.h>

namespace {

// A4 is 210 x 297 mm; at 72 points to the inch, 210 / 25.4 x 72 = 595.276 and 297 / 25.4 x 72 =
// 841.89.
constexpr double kA4Width = 595.276;
constexpr double kA4Height = 841.89;

// A mid-grey page: its printed place is where the render of the sheet is not white.
QImage greyPage(int width, int height) {
    QImage page(width, height, QImage::Format_Grayscale8);
    // Grey 128 is below printedBoxes' threshold of 200, so every printed pixel of the page counts,
    // while the white paper around it does not.
    page.fill(128);
    return page;
}

// Pages of A4 proportions at 50 dpi, and a landscape one in the middle.
QList<QImage> pages() {
    // At 50 dpi, 413 x 585 pixels are 594.7 x 842.4 points, so each page is A4-shaped; only index
    // 1 is landscape, which lets the tests tell turned sheets from upright ones.
    return {greyPage(413, 585), greyPage(585, 413), greyPage(413, 585)};
}

QByteArray documentOf(const QList<QImage>& images) {
    PdfWriter writer(PdfPageForm::StoredPages);
    for (const QImage& image : images)
        writer.addPage({image.width(), image.height(), 50, 50, {}, image});
    return writer.toBytes();
}

void printToFile(QPrinter& printer, const QString& path) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
}

// A scripted print dialog that prints into the file.
ModalScript::Driver printInto(const QString& path) {
    return [path](QDialog& dialog) {
        printToFile(*static_cast<QPrintDialog&>(dialog).printer(), path);
        return int(QDialog::Accepted);
    };
}

// Where the printed page stands on each sheet, in points: the box of the pixels that are not white.
std::vector<QRectF> printedBoxes(const QString& pdf) {
    QFile file(pdf);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const auto document = Poppler::Document::loadFromData(file.readAll());
    std::vector<QRectF> boxes;
    for (int index = 0; document && index < document->numPages(); ++index) {
        const QImage sheet =
            document->page(index)->renderToImage(72, 72).convertToFormat(QImage::Format_Grayscale8);
        QRect box;
        for (int y = 0; y < sheet.height(); ++y)
            for (int x = 0; x < sheet.width(); ++x)
                if (sheet.constScanLine(y)[x] < 200)
                    box |= QRect(x, y, 1, 1);
        boxes.push_back(box);
    }
    return boxes;
}

void expectSize(const QSizeF& actual, double width, double height) {
    EXPECT_NEAR(actual.width(), width, 0.5);
    EXPECT_NEAR(actual.height(), height, 0.5);
}

} // namespace

TEST(PdfPrint, ViewerPrintsEveryPageOnA4CentredTurnedAndFitted) {
    PdfView view;
    view.loadFromData(documentOf(pages()));
    const QString out = TestHome() + "/printed.pdf";
    Modals().expect("QPrintDialog", printInto(out));
    view.action(PdfViewAction::Print)->trigger();
    EXPECT_EQ(Modals().opened(), QStringList{"QPrintDialog"});

    const std::vector<QSizeF> sheets = PdfPageSizes(out);
    ASSERT_EQ(sheets.size(), 3u);
    expectSize(sheets[0], kA4Width, kA4Height);
    expectSize(sheets[1], kA4Height, kA4Width);
    expectSize(sheets[2], kA4Width, kA4Height);
    const std::vector<QRectF> boxes = printedBoxes(out);
    ASSERT_EQ(boxes.size(), 3u);
    for (size_t i = 0; i < boxes.size(); ++i) {
        SCOPED_TRACE(i);
        const QRectF& box = boxes[i];
        // Centred both ways, and filling the printable area in at least one direction.
        EXPECT_NEAR(box.left(), sheets[i].width() - box.right(), 2.0);
        EXPECT_NEAR(box.top(), sheets[i].height() - box.bottom(), 2.0);
        // A sum above 1.8 means neither fraction is under 0.8; a page of about 560 x 793 points on
        // a 595 x 842 sheet gives 0.94 + 0.94 = 1.88.
        EXPECT_GT(box.width() / sheets[i].width() + box.height() / sheets[i].height(), 1.8);
        // Only the landscape page, index 1, prints wider than tall.
        EXPECT_EQ(box.width() > box.height(), i == 1);
    }
}

TEST(PdfPrint, ACancelledPrintDialogPrintsNothing) {
    PdfView view;
    view.loadFromData(documentOf(pages()));
    const QString out = TestHome() + "/never.pdf";
    // The file is set and the dialog then rejected, so the file's absence shows that nothing is
    // printed after a cancel.
    Modals().expect("QPrintDialog", [out](QDialog& dialog) {
        printToFile(*static_cast<QPrintDialog&>(dialog).printer(), out);
        return int(QDialog::Rejected);
    });
    view.action(PdfViewAction::Print)->trigger();
    EXPECT_FALSE(QFile::exists(out));
}

TEST(PdfPrint, ThumbnailsGoFourASheetFromTheTopLeft) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    const QString out = TestHome() + "/thumbnails.pdf";
    printToFile(printer, out);
    QList<QImage> five;
    for (int i = 0; i < 5; ++i)
        five << greyPage(413, 585);
    // Five pages at four to a sheet make two sheets, the second holding only the fifth page.
    PrintThumbnailSheets(five, printer);

    const std::vector<QSizeF> sheets = PdfPageSizes(out);
    ASSERT_EQ(sheets.size(), 2u);
    expectSize(sheets[0], kA4Width, kA4Height);
    // Half-inch margins and spacing: cells of 243.6 x 366.9 points; an A4-shaped page fills a cell's
    // width, 344.6 points high, centred in it.
    const std::vector<QRectF> boxes = printedBoxes(out);
    EXPECT_NEAR(boxes[0].left(), 36, 1.5);
    // The cell is 366.9 points high and the page 344.6, so the page sits (366.9 - 344.6) / 2 =
    // 11.15 points below the 36-point margin, at 47.2.
    EXPECT_NEAR(boxes[0].top(), 47.2, 1.5);
    EXPECT_NEAR(boxes[0].right(), kA4Width - 36, 1.5);
    EXPECT_NEAR(boxes[0].bottom(), kA4Height - 47.2, 1.5);
    // The second sheet's only thumbnail stands in the top-left cell: one cell wide and one page
    // high.
    EXPECT_NEAR(boxes[1].left(), 36, 1.5);
    EXPECT_NEAR(boxes[1].top(), 47.2, 1.5);
    EXPECT_NEAR(boxes[1].right(), 36 + 243.6, 1.5);
    EXPECT_NEAR(boxes[1].bottom(), 47.2 + 344.6, 1.5);
}

TEST(PdfPrint, ThumbnailPreviewOpensUnderTheTaskName) {
    QString taskName;
    Modals().expect("QPrintPreviewDialog", [&](QDialog& dialog) {
        taskName = static_cast<QPrintPreviewDialog&>(dialog).printer()->docName();
        return int(QDialog::Rejected);
    });
    ShowThumbnailPrintPreview(pages(), nullptr);
    EXPECT_EQ(taskName, "Thumbnails");
}

TEST(PdfPrint, PrintDialogInTheWizardsPlacePrintsEachPageOnce) {
    const QString out = TestHome() + "/each.pdf";
    Modals().expect("QPrintDialog", printInto(out));
    // The call returns true once its dialog is accepted; each sheet turns with its page and the
    // page is centred across it.
    EXPECT_TRUE(PrintPagesThroughDialog(pages(), nullptr));
    const std::vector<QSizeF> sheets = PdfPageSizes(out);
    ASSERT_EQ(sheets.size(), 3u);
    EXPECT_LT(sheets[0].width(), sheets[0].height());
    EXPECT_GT(sheets[1].width(), sheets[1].height());
    EXPECT_LT(sheets[2].width(), sheets[2].height());
    const std::vector<QRectF> boxes = printedBoxes(out);
    ASSERT_EQ(boxes.size(), 3u);
    for (size_t i = 0; i < boxes.size(); ++i)
        EXPECT_NEAR(boxes[i].left(), sheets[i].width() - boxes[i].right(), 2.0) << i;

    Modals().expect("QPrintDialog", [](QDialog&) { return int(QDialog::Rejected); });
    EXPECT_FALSE(PrintPagesThroughDialog(pages(), nullptr));
}

TEST(PdfPrint, ThePrintersPageRangeIsHonoured) {
    PdfView view;
    view.loadFromData(documentOf(pages()));
    const QString out = TestHome() + "/range.pdf";
    Modals().expect("QPrintDialog", [out](QDialog& dialog) {
        QPrinter* printer = static_cast<QPrintDialog&>(dialog).printer();
        printToFile(*printer, out);
        // The script narrows the printer to pages 2 to 3, counted from one, so two sheets come out
        // and the first carries the landscape page as turned A4.
        printer->setPrintRange(QPrinter::PageRange);
        printer->setFromTo(2, 3);
        return int(QDialog::Accepted);
    });
    view.print();
    const std::vector<QSizeF> sheets = PdfPageSizes(out);
    ASSERT_EQ(sheets.size(), 2u);
    expectSize(sheets[0], kA4Height, kA4Width);
}
