/*
 * Generates test pages and files, and inspects TIFF files through libtiff directly instead of
 * through the page-file reader under test. MakePage produces position-dependent pixels in the
 * requested format. WritePagesOfWidths and StoredPageFile build multi-page files by creating the
 * first page with WritePageFile and adding each later page with InsertPageFilePage at the end. The
 * readers walk every directory with a do/while over TIFFReadDirectory and close the TIFF
 * themselves. DamageJpegData finds the first strip through libtiff and then patches the file's
 * bytes with QFile.
 */
#include "test_pages.h"

#include "platform/imaging/tiff_page_file.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <tiffio.h>


PageImage MakePage(QImage::Format format, int width, int height, double dpi) {
    QImage rgb(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            rgb.setPixel(x, y, qRgb((x * 7 + y) % 256, (y * 5) % 256, (x < width / 2) ? 40 : 220));
    QImage image;
    switch (format) {
    case QImage::Format_Mono:
        // Going through grey first makes each pixel's own brightness decide black or white, and
        // threshold dithering adds no noise pattern.
        image = rgb.convertToFormat(QImage::Format_Grayscale8)
                    .convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
        break;
    case QImage::Format_Indexed8:
        // ThresholdDither maps each pixel to a colour of the palette Qt chooses, with no error
        // diffusion.
        image = rgb.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
        break;
    default:
        image = rgb.convertToFormat(format);
    }
    return {image, dpi, dpi};
}

void WritePagesOfWidths(const QString& path, const std::vector<int>& widths) {
    bool first = true;
    int index = 0;
    for (int width : widths) {
        // Heights grow with the index as well: widths {101, 102, 103} give 101 × 40, 102 × 41 and
        // 103 × 42.
        const PageImage page = MakePage(QImage::Format_Grayscale8, width, 40 + index);
        if (first)
            WritePageFile(path, page);
        else
            InsertPageFilePage(path, index, page);
        first = false;
        ++index;
    }
}

namespace {

// The TIFF opened for reading with libtiff; the test fails when it cannot be.
TIFF* openOrFail(const QString& path) {
    // The caller owns a non-null handle and must TIFFClose it.
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "r");
    if (!tif)
        ADD_FAILURE() << "cannot open " << path.toStdString();
    return tif;
}

} // namespace

QList<QImage> DecodedGreyPages(const QString& path) {
    QList<QImage> pages;
    TIFF* tif = openOrFail(path);
    if (!tif)
        return pages;
    do {
        uint32_t width = 0, height = 0;
        TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
        QImage rgba(int(width), int(height), QImage::Format_RGBA8888);
        // TIFFReadRGBAImageOriented decodes any photometric and compression into packed RGBA, and
        // ORIENTATION_TOPLEFT puts row 0 at the top. A page that fails to decode records a failure
        // and is still appended, so list indices keep matching page numbers.
        if (!TIFFReadRGBAImageOriented(tif, width, height, reinterpret_cast<uint32_t*>(rgba.bits()),
                                       ORIENTATION_TOPLEFT, 0))
            ADD_FAILURE() << "cannot decode page " << pages.size() << " of " << path.toStdString();
        pages.append(rgba.convertToFormat(QImage::Format_Grayscale8));
    } while (TIFFReadDirectory(tif));
    TIFFClose(tif);
    return pages;
}

std::vector<int> PageWidths(const QString& path) {
    std::vector<int> widths;
    TIFF* tif = openOrFail(path);
    if (!tif)
        return widths;
    do {
        uint32_t width = 0;
        TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
        widths.push_back(int(width));
    } while (TIFFReadDirectory(tif));
    TIFFClose(tif);
    return widths;
}

QStringList PageFormats(const QString& path) {
    QStringList pages;
    TIFF* tif = openOrFail(path);
    if (!tif)
        return pages;
    do {
        uint32_t width = 0, height = 0;
        uint16_t compression = 0, bits = 0;
        float xres = 0, yres = 0;
        TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
        TIFFGetField(tif, TIFFTAG_COMPRESSION, &compression);
        TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &bits);
        TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xres);
        TIFFGetField(tif, TIFFTAG_YRESOLUTION, &yres);
        // Tags the page lacks stay at their zero initial values; compression appears as libtiff's
        // numeric code.
        pages.append(QStringLiteral("%1 x %2, %3, %4, %5 / %6")
                         .arg(width)
                         .arg(height)
                         .arg(compression)
                         .arg(bits)
                         .arg(double(xres))
                         .arg(double(yres)));
    } while (TIFFReadDirectory(tif));
    TIFFClose(tif);
    return pages;
}

QByteArray RawPageData(const QString& path, int index) {
    QByteArray data;
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "r");
    // TIFFSetDirectory selects page index, counting from 0; a missing page returns empty data.
    if (!tif || !TIFFSetDirectory(tif, tdir_t(index))) {
        ADD_FAILURE() << "cannot open page " << index << " of " << path.toStdString();
        if (tif)
            TIFFClose(tif);
        return data;
    }
    // Strips are concatenated in order and the JPEG tables appended after them, so two pages
    // compare equal only when both their strips and their tables do.
    for (uint32_t s = 0; s < TIFFNumberOfStrips(tif); ++s) {
        QByteArray strip(qsizetype(TIFFRawStripSize(tif, s)), '\0');
        TIFFReadRawStrip(tif, s, strip.data(), strip.size());
        data += strip;
    }
    uint32_t count = 0;
    void* tables = nullptr;
    if (TIFFGetField(tif, TIFFTAG_JPEGTABLES, &count, &tables))
        data += QByteArray(static_cast<const char*>(tables), qsizetype(count));
    TIFFClose(tif);
    return data;
}

void DamageJpegData(const QString& path, int index) {
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "r");
    ASSERT_TRUE(tif && TIFFSetDirectory(tif, tdir_t(index))) << path.toStdString();
    // Only the offset and byte count are taken from libtiff. The TIFF is closed before the file is
    // reopened for writing, so libtiff holds no stale view of it.
    const uint64_t offset = TIFFGetStrileOffset(tif, 0);
    const uint64_t size = TIFFGetStrileByteCount(tif, 0);
    TIFFClose(tif);
    ASSERT_GT(size, 64u);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek(qint64(offset + size / 3));
    QByteArray markers;
    // size / 6 two-byte markers cover size / 3 bytes starting a third of the way in: a 600-byte
    // strip gets bytes 200 to 399 overwritten.
    for (uint64_t i = 0; i < size / 6; ++i)
        markers += QByteArray("\xFF\xD9", 2);
    file.write(markers);
}

QByteArray StoredPageFile(const QList<StoredPage>& pages) {
    const QString path = TestHome() + QStringLiteral("/stored.tif");
    // Removing the old file ensures the first WritePageFile starts a fresh file.
    QFile::remove(path);
    for (int i = 0; i < pages.size(); ++i) {
        // Each page is flat, a single grey level everywhere, so only its size and level tell pages
        // apart.
        QImage pixels(pages[i].size, QImage::Format_Grayscale8);
        pixels.fill(QColor(pages[i].grey, pages[i].grey, pages[i].grey));
        const PageImage page{pixels, 200, 200};
        if (i == 0)
            WritePageFile(path, page);
        else
            InsertPageFilePage(path, i, page);
    }
    // The file's bytes are returned and the file itself stays under the test home.
    return readAll(path);
}
