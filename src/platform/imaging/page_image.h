#pragma once
// One page as scanned: its pixels and its resolution.
#include <QImage>

struct PageImage {
    // Format_Mono, Format_Indexed8, Format_Grayscale8, Format_Grayscale16, Format_RGB888 or Format_RGBX64
    // as the source delivered them; other formats are accepted and written as 8-bit RGB.
    QImage pixels;
    double xDpi = 0;
    double yDpi = 0;

    bool isNull() const { return pixels.isNull(); }
};

// The picture with the resolution it carries.
PageImage PageImageOf(const QImage& image);

// Quarter turn in the image library's positive direction (counter-clockwise), pixel for pixel.
QImage RotatedCounterClockwise(const QImage& image);
// Rotates by 90 (counter-clockwise), 180 or 270 degrees, losslessly; the resolution turns with the page.
PageImage RotatePage(const PageImage& page, int degrees);
