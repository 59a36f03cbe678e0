#include "page_scanner.h"

#include <ZXing/ReadBarcode.h>
#include <algorithm>
#include <cstring>

namespace {

using namespace ZXing;

constexpr int kMaxPerFormat = 32;
constexpr int kStripStep = 32; // DataMatrix heights of 1 to 3 steps fit a strip at each scale
constexpr int kStripHeight = 4 * kStripStep;
constexpr int kScales[] = {1, 3, 9};
constexpr double kSameBars = 0.8;

struct Box {
    int left, top, right, bottom;
};

DecodeHints hintsFor(BarcodeFormat format) {
    DecodeHints hints;
    hints.setFormats(format).setTryDownscale(false).setTryHarder(true).setTryRotate(true);
    return hints;
}

Box boxOf(const Position& p) {
    Box box{p[0].x, p[0].y, p[0].x, p[0].y};
    for (int i = 1; i < 4; ++i) {
        box.left = std::min(box.left, p[i].x);
        box.right = std::max(box.right, p[i].x);
        box.top = std::min(box.top, p[i].y);
        box.bottom = std::max(box.bottom, p[i].y);
    }
    return box;
}

Box clamp(Box b, int width, int height) {
    return {std::clamp(b.left, 0, width - 1), std::clamp(b.top, 0, height - 1),
            std::clamp(b.right, 0, width - 1), std::clamp(b.bottom, 0, height - 1)};
}

void whiten(GreyPage& page, Box b) {
    const int grow = 4 + std::min(b.right - b.left, b.bottom - b.top) / 20;
    b = clamp({b.left - grow, b.top - grow, b.right + grow, b.bottom + grow}, page.width, page.height);
    for (int y = b.top; y <= b.bottom; ++y)
        std::memset(&page.pixels[size_t(y) * size_t(page.width) + size_t(b.left)], 255,
                    size_t(b.right - b.left + 1));
}

// Share of equal dark/light pixels between two lines of bars (pixels at along(i) for i in 0..n).
template <typename At> double agreement(At at, int n, int reference, int other) {
    int lo = 255, hi = 0;
    for (int i = 0; i < n; ++i) {
        lo = std::min(lo, at(i, reference));
        hi = std::max(hi, at(i, reference));
    }
    const int threshold = (lo + hi) / 2;
    int same = 0;
    for (int i = 0; i < n; ++i)
        same += (at(i, reference) < threshold) == (at(i, other) < threshold);
    return n > 0 ? double(same) / n : 0;
}

// A 1-D reading covers only the lines it decoded; grow its box across the whole height of the bars.
Box extendBars(const GreyPage& page, Box b) {
    const bool horizontal = b.right - b.left >= b.bottom - b.top;
    auto pixel = [&](int x, int y) { return int(page.pixels[size_t(y) * size_t(page.width) + size_t(x)]); };
    if (horizontal) {
        const int n = b.right - b.left + 1;
        auto at = [&](int i, int y) { return pixel(b.left + i, y); };
        const int reference = (b.top + b.bottom) / 2;
        while (b.top > 0 && agreement(at, n, reference, b.top - 1) >= kSameBars)
            --b.top;
        while (b.bottom < page.height - 1 && agreement(at, n, reference, b.bottom + 1) >= kSameBars)
            ++b.bottom;
        return b;
    }
    const int n = b.bottom - b.top + 1;
    auto at = [&](int i, int x) { return pixel(x, b.top + i); };
    const int reference = (b.left + b.right) / 2;
    while (b.left > 0 && agreement(at, n, reference, b.left - 1) >= kSameBars)
        --b.left;
    while (b.right < page.width - 1 && agreement(at, n, reference, b.right + 1) >= kSameBars)
        ++b.right;
    return b;
}

bool near(const Box& a, const Box& b, int margin) {
    return a.left <= b.right + margin && b.left <= a.right + margin && a.top <= b.bottom + margin &&
           b.top <= a.bottom + margin;
}

// Adds the symbol unless it is the same symbol found again (same format and text, touching boxes).
void addSymbol(std::vector<FoundSymbol>& found, FoundSymbol symbol) {
    const Box box{symbol.left, symbol.top, symbol.right, symbol.bottom};
    for (FoundSymbol& f : found) {
        if (f.format != symbol.format || f.text != symbol.text ||
            !near({f.left, f.top, f.right, f.bottom}, box, 8))
            continue;
        f.left = std::min(f.left, symbol.left);
        f.top = std::min(f.top, symbol.top);
        f.right = std::max(f.right, symbol.right);
        f.bottom = std::max(f.bottom, symbol.bottom);
        return;
    }
    found.push_back(std::move(symbol));
}

void readWholePage(GreyPage& page, BarcodeFormat format, bool linear, std::vector<FoundSymbol>& found) {
    const DecodeHints hints = hintsFor(format);
    for (int i = 0; i < kMaxPerFormat; ++i) {
        const Result r = ReadBarcode({page.pixels.data(), page.width, page.height, ImageFormat::Lum}, hints);
        if (!r.isValid())
            return;
        Box box = clamp(boxOf(r.position()), page.width, page.height);
        if (linear)
            box = extendBars(page, box);
        addSymbol(found, {r.text(), ToString(format), box.left, box.top, box.right, box.bottom});
        whiten(page, box);
    }
}

// One strip of the page at a scale, padded with white beyond the page so that its middle line stays put.
GreyPage stripAt(const GreyPage& page, int scale, int top) {
    GreyPage strip;
    strip.width = page.width / scale;
    strip.height = kStripHeight;
    strip.pixels.assign(size_t(strip.width) * size_t(strip.height), 255);
    for (int y = 0; y < strip.height; ++y) {
        const int sy = (top + y) * scale;
        if (sy < 0 || sy >= page.height)
            continue;
        const uint8_t* src = &page.pixels[size_t(sy) * size_t(page.width)];
        uint8_t* dst = &strip.pixels[size_t(y) * size_t(strip.width)];
        for (int x = 0; x < strip.width; ++x)
            dst[x] = src[x * scale];
    }
    return strip;
}

void readDataMatrixStrips(GreyPage& page, std::vector<FoundSymbol>& found) {
    const DecodeHints hints = hintsFor(BarcodeFormat::DataMatrix);
    for (int scale : kScales) {
        const int height = page.height / scale;
        if (page.width / scale < kStripStep || height < kStripStep)
            break;
        for (int middle = kStripStep / 2; middle < height + kStripStep / 2; middle += kStripStep) {
            const int top = middle - kStripHeight / 2;
            GreyPage strip = stripAt(page, scale, top);
            for (int i = 0; i < kMaxPerFormat; ++i) {
                const Result r =
                    ReadBarcode({strip.pixels.data(), strip.width, strip.height, ImageFormat::Lum}, hints);
                if (!r.isValid())
                    break;
                const Box inStrip = clamp(boxOf(r.position()), strip.width, strip.height);
                whiten(strip, inStrip);
                const Box onPage =
                    clamp({inStrip.left * scale, (inStrip.top + top) * scale,
                           inStrip.right * scale + scale - 1, (inStrip.bottom + top) * scale + scale - 1},
                          page.width, page.height);
                addSymbol(found,
                          {r.text(), "DataMatrix", onPage.left, onPage.top, onPage.right, onPage.bottom});
                whiten(page, onPage);
            }
        }
    }
}

} // namespace

