// Builds the PDF of a 50-page stored document (A4 at 200 dpi, grey and colour pages) and prints the
// time beside decoding and encoding each page once with libjpeg.
#include "platform/imaging/pdf_writer.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <algorithm>
#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <jpeglib.h>
#include <vector>

namespace {

// Fifty stored pages are built from five distinct encoded pages, so each page's JPEG appears ten
// times.
constexpr int kPages = 50;
constexpr int kWidth = 1654; // A4 at 200 dpi
constexpr int kHeight = 2339;
// Used both by QImageWriter in jpegOf and by jpeg_set_quality in decodeAndEncode, so both sides
// encode at the same quality setting.
constexpr int kQuality = 50;
constexpr int kRuns = 3;

// Draws a text-like page: dark bars 22 px high on rows 46 px apart inside a 120 px margin, with
// random widths of 20 to 159 px and 18 px gaps. The seed makes each page the same on every run;
// colour pages add two solid blocks.
QImage scanPage(bool colour, int seed) {
    QImage page(kWidth, kHeight, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    QRandomGenerator random{quint32(seed)};
    // y runs 120, 166, … up to 2190, which gives 46 rows of bars below 2219.
    for (int y = 120; y < kHeight - 120; y += 46)
        for (int x = 120; x < kWidth - 160;) {
            const int word = 20 + int(random.bounded(140));
            painter.fillRect(x, y, word, 22, QColor(20, 20, 20));
            x += word + 18;
        }
    if (colour) {
        painter.fillRect(200, 300, 500, 400, QColor(210, 40, 40));
        painter.fillRect(900, 1500, 600, 300, QColor(30, 100, 210));
    }
    // Grey pages become 8-bit greyscale, so their JPEGs carry one component and the reference
    // decodes and encodes them as grey.
    return colour ? page : page.convertToFormat(QImage::Format_Grayscale8);
}

QByteArray jpegOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(kQuality);
    writer.write(image);
    return bytes;
}

// Only five pages are encoded. Page i reuses distinct[i % 5], so pages 0, 5, 10 … share the first
// encoding.
std::vector<QByteArray> document(bool colour) {
    std::vector<QByteArray> distinct;
    for (int i = 0; i < 5; ++i)
        distinct.push_back(jpegOf(scanPage(colour, i + 1)));
    std::vector<QByteArray> pages;
    for (int i = 0; i < kPages; ++i)
        pages.push_back(distinct[size_t(i) % distinct.size()]);
    return pages;
}

// manager must stay the first member: libjpeg hands trapExit a pointer to it, and trapExit casts
// that pointer back to the whole Trap to reach jump.
struct Trap {
    jpeg_error_mgr manager{};
    std::jmp_buf jump{};
};

// libjpeg calls error_exit on a fatal error and expects it never to return, so this jumps back to
// the setjmp in decodeAndEncode.
[[noreturn]] void trapExit(j_common_ptr info) {
    std::longjmp(reinterpret_cast<Trap*>(info->err)->jump, 1);
}

// The reference: decode the page in its own colour space and encode it again, plain libjpeg.
size_t decodeAndEncode(const QByteArray& jpeg) {
    Trap trap;
    jpeg_std_error(&trap.manager);
    trap.manager.error_exit = trapExit;
    jpeg_decompress_struct in{};
    jpeg_compress_struct out{};
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<JSAMPLE> pixels;
    // One error manager serves both the decompressor and the compressor, so a failure in either
    // lands at the same setjmp.
    in.err = &trap.manager;
    out.err = &trap.manager;
    // A nonzero return only happens after trapExit jumps back. The run then stops instead of
    // continuing with half-built libjpeg objects.
    if (setjmp(trap.jump)) {
        std::fprintf(stderr, "libjpeg failed\n");
        std::exit(1);
    }
    jpeg_create_decompress(&in);
    jpeg_mem_src(&in, reinterpret_cast<const unsigned char*>(jpeg.constData()), jpeg.size());
    jpeg_read_header(&in, TRUE);
    jpeg_start_decompress(&in);
    // One row's bytes: 1654 for a grey page, 1654 × 3 = 4962 for a colour page.
    const size_t stride = size_t(in.output_width) * in.output_components;
    // The whole decoded page is held in memory (about 11.6 MB for colour) so the compressor can
    // read it back row by row.
    pixels.resize(stride * in.output_height);
    while (in.output_scanline < in.output_height) {
        JSAMPROW row = pixels.data() + stride * in.output_scanline;
        jpeg_read_scanlines(&in, &row, 1);
    }
    jpeg_create_compress(&out);
    // libjpeg allocates buffer and sets size as it writes. size is final only after
    // jpeg_finish_compress, and buffer is released with free below.
    jpeg_mem_dest(&out, &buffer, &size);
    out.image_width = in.output_width;
    out.image_height = in.output_height;
    out.input_components = in.output_components;
    // The compressor takes the decoder's output colour space, so grey stays grey and RGB stays
    // RGB, with no conversion.
    out.in_color_space = in.out_color_space;
    // jpeg_set_defaults reads in_color_space, so it must come after that is set. jpeg_set_quality
    // then replaces the default quantisation tables.
    jpeg_set_defaults(&out);
    jpeg_set_quality(&out, kQuality, TRUE);
    jpeg_start_compress(&out, TRUE);
    while (out.next_scanline < out.image_height) {
        JSAMPROW row = pixels.data() + stride * out.next_scanline;
        jpeg_write_scanlines(&out, &row, 1);
    }
    jpeg_finish_compress(&out);
    jpeg_finish_decompress(&in);
    jpeg_destroy_decompress(&in);
    jpeg_destroy_compress(&out);
    std::free(buffer);
    return size;
}

// The best of kRuns, in milliseconds.
double bestMs(const std::function<size_t()>& work, size_t& bytes) {
    // Starts far above any real time, so the first run always sets the minimum.
    double best = 1e300;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        // Only the last run's byte count is kept; every run is given the same pages.
        bytes = work();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

// Each page is declared as kWidth × kHeight at 200 dpi on both axes. The timed work includes
// serialising the whole PDF with toBytes.
size_t buildPdf(const std::vector<QByteArray>& pages, PdfPageForm form) {
    PdfWriter writer(form);
    for (const QByteArray& jpeg : pages)
        writer.addPage({kWidth, kHeight, 200, 200, jpeg, {}});
    return size_t(writer.toBytes().size());
}

// The ratio is the PDF time over the reference time. For example, 120 ms against 100 ms gives 1.2,
// which meets the colour target of 1.2 but misses the grey target of 1.0.
void report(const char* name, const std::vector<QByteArray>& pages, double target) {
    size_t pdfBytes = 0;
    size_t referenceBytes = 0;
    const double pdf = bestMs([&] { return buildPdf(pages, PdfPageForm::StoredPages); }, pdfBytes);
    const double reference = bestMs(
        [&] {
            size_t total = 0;
            for (const QByteArray& jpeg : pages)
                total += decodeAndEncode(jpeg);
            return total;
        },
        referenceBytes);
    size_t bilevelBytes = 0;
    const double bilevel = bestMs([&] { return buildPdf(pages, PdfPageForm::Bilevel); }, bilevelBytes);
    // Sizes are printed in decimal megabytes (bytes / 1e6).
    std::printf("%-7s stored-pages PDF %8.1f ms (%6.2f MB) | libjpeg decode+encode %8.1f ms | ratio %.3f "
                "(target <= %.1f: %s) | bilevel export PDF %8.1f ms (%6.2f MB)\n",
                name, pdf, pdfBytes / 1e6, reference, pdf / reference, target,
                pdf / reference <= target ? "met" : "MISSED", bilevel, bilevelBytes / 1e6);
}

} // namespace

int main(int argc, char** argv) {
    // Created before any page is drawn or encoded, because scanPage and jpegOf use Qt GUI image
    // classes.
    QGuiApplication app(argc, argv);
    std::printf("%d pages of %d x %d pixels (A4 at 200 dpi), JPEG quality %d, best of %d runs\n", kPages,
                kWidth, kHeight, kQuality, kRuns);
    report("grey", document(false), 1.0);
    report("colour", document(true), 1.2);
    return 0;
}
