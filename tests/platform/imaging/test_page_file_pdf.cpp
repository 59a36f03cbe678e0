#include "platform/imaging/page_file_pdf.h"
#include "platform/imaging/tiff_page_file.h"
#include "tests/platform/imaging/pdf_test_support.h"
#include "tests/support/test_env.h"

#include <QFile>
#include <gtest/gtest.h>

#include <tiffio.h>

namespace {

// Appends a page of JPEG strips holding RGB (no YCbCr), as another program may write one.
void appendRgbJpegPage(const QString& path, const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "a");
    ASSERT_NE(tif, nullptr);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(rgb.width()));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(rgb.height()));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(3));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_RGB));
    TIFFSetField(tif, TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_JPEG));
    TIFFSetField(tif, TIFFTAG_JPEGQUALITY, 50);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(64));
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, uint16_t(RESUNIT_INCH));
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, 200.0f);
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, 200.0f);
    for (int y = 0; y < rgb.height(); ++y)
        ASSERT_EQ(TIFFWriteScanline(tif, const_cast<uchar*>(rgb.constScanLine(y)), uint32_t(y), 0), 1);
    TIFFClose(tif);
}

TEST(PageFilePdf, ShowsThePagesOfThePageFileInTheirOrder) {
    const QString path = TestHome() + QStringLiteral("/pages.tif");
    // An A4-wide grey page of five strips, a colour page of four, a page of RGB JPEG strips.
    const QImage grey = MakeScanPage(1654, 1300, false, 1).convertToFormat(QImage::Format_Grayscale8);
    const QImage colour = MakeScanPage(900, 700, true, 2).convertToFormat(QImage::Format_RGB888);
    const QImage rgb = MakeScanPage(400, 333, true, 3);
    WritePageFile(path, {grey, 300, 300});
    InsertPageFilePage(path, 1, {colour, 300, 300});
    appendRgbJpegPage(path, rgb);
    const QImage stored[] = {ReadTiffPage(path, 0).pixels, ReadTiffPage(path, 1).pixels,
                             ReadTiffPage(path, 2).pixels};
    for (const int threads : {1, 2, 5}) {
        SCOPED_TRACE(threads);
        const QString pdf = WriteTestFile(QStringLiteral("pages.pdf"), PageFilePdf(path, threads));
        EXPECT_EQ(PdfPageSizes(pdf), (std::vector<QSizeF>{{595, 468}, {324, 252}, {144, 120}}));
        const std::vector<ListedImage> images = ListPdfImages(pdf);
        ASSERT_EQ(images.size(), 3u);
        for (const ListedImage& image : images) {
            EXPECT_EQ(image.color, QStringLiteral("gray"));
            EXPECT_EQ(image.bitsPerComponent, 8);
            EXPECT_EQ(image.encoding, QStringLiteral("jpeg"));
        }
        EXPECT_TRUE(QpdfCheckClean(pdf));
        const QStringList extracted = ExtractPdfImages(pdf, true);
        ASSERT_EQ(extracted.size(), 3);
        // The grey page's coefficients go in unchanged: the PDF shows the page file's pixels exactly.
        EXPECT_EQ(QImage(extracted[0]).convertToFormat(QImage::Format_Grayscale8), stored[0]);
        EXPECT_LT(MeanGreyDifference(QImage(extracted[1]), stored[1]), 2.0) << "the colour page's luma";
        EXPECT_LT(MeanGreyDifference(QImage(extracted[2]), stored[2]), 3.0) << "the RGB page encoded once";
    }
}

} // namespace
