#pragma once
// A grey page and the pixel work of the page search: boxes, painting out, strips and reductions.
#include <cstddef>
#include <cstdint>
#include <vector>

struct GreyPage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // width x height, row after row

    uint8_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

struct PixelBox {
    int left, top, right, bottom; // inclusive
};

PixelBox ClampToPage(PixelBox box, const GreyPage& page);

// Paints the box and a border around it (a twentieth of its smaller side, at least 4 px) white.
void WhitenAround(GreyPage& page, PixelBox box);

// Rows top .. top + height - 1 of the page, white where they lie beyond it.
GreyPage StripOf(const GreyPage& page, int top, int height);

// The page reduced by `factor` in both directions, each pixel the mean of its factor x factor block.
GreyPage BoxReduced(const GreyPage& page, int factor);

// Whether the darkest and the lightest pixel of row y differ by at least `contrast` grey levels.
bool RowHasContrast(const GreyPage& page, int y, int contrast);
