/*
 * Checks PdfWriter and PdfPagePoints, which turns pixels and dpi into page points. Pages come in
 * as PdfPageSource values holding the pixel size, the horizontal and vertical dpi, and either JPEG
 * bytes or a QImage. The StoredPages form keeps every page as one-component grey JPEG, and the
 * Bilevel form as one-bit CCITT grey. The written files are examined through pdf_test_support:
 * page sizes, listed images and a structure check, then the images extracted again and compared by
 * bytes or by pixels.
 */
#include "platform/imaging/pdf_jpeg.h"
#include "platform/imaging/pdf_writer.h"
#include "tests/platform/imaging/pdf_test_support.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

PdfPageSource jpegPage(const QByteArray& jpeg, int width, int height, double xDpi, double yDpi) {
    // The fields run width, height, x dpi, y dpi, JPEG bytes, image; a JPEG page leaves the image
    // empty and a pixel page the bytes.
    return {width, height, xDpi, yDpi, jpeg, {}};
}

PdfPageSource pixelPage(const QImage& image, double xDpi, double yDpi) {
    return {image.width(), image.height(), xDpi, yDpi, {}, image};
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// Pixels that are black in the extracted bilevel image but not below 128 in the grey source, or
// the other way round.
int bilevelMismatches(const QImage& extracted, const QImage& grey) {
    // The count is 0 only when the extracted image is exactly its grey source thresholded at 128.
    const QImage bits = extracted.convertToFormat(QImage::Format_Grayscale8);
    int wrong = 0;
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x)
            wrong += (bits.constScanLine(y)[x] == 0) != (grey.constScanLine(y)[x] < 128);
    return wrong;
}

} // namespace

TEST(PdfPagePoints, PixelsOverDpiTimes72RoundHalfToEven) {
    struct Case {
        int pixels;
        double dpi;
        int points;
    };
    // Each comment gives pixels / dpi x 72 before rounding: 1001 / 144 x 72 = 500.5 goes to the
    // even 500, and 1003 gives 501.5, which goes to 502.
    const Case cases[] = {
        {1001, 144, 500}, // 500.5
        {1003, 144, 502}, // 501.5
        {1005, 144, 502}, // 502.5
        {1007, 144, 504}, // 503.5
        {1654, 200, 595}, // 595.44, A4 width at 200 dpi
        {2339, 200, 842}, // 842.04
        {1700, 200, 612}, // 612 exactly
        {827, 100, 595},  // 595.44
        {1170, 200, 421}, // 421.2
        {1, 144, 0},      // 0.5
        {3, 144, 2},      // 1.5
    };
    for (const Case& c : cases)
        EXPECT_EQ(PdfPagePoints(c.pixels, c.dpi), c.points) << c.pixels << " px at " << c.dpi << " dpi";
    // A dpi of 0 throws rather than dividing by zero.
    EXPECT_THROW(PdfPagePoints(100, 0), std::runtime_error);
}

