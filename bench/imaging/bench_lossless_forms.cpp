// The lossless forms libtiff offers for the processing copy and the page cache, on generated A4 pages
// (grey and colour): the size of a page, writing it from its pixels, and reading it back through the
// program's page reader.
#include "bench_pages.h"
#include "platform/imaging/tiff_directory.h"
#include "platform/imaging/tiff_handle.h"
#include "platform/os/app_paths.h"

#include <QFileInfo>

#include <cstdio>
#include <vector>

namespace {

constexpr int kPages = 20;

// One lossless compression setting as written into every page of a test file.
struct Form {
    const char* name;
    uint16_t compression;
    int level;     // 0: the codec's default; below 0 Zstandard's fast levels
    int predictor; // 1: none, 2: horizontal differencing
};

// Writes one page as its own TIFF directory, with 8-bit samples stored contiguously: one sample
// for grey, three for colour.
void WritePage(TiffHandle& out, const QImage& image, const Form& form) {
    TIFF* tif = out.get();
    const bool grey = image.format() == QImage::Format_Grayscale8;
    const uint16_t samples = grey ? 1 : 3;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(image.width()));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(image.height()));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16_t(grey ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB));
    TIFFSetField(tif, TIFFTAG_COMPRESSION, form.compression);
    // Levels are set only when nonzero, so 0 keeps the codec's default; a negative level reaches
    // Zstandard unchanged.
    if (form.compression == COMPRESSION_ZSTD && form.level)
        TIFFSetField(tif, TIFFTAG_ZSTD_LEVEL, form.level);
    if (form.compression == COMPRESSION_ADOBE_DEFLATE && form.level)
        TIFFSetField(tif, TIFFTAG_ZIPQUALITY, form.level);
    // The predictor is set only above 1, so 1 leaves libtiff's default of no prediction.
    if (form.predictor > 1)
        TIFFSetField(tif, TIFFTAG_PREDICTOR, uint16_t(form.predictor));
    const size_t line = size_t(image.width()) * samples;
    // Strips of about 512 KiB: an A4 grey line of 2480 bytes gives 211 rows a strip, a colour line
    // of 7440 bytes gives 70; the floor of 1 covers lines wider than 512 KiB.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(std::max<size_t>(1, 512 * 1024 / line)));
    // libtiff takes a non-const buffer for writing, hence the const_cast on Qt's read-only line.
    for (int y = 0; y < image.height(); ++y)
        out.check(TIFFWriteScanline(tif, const_cast<uchar*>(image.constScanLine(y)), uint32_t(y), 0) == 1,
                  "cannot write");
    out.check(TIFFWriteDirectory(tif) == 1, "cannot write");
}

// Every form overwrites the same temporary file; the write time includes closing it, and the read
// walks all directories through the program's reader.
void Measure(const char* kind, const std::vector<QImage>& pages, const Form& form) {
    const QString path = GetTempFolder() + "forms.tif";
    double start = Seconds();
    {
        TiffHandle out(path, "w8");
        for (const QImage& page : pages)
            WritePage(out, page, form);
        out.close();
    }
    const double write = Seconds() - start;
    start = Seconds();
    {
        TiffHandle in(path, "rm");
        for (size_t i = 0; i < pages.size(); ++i) {
            // Opening the file already reads the first directory, so only later pages need
            // TIFFReadDirectory.
            if (i > 0)
                in.check(TIFFReadDirectory(in.get()) == 1, "cannot read");
            ReadTiffDirectory(in);
        }
    }
    const double read = Seconds() - start;
    // All pages share one size, so the first page's pixel bytes are the uncompressed size a page's
    // percentage refers to.
    const double raw = double(pages.front().sizeInBytes());
    std::printf("%-6s %-18s page %5.2f MiB (%3.0f %%)  write %6.1f ms  read %6.1f ms\n", kind, form.name,
                double(QFileInfo(path).size()) / pages.size() / 1048576.0,
                100.0 * double(QFileInfo(path).size()) / pages.size() / raw, write / pages.size() * 1000,
                read / pages.size() * 1000);
}

} // namespace

int main() {
    UsePrivateHome();
    const Form forms[] = {
        {"none", COMPRESSION_NONE, 0, 1},
        {"PackBits", COMPRESSION_PACKBITS, 0, 1},
        {"LZW", COMPRESSION_LZW, 0, 1},
        {"LZW predictor", COMPRESSION_LZW, 0, 2},
        {"deflate 1", COMPRESSION_ADOBE_DEFLATE, 1, 1},
        {"deflate 1 predictor", COMPRESSION_ADOBE_DEFLATE, 1, 2},
        {"zstd 1", COMPRESSION_ZSTD, 1, 1},
        {"zstd 1 predictor", COMPRESSION_ZSTD, 1, 2},
        {"zstd fast 1", COMPRESSION_ZSTD, -1, 1},
        {"zstd fast 2", COMPRESSION_ZSTD, -2, 1},
        {"zstd fast 4", COMPRESSION_ZSTD, -4, 1},
    };
    // Pages are generated once and reused for every form; only grey pages get the JPEG reference
    // time.
    std::vector<QImage> grey, colour;
    double jpeg = 0;
    for (int i = 0; i < kPages; ++i) {
        grey.push_back(GeneratedGreyPage(2480, 3508, unsigned(i)).pixels);
        colour.push_back(GeneratedColourPage(2480, 3508, unsigned(i)).pixels);
        const double start = Seconds();
        EncodeGreyJpeg(grey.back());
        jpeg += Seconds() - start;
    }
    std::printf("A4 pages at 300 dpi, %d of each; one grey JPEG encode takes %.1f ms\n", kPages,
                jpeg / kPages * 1000);
    // All forms run on grey pages first, then on colour.
    for (const Form& form : forms)
        Measure("grey", grey, form);
    for (const Form& form : forms)
        Measure("colour", colour, form);
    return 0;
}
