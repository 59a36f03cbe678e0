/*
 * Turns page images by quarter turns without resampling. One-bit images are moved bit by bit and
 * whole-byte depths pixel by pixel, while half turns mirror both axes. RotatePage picks the path
 * and swaps the horizontal and vertical resolution on quarter turns.
 */
#include "platform/imaging/page_image.h"

#include <cstring>
#include <stdexcept>

namespace {

QImage emptyLike(const QImage& image, int width, int height) {
    QImage out(width, height, image.format());
    out.setColorTable(image.colorTable());
    // The resolution swaps axes with the image, because the new width runs along the old height.
    out.setDotsPerMeterX(image.dotsPerMeterY());
    out.setDotsPerMeterY(image.dotsPerMeterX());
    return out;
}

QImage rotateMono(const QImage& image) {
    const int w = image.width();
    const int h = image.height();
    QImage out = emptyLike(image, h, w);
    out.fill(0);
    const bool lsb = image.format() == QImage::Format_MonoLSB;
    for (int y = 0; y < h; ++y) {
        const uchar* src = image.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            // Format_MonoLSB keeps the first pixel in the lowest bit and the other mono formats
            // keep it in the highest, so x = 10 reads bit 2 or bit 5 of byte 1.
            const bool set = lsb ? (src[x >> 3] >> (x & 7)) & 1 : (src[x >> 3] >> (7 - (x & 7))) & 1;
            if (!set)
                continue;
            // Source (x, y) lands at column y of row w-1-x, so for w = 3 the top-right pixel (2,
            // 0) becomes the top-left one.
            uchar* dst = out.scanLine(w - 1 - x);
            dst[y >> 3] |= lsb ? uchar(1u << (y & 7)) : uchar(0x80u >> (y & 7));
        }
    }
    return out;
}

QImage rotateBytes(const QImage& image) {
    const int w = image.width();
    const int h = image.height();
    const int bpp = image.depth() / 8;
    QImage out = emptyLike(image, h, w);
    for (int y = 0; y < h; ++y) {
        const uchar* src = image.constScanLine(y);
        for (int x = 0; x < w; ++x)
            std::memcpy(out.scanLine(w - 1 - x) + y * bpp, src + x * bpp, bpp);
    }
    return out;
}

} // namespace

PageImage PageImageOf(const QImage& image) {
    // There are 0.0254 m in an inch, so 11811 dots per meter gives about 300 dpi.
    return {image, image.dotsPerMeterX() * 0.0254, image.dotsPerMeterY() * 0.0254};
}

QImage RotatedCounterClockwise(const QImage& image) {
    if (image.isNull())
        return image;
    if (image.depth() == 1)
        return rotateMono(image);
    if (image.depth() % 8 != 0)
        throw std::invalid_argument("Unsupported pixel depth for rotation");
    return rotateBytes(image);
}

PageImage RotatePage(const PageImage& page, int degrees) {
    // This normalises any sign: -90 becomes 270 and 450 becomes 90, and anything off a quarter
    // turn reaches the throw.
    switch (((degrees % 360) + 360) % 360) {
    case 0:
        return page;
    case 90:
        return {RotatedCounterClockwise(page.pixels), page.yDpi, page.xDpi};
    case 180:
        return {page.pixels.mirrored(true, true), page.xDpi, page.yDpi};
    case 270:
        // A half turn followed by a quarter turn counter-clockwise makes 270 degrees.
        return {RotatedCounterClockwise(page.pixels.mirrored(true, true)), page.yDpi, page.xDpi};
    }
    throw std::invalid_argument("Pages turn in quarter turns only");
}
