/*
 * Writes test page files of three kinds and reads their pages back to grey with libtiff and
 * libjpeg, so that the PDF tests have something to compare the PDF's images against.
 * WriteStoredPageFile builds two pages, either through the page-file writer or through
 * AppendRgbJpegPage. PageFileGreys walks the TIFF's directories in order, and pageGrey picks a
 * reader for each page from its photometric and compression tags. ExpectPdfShowsPages pairs the
 * images extracted from the PDF with those greys by position. A page whose own JPEG data the PDF
 * keeps must match exactly; any other page must be within a mean grey difference of 3.
 */
#include "tests/platform/imaging/stored_page_files.h"

#include "platform/imaging/tiff_page_file.h"
#include "tests/platform/imaging/pdf_test_support.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cstdio>
#include <jpeglib.h>
#include <memory>
#include <tiffio.h>

namespace {

using Tiff = std::unique_ptr<TIFF, decltype(&TIFFClose)>;

// The path goes through QFile::encodeName so that libtiff gets it in the local 8-bit encoding.
// When TIFFOpen fails the pointer is null, and unique_ptr then never calls TIFFClose.
Tiff openTiff(const QString& path, const char* mode) {
    return Tiff(TIFFOpen(QFile::encodeName(path).constData(), mode), &TIFFClose);
}

// TIFFGetFieldDefaulted fills in libtiff's default when the tag is absent, and the
// value-initialised T stays zero when there is no default either. T must be the type libtiff
// writes for the tag (uint32_t for the sizes, uint16_t for photometric and compression), because
// the value is written through a varargs pointer.
template <typename T> T tag(TIFF* tif, ttag_t name) {
    T value{};
    TIFFGetFieldDefaulted(tif, name, &value);
    return value;
}

// Each scanline goes straight into the image's row, so the page must have 8-bit samples and one
// sample per pixel. libtiff decodes any compression, JPEG included, and every row read must return
// 1.
QImage greyRows(TIFF* tif, int width, int height) {
    QImage grey(width, height, QImage::Format_Grayscale8);
    for (int y = 0; y < height; ++y)
        EXPECT_EQ(TIFFReadScanline(tif, grey.scanLine(y), uint32_t(y), 0), 1);
    return grey;
}

// Each 3-sample contiguous row fits an RGB888 row byte for byte. The grey then comes from Qt's
// conversion, which gives the luma of the RGB-strip pages.
QImage rgbRows(TIFF* tif, int width, int height) {
    QImage rgb(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        EXPECT_EQ(TIFFReadScanline(tif, rgb.scanLine(y), uint32_t(y), 0), 1);
    return rgb.convertToFormat(QImage::Format_Grayscale8);
}

// The Y samples of YCbCr JPEG strips: each strip as libtiff stores it, behind the shared tables,
// decoded by libjpeg to its luma alone (no conversion through RGB).
QImage lumaSamples(TIFF* tif, int width, int height) {
    // TIFFGetField leaves the count at 0 and the pointer null when the page has no shared tables,
    // and `shared` then stays empty.
    uint32_t tableBytes = 0;
    void* tables = nullptr;
    TIFFGetField(tif, TIFFTAG_JPEGTABLES, &tableBytes, &tables);
    // The tables stream ends with EOI, the strip starts with SOI: both go.
    const QByteArray shared = tableBytes >= 4
                                  ? QByteArray(static_cast<const char*>(tables), qsizetype(tableBytes) - 2)
                                  : QByteArray();
    // Places the first row of each strip: with 64 rows a strip, strip 2 starts at y = 128.
    const int rowsPerStrip = int(tag<uint32_t>(tif, TIFFTAG_ROWSPERSTRIP));
    QImage luma(width, height, QImage::Format_Grayscale8);
    for (uint32_t strip = 0; strip < TIFFNumberOfStrips(tif); ++strip) {
        // TIFFRawStripSize gives the stored byte count, and the resize keeps only what
        // TIFFReadRawStrip actually returned.
        QByteArray data(qsizetype(TIFFRawStripSize(tif, strip)), '\0');
        data.resize(qsizetype(TIFFReadRawStrip(tif, strip, data.data(), tmsize_t(data.size()))));
        // Tables without their last 2 bytes, followed by the strip without its first 2, make one
        // complete JPEG stream. Without tables, the strip must already be complete on its own.
        const QByteArray stream = shared.isEmpty() ? data : shared + data.mid(2);
        jpeg_decompress_struct info{};
        jpeg_error_mgr errors{};
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(stream.constData()),
                     (unsigned long)stream.size());
        jpeg_read_header(&info, TRUE);
        // Asking libjpeg for grey output from YCbCr data yields the Y component alone, with no
        // round trip through RGB.
        info.out_color_space = JCS_GRAYSCALE;
        jpeg_start_decompress(&info);
        // The loop ends when libjpeg has delivered the strip's own rows, so a short last strip is
        // handled. For example, 701 rows at 64 a strip leave strip 10 starting at row 640 and
        // giving 61 rows.
        for (int y = int(strip) * rowsPerStrip; info.output_scanline < info.output_height; ++y) {
            JSAMPROW row = luma.scanLine(y);
            jpeg_read_scanlines(&info, &row, 1);
        }
        // Each strip is a separate JPEG stream, so every strip gets its own decompressor, which is
        // finished and destroyed before the next one.
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
    }
    return luma;
}

// Grey pages are read as they are and count as own JPEG only when they are JPEG-compressed. YCbCr
// JPEG pages give their Y samples and always count as own JPEG. Every other page, such as RGB JPEG
// strips, is read as RGB and reduced to grey, and is marked as encoded once by the PDF.
PageGrey pageGrey(TIFF* tif) {
    const int width = int(tag<uint32_t>(tif, TIFFTAG_IMAGEWIDTH));
    const int height = int(tag<uint32_t>(tif, TIFFTAG_IMAGELENGTH));
    const auto photometric = tag<uint16_t>(tif, TIFFTAG_PHOTOMETRIC);
    const bool jpeg = tag<uint16_t>(tif, TIFFTAG_COMPRESSION) == COMPRESSION_JPEG;
    if (photometric == PHOTOMETRIC_MINISBLACK)
        return {greyRows(tif, width, height), jpeg};
    if (photometric == PHOTOMETRIC_YCBCR && jpeg)
        return {lumaSamples(tif, width, height), true};
    return {rgbRows(tif, width, height), false};
}

} // namespace

