/*
 * Reads DataMatrix symbols from a page image through libdmtx. DecodeDataMatrix first checks that
 * the search window can hold the smallest symbol, then has the page converted into a packed 24-bit
 * buffer owned by DmtxPageImage, creates a decoder and applies the option-derived properties in a
 * fixed order. It then decodes regions until libdmtx finds no more or the deadline passes, turning
 * each message into TIS-620 text. The window helpers only build options for the capture screens'
 * fixed windows and feed them to the same path, and the unique_ptr deleters release each libdmtx
 * object on every exit, exceptions included.
 */
#include "capture/DataMatrixBarcode.h"

#include "platform/db/charset_codec.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

// libdmtx's destroy functions take the address of the pointer, so each deleter passes the address
// of its own parameter copy.
struct DecoderDeleter {
    void operator()(DmtxDecode* decoder) const { dmtxDecodeDestroy(&decoder); }
};
struct RegionDeleter {
    void operator()(DmtxRegion* region) const { dmtxRegionDestroy(&region); }
};
struct MessageDeleter {
    void operator()(DmtxMessage* message) const { dmtxMessageDestroy(&message); }
};

// When `set` is false the property is not sent and libdmtx keeps its own default; an option of -1
// is what clears it.
struct DecodeProperty {
    int property;
    int value;
    bool set;
};

// The properties in the order they are applied.
std::vector<DecodeProperty> DecodeProperties(const DataMatrixOptions& o, int width, int height) {
    // With `percent` the window limits are scaled against the image's width or height; otherwise
    // they pass through as pixels.
    auto limit = [&](int value, int extent) { return ScaleDataMatrixLimit(value, extent, o.percent); };
    // Scan gap, symbol size and edge threshold are always sent, so a symbol size of -1 reaches
    // libdmtx as given.
    return {
        {DmtxPropScanGap, o.scanGap, true},
        {DmtxPropEdgeMin, o.edgeMin, o.edgeMin != -1},
        {DmtxPropEdgeMax, o.edgeMax, o.edgeMax != -1},
        {DmtxPropSquareDevn, o.squareDevn, o.squareDevn != -1},
        {DmtxPropSymbolSize, o.sizeIdxExpected, true},
        {DmtxPropEdgeThresh, o.edgeThresh, true},
        {DmtxPropXmin, limit(o.xMin, width), o.xMin != -1},
        {DmtxPropXmax, limit(o.xMax, width), o.xMax != -1},
        {DmtxPropYmin, limit(o.yMin, height), o.yMin != -1},
        {DmtxPropYmax, limit(o.yMax, height), o.yMax != -1},
    };
}

QString MessageText(const DmtxMessage& message) {
    const auto* bytes = reinterpret_cast<const char*>(message.output);
    // The index is clamped to 0 .. outputSize so the read stays within the output buffer, and
    // strnlen then cuts the text at the first zero byte.
    const size_t stored = std::min<size_t>(std::max(message.outputIdx, 0), message.outputSize);
    return CharsetCodec::ForName(QStringLiteral("tis620")).decode(bytes, qsizetype(strnlen(bytes, stored)));
}

// Whether the smallest symbols, 10 x 10 and 8 x 18 modules, fit a width x height area at one pixel a
// module; libdmtx aborts on some areas too small for any.
bool SymbolFits(int width, int height) {
    // Example: a 12 x 9 area fails both shapes (height under 10, width under 18), while 20 x 9
    // fits the 18 x 8 shape.
    auto fits = [](int w, int h) { return (w >= 10 && h >= 10) || (w >= 18 && h >= 8); };
    return fits(width, height) || fits(height, width);
}

// The columns or rows from limit `low` to limit `high` (-1: the image's edge) within an extent.
int SearchedSpan(int low, int high, int extent, bool percent) {
    // Example: xMin 10 and xMax -1 as percentages over a width of 501 give first 10 x 500 / 100 =
    // 50, last 500, span 451.
    const int first = low == -1 ? 0 : std::max(ScaleDataMatrixLimit(low, extent, percent), 0);
    const int last =
        high == -1 ? extent - 1 : std::min(ScaleDataMatrixLimit(high, extent, percent), extent - 1);
    return last - first + 1;
}

bool SearchAreaHoldsASymbol(const QImage& bitmap, const DataMatrixOptions& o) {
    return SymbolFits(SearchedSpan(o.xMin, o.xMax, bitmap.width(), o.percent),
                      SearchedSpan(o.yMin, o.yMax, bitmap.height(), o.percent));
}

} // namespace

void SetDataMatrixOptionDefaults(DataMatrixOptions& options) {
    // `spare` is saved and restored around the reset, because assigning a fresh struct would
    // overwrite it.
    const int32_t spare = options.spare;
    options = DataMatrixOptions{};
    options.spare = spare;
}

// pixels_ is declared before image_, so the buffer exists before libdmtx sees it and outlives the
// image; moving the vector keeps its heap buffer, so the pointer survives when the object is
// returned by value.
DmtxPageImage::DmtxPageImage(std::vector<unsigned char> pixels, int width, int height)
    : pixels_(std::move(pixels)), image_(dmtxImageCreate(pixels_.data(), width, height, DmtxPack24bppRGB)) {
    if (!image_) {
        throw std::runtime_error("libdmtx cannot take a page of " + std::to_string(width) + " x " +
                                 std::to_string(height) + " pixels");
    }
}

