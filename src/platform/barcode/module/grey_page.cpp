/*
 * Pixel helpers on 8-bit grey pages whose rows follow one another with no padding.
 */
#include "grey_page.h"

#include <algorithm>
#include <cstring>

PixelBox ClampToPage(PixelBox b, const GreyPage& page) {
    // Each edge is clamped on its own; the page must be at least 1 x 1 px.
    return {std::clamp(b.left, 0, page.width - 1), std::clamp(b.top, 0, page.height - 1),
            std::clamp(b.right, 0, page.width - 1), std::clamp(b.bottom, 0, page.height - 1)};
}

void WhitenAround(GreyPage& page, PixelBox b) {
    // A box with right - left 99 and bottom - top 39 gets 4 + 39 / 20 = 5 px more on each side,
    // clamped at the page's edge.
    const int grow = 4 + std::min(b.right - b.left, b.bottom - b.top) / 20;
    b = ClampToPage({b.left - grow, b.top - grow, b.right + grow, b.bottom + grow}, page);
    for (int y = b.top; y <= b.bottom; ++y)
        std::memset(&page.pixels[size_t(y) * size_t(page.width) + size_t(b.left)], 255,
                    size_t(b.right - b.left + 1));
}

GreyPage StripOf(const GreyPage& page, int top, int height) {
    GreyPage strip{page.width, height, std::vector<uint8_t>(size_t(page.width) * size_t(height), 255)};
    // Only rows inside the page are copied: top -10 with height 30 copies page rows 0..19 into
    // strip rows 10..29, and strip rows 0..9 stay white.
    const int first = std::max(top, 0);
    const int end = std::min(top + height, page.height);
    if (first < end)
        std::memcpy(&strip.pixels[size_t(first - top) * size_t(page.width)],
                    &page.pixels[size_t(first) * size_t(page.width)],
                    size_t(end - first) * size_t(page.width));
    return strip;
}

GreyPage BoxReduced(const GreyPage& page, int factor) {
    // Rows and columns past the last whole block are dropped: width 101 at factor 2 gives 50.
    GreyPage reduced{page.width / factor, page.height / factor, {}};
    reduced.pixels.resize(size_t(reduced.width) * size_t(reduced.height));
    std::vector<unsigned> sums(size_t(reduced.width));
    const unsigned area = unsigned(factor * factor);
    for (int y = 0; y < reduced.height; ++y) {
        std::fill(sums.begin(), sums.end(), 0u);
        for (int dy = 0; dy < factor; ++dy)
            for (int x = 0; x < reduced.width * factor; ++x)
                sums[size_t(x / factor)] += page.at(x, y * factor + dy);
        for (int x = 0; x < reduced.width; ++x)
            reduced.pixels[size_t(y) * size_t(reduced.width) + size_t(x)] =
                uint8_t((sums[size_t(x)] + area / 2) / area);
    }
    return reduced;
}

bool RowHasContrast(const GreyPage& page, int y, int contrast) {
    if (y < 0 || y >= page.height)
        return false;
    const uint8_t* row = &page.pixels[size_t(y) * size_t(page.width)];
    const auto [lo, hi] = std::minmax_element(row, row + page.width);
    return *hi - *lo >= contrast;
}
