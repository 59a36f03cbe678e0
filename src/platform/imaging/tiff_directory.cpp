/*
 * Reads one TIFF directory into a PageImage and writes pages back as TIFF directories through
 * libtiff. Reading picks a Qt format that holds the file's rows as stored and decodes strips, or
 * rows, straight into it, inverting min-is-white grey. Tiles, separate planes and other layouts go
 * through libtiff's RGBA decoder instead, and all decoding passes through TiffHandle's checks.
 * Writing offers a lossy page file (8-bit grey or YCbCr JPEG at fixed quality and 200 dpi, the
 * shape IsPageFileDirectory tests for) and a lossless one (G4 for 1-bit, zstd otherwise).
 * ReadTiffJpegStrips returns a JPEG directory's raw strips and tables without decoding them.
 */
#include "platform/imaging/tiff_directory.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// Page files are written at this quality and at kPageFileDpi, and IsPageFileDirectory compares a
// file's resolution with that same value.
constexpr int kPageFileQuality = 50;
constexpr double kPageFileDpi = 200.0;
// The target strip size when writing; rowsPerStrip turns it into a row count.
constexpr size_t kStripBytes = 512 * 1024;
// The upper bound for a decoded page, counted at no fewer than 4 bytes a pixel, which is what the
// RGBA fallback needs.
constexpr double kMaxPageBytes = 2.0 * 1024 * 1024 * 1024;
// Decoded strips larger than this are read row by row instead, and raw strips larger than this are
// refused.
constexpr tmsize_t kStripReadLimit = 64 * 1024 * 1024;

// Gives the tag's value, or fallback when the file does not have the tag.
template <typename T> T field(TIFF* tif, ttag_t tag, T fallback) {
    T value{};
    return TIFFGetField(tif, tag, &value) == 1 ? value : fallback;
}

// Gives the tag's value or libtiff's default for it; the value stays zero when libtiff has no
// default.
template <typename T> T defaulted(TIFF* tif, ttag_t tag) {
    T value{};
    TIFFGetFieldDefaulted(tif, tag, &value);
    return value;
}

// Returns dots per inch, with centimetre values scaled by 2.54 (78.74 per cm gives about 200). A
// missing or non-positive resolution, or one without a unit, gives 0.
double dpiOf(TIFF* tif, ttag_t tag) {
    float value = 0;
    if (TIFFGetField(tif, tag, &value) != 1 || !(value > 0))
        return 0;
    const auto unit = defaulted<uint16_t>(tif, TIFFTAG_RESOLUTIONUNIT);
    if (unit == RESUNIT_CENTIMETER)
        return value * 2.54;
    return unit == RESUNIT_INCH ? value : 0;
}

// Colour table for 1-bit pixels: index 0 is white for min-is-white files and black otherwise, so
// the bits can be used as they are stored.
QList<QRgb> greyRamp(bool whiteIsZero) {
    return whiteIsZero ? QList<QRgb>{qRgb(255, 255, 255), qRgb(0, 0, 0)}
                       : QList<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)};
}

// libtiff converts any layout it knows to RGBA with the top row first; the alpha is dropped, and
// the resolution is left at 0 for ReadTiffDirectory to fill in.
PageImage readViaRgba(const TiffHandle& in, int width, int height) {
    QImage image(width, height, QImage::Format_RGBA8888);
    // A null QImage means the pixels could not be allocated at this size.
    in.check(!image.isNull(), "page too large");
    in.check(TIFFReadRGBAImageOriented(in.get(), width, height, reinterpret_cast<uint32_t*>(image.bits()),
                                       ORIENTATION_TOPLEFT, 0) == 1,
             "cannot decode the page");
    return {image.convertToFormat(QImage::Format_RGB888), 0, 0};
}