TEST(PdfWriter, StoredPagesAreGreyJpegOnPaperOfTheirOwnSize) {
    const QImage greyScan = MakeScanPage(1001, 1003, false).convertToFormat(QImage::Format_Grayscale8);
    const QByteArray greyJpeg = QtJpeg(greyScan);
    const QByteArray progressiveJpeg =
        QtJpeg(MakeScanPage(1005, 1007, false, 2).convertToFormat(QImage::Format_Grayscale8), 50, true);
    const QByteArray colourJpeg = QtJpeg(MakeScanPage(827, 1170, true, 3));
    // These make sure the inputs really are one-component grey and three-component colour, so the
    // checks below test the writer's handling of each.
    ASSERT_EQ(ProbeJpeg(greyJpeg).components, 1);
    ASSERT_EQ(ProbeJpeg(colourJpeg).components, 3);

    PdfWriter writer(PdfPageForm::StoredPages);
    writer.addPage(jpegPage(greyJpeg, 1001, 1003, 144, 144));
    writer.addPage(jpegPage(progressiveJpeg, 1005, 1007, 144, 144));
    writer.addPage(jpegPage(colourJpeg, 827, 1170, 100, 200));
    writer.addPage(pixelPage(MakeScanPage(600, 400, true, 4), 200, 200));
    writer.addPage(
        pixelPage(MakeScanPage(333, 444, false, 5).convertToFormat(QImage::Format_Grayscale8), 72, 72));
    EXPECT_EQ(writer.pageCount(), 5);
    const QString pdf = WriteTestFile("stored.pdf", writer.toBytes());

    // Horizontal and vertical dpi apply separately: 827 pixels at 100 dpi are 595.44 points across
    // and 1170 at 200 dpi 421.2 down; 600 x 400 pixels at 200 dpi are 216 x 144.
    const std::vector<QSizeF> expectedSizes = {{500, 502}, {502, 504}, {595, 421}, {216, 144}, {333, 444}};
    EXPECT_EQ(PdfPageSizes(pdf), expectedSizes);
    const std::vector<QSize> pixels = {{1001, 1003}, {1005, 1007}, {827, 1170}, {600, 400}, {333, 444}};
    const std::vector<ListedImage> images = ListPdfImages(pdf);
    ASSERT_EQ(images.size(), pixels.size());
    for (size_t i = 0; i < images.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(images[i].page, int(i) + 1);
        EXPECT_EQ(QSize(images[i].width, images[i].height), pixels[i]);
        // Every page comes out grey, one component, eight bits and JPEG, whether it arrived as
        // grey JPEG, colour JPEG or pixels.
        EXPECT_EQ(images[i].color, "gray");
        EXPECT_EQ(images[i].components, 1);
        EXPECT_EQ(images[i].bitsPerComponent, 8);
        EXPECT_EQ(images[i].encoding, "jpeg");
    }
    QString report;
    EXPECT_TRUE(QpdfCheckClean(pdf, &report)) << report.toStdString();

    const QStringList extracted = ExtractPdfImages(pdf, true);
    ASSERT_EQ(extracted.size(), 5);
    // Grey JPEG streams, the progressive one included, come out byte for byte as they went in.
    EXPECT_EQ(fileBytes(extracted[0]), greyJpeg);
    EXPECT_EQ(fileBytes(extracted[1]), progressiveJpeg);
    const QImage colourAsGrey = QImage::fromData(colourJpeg).convertToFormat(QImage::Format_Grayscale8);
    const QImage luma(extracted[2]);
    ASSERT_EQ(luma.size(), QSize(827, 1170));
    // The colour page's stored stream decodes within 2 grey levels on average of the colour JPEG
    // converted to grey; the pixel page, encoded afresh, within 4 of its source.
    EXPECT_LT(MeanGreyDifference(luma, colourAsGrey), 2.0);
    EXPECT_LT(MeanGreyDifference(QImage(extracted[4]), MakeScanPage(333, 444, false, 5)), 4.0);
}

TEST(PdfWriter, LumaOfAColourJpegKeepsItsCoefficients) {
    const QByteArray colourJpeg = QtJpeg(MakeScanPage(401, 299, true, 6), 75);
    const QByteArray luma = ExtractJpegLuma(colourJpeg);
    const JpegStreamInfo info = ProbeJpeg(luma);
    EXPECT_TRUE(info.pdfGrey);
    EXPECT_EQ(QSize(info.width, info.height), QSize(401, 299));
    // Decoding the colour stream to grey outputs its Y plane: the same pixels as the extracted stream.
    EXPECT_EQ(DecodeJpegGrey(luma), DecodeJpegGrey(colourJpeg));
}

TEST(PdfWriter, BilevelExportIsLosslessCcittOneBitGrey) {
    const QImage colourScan = MakeScanPage(1237, 1753, true, 7);
    const QByteArray greyJpeg =
        QtJpeg(MakeScanPage(1001, 1003, false, 8).convertToFormat(QImage::Format_Grayscale8));

    PdfWriter writer(PdfPageForm::Bilevel);
    writer.addPage(pixelPage(colourScan, 150, 150));
    writer.addPage(jpegPage(greyJpeg, 1001, 1003, 144, 144));
    const QString pdf = WriteTestFile("bilevel.pdf", writer.toBytes());

    // 1237 x 1753 pixels at 150 dpi are 593.76 x 841.44 points, rounded to 594 x 841.
    const std::vector<QSizeF> expectedSizes = {{594, 841}, {500, 502}};
    EXPECT_EQ(PdfPageSizes(pdf), expectedSizes);
    const std::vector<ListedImage> images = ListPdfImages(pdf);
    ASSERT_EQ(images.size(), 2u);
    for (const ListedImage& image : images) {
        EXPECT_EQ(image.color, "gray");
        EXPECT_EQ(image.components, 1);
        EXPECT_EQ(image.bitsPerComponent, 1);
        EXPECT_EQ(image.encoding, "ccitt");
    }
    QString report;
    EXPECT_TRUE(QpdfCheckClean(pdf, &report)) << report.toStdString();

    const QStringList extracted = ExtractPdfImages(pdf, false);
    ASSERT_EQ(extracted.size(), 2);
    const QImage first(extracted[0]);
    const QImage second(extracted[1]);
    ASSERT_EQ(first.size(), QSize(1237, 1753));
    ASSERT_EQ(second.size(), QSize(1001, 1003));
    EXPECT_EQ(bilevelMismatches(first, colourScan.convertToFormat(QImage::Format_Grayscale8)), 0);
    // The JPEG page is thresholded after decoding: its bits match its decoded grey exactly.
    EXPECT_EQ(bilevelMismatches(second, DecodeJpegGrey(greyJpeg)), 0);
}

