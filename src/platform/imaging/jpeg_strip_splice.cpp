/*
 * Joins baseline greyscale JPEG strips, encoded with shared tables, into one JPEG without
 * re-encoding. The tables stream's quantisation and Huffman segments are checked and copied. Each
 * strip is parsed into its frame, scan header and entropy-coded data. The strips' data are then
 * concatenated under one frame header that carries the full height. A restart interval equal to
 * one strip's MCUs, with restart markers between strips, makes each strip's data begin a new
 * interval. Any mismatch in sizes, headers or layout gives nullopt.
 */
#include "platform/imaging/jpeg_strip_splice.h"

#include <cstring>

namespace {

constexpr uchar Marker = 0xFF;
constexpr uchar StartOfImage = 0xD8;
constexpr uchar EndOfImage = 0xD9;
constexpr uchar BaselineFrame = 0xC0;
constexpr uchar StartOfScan = 0xDA;
constexpr uchar QuantTables = 0xDB;
constexpr uchar HuffmanTables = 0xC4;
constexpr uchar RestartInterval = 0xDD;
constexpr uchar FirstRestart = 0xD0;
// One MCU of a single component sampled 1 x 1 covers 8 x 8 pixels.
constexpr int Block = 8;
// The DRI segment holds the interval in 16 bits.
constexpr int LongestInterval = 0xFFFF;

int bigEndian16(const QByteArray& bytes, qsizetype at) {
    return (uchar(bytes[at]) << 8) | uchar(bytes[at + 1]);
}

void appendBigEndian16(QByteArray& bytes, int value) {
    bytes.append(char(value >> 8));
    bytes.append(char(value & 0xFF));
}

// One strip's parts: its frame header, its scan header and its entropy-coded data.
struct Strip {
    QByteArray frame; // the whole segment, marker included
    QByteArray scan;
    QByteArray data;
};

// A segment at `at` (its marker there): the whole segment, or nothing when it does not fit.
std::optional<QByteArray> segmentAt(const QByteArray& bytes, qsizetype at) {
    // The marker and the two length bytes must fit. The length counts itself and the payload but
    // not the marker.
    if (at + 4 > bytes.size() || uchar(bytes[at]) != Marker)
        return std::nullopt;
    // Example: FF DB 00 43 gives length 67 and a segment of 69 bytes.
    const qsizetype length = bigEndian16(bytes, at + 2);
    if (length < 2 || at + 2 + length > bytes.size())
        return std::nullopt;
    return bytes.mid(at, 2 + length);
}

// Whether entropy-coded data holds a marker (a restart or any other): a 0xFF not followed by a stuffed 0.
bool holdsMarker(const QByteArray& data) {
    const char* at = data.constData();
    const char* end = at + data.size();
    // memchr jumps from one 0xFF to the next. FF 00 is a stuffed data byte, while FF followed by
    // any other byte, or at the very end, is a marker. Example: "12 FF 00 34" holds none, and "FF
    // D0" holds one.
    while ((at = static_cast<const char*>(std::memchr(at, Marker, size_t(end - at)))) != nullptr) {
        if (++at == end || *at != 0)
            return true;
    }
    return false;
}

std::optional<Strip> parseStrip(const QByteArray& bytes) {
    if (bytes.size() < 4 || uchar(bytes[0]) != Marker || uchar(bytes[1]) != StartOfImage ||
        uchar(bytes[bytes.size() - 2]) != Marker || uchar(bytes[bytes.size() - 1]) != EndOfImage)
        return std::nullopt;
    Strip strip;
    qsizetype at = 2;
    for (;;) {
        const std::optional<QByteArray> segment = segmentAt(bytes, at);
        if (!segment)
            return std::nullopt;
        const uchar kind = uchar((*segment)[1]);
        if (kind == BaselineFrame)
            strip.frame = *segment;
        else if (kind == StartOfScan)
            strip.scan = *segment;
        else if ((kind & 0xF0) != 0xE0 && kind != 0xFE) // application segments and comments pass
            return std::nullopt;
        at += segment->size();
        if (kind == StartOfScan)
            break;
    }
    // The data is everything between the scan header and the final EOI.
    strip.data = bytes.mid(at, bytes.size() - 2 - at);
    // A strip without a baseline frame, or with a marker inside its data, is refused.
    return strip.frame.isEmpty() || holdsMarker(strip.data) ? std::nullopt : std::optional(strip);
}

// The tables' segments, quantisation and Huffman tables only, both present.
std::optional<QByteArray> tableSegments(const QByteArray& tables) {
    if (tables.size() < 4 || uchar(tables[0]) != Marker || uchar(tables[1]) != StartOfImage)
        return std::nullopt;
    QByteArray segments;
    bool quant = false, huffman = false;
    qsizetype at = 2;
    // Reading stops at EOI or at the end of the stream. Only DQT and DHT segments may appear
    // before it.
    while (at + 2 <= tables.size() && !(uchar(tables[at]) == Marker && uchar(tables[at + 1]) == EndOfImage)) {
        const std::optional<QByteArray> segment = segmentAt(tables, at);
        if (!segment)
            return std::nullopt;
        const uchar kind = uchar((*segment)[1]);
        if (kind != QuantTables && kind != HuffmanTables)
            return std::nullopt;
        (kind == QuantTables ? quant : huffman) = true;
        segments.append(*segment);
        at += segment->size();
    }
    // Both table kinds must be present.
    return quant && huffman ? std::optional(segments) : std::nullopt;
}

// A frame of one 8-bit component sampled 1 x 1, of this size.
bool greyFrame(const QByteArray& frame, int width, int rows) {
    // Bytes 0-1 are the marker, 2-3 the length, 4 the precision, 5-6 the height, 7-8 the width, 9
    // the component count, 10 the id, 11 the sampling and 12 the table selector: 13 in all.
    return frame.size() == 2 + 11 && uchar(frame[4]) == 8 && bigEndian16(frame, 5) == rows &&
           bigEndian16(frame, 7) == width && uchar(frame[9]) == 1 && uchar(frame[11]) == 0x11;
}

} // namespace