// Returns the Qt format whose rows can hold the file's rows, or Invalid to send the page down the
// RGBA path. 16-bit RGB has no 48-bit Qt format, so it maps to RGBX64 and putRow widens each row.
QImage::Format scanlineFormat(uint16_t photometric, uint16_t bits, uint16_t samples) {
    const bool grey = photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
    if (grey && samples == 1 && bits == 1)
        return QImage::Format_Mono;
    if (grey && samples == 1 && bits == 8)
        return QImage::Format_Grayscale8;
    if (grey && samples == 1 && bits == 16)
        return QImage::Format_Grayscale16;
    if (photometric == PHOTOMETRIC_PALETTE && samples == 1 && bits == 8)
        return QImage::Format_Indexed8;
    if (photometric == PHOTOMETRIC_RGB && samples == 3 && bits == 8)
        return QImage::Format_RGB888;
    if (photometric == PHOTOMETRIC_RGB && samples == 3 && bits == 16)
        return QImage::Format_RGBX64;
    return QImage::Format_Invalid;
}

// TIFF colour maps hold 16-bit values, and the top 8 bits of each become the Qt entry. A palette
// file without a colour map leaves the image's table as it was.
void setPalette(TIFF* tif, QImage& image) {
    uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    if (TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue) != 1)
        return;
    QList<QRgb> table(256);
    for (int i = 0; i < 256; ++i)
        table[i] = qRgb(red[i] >> 8, green[i] >> 8, blue[i] >> 8);
    image.setColorTable(table);
}

// Turns min-is-white into min-is-black, byte by byte for 8-bit rows and word by word for 16-bit
// rows; for example 0x0010 becomes 0xffef.
void invertRow(uchar* row, int bytes, bool sixteen) {
    if (sixteen) {
        auto* words = reinterpret_cast<uint16_t*>(row);
        for (int i = 0; i < bytes / 2; ++i)
            words[i] = uint16_t(0xffff - words[i]);
        return;
    }
    for (int i = 0; i < bytes; ++i)
        row[i] = uchar(255 - row[i]);
}

// Puts one decoded row of the file into row y of the image; line may already be that row.
void putRow(QImage& image, int y, const uchar* line, size_t lineBytes, bool invert) {
    uchar* row = image.scanLine(y);
    // Each 6-byte RGB16 pixel goes into 8 bytes, with an opaque fourth word added.
    if (image.format() == QImage::Format_RGBX64) {
        const auto* src = reinterpret_cast<const uint16_t*>(line);
        auto* dst = reinterpret_cast<uint16_t*>(row);
        for (int x = 0; x < image.width(); ++x) {
            std::memcpy(dst + 4 * x, src + 3 * x, 6);
            dst[4 * x + 3] = 0xffff;
        }
    } else if (line != row) {
        // Copies no more than the image row holds, because the file's row length can differ from
        // Qt's padded one.
        std::memcpy(row, line, std::min(lineBytes, size_t(image.bytesPerLine())));
    }
    // Inversion runs after the copy on every path, including rows that were decoded in place.
    if (invert)
        invertRow(row, image.bytesPerLine(), image.format() == QImage::Format_Grayscale16);
}

// The row-by-row path: libtiff decodes each row into one reused buffer, and putRow places it.
void readScanlines(const TiffHandle& in, QImage& image, bool invert) {
    TIFF* tif = in.get();
    const tmsize_t lineBytes = TIFFScanlineSize(tif);
    // The buffer holds at least one byte even when libtiff reports no line size.
    std::vector<uchar> line(size_t(std::max<tmsize_t>(lineBytes, 1)));
    for (int y = 0; y < image.height(); ++y) {
        in.check(TIFFReadScanline(tif, line.data(), uint32_t(y), 0) == 1, "cannot decode the page");
        putRow(image, y, line.data(), size_t(lineBytes), invert);
    }
}