void SortInReadingOrder(std::vector<FoundSymbol>& symbols) {
    std::stable_sort(symbols.begin(), symbols.end(),
                     [](const FoundSymbol& a, const FoundSymbol& b) { return a.top < b.top; });
    size_t lineStart = 0;
    int lineBottom = 0;
    auto closeLine = [&](size_t end) {
        std::stable_sort(symbols.begin() + long(lineStart), symbols.begin() + long(end),
                         [](const FoundSymbol& a, const FoundSymbol& b) { return a.left < b.left; });
        lineStart = end;
    };
    for (size_t i = 0; i < symbols.size(); ++i) {
        const int middle = (symbols[i].top + symbols[i].bottom) / 2;
        if (i > lineStart && middle > lineBottom)
            closeLine(i);
        lineBottom = i == lineStart ? symbols[i].bottom : std::max(lineBottom, symbols[i].bottom);
    }
    closeLine(symbols.size());
}

std::vector<FoundSymbol> ScanGreyPage(GreyPage page) {
    std::vector<FoundSymbol> found;
    if (page.width <= 0 || page.height <= 0)
        return found;
    readWholePage(page, BarcodeFormat::Code39, true, found);
    readWholePage(page, BarcodeFormat::Code128, true, found);
    readWholePage(page, BarcodeFormat::QRCode, false, found);
    readDataMatrixStrips(page, found);
    SortInReadingOrder(found);
    return found;
}
