/*
 * Keeps the list of found symbols free of repeats and puts the final list in reading order.
 * AddFoundSymbol merges a repeat into the earlier entry's box, and SortInReadingOrder runs once
 * the list is complete.
 */
#include "found_symbols.h"

#include <algorithm>

namespace {

constexpr int kTouching = 8; // px between boxes of one symbol found twice

// Boxes touch when they lie at most kTouching px apart on both axes: a.right 100 and b.left 108
// touch, b.left 109 does not.
bool touching(const FoundSymbol& a, const FoundSymbol& b) {
    return a.left <= b.right + kTouching && b.left <= a.right + kTouching && a.top <= b.bottom + kTouching &&
           b.top <= a.bottom + kTouching;
}

} // namespace

void AddFoundSymbol(std::vector<FoundSymbol>& found, FoundSymbol symbol) {
    for (FoundSymbol& f : found) {
        if (f.format != symbol.format || f.text != symbol.text || !touching(f, symbol))
            continue;
        f.left = std::min(f.left, symbol.left);
        f.top = std::min(f.top, symbol.top);
        f.right = std::max(f.right, symbol.right);
        f.bottom = std::max(f.bottom, symbol.bottom);
        return;
    }
    found.push_back(std::move(symbol));
}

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
        // A symbol opens a new line when its vertical middle lies below the line's lowest bottom
        // so far: with A at 10..50 and B at 30..70, B's middle 50 stays in A's line, whose bottom
        // becomes 70.
        if (i > lineStart && middle > lineBottom)
            closeLine(i);
        lineBottom = i == lineStart ? symbols[i].bottom : std::max(lineBottom, symbols[i].bottom);
    }
    closeLine(symbols.size());
}
