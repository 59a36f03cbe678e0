// The barcode plug-in against one whole-page ReadBarcode of zxing-cpp on the same A4 pages (200 dpi):
// a page with three symbols and a blank page; a page of print shows what the strips cost on a page
// without white rows. Target: the plug-in within 5 x the whole-page read.
#include "bench/imaging/bench_pages.h"
#include "platform/barcode/ievision_plugin.h"
#include "tests/platform/barcode/built_plugin.h"
#include "tests/platform/barcode/generated_symbols.h"

#include <ZXing/ReadBarcode.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

namespace {

constexpr int kRounds = 5;

// The median milliseconds of one call over the rounds.
double Milliseconds(const std::function<void()>& call) {
    std::vector<double> times;
    for (int i = 0; i < kRounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        call();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

QImage PageWithThreeSymbols() {
    QImage page = BlankPage(1654, 2339);
    PaintModules(page, 1200, 150, DataMatrixModules("6600123450211"), 8);
    PaintModules(page, 200, 1000, WrittenModules(ZXing::BarcodeFormat::Code128, "AN660012345"), 3, 120);
    PaintModules(page, 300, 1800, WrittenModules(ZXing::BarcodeFormat::QRCode, "QR on the page"), 6);
    return page;
}

} // namespace

int main() {
    IeVisionPlugin& plugin = IeVisionPlugin::instance();
    if (!plugin.load(BuiltIeVisionPlugin())) {
        std::fprintf(stderr, "%s\n", plugin.loadError().toUtf8().constData());
        return 1;
    }
    struct Page {
        const char* name;
        QImage image;
    } pages[] = {{"three symbols", PageWithThreeSymbols()},
                 {"blank", BlankPage(1654, 2339)},
                 {"print", GeneratedGreyPage(1654, 2339, 1).pixels}};
    std::printf("%-14s %8s %12s %8s %7s\n", "page", "symbols", "plug-in ms", "read ms", "ratio");
    for (const Page& p : pages) {
        size_t symbols = 0;
        const double pluginMs = Milliseconds([&] { symbols = plugin.readBarcodes(p.image).size(); });
        const QImage& image = p.image;
        const double wholeMs = Milliseconds([&] {
            ZXing::ReadBarcode({image.constBits(), image.width(), image.height(), ZXing::ImageFormat::Lum,
                                int(image.bytesPerLine())});
        });
        std::printf("%-14s %8zu %12.1f %8.1f %6.2fx\n", p.name, symbols, pluginMs, wholeMs,
                    pluginMs / wholeMs);
    }
    return 0;
}
