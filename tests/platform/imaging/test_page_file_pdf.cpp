/*
 * Builds TIFF page files, turns them into PDFs with PageFilePdf and inspects the results with
 * pdfinfo, pdfimages and qpdf. The first test checks page sizes, that every image is 8-bit grey
 * JPEG, that the structure passes qpdf, and how closely each page's pixels match, for several
 * thread counts. The second test runs the shared stored-page check for each kind of page file.
 */
#include "platform/imaging/page_file_pdf.h"
#include "platform/imaging/tiff_page_file.h"
#include "tests/platform/imaging/pdf_test_support.h"
#include "tests/platform/imaging/stored_page_files.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

namespace {

TEST(PageFilePdf, ShowsThePagesOfThePageFileInTheirOrder) {
    const QString path = TestHome() + QStringLiteral("/pages.tif");
    // An A4-wide grey page of five strips, a colour page of four, a page of RGB JPEG strips.
    const QImage grey = MakeScanPage(1654, 1300, false, 1).convertToFormat(QImage::Format_Grayscale8);
    const QImage colour = MakeScanPage(900, 700, true, 2).convertToFormat(QImage::Format_RGB888);
    const QImage rgb = MakeScanPage(400, 333, true, 3);
    WritePageFile(path, {grey, 300, 300});
    InsertPageFilePage(path, 1, {colour, 300, 300});
    AppendRgbJpegPage(path, rgb);
    // The pixels are read once, before the loop, as the reference for every thread count.
    const QImage stored[] = {ReadTiffPage(path, 0).pixels, ReadTiffPage(path, 1).pixels,
                             ReadTiffPage(path, 2).pixels};
    // Thread counts of 1, 2 and 5 (more than the three pages) must all give the same checked
    // result.
    for (const int threads : {1, 2, 5}) {
        SCOPED_TRACE(threads);
        const QString pdf = WriteTestFile(QStringLiteral("pages.pdf"), PageFilePdf(path, threads));
        // The expected sizes are the pixel sizes × 72 / 200, rounded: 1654 × 72 / 200 = 595.44
        // gives 595, and 333 gives 119.88, hence 120.
        EXPECT_EQ(PdfPageSizes(pdf), (std::vector<QSizeF>{{595, 468}, {324, 252}, {144, 120}}));
        const std::vector<ListedImage> images = ListPdfImages(pdf);
        ASSERT_EQ(images.size(), 3u);
        for (const ListedImage& image : images) {
            EXPECT_EQ(image.color, QStringLiteral("gray"));
            EXPECT_EQ(image.bitsPerComponent, 8);
            EXPECT_EQ(image.encoding, QStringLiteral("jpeg"));
        }
        EXPECT_TRUE(QpdfCheckClean(pdf));
        // With -j, DCT streams come out byte for byte, so the grey page can be compared with no
        // decode step in between.
        const QStringList extracted = ExtractPdfImages(pdf, true);
        ASSERT_EQ(extracted.size(), 3);
        // The grey page's coefficients go in unchanged: the PDF shows the page file's pixels exactly.
        EXPECT_EQ(QImage(extracted[0]).convertToFormat(QImage::Format_Grayscale8), stored[0]);
        EXPECT_LT(MeanGreyDifference(QImage(extracted[1]), stored[1]), 2.0) << "the colour page's luma";
        EXPECT_LT(MeanGreyDifference(QImage(extracted[2]), stored[2]), 3.0) << "the RGB page encoded once";
    }
}

// The same path serves all three kinds; WriteStoredPageFile removes the old file before writing.
TEST(PageFilePdf, ShowsThePixelsOfEveryKindOfPageFile) {
    for (const StoredPageKind kind :
         {StoredPageKind::Grey, StoredPageKind::Colour, StoredPageKind::RgbStrips}) {
        SCOPED_TRACE(StoredPageKindName(kind));
        const QString path = TestHome() + QStringLiteral("/kind.tif");
        WriteStoredPageFile(path, kind);
        ExpectPdfShowsPages(WriteTestFile(QStringLiteral("kind.pdf"), PageFilePdf(path, 2)),
                            PageFileGreys(path));
    }
}

} // namespace
