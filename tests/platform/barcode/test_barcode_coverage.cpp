// Every symbol that zxing-cpp reads on its own, cropped, the plug-in reads on a whole page: generated
// symbols of every size at vertical offsets over a 128-px band and at places across A4 pages.
#include "platform/barcode/ievision_plugin.h"
#include "tests/platform/barcode/built_plugin.h"
#include "tests/platform/barcode/generated_symbols.h"

#include <QRect>
#include <gtest/gtest.h>

#include <ZXing/ReadBarcode.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>

namespace {

using ZXing::BarcodeFormat;

// 1654 x 2339 px is A4 at 200 dpi; symbol tops are placed on multiples of kBand, plus an offset
// inside the band.
constexpr int kPageWidth = 1654; // A4 at 200 dpi
constexpr int kPageHeight = 2339;
constexpr int kBand = 128;
constexpr int kPageMargin = 40;
constexpr int kGap = 48; // px between symbols on a page
// White border kept around each symbol when it is cropped for the zxing-cpp read.
constexpr int kCropMargin = 20;

// One symbol to be drawn: what it encodes, how it is scaled, and where it sits on its page once
// LaidOut has set rect.
struct Placement {
    std::string family;
    std::string text;
    ModuleGrid grid;
    int module = 0;
    int rowHeight = 0; // px a row of modules
    int offset = 0;    // of the top edge within its band
    QRect rect;        // on its page
};

// For 2D symbols rowHeight equals module; for linear symbols rows is 1, so this is the bar height.
int HeightOf(const Placement& p) { return p.grid.rows * p.rowHeight; }

// Vertical offsets within a band: every 4 px for symbols under 40 px tall, every 16 px for taller ones.
std::vector<int> Offsets(int height) {
    std::vector<int> offsets;
    // For example, a symbol 30 px tall gets the 32 offsets 0, 4, ..., 124, and one 60 px tall gets
    // the 8 offsets 0, 16, ..., 112.
    for (int o = 0; o < kBand; o += height < 40 ? 4 : 16)
        offsets.push_back(o);
    return offsets;
}

std::string Numbered(const char* pattern, int serial) {
    char text[40];
    // snprintf cuts the text at 39 characters, which every pattern here stays under.
    std::snprintf(text, sizeof text, pattern, serial);
    return text;
}

void AddShape(std::vector<std::vector<Placement>>& shapes, const std::string& family, int module,
              int rowHeight, int rows, const std::function<ModuleGrid(int)>& symbol, const char* pattern) {
    // The serial is shared by every call, so each placement in the run encodes a different text.
    static int serial = 0;
    std::vector<Placement> shape;
    for (int offset : Offsets(rows * rowHeight)) {
        // The same serial feeds both the stored text and symbol(serial); the lambdas format it
        // with the same pattern, so text matches what is encoded.
        const std::string text = Numbered(pattern, ++serial);
        shape.push_back({family, text, symbol(serial), module, rowHeight, offset, {}});
    }
    shapes.push_back(std::move(shape));
}

std::vector<std::vector<Placement>> Shapes() {
    std::vector<std::vector<Placement>> shapes;
    // Walks the libdmtx size constants in order from 10x10 through 16x48, one shape per size and
    // module width.
    for (int size = DmtxSymbol10x10; size <= DmtxSymbol16x48; ++size) {
        // A sample encoding gives the row count for this size; HeightOf and Offsets need it before
        // any numbered symbol is made.
        const ModuleGrid sample = DataMatrixModules("000000", size);
        // Sizes at or before 144x144 in libdmtx's order are the square ones; the rest are
        // rectangles.
        const std::string family = size <= DmtxSymbol144x144 ? "DataMatrix square" : "DataMatrix rectangle";
        for (int module : {2, 3, 4, 5, 6, 8})
            AddShape(
                shapes, family, module, module, sample.rows,
                [size](int n) {
                    return DataMatrixModules(QByteArray::fromStdString(Numbered("%06d", n)), size);
                },
                "%06d");
    }
    struct Linear {
        const char* family;
        BarcodeFormat format;
        const char* pattern;
    };
    const Linear linears[] = {{"Code 128", BarcodeFormat::Code128, "C128 %05d"},
                              {"Code 39", BarcodeFormat::Code39, "C39-%05d"},
                              {"ITF", BarcodeFormat::ITF, "%014d"},
                              {"EAN-13", BarcodeFormat::EAN13, "885%09d"}};
    // Each linear format is tried at three module widths, each with its own bar height.
    for (const Linear& l : linears)
        for (const auto& [module, height] : {std::pair{2, 60}, {3, 90}, {4, 120}})
            AddShape(
                shapes, l.family, module, height, 1,
                [&l](int n) { return WrittenModules(l.format, Numbered(l.pattern, n)); }, l.pattern);
    for (int module : {3, 5, 8}) {
        // The rows of the serial-0 text stand in for every serial; all texts have the same length.
        const int rows = WrittenModules(BarcodeFormat::QRCode, Numbered("QR-%06d", 0)).rows;
        AddShape(
            shapes, "QR", module, module, rows,
            [](int n) { return WrittenModules(BarcodeFormat::QRCode, Numbered("QR-%06d", n)); }, "QR-%06d");
    }
    return shapes;
}

// Shelves of one shape each, their tops on band edges; a shape of one symbol a shelf goes left, middle
// and right in turn.
std::vector<std::vector<Placement>> LaidOut(const std::vector<std::vector<Placement>>& shapes) {
    // Layout starts on one page, with the first shelf one band down from the top edge.
    std::vector<std::vector<Placement>> pages(1);
    int shelf = kBand;
    for (const std::vector<Placement>& shape : shapes) {
        const int width = shape.front().grid.columns * shape.front().module;
        const int height = HeightOf(shape.front());
        // The pitch rounds band + height + gap up to a whole number of bands, so every shelf top
        // stays on a band edge. For example, height 40 gives 216, which rounds to 256.
        const int pitch = (kBand + height + kGap + kBand - 1) / kBand * kBand;
        // Columns that fit between the margins. For example, a width of 100 gives (1654 - 80 + 48)
        // / 148 = 10; at least one column is always used.
        const int columns = std::max(1, (kPageWidth - 2 * kPageMargin + kGap) / (width + kGap));
        for (size_t i = 0; i < shape.size(); ++i) {
            const int column = int(i) % columns;
            // A new shelf starts when the columns wrap, but not for the first symbol of a shape,
            // which uses the current shelf.
            if (column == 0 && i > 0)
                shelf += pitch;
            // The check leaves a whole band below the shelf for the offset, so any offset keeps
            // the symbol above the bottom margin.
            if (shelf + kBand + height + kPageMargin > kPageHeight) {
                pages.emplace_back();
                shelf = kBand;
            }
            const int free = kPageWidth - 2 * kPageMargin - width;
            const int left =
                columns == 1 ? kPageMargin + free * (int(i) % 3) / 2 : kPageMargin + column * (width + kGap);
            Placement p = shape[i];
            p.rect = QRect(left, shelf + p.offset, width, height);
            pages.back().push_back(std::move(p));
        }
        // The next shape always starts on a fresh shelf.
        shelf += pitch;
    }
    return pages;
}

struct Reading {
    std::string format;
    std::string text;
};

Reading ReadCropped(const QImage& page, const QRect& rect) {
    const QImage crop = page.copy(rect.adjusted(-kCropMargin, -kCropMargin, kCropMargin, kCropMargin));
    const ZXing::Result r = ZXing::ReadBarcode(
        {crop.constBits(), crop.width(), crop.height(), ZXing::ImageFormat::Lum, int(crop.bytesPerLine())});
    // An unread crop gives an empty Reading, which check counts as not read alone.
    return r.isValid() ? Reading{ZXing::ToString(r.format()), r.text()} : Reading{};
}

struct Tally {
    int cases = 0;
    int readAlone = 0;
    int readOnPage = 0;
};

class BarcodeCoverage : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(IeVisionPlugin::instance().load(BuiltIeVisionPlugin()))
            << IeVisionPlugin::instance().loadError().toStdString();
    }
    void TearDown() override { IeVisionPlugin::instance().unload(); }

    // Paints every placement of one page, reads the whole page with the plug-in once, then checks
    // each placement against a zxing-cpp read of its own crop.
    void check(const std::vector<Placement>& placements) {
        QImage page = BlankPage(kPageWidth, kPageHeight);
        for (const Placement& p : placements)
            PaintModules(page, p.rect.left(), p.rect.top(), p.grid, p.module, p.rowHeight);
        const std::vector<BarcodeSymbol> found = IeVisionPlugin::instance().readBarcodes(page);
        for (const Placement& p : placements) {
            const Reading alone = ReadCropped(page, p.rect);
            // A placement counts as found on the page only when some plug-in result has the same
            // format and text as the cropped read and its box overlaps the placement.
            const bool onPage = std::any_of(found.begin(), found.end(), [&](const BarcodeSymbol& s) {
                return s.format.toStdString() == alone.format && s.text.toStdString() == alone.text &&
                       s.rect.intersects(p.rect);
            });
            // check runs on several threads at once, so the shared tallies and the failure report
            // are guarded by the mutex.
            std::lock_guard lock(mutex);
            Tally& t = tallies[p.family];
            ++t.cases;
            t.readAlone += !alone.text.empty();
            t.readOnPage += !alone.text.empty() && onPage;
            // Only symbols that zxing-cpp reads alone can fail; the others are counted but not
            // required.
            if (!alone.text.empty() && !onPage)
                ADD_FAILURE() << p.family << " " << p.grid.columns << " x " << p.grid.rows << " at "
                              << p.module << " px a module, " << p.text << " at " << p.rect.x() << ", "
                              << p.rect.y() << " (offset " << p.offset << "): not read on the page";
        }
    }

    std::mutex mutex;
    std::map<std::string, Tally> tallies;
};

TEST_F(BarcodeCoverage, PluginReadsEverySymbolTheLibraryReadsCropped) {
    const std::vector<std::vector<Placement>> pages = LaidOut(Shapes());
    // Workers take page indices by atomic increment, so each page is checked by exactly one
    // thread.
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    // hardware_concurrency may return 0, so at least one worker is started.
    for (unsigned i = 0; i < std::max(1u, std::thread::hardware_concurrency()); ++i)
        workers.emplace_back([&] {
            for (size_t n = next++; n < pages.size(); n = next++)
                check(pages[n]);
        });
    for (std::thread& w : workers)
        w.join();
    std::printf("%zu pages\n", pages.size());
    for (const auto& [family, t] : tallies) {
        std::printf("%-22s %5d cases, %5d read cropped, %5d of them on the page\n", family.c_str(), t.cases,
                    t.readAlone, t.readOnPage);
        // Each family must have at least one symbol read alone, so a family can't pass by having
        // nothing to compare.
        EXPECT_GT(t.readAlone, 0) << family;
    }
}

} // namespace