// Decodes a strip at a time, which costs far less than row by row, straight into the image where its rows
// are laid out as the file's; pages of very large strips are read row by row.
void readRows(const TiffHandle& in, QImage& image, bool invert) {
    TIFF* tif = in.get();
    const tmsize_t lineBytes = TIFFScanlineSize(tif);
    const int height = image.height();
    // ROWSPERSTRIP defaults to all rows, and it is capped at the height so the strip arithmetic
    // stays within the page.
    const int stripRows =
        int(std::min<uint32_t>(defaulted<uint32_t>(tif, TIFFTAG_ROWSPERSTRIP), uint32_t(height)));
    // Falls back to row-by-row reading when there is no row size, or when one decoded strip would
    // exceed kStripReadLimit.
    if (lineBytes <= 0 || stripRows <= 0 || lineBytes * stripRows > kStripReadLimit)
        return readScanlines(in, image, invert);
    // Decoding in place needs the file's row and the image's row to be the same length; the rows
    // of a QImage are back to back, so a whole strip then lands on its rows.
    const bool direct = lineBytes == image.bytesPerLine() && image.format() != QImage::Format_RGBX64;
    // The separate strip buffer is only allocated when the rows cannot be decoded in place.
    std::vector<uchar> strip(direct ? 0 : size_t(lineBytes) * size_t(stripRows));
    for (int first = 0; first < height; first += stripRows) {
        // The last strip can be shorter: a height of 100 with 16 rows a strip reads six strips of
        // 16 and one of 4.
        const int rows = std::min(stripRows, height - first);
        uchar* data = direct ? image.scanLine(first) : strip.data();
        const tmsize_t wanted = lineBytes * rows;
        // Anything short of the whole strip's decoded size counts as a failure.
        in.check(TIFFReadEncodedStrip(tif, TIFFComputeStrip(tif, uint32_t(first), 0), data, wanted) == wanted,
                 "cannot decode the page");
        for (int r = 0; r < rows; ++r)
            putRow(image, first + r, data + size_t(r) * size_t(lineBytes), size_t(lineBytes), invert);
    }
}

// True when every entry is grey; an empty table also counts as grey.
bool isGreyPalette(const QImage& image) {
    const auto table = image.colorTable();
    return std::all_of(table.begin(), table.end(),
                       [](QRgb c) { return qRed(c) == qGreen(c) && qGreen(c) == qBlue(c); });
}

// Chooses one grey sample or three for the page file. 1-bit and grey images are always grey,
// palette images only when every entry is grey, and every other format is written as colour.
bool writesGrey(const QImage& image) {
    switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16:
        return true;
    case QImage::Format_Indexed8:
        return isGreyPalette(image);
    default:
        return false;
    }
}

