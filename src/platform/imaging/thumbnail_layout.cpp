/*
 * Computes page-view thumbnail sizes from the view width, after holding back kScrollAllowance
 * pixels. One column is the usable width wide and 77 percent of it high. Grid views split the
 * usable width evenly and take a fixed height per column count, with all rounding done half to
 * even.
 */
#include "platform/imaging/thumbnail_layout.h"

#include <algorithm>

namespace {

constexpr int kScrollAllowance = 28;

int usableWidth(int viewWidth) {
    return std::max(viewWidth - kScrollAllowance, 1);
}

ThumbnailLayout oneColumn(int viewWidth) {
    const int v = usableWidth(viewWidth);
    // Example: a 1028-pixel view gives V = 1000 and a height of 770; V = 10 gives 7.7, so 8.
    return {1, v, RoundHalfEven(77LL * v, 100)};
}

} // namespace

int RoundHalfEven(long long numerator, long long denominator) {
    long long quotient = numerator / denominator;
    long long remainder = numerator % denominator;
    // C++ division truncates toward zero, so a negative remainder is moved up to make quotient the
    // floor: -7 / 2 becomes -4 remainder 1, and that half stays at even -4.
    if (remainder < 0) {
        remainder += denominator;
        --quotient;
    }
    const long long twice = 2 * remainder;
    if (twice > denominator || (twice == denominator && quotient % 2 != 0))
        ++quotient;
    return int(quotient);
}

std::optional<ThumbnailLayout> GridThumbnailLayout(int viewWidth, bool oneColumnView, int grid) {
    // One column wins over any grid value, even one outside 2 to 5.
    if (oneColumnView || grid == 1)
        return oneColumn(viewWidth);
    static constexpr int kHeights[] = {550, 450, 350, 250};
    if (grid < 2 || grid > 5)
        return std::nullopt;
    // Example: width 828 with grid 3 gives V = 800, and 800 / 3 = 266.67 rounds to 267 wide, with
    // kHeights[1] = 450 high.
    return ThumbnailLayout{grid, RoundHalfEven(usableWidth(viewWidth), grid), kHeights[grid - 2]};
}

ThumbnailLayout FourColumnThumbnailLayout(int viewWidth, bool oneColumnView) {
    return oneColumnView ? oneColumn(viewWidth) : ThumbnailLayout{4, 250, 250};
}