DmtxPageImage BitmapToDmtxImage(const QImage& bitmap) {
    // BGR888 stores each pixel as three bytes; a null result from a non-null source means the
    // conversion could not get memory.
    const QImage rgb = bitmap.convertToFormat(QImage::Format_BGR888);
    if (rgb.isNull() && !bitmap.isNull()) {
        throw std::bad_alloc();
    }
    const int width = rgb.width();
    const int height = rgb.height();
    // Rows are copied one by one because QImage pads each scan line to 4 bytes while libdmtx
    // expects them packed; a width of 5 gives 15 bytes here against 16 in QImage.
    const size_t rowBytes = size_t(width) * 3;
    std::vector<unsigned char> pixels(rowBytes * height);
    for (int y = 0; y < height; ++y) {
        std::memcpy(pixels.data() + y * rowBytes, rgb.constScanLine(y), rowBytes);
    }
    return DmtxPageImage(std::move(pixels), width, height);
}

int ScaleDataMatrixLimit(int value, int extent, bool percent) {
    if (!percent) {
        return value;
    }
    // The product is taken in long long so large values do not overflow int. Example: 50 percent
    // of an extent of 201 gives 50 x 200 / 100 = 100. The upper bound max(extent - 1, 0) keeps an
    // empty extent at 0.
    const long long scaled = static_cast<long long>(value) * (extent - 1) / 100;
    return static_cast<int>(std::clamp<long long>(scaled, 0, std::max(extent - 1, 0)));
}

bool ApplyDataMatrixDecodeOptions(DmtxDecode* decoder, DmtxImage* image, const DataMatrixOptions& options) {
    const int width = dmtxImageGetProp(image, DmtxPropWidth);
    const int height = dmtxImageGetProp(image, DmtxPropHeight);
    for (const DecodeProperty& p : DecodeProperties(options, width, height)) {
        // Properties set before the refused one stay set on the decoder.
        if (p.set && dmtxDecodeSetProp(decoder, p.property, p.value) == DmtxFail) {
            return false;
        }
    }
    return true;
}

void DecodeDataMatrix(const QImage& bitmap, QStringList& texts, const DataMatrixOptions& options) {
    const DataMatrixOptions o = options;
    texts.clear();
    // Returning here skips the conversion entirely, leaving the cleared list empty.
    if (!SearchAreaHoldsASymbol(bitmap, o)) {
        return;
    }
    DmtxPageImage page = BitmapToDmtxImage(bitmap);
    // No flip, so rows keep libdmtx's bottom-up count, which the window's y limits rely on.
    dmtxImageSetProp(page.image(), DmtxPropImageFlip, DmtxFlipNone);
    std::unique_ptr<DmtxDecode, DecoderDeleter> decoder(dmtxDecodeCreate(page.image(), 1));
    if (!decoder) {
        throw std::bad_alloc();
    }
    if (!ApplyDataMatrixDecodeOptions(decoder.get(), page.image(), o)) {
        return;
    }
    // A timeoutMS of 0 or -1 leaves the timeout null, and the search runs without a limit.
    DmtxTime deadline{};
    DmtxTime* timeout = nullptr;
    if (o.timeoutMS > 0) {
        deadline = dmtxTimeAdd(dmtxTimeNow(), o.timeoutMS);
        timeout = &deadline;
    }
    // Each region is released at the end of its iteration; the loop ends when libdmtx returns no
    // region.
    while (std::unique_ptr<DmtxRegion, RegionDeleter> region{dmtxRegionFindNext(decoder.get(), timeout)}) {
        std::unique_ptr<DmtxMessage, MessageDeleter> message(
            o.mosaic == 1 ? dmtxDecodeMosaicRegion(decoder.get(), region.get(), o.correctionsMax)
                          : dmtxDecodeMatrixRegion(decoder.get(), region.get(), o.correctionsMax));
        // A region whose message cannot be decoded is skipped, and the search goes on.
        if (message) {
            texts.append(MessageText(*message));
        }
    }
}

DataMatrixWindow DataMatrixWindowForMode(int mode) {
    switch (mode) {
    case 0:
        return {331, 700, 283, 500};
    case 1:
        return {131, 700, 183, 500};
    default:
        return {400, 700, 300, 500};
    }
}

DataMatrixOptions DataMatrixWindowOptions(int mode) {
    DataMatrixOptions options;
    // The defaults are applied first, then the time limit is lifted (0) and the window is set in
    // pixels, since `percent` stays false.
    SetDataMatrixOptionDefaults(options);
    options.timeoutMS = 0;
    options.scanGap = 2;
    const DataMatrixWindow window = DataMatrixWindowForMode(mode);
    options.xMin = window.xMin;
    options.xMax = window.xMax;
    options.yMin = window.yMin;
    options.yMax = window.yMax;
    return options;
}

void ReadDataMatrixInWindow(QStringList& list, const QImage& page, int mode) {
    DecodeDataMatrix(page, list, DataMatrixWindowOptions(mode));
}