// One row of the page as 8-bit grey or 8-bit RGB.
class EightBitRows {
public:
    // Formats that row() reads itself are kept unconverted; any other format is converted once, to
    // Grayscale8 or to RGB888.
    EightBitRows(const QImage& image, bool grey) : m_grey(grey) {
        const auto f = image.format();
        const bool direct = f == QImage::Format_Mono || f == QImage::Format_Grayscale8 ||
                            f == QImage::Format_Grayscale16 || f == QImage::Format_Indexed8 ||
                            f == QImage::Format_RGB888 || f == QImage::Format_RGBX64;
        m_image =
            direct ? image : image.convertToFormat(grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
        // One scratch row, 1 byte a pixel for grey and 3 for RGB.
        m_row.resize(size_t(image.width()) * (grey ? 1 : 3));
        // The colour table is copied so that Mono and Indexed8 pixels can be looked up by index.
        for (QRgb c : m_image.colorTable())
            m_table.push_back(c);
    }
    // The pointer stays valid only until the next call. It is the image's own row when that is
    // already in the wanted form, and the scratch row otherwise.
    const uchar* row(int y) {
        const int w = m_image.width();
        const uchar* src = m_image.constScanLine(y);
        switch (m_image.format()) {
        case QImage::Format_Grayscale8:
            return src;
        case QImage::Format_RGB888:
            return m_grey ? greyFromRgb(src, w) : src;
        case QImage::Format_Mono:
            // Bit 7 of each byte is the leftmost pixel, as Format_Mono lays it out.
            for (int x = 0; x < w; ++x)
                put(x, m_table[(src[x >> 3] >> (7 - (x & 7))) & 1]);
            break;
        case QImage::Format_Indexed8:
            for (int x = 0; x < w; ++x)
                put(x, m_table[src[x]]);
            break;
        case QImage::Format_Grayscale16: {
            const auto* words = reinterpret_cast<const uint16_t*>(src);
            for (int x = 0; x < w; ++x)
                m_row[size_t(x)] = uchar((unsigned(words[x]) * 255 + 32767) / 65535);
            break;
        }
        default: { // RGBX64
            const auto* words = reinterpret_cast<const uint16_t*>(src);
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c)
                    m_row[size_t(3 * x + c)] = uchar((unsigned(words[4 * x + c]) * 255 + 32767) / 65535);
        }
        }
        return m_row.data();
    }

private:
    // In grey mode only the red channel is taken, which is exact for the grey table entries that
    // writesGrey lets through.
    void put(int x, QRgb c) {
        if (m_grey) {
            m_row[size_t(x)] = uchar(qRed(c));
            return;
        }
        m_row[size_t(3 * x)] = uchar(qRed(c));
        m_row[size_t(3 * x + 1)] = uchar(qGreen(c));
        m_row[size_t(3 * x + 2)] = uchar(qBlue(c));
    }
    const uchar* greyFromRgb(const uchar* src, int w) {
        for (int x = 0; x < w; ++x)
            m_row[size_t(x)] = uchar(qGray(src[3 * x], src[3 * x + 1], src[3 * x + 2]));
        return m_row.data();
    }

    QImage m_image;
    bool m_grey;
    std::vector<uchar> m_row;
    std::vector<QRgb> m_table;
};

// The number of rows that fills about kStripBytes, rounded down to a multiple of multiple but
// never below it. For example, a 2480-byte row gives 211 rows, which is 208 with a multiple of 16.
uint32_t rowsPerStrip(size_t lineBytes, uint32_t multiple) {
    const size_t rows = std::max<size_t>(1, kStripBytes / std::max<size_t>(lineBytes, 1));
    return uint32_t(std::max<size_t>(multiple, rows / multiple * multiple));
}

// Rows are written in order from the top, then the directory is closed so the next page starts a
// new one.
void writeRows(TiffHandle& out, int height, const std::function<const uchar*(int)>& row) {
    for (int y = 0; y < height; ++y)
        out.check(TIFFWriteScanline(out.get(), const_cast<uchar*>(row(y)), uint32_t(y), 0) == 1,
                  "cannot write the page");
    out.check(TIFFWriteDirectory(out.get()) == 1, "cannot write the page");
}

// A page without a positive resolution on both axes gets no resolution tags at all.
void setResolution(TIFF* tif, double xDpi, double yDpi) {
    if (!(xDpi > 0) || !(yDpi > 0))
        return;
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, float(xDpi));
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, float(yDpi));
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, uint16_t(RESUNIT_INCH));
}

// These tags are shared by every written directory, and samples are always interleaved.
void setBasics(TIFF* tif, const QImage& image, uint16_t bits, uint16_t samples, uint16_t compression) {
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(image.width()));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(image.height()));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
    TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
}

void writeLosslessMono(TiffHandle& out, const PageImage& page) {
    const QImage image = page.pixels.convertToFormat(QImage::Format_Mono);
    const auto table = image.colorTable();
    // The lighter of the two table entries decides the photometric tag, so the bits are written as
    // they are, without inversion; a table of any other size is taken as min-is-black.
    const bool whiteIsZero = table.size() == 2 && qGray(table[0]) > qGray(table[1]);
    TIFF* tif = out.get();
    setBasics(tif, image, 1, 1, COMPRESSION_CCITTFAX4);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC,
                 uint16_t(whiteIsZero ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_MINISBLACK));
    // A single strip holds the whole page.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(image.height()));
    setResolution(tif, page.xDpi, page.yDpi);
    writeRows(out, image.height(), [&](int y) { return image.constScanLine(y); });
}

