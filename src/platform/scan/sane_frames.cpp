/*
 * Collects the frames SANE returns for one page and converts them into a QImage. image() checks
 * every frame's depth, size and data length, then chooses by the last frame's format. A grey frame
 * is converted alone, an interleaved RGB frame with a stride of 3, and separate red, green and
 * blue frames are combined with a stride of 1. sample16 reads one sample of any depth as a 16-bit
 * value, so colour conversion has a single code path.
 */
#include "platform/scan/sane_frames.h"

#include "platform/scan/scan_source.h"

#include <cstring>

namespace {

// Sample i of a row of samples of the given depth, scaled to 16 bits.
unsigned sample16(const unsigned char* row, int i, int depth) {
    // 1-bit samples are packed most significant bit first, so sample 10 is bit 5 of byte 1; a set
    // bit becomes full scale.
    if (depth == 1)
        return (row[i >> 3] >> (7 - (i & 7))) & 1 ? 0xffff : 0;
    if (depth == 8)
        return row[i] * 257u;
    uint16_t word = 0;
    // 16-bit samples are copied in host byte order.
    std::memcpy(&word, row + 2 * i, 2);
    return word;
}

} // namespace

void SaneFrames::add(const SANE_Parameters& parameters, std::vector<unsigned char> data) {
    m_frames.push_back({parameters, std::move(data)});
}

int SaneFrames::height(const Frame& frame) const {
    // lines is used when positive; otherwise the height is the number of whole rows the data
    // holds.
    if (frame.p.lines > 0)
        return frame.p.lines;
    return frame.p.bytes_per_line > 0 ? int(frame.data.size() / size_t(frame.p.bytes_per_line)) : 0;
}

QImage SaneFrames::grey(const Frame& f) const {
    const int w = f.p.pixels_per_line;
    const int h = height(f);
    const QImage::Format format = f.p.depth == 1   ? QImage::Format_Mono
                                  : f.p.depth == 8 ? QImage::Format_Grayscale8
                                                   : QImage::Format_Grayscale16;
    QImage image(w, h, format);
    if (format == QImage::Format_Mono)
        image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    // Bytes of pixel data per row, for example 10 pixels at 1 bit take 2 bytes; the copy never
    // exceeds the scanner's row size.
    const size_t rowBytes = f.p.depth == 1 ? size_t(w + 7) / 8 : size_t(w) * size_t(f.p.depth / 8);
    for (int y = 0; y < h; ++y)
        std::memcpy(image.scanLine(y), f.data.data() + size_t(y) * size_t(f.p.bytes_per_line),
                    std::min(rowBytes, size_t(f.p.bytes_per_line)));
    return image;
}

QImage SaneFrames::colour(const Frame* channels[3], int stride) const {
    const Frame& first = *channels[0];
    const int w = first.p.pixels_per_line;
    const int h = height(first);
    const int depth = first.p.depth;
    const bool sixteen = depth == 16;
    QImage image(w, h, sixteen ? QImage::Format_RGBX64 : QImage::Format_RGB888);
    for (int y = 0; y < h; ++y) {
        uchar* out = image.scanLine(y);
        for (int c = 0; c < 3; ++c) {
            const unsigned char* row =
                channels[c]->data.data() + size_t(y) * size_t(channels[c]->p.bytes_per_line);
            // Interleaved RGB holds channel c in every third sample, while a separate frame holds
            // only its own channel.
            const int offset = stride == 3 ? c : 0;
            for (int x = 0; x < w; ++x) {
                const unsigned value = sample16(row, x * stride + offset, depth);
                if (sixteen)
                    reinterpret_cast<uint16_t*>(out)[4 * x + c] = uint16_t(value);
                else
                    out[3 * x + c] = uchar(value >> 8);
            }
        }
        // The fourth channel of RGBX64 is set to full scale.
        if (sixteen)
            for (int x = 0; x < w; ++x)
                reinterpret_cast<uint16_t*>(out)[4 * x + 3] = 0xffff;
    }
    return image;
}

QImage SaneFrames::image() const {
    if (m_frames.empty())
        throw ScanError("The scanner sent no image data");
    for (const Frame& f : m_frames) {
        if (f.p.depth != 1 && f.p.depth != 8 && f.p.depth != 16)
            throw ScanError(QStringLiteral("Unsupported sample depth %1").arg(f.p.depth).toStdString());
        if (f.p.bytes_per_line <= 0 || f.p.pixels_per_line <= 0)
            throw ScanError("The scanner sent an empty image");
        // Data beyond the announced size is allowed; only a shortfall fails.
        const size_t needed = size_t(height(f)) * size_t(f.p.bytes_per_line);
        if (f.data.size() < needed)
            throw ScanError("The scanner sent less image data than announced");
    }
    const Frame& last = m_frames.back();
    // The format comes from the last frame, and for grey and RGB any earlier frames are ignored.
    if (last.p.format == SANE_FRAME_GRAY)
        return grey(last);
    if (last.p.format == SANE_FRAME_RGB) {
        const Frame* channels[3] = {&last, &last, &last};
        return colour(channels, 3);
    }
    const Frame* channels[3] = {nullptr, nullptr, nullptr};
    // When a channel appears more than once, the later frame wins.
    for (const Frame& f : m_frames)
        if (f.p.format >= SANE_FRAME_RED && f.p.format <= SANE_FRAME_BLUE)
            channels[f.p.format - SANE_FRAME_RED] = &f;
    if (!channels[0] || !channels[1] || !channels[2])
        throw ScanError("The scanner sent an incomplete colour page");
    return colour(channels, 1);
}
