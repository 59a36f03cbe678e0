#pragma once
// The thumbnail layout rules of the page views, as pure functions of the view's width.
#include <optional>

struct ThumbnailLayout {
    int columns = 1;
    int width = 0;
    int height = 0;

    bool operator==(const ThumbnailLayout&) const = default;
};

// numerator / denominator rounded to the nearest integer, halves to even (denominator > 0).
int RoundHalfEven(long long numerator, long long denominator);

// Capture, review and viewer screens. V = viewWidth - 28 (at least 1). With oneColumn or grid 1: one column,
// V wide and V x 0.77 high; grid 2 to 5: that many columns V / grid wide and 550, 450, 350, 250 high;
// any other grid value leaves the layout unchanged (nullopt).
std::optional<ThumbnailLayout> GridThumbnailLayout(int viewWidth, bool oneColumn, int grid);

// Inpatient capture: one column as above, or four columns of 250 x 250.
ThumbnailLayout FourColumnThumbnailLayout(int viewWidth, bool oneColumn);
