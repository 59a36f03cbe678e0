#include "page_scanner.h"

#include "datamatrix_strips.h"
#include "zxing_page.h"

namespace {

using namespace ZXing;

constexpr int kMaxPerPass = 64;
constexpr double kSameBars = 0.8;

// Share of equal dark/light pixels between two lines of bars (pixels at(i, line) for i in 0..n).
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

// A linear reading covers only the lines it decoded; grow its box across the whole height of the bars.
PixelBox extendBars(const GreyPage& page, PixelBox b) {
    if (b.right - b.left >= b.bottom - b.top) {
        auto at = [&](int i, int y) { return int(page.at(b.left + i, y)); };
        const int n = b.right - b.left + 1;
        const int reference = (b.top + b.bottom) / 2;
        while (b.top > 0 && agreement(at, n, reference, b.top - 1) >= kSameBars)
            --b.top;
        while (b.bottom < page.height - 1 && agreement(at, n, reference, b.bottom + 1) >= kSameBars)
            ++b.bottom;
        return b;
    }
    auto at = [&](int i, int x) { return int(page.at(x, b.top + i)); };
    const int n = b.bottom - b.top + 1;
    const int reference = (b.left + b.right) / 2;
    while (b.left > 0 && agreement(at, n, reference, b.left - 1) >= kSameBars)
        --b.left;
    while (b.right < page.width - 1 && agreement(at, n, reference, b.right + 1) >= kSameBars)
        ++b.right;
    return b;
}

// Reads one symbol of the formats at a time, painting each out before the next read.
void readOneByOne(GreyPage& page, BarcodeFormats formats, std::vector<FoundSymbol>& found) {
    const DecodeHints hints = DecodeHints().setFormats(formats);
    const bool linear = formats == BarcodeFormat::LinearCodes;
    for (int i = 0; i < kMaxPerPass; ++i) {
        const Result r = ReadBarcode(ViewOf(page), hints);
        if (!r.isValid())
            return;
        const PixelBox box = linear ? extendBars(page, BoxOf(r, page)) : BoxOf(r, page);
        AddFoundSymbol(found, SymbolOf(r, box));
        WhitenAround(page, box);
    }
}

} // namespace

std::vector<FoundSymbol> ScanGreyPage(GreyPage page) {
    std::vector<FoundSymbol> found;
    if (page.width <= 0 || page.height <= 0)
        return found;
    readOneByOne(page, BarcodeFormat::LinearCodes, found);
    FindDataMatrixInStrips(page, found);
    readOneByOne(page, BarcodeFormat::MatrixCodes, found);
    SortInReadingOrder(found);
    return found;
}
