#include "datamatrix_strips.h"

#include "zxing_page.h"

namespace {

using namespace ZXing;

constexpr int kMaxPerStrip = 32;
constexpr int kMargin = 4; // px of strip kept beyond a symbol's edge
// A middle line without this contrast crosses no symbol the reader could see: its binarizer takes
// 8 x 8 blocks spanning fewer than 24 grey levels for background.
constexpr int kMinContrast = 16;

// The strips of one level, on the page reduced by `reduction` (all lengths in reduced pixels).
// The middle line nearest to a symbol's centre is at most step / 2 away from it, so it lies at least
// step / 2 inside every symbol 2 x step tall or taller, and the strip around it holds every symbol up
// to height - step - 2 x kMargin tall.
struct StripLevel {
    int reduction;
    int step;
    int height;
};

constexpr StripLevel Covering(int reduction, int lowest, int highest) {
    return {reduction, lowest / reduction / 2, (highest + lowest / 2) / reduction + 2 * kMargin};
}

// Page heights of 16 .. 48, 48 .. 144, 144 .. 576 and 576 .. 1296 px. The smallest is 8 modules of
// 2 px, the smallest the reader finds; a symbol over 576 px tall has modules of 4 px or more (it has
// 144 at most), still 2 px at half size.
constexpr StripLevel kLevels[] = {Covering(1, 16, 48), Covering(1, 48, 144), Covering(1, 144, 576),
                                  Covering(2, 576, 1296)};

DecodeHints stripHints() {
    DecodeHints hints;
    hints.setFormats(BarcodeFormat::DataMatrix).setTryDownscale(false);
    return hints;
}

PixelBox scaledUp(PixelBox b, int factor, const GreyPage& page) {
    return ClampToPage(
        {b.left * factor, b.top * factor, b.right * factor + factor - 1, b.bottom * factor + factor - 1},
        page);
}

// Reads the strip from row `top` of `level` (the page or its reduction) until it yields no more symbols.
void readStrip(GreyPage& page, GreyPage& level, int reduction, int top, int height,
               std::vector<FoundSymbol>& found) {
    static const DecodeHints hints = stripHints();
    GreyPage strip = StripOf(level, top, height);
    for (int i = 0; i < kMaxPerStrip; ++i) {
        const Result r = ReadBarcode(ViewOf(strip), hints);
        if (!r.isValid())
            return;
        const PixelBox inStrip = BoxOf(r, strip);
        WhitenAround(strip, inStrip);
        const PixelBox inLevel{inStrip.left, inStrip.top + top, inStrip.right, inStrip.bottom + top};
        const PixelBox onPage = scaledUp(inLevel, reduction, page);
        AddFoundSymbol(found, SymbolOf(r, onPage));
        WhitenAround(page, onPage);
        if (reduction > 1)
            WhitenAround(level, ClampToPage(inLevel, level));
    }
}

void searchLevel(GreyPage& page, const StripLevel& level, std::vector<FoundSymbol>& found) {
    GreyPage reduced = level.reduction > 1 ? BoxReduced(page, level.reduction) : GreyPage{};
    GreyPage& work = level.reduction > 1 ? reduced : page;
    for (int middle = level.step / 2; middle < work.height; middle += level.step)
        if (RowHasContrast(work, middle, kMinContrast))
            readStrip(page, work, level.reduction, middle - level.height / 2, level.height, found);
}

} // namespace

void FindDataMatrixInStrips(GreyPage& page, std::vector<FoundSymbol>& found) {
    for (const StripLevel& level : kLevels)
        if (page.width >= level.reduction && page.height >= level.reduction)
            searchLevel(page, level, found);
}
