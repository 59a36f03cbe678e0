#pragma once
// The frames SANE delivers for one page, turned into the page's pixels as scanned.
#include <QImage>
#include <sane/sane.h>
#include <vector>

class SaneFrames {
public:
    void add(const SANE_Parameters& parameters, std::vector<unsigned char> data);
    // Frames a page of this format takes: 1, or 3 for the separate red, green and blue frames.
    static int framesExpected(SANE_Frame format) {
        return format == SANE_FRAME_GRAY || format == SANE_FRAME_RGB ? 1 : 3;
    }
    // 1-bit grey as Format_Mono (a set bit is black), 8/16-bit grey as Grayscale8/16,
    // colour as RGB888 (8-bit and 1-bit samples) or RGBX64 (16-bit samples).
    QImage image() const;

private:
    struct Frame {
        SANE_Parameters p;
        std::vector<unsigned char> data;
    };
    int height(const Frame& frame) const;
    QImage grey(const Frame& frame) const;
    QImage colour(const Frame* channels[3], int stride) const;

    std::vector<Frame> m_frames;
};