TEST(PdfWriter, RefusesABadPageAndKeepsTheGoodOnes) {
    const QImage small = MakeScanPage(200, 100, false, 9);
    const QByteArray jpeg = QtJpeg(small);
    struct Case {
        const char* what;
        PdfPageSource page;
        const char* message;
    };
    // The first message reports the stream's real 200 x 100 against the 201 claimed. At 10000 dpi,
    // 200 pixels are only 1.44 points, and at 0.5 dpi they are 28800 points; both are outside the
    // sizes allowed.
    const Case cases[] = {
        {"size differs from the stream", jpegPage(jpeg, 201, 100, 200, 200), "is 200 x 100 pixels"},
        {"no data", {200, 100, 200, 200, {}, {}}, "is 0 x 0 pixels"},
        {"not a JPEG", jpegPage("not a jpeg stream", 200, 100, 200, 200), "Damaged JPEG page"},
        {"no resolution", jpegPage(jpeg, 200, 100, 0, 200), "no resolution"},
        {"below PDF's smallest page", jpegPage(jpeg, 200, 100, 10000, 10000), "outside PDF's page sizes"},
        {"above PDF's largest page", jpegPage(jpeg, 200, 100, 0.5, 0.5), "outside PDF's page sizes"},
    };
    for (const PdfPageForm form : {PdfPageForm::StoredPages, PdfPageForm::Bilevel}) {
        PdfWriter writer(form);
        writer.addPage(pixelPage(small, 200, 200));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // In both forms, each refusal throws without losing the page added before it.
            try {
                writer.addPage(c.page);
                ADD_FAILURE() << "accepted";
            } catch (const std::runtime_error& error) {
                EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
            }
        }
        writer.addPage(jpegPage(jpeg, 200, 100, 100, 100));
        EXPECT_EQ(writer.pageCount(), 2);
        const QString pdf = WriteTestFile("kept.pdf", writer.toBytes());
        // 200 x 100 pixels are 72 x 36 points at 200 dpi and 144 x 72 at 100 dpi.
        const std::vector<QSizeF> expectedSizes = {{72, 36}, {144, 72}};
        EXPECT_EQ(PdfPageSizes(pdf), expectedSizes);
        EXPECT_TRUE(QpdfCheckClean(pdf));
    }
}

TEST(PdfWriter, SaveReplacesTheFileOnlyWithAFinishedDocument) {
    const QString folder = TestHome() + "/out";
    QDir().mkpath(folder);
    const QString target = folder + "/zev_ipd_tmp.pdf";
    WriteTestFile("out/zev_ipd_tmp.pdf", "old document");

    PdfWriter empty(PdfPageForm::StoredPages);
    // Saving a writer with no pages throws and leaves the old file as it was.
    EXPECT_THROW(empty.save(target), std::runtime_error);
    EXPECT_EQ(fileBytes(target), "old document");

    PdfWriter writer(PdfPageForm::StoredPages);
    writer.addPage(pixelPage(MakeScanPage(400, 566, false), 200, 200));
    writer.save(target);
    EXPECT_TRUE(fileBytes(target).startsWith("%PDF-"));
    EXPECT_TRUE(QpdfCheckClean(target));
    // After the save the folder holds only the target, hidden files included, so nothing written
    // on the way stays behind.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"zev_ipd_tmp.pdf"});
}