std::optional<QByteArray> SpliceGreyJpegStrips(const QByteArray& tables, const QList<QByteArray>& strips,
                                               int width, int height, int rowsPerStrip) {
    // The strip count must equal ceil(height / rowsPerStrip). Example: height 100 with 32 rows per
    // strip needs 4 strips, the last of 4 rows. With several strips, rowsPerStrip must be a
    // multiple of 8, so each strip ends on an MCU row.
    if (width <= 0 || height <= 0 || height > 0xFFFF || width > 0xFFFF || rowsPerStrip <= 0 ||
        strips.size() != (qint64(height) + rowsPerStrip - 1) / rowsPerStrip ||
        (strips.size() > 1 && rowsPerStrip % Block != 0))
        return std::nullopt;
    // Example: width 100 gives 13 MCUs per row. With 32 rows per strip, a strip has 4 MCU rows and
    // the interval is 52.
    const qint64 interval = qint64((width + Block - 1) / Block) * (rowsPerStrip / Block);
    if (strips.size() > 1 && interval > LongestInterval)
        return std::nullopt;
    const std::optional<QByteArray> tableBytes = tableSegments(tables);
    if (!tableBytes)
        return std::nullopt;
    QList<Strip> parsed;
    for (qsizetype i = 0; i < strips.size(); ++i) {
        std::optional<Strip> strip = parseStrip(strips[i]);
        // The last strip may be shorter, for example 100 - 3 * 32 = 4 rows.
        const int rows = qMin(rowsPerStrip, height - int(i) * rowsPerStrip);
        // Later strips must match the first strip's scan header and its frame from byte 9 on,
        // which covers component, sampling and table selector but not height.
        if (!strip || !greyFrame(strip->frame, width, rows) ||
            (i > 0 &&
             (strip->scan != parsed.first().scan || strip->frame.mid(9) != parsed.first().frame.mid(9))))
            return std::nullopt;
        parsed.append(std::move(*strip));
    }
    QByteArray joined;
    joined.append(char(Marker)).append(char(StartOfImage)).append(*tableBytes);
    QByteArray frame = parsed.first().frame;
    // Only the height is replaced; the width and component fields come from the first strip.
    frame[5] = char(height >> 8);
    frame[6] = char(height & 0xFF);
    joined.append(frame);
    if (strips.size() > 1) {
        joined.append(char(Marker)).append(char(RestartInterval));
        // The DRI length of 4 covers the length field and the 16-bit interval.
        appendBigEndian16(joined, 4);
        appendBigEndian16(joined, int(interval));
    }
    joined.append(parsed.first().scan);
    for (qsizetype i = 0; i < parsed.size(); ++i) {
        if (i > 0)
            joined.append(char(Marker)).append(char(FirstRestart + (i - 1) % 8));
        // Every strip's data is copied as is behind the single scan header taken from the first
        // strip.
        joined.append(parsed[i].data);
    }
    joined.append(char(Marker)).append(char(EndOfImage));
    return joined;
}
