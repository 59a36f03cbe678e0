/*
 * Turns a zxing-cpp result into the program's symbol record: the four corner points become an
 * axis-aligned box clamped to the page, and the result's text and format name are stored beside
 * that box.
 */
#include "zxing_page.h"

#include <algorithm>

PixelBox BoxOf(const ZXing::Result& result, const GreyPage& page) {
    const ZXing::Position& p = result.position();
    PixelBox box{p[0].x, p[0].y, p[0].x, p[0].y};
    for (int i = 1; i < 4; ++i) {
        box.left = std::min(box.left, p[i].x);
        box.right = std::max(box.right, p[i].x);
        box.top = std::min(box.top, p[i].y);
        box.bottom = std::max(box.bottom, p[i].y);
    }
    return ClampToPage(box, page);
}

FoundSymbol SymbolOf(const ZXing::Result& result, PixelBox box) {
    return {result.text(), ZXing::ToString(result.format()), box.left, box.top, box.right, box.bottom};
}
