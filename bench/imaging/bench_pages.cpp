/*
 * Makes repeatable synthetic scan pages and small measuring helpers for the imaging benchmarks.
 * Both page makers drive a 32-bit linear congruential generator started from their seed, so equal
 * arguments give equal pixels, and the colour page is derived from the grey page of the same seed.
 * Seconds reads the monotonic clock and PeakMemoryMiB the process's resource usage. EncodeGreyJpeg
 * runs libjpeg alone and returns only the encoded size. UsePrivateHome redirects HOME and the XDG
 * folders, then initialises the app paths.
 */
#include "bench_pages.h"

#include "platform/os/app_paths.h"

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>
#include <sys/resource.h>

PageImage GeneratedGreyPage(int width, int height, unsigned seed) {
    QImage image(width, height, QImage::Format_Grayscale8);
    // The seed is scrambled by a multiply and offset by one, so seed 0 still starts the generator
    // at state 1.
    unsigned state = seed * 2654435761u + 1;
    auto next = [&] { return state = state * 1664525u + 1013904223u; };
    for (int y = 0; y < height; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < width; x += 4) {
            const unsigned r = next();
            // One 32-bit draw gives four pixels, one byte each; the low four bits add 0..15 to
            // 228, so paper stays within 228..243, and the bound on x + k keeps the last group
            // inside rows whose width is not a multiple of four.
            for (int k = 0; k < 4 && x + k < width; ++k)
                row[x + k] = uchar(228 + ((r >> (8 * k)) & 15));
        }
    }
    // Marks sit on a grid 60 rows by 24 columns apart inside margins of 150 and 120 pixels; about
    // one cell in six is skipped, and each mark is 8..19 wide and 22..33 tall in ink 30..69, so it
    // never crosses the margin.
    for (int y = 150; y + 40 < height - 150; y += 60)
        for (int x = 120; x + 20 < width - 120; x += 24) {
            if (next() % 6 == 0)
                continue;
            const int w = 8 + int(next() % 12), h = 22 + int(next() % 12);
            for (int yy = 0; yy < h; ++yy)
                std::memset(image.scanLine(y + yy) + x, 30 + int(next() % 40), size_t(w));
        }
    return {image, 300, 300};
}

PageImage GeneratedColourPage(int width, int height, unsigned seed) {
    const QImage grey = GeneratedGreyPage(width, height, seed).pixels;
    QImage image(width, height, QImage::Format_RGB888);
    unsigned state = seed * 40503u + 7;
    for (int y = 0; y < height; ++y) {
        const uchar* src = grey.constScanLine(y);
        uchar* row = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            // Each channel takes the grey value lowered by its own offset (6, 14 or 40) plus 0..7
            // of noise from a different byte of the draw, clamped at 0.
            row[3 * x] = uchar(std::max(0, src[x] - 6 + int((state >> 8) & 7)));
            row[3 * x + 1] = uchar(std::max(0, src[x] - 14 + int((state >> 16) & 7)));
            row[3 * x + 2] = uchar(std::max(0, src[x] - 40 + int((state >> 24) & 7)));
        }
    }
    return {image, 300, 300};
}

double Seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double PeakMemoryMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux ru_maxrss is in kibibytes, so dividing by 1024 gives MiB.
    return double(usage.ru_maxrss) / 1024.0;
}

void UsePrivateHome() {
    // Static, so the folder lives until the program exits and is removed then; a second call
    // reuses the same folder.
    static QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_STATE_HOME", (home.path() + "/state").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
    InitAppPaths();
}

size_t EncodeGreyJpeg(const QImage& image) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr error{};
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(image.width());
    cinfo.image_height = JDIMENSION(image.height());
    cinfo.input_components = 1;
    cinfo.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&cinfo);
    // Quality 50 with baseline quantization; the output buffer is freed right away and only its
    // size is returned.
    jpeg_set_quality(&cinfo, 50, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<uchar*>(image.constScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    free(buffer);
    return size;
}