// Qt's 8-bit channels are widened to TIFF's 16 bits by multiplying by 257, so 255 becomes 65535;
// entries beyond the image's table stay 0.
void setColorMap(TIFF* tif, const QImage& image) {
    std::vector<uint16_t> red(256), green(256), blue(256);
    const auto table = image.colorTable();
    for (int i = 0; i < int(table.size()) && i < 256; ++i) {
        red[size_t(i)] = uint16_t(qRed(table[i]) * 257);
        green[size_t(i)] = uint16_t(qGreen(table[i]) * 257);
        blue[size_t(i)] = uint16_t(qBlue(table[i]) * 257);
    }
    TIFFSetField(tif, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
}

} // namespace

PageImage ReadTiffDirectory(const TiffHandle& in) {
    TIFF* tif = in.get();
    const auto width = field<uint32_t>(tif, TIFFTAG_IMAGEWIDTH, 0);
    const auto height = field<uint32_t>(tif, TIFFTAG_IMAGELENGTH, 0);
    const auto bits = defaulted<uint16_t>(tif, TIFFTAG_BITSPERSAMPLE);
    const auto samples = defaulted<uint16_t>(tif, TIFFTAG_SAMPLESPERPIXEL);
    // Each side must stay below 65536, and the page must fit in kMaxPageBytes at no fewer than 4
    // bytes a pixel; 10000 x 10000 x 4 is 400 MB, which is allowed.
    in.check(width > 0 && height > 0 && width < 1u << 16 && height < 1u << 16 &&
                 double(width) * height * std::max(4, samples * bits / 8) <= kMaxPageBytes,
             "bad page size");
    const auto planar = defaulted<uint16_t>(tif, TIFFTAG_PLANARCONFIG);
    const auto compression = defaulted<uint16_t>(tif, TIFFTAG_COMPRESSION);
    // A file without a photometric tag is read as min-is-white.
    auto photometric = field<uint16_t>(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    // libtiff's JPEG codec can turn YCbCr into RGB itself, so these pages take the strip path as
    // plain RGB.
    if (photometric == PHOTOMETRIC_YCBCR && compression == COMPRESSION_JPEG) {
        TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        photometric = PHOTOMETRIC_RGB;
    }
    const QImage::Format format = scanlineFormat(photometric, bits, samples);
    // The warning count before decoding, which checkDecoded is given once the page has been read.
    const int warningsBefore = in.decodeWarnings();
    PageImage page;
    // Tiled pages, separate planes and layouts that scanlineFormat rejects all go through the RGBA
    // decoder.
    if (format == QImage::Format_Invalid || TIFFIsTiled(tif) ||
        (samples > 1 && planar != PLANARCONFIG_CONTIG)) {
        page = readViaRgba(in, int(width), int(height));
    } else {
        page.pixels = QImage(int(width), int(height), format);
        in.check(!page.pixels.isNull(), "page too large");
        if (format == QImage::Format_Mono)
            page.pixels.setColorTable(greyRamp(photometric == PHOTOMETRIC_MINISWHITE));
        if (format == QImage::Format_Indexed8)
            setPalette(tif, page.pixels);
        // 1-bit min-is-white needs no inversion because greyRamp's table already maps it; deeper
        // grey is flipped to min-is-black.
        const bool invert = photometric == PHOTOMETRIC_MINISWHITE && bits > 1;
        readRows(in, page.pixels, invert);
    }
    in.checkDecoded(warningsBefore);
    // The resolution is read after decoding on both paths, and is 0 where the file has none.
    page.xDpi = dpiOf(tif, TIFFTAG_XRESOLUTION);
    page.yDpi = dpiOf(tif, TIFFTAG_YRESOLUTION);
    return page;
}

void WritePageFileDirectory(TiffHandle& out, const PageImage& page) {
    const QImage& image = page.pixels;
    const bool grey = writesGrey(image);
    TIFF* tif = out.get();
    // Page files always have 8 bits a sample and JPEG compression, with 1 grey sample or 3 colour
    // samples.
    setBasics(tif, image, 8, grey ? 1 : 3, COMPRESSION_JPEG);
    // Colour is stored as YCbCr; JPEGCOLORMODE_RGB lets the rows be handed over as RGB for libtiff
    // to convert.
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16_t(grey ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_YCBCR));
    TIFFSetField(tif, TIFFTAG_JPEGQUALITY, kPageFileQuality);
    if (!grey)
        TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    // libtiff needs JPEG strips to be a multiple of the MCU height, which is up to 16 rows for
    // subsampled YCbCr.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rowsPerStrip(size_t(image.width()) * (grey ? 1 : 3), 16));
    // The page's own resolution is replaced by the fixed page-file resolution.
    setResolution(tif, kPageFileDpi, kPageFileDpi);
    EightBitRows rows(image, grey);
    writeRows(out, image.height(), [&](int y) { return rows.row(y); });
}