// Gives the name used in SCOPED_TRACE. The empty string is returned only for a value outside the
// three enumerators.
const char* StoredPageKindName(StoredPageKind kind) {
    switch (kind) {
    case StoredPageKind::Grey:
        return "grey";
    case StoredPageKind::Colour:
        return "colour";
    case StoredPageKind::RgbStrips:
        return "RGB strips";
    }
    return "";
}

void AppendRgbJpegPage(const QString& path, const QImage& image) {
    // RGB888 rows are 3 bytes a pixel, contiguous, which matches the 3 samples per pixel and
    // PLANARCONFIG_CONTIG set below.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    // Mode "a" adds a new directory after any pages already in the file.
    const Tiff tiff = openTiff(path, "a");
    TIFF* tif = tiff.get();
    // On failure, ASSERT_NE returns from this void function before any tag is set.
    ASSERT_NE(tif, nullptr);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(rgb.width()));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(rgb.height()));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(3));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_RGB));
    TIFFSetField(tif, TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_JPEG));
    // JPEGQUALITY is a pseudo-tag of libtiff's JPEG codec, so it is set only after
    // COMPRESSION_JPEG has been chosen.
    TIFFSetField(tif, TIFFTAG_JPEGQUALITY, 50);
    // A 333-row page therefore gets 6 strips, the last one of 13 rows.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(64));
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, uint16_t(RESUNIT_INCH));
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, 200.0f);
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, 200.0f);
    // The directory is written out when the Tiff goes out of scope and TIFFClose flushes it.
    for (int y = 0; y < rgb.height(); ++y)
        ASSERT_EQ(TIFFWriteScanline(tif, const_cast<uchar*>(rgb.constScanLine(y)), uint32_t(y), 0), 1);
}

void WriteStoredPageFile(const QString& path, StoredPageKind kind, int seed) {
    // The RgbStrips path appends, so without this removal the pages of an older file would stay in
    // front.
    QFile::remove(path);
    // An A4-wide grey page of several strips; colour and RGB pages of sizes that are no whole blocks.
    const QSize sizes[] = {{1654, 1300}, {901, 701}};
    for (int i = 0; i < 2; ++i) {
        // seed * 2 + i gives each page its own pattern: seed 1 makes pages 2 and 3, seed 2 makes
        // pages 4 and 5.
        const QImage scan =
            MakeScanPage(sizes[i].width(), sizes[i].height(), kind != StoredPageKind::Grey, seed * 2 + i);
        if (kind == StoredPageKind::RgbStrips) {
            AppendRgbJpegPage(path, scan);
            continue;
        }
        const PageImage page{kind == StoredPageKind::Grey ? scan.convertToFormat(QImage::Format_Grayscale8)
                                                          : scan.convertToFormat(QImage::Format_RGB888),
                             200, 200};
        // The first page creates the file. Each later page is inserted at index i, which equals
        // the current page count, so it lands last.
        if (i == 0)
            WritePageFile(path, page);
        else
            InsertPageFilePage(path, i, page);
    }
}

// The do/while reads the directory that TIFFOpen is already on before advancing. A file that
// cannot be opened records a failure and yields no pages.
std::vector<PageGrey> PageFileGreys(const QString& path) {
    std::vector<PageGrey> pages;
    const Tiff tiff = openTiff(path, "r");
    EXPECT_NE(tiff, nullptr) << path.toStdString();
    if (!tiff)
        return pages;
    do
        pages.push_back(pageGrey(tiff.get()));
    while (TIFFReadDirectory(tiff.get()));
    return pages;
}

void ExpectPdfShowsPages(const QString& pdf, const std::vector<PageGrey>& pages) {
    // Passing false makes pdfimages write decoded image files, which QImage then loads.
    const QStringList images = ExtractPdfImages(pdf, false);
    // The ASSERT stops here when the counts differ, so the loop never indexes past either list.
    ASSERT_EQ(size_t(images.size()), pages.size()) << pdf.toStdString();
    for (size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "page " << i + 1 << " of " << pdf.toStdString());
        const QImage shown = QImage(images[qsizetype(i)]).convertToFormat(QImage::Format_Grayscale8);
        ASSERT_EQ(shown.size(), pages[i].grey.size());
        // Kept JPEG data must come out identical. Anything the PDF encoded itself may differ by
        // less than 3 grey levels out of 255 on average.
        if (pages[i].ownJpeg)
            EXPECT_EQ(shown, pages[i].grey) << "mean difference " << MeanGreyDifference(shown, pages[i].grey);
        else
            EXPECT_LT(MeanGreyDifference(shown, pages[i].grey), 3.0);
    }
}