void WriteLosslessDirectory(TiffHandle& out, const PageImage& page) {
    const QImage& source = page.pixels;
    // Any 1-bit image is written as G4 instead.
    if (source.depth() == 1)
        return writeLosslessMono(out, page);
    const auto f = source.format();
    const bool keep = f == QImage::Format_Grayscale8 || f == QImage::Format_Grayscale16 ||
                      f == QImage::Format_Indexed8 || f == QImage::Format_RGB888 ||
                      f == QImage::Format_RGBX64;
    // Formats TIFF can store unchanged are kept; every other format, alpha formats included,
    // becomes RGB888.
    const QImage image = keep ? source : source.convertToFormat(QImage::Format_RGB888);
    const bool grey =
        image.format() == QImage::Format_Grayscale8 || image.format() == QImage::Format_Grayscale16;
    const bool palette = image.format() == QImage::Format_Indexed8;
    const bool sixteen =
        image.format() == QImage::Format_Grayscale16 || image.format() == QImage::Format_RGBX64;
    const uint16_t samples = grey || palette ? 1 : 3;
    TIFF* tif = out.get();
    setBasics(tif, image, sixteen ? 16 : 8, samples, COMPRESSION_ZSTD);
    // A fast level: its literals stay unencoded, so a page reads back at about twice the speed of level 1.
    TIFFSetField(tif, TIFFTAG_ZSTD_LEVEL, -1);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC,
                 uint16_t(grey      ? PHOTOMETRIC_MINISBLACK
                          : palette ? PHOTOMETRIC_PALETTE
                                    : PHOTOMETRIC_RGB));
    if (palette)
        setColorMap(tif, image);
    const size_t lineBytes = size_t(image.width()) * samples * (sixteen ? 2 : 1);
    // Zstd needs no row multiple, so strips are simply about kStripBytes each.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rowsPerStrip(lineBytes, 1));
    setResolution(tif, page.xDpi, page.yDpi);
    // Every kept format except RGBX64 already has its rows laid out as TIFF stores them.
    if (image.format() != QImage::Format_RGBX64)
        return writeRows(out, image.height(), [&](int y) { return image.constScanLine(y); });
    std::vector<uint16_t> line(size_t(image.width()) * 3);
    // RGBX64 rows are packed back to 3 words a pixel in one reused buffer, dropping the fourth
    // word.
    writeRows(out, image.height(), [&](int y) {
        const auto* src = reinterpret_cast<const uint16_t*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            std::memcpy(&line[size_t(3 * x)], src + 4 * x, 6);
        return reinterpret_cast<const uchar*>(line.data());
    });
}

// True only for a directory with the shape WritePageFileDirectory writes: JPEG, 8 bits, contiguous
// grey or YCbCr, and kPageFileDpi per inch on both axes to within 0.01.
bool IsPageFileDirectory(const TiffHandle& in) {
    TIFF* tif = in.get();
    // A missing tag reads as 0xffff, which matches neither accepted photometric value.
    const auto photometric = field<uint16_t>(tif, TIFFTAG_PHOTOMETRIC, 0xffff);
    const auto samples = defaulted<uint16_t>(tif, TIFFTAG_SAMPLESPERPIXEL);
    const bool greyOrYcc = (photometric == PHOTOMETRIC_MINISBLACK && samples == 1) ||
                           (photometric == PHOTOMETRIC_YCBCR && samples == 3);
    return defaulted<uint16_t>(tif, TIFFTAG_COMPRESSION) == COMPRESSION_JPEG &&
           defaulted<uint16_t>(tif, TIFFTAG_BITSPERSAMPLE) == 8 && greyOrYcc &&
           defaulted<uint16_t>(tif, TIFFTAG_PLANARCONFIG) == PLANARCONFIG_CONTIG &&
           defaulted<uint16_t>(tif, TIFFTAG_RESOLUTIONUNIT) == RESUNIT_INCH &&
           std::abs(field<float>(tif, TIFFTAG_XRESOLUTION, 0) - kPageFileDpi) < 0.01 &&
           std::abs(field<float>(tif, TIFFTAG_YRESOLUTION, 0) - kPageFileDpi) < 0.01;
}

std::optional<TiffJpegStrips> ReadTiffJpegStrips(const TiffHandle& in) {
    TIFF* tif = in.get();
    const auto photometric = field<uint16_t>(tif, TIFFTAG_PHOTOMETRIC, 0xffff);
    // Only stripped, contiguous 8-bit JPEG directories in grey or YCbCr qualify; any other
    // directory gives nullopt.
    if (TIFFIsTiled(tif) || defaulted<uint16_t>(tif, TIFFTAG_COMPRESSION) != COMPRESSION_JPEG ||
        defaulted<uint16_t>(tif, TIFFTAG_BITSPERSAMPLE) != 8 ||
        defaulted<uint16_t>(tif, TIFFTAG_PLANARCONFIG) != PLANARCONFIG_CONTIG ||
        (photometric != PHOTOMETRIC_MINISBLACK && photometric != PHOTOMETRIC_YCBCR))
        return std::nullopt;
    TiffJpegStrips page;
    page.width = int(field<uint32_t>(tif, TIFFTAG_IMAGEWIDTH, 0));
    page.height = int(field<uint32_t>(tif, TIFFTAG_IMAGELENGTH, 0));
    // Capped at the height, as in readRows.
    page.rowsPerStrip =
        int(std::min<uint32_t>(defaulted<uint32_t>(tif, TIFFTAG_ROWSPERSTRIP), uint32_t(page.height)));
    page.xDpi = dpiOf(tif, TIFFTAG_XRESOLUTION);
    page.yDpi = dpiOf(tif, TIFFTAG_YRESOLUTION);
    uint32_t tableBytes = 0;
    void* tables = nullptr;
    // The shared tables are copied out, because the pointer refers to libtiff's own storage.
    if (TIFFGetField(tif, TIFFTAG_JPEGTABLES, &tableBytes, &tables) == 1 && tables)
        page.tables = QByteArray(static_cast<const char*>(tables), qsizetype(tableBytes));
    const uint32_t strips = TIFFNumberOfStrips(tif);
    for (uint32_t i = 0; i < strips; ++i) {
        const uint64_t size = TIFFGetStrileByteCount(tif, i);
        // Each strip's stored byte count must be positive and no more than kStripReadLimit before
        // a buffer is allocated for it.
        in.check(size > 0 && tmsize_t(size) <= kStripReadLimit, "damaged strip size");
        QByteArray strip(qsizetype(size), Qt::Uninitialized);
        // Raw reads return the compressed bytes as stored, and a count short of the stored size is
        // a failure.
        in.check(TIFFReadRawStrip(tif, i, strip.data(), tmsize_t(size)) == tmsize_t(size),
                 "cannot read the page data");
        page.strips.append(std::move(strip));
    }
    return page;
}
