#pragma once
// DataMatrix reading through libdmtx: the reader options, the page conversion, the decoder
// properties and the decode loop, plus the fixed search windows of the capture screens.
#include <QImage>
#include <QStringList>

#include <cstdint>
#include <dmtx.h>
#include <memory>
#include <vector>

// The reader options, named after libdmtx's own reader; -1 means "not set" where that is the default.
// Only some fields are read (see ApplyDataMatrixDecodeOptions and DecodeDataMatrix).
struct DataMatrixOptions {
    int32_t codewords = 0;
    int32_t edgeMin = -1;
    int32_t edgeMax = -1;
    int32_t scanGap = 2;
    int32_t timeoutMS = -1;
    int32_t newline = 0;
    int32_t page = -1;
    int32_t squareDevn = -1;
    int32_t dpi = -1;
    int32_t sizeIdxExpected = -1;
    int32_t edgeThresh = 5;
    int32_t xMin = -1;
    int32_t xMax = -1;
    int32_t yMin = -1;
    int32_t yMax = -1;
    bool percent = false;
    int32_t correctionsMax = -1;
    int32_t shrinkMax = 1;
    int32_t shrinkMin = 1;
    int32_t unicode = 0;
    int32_t stopAfter = -1;
    int32_t verbose = 0;
    int32_t corners = 0;
    int32_t diagnose = 0;
    int32_t spare = 0; // no default of its own: SetDataMatrixOptionDefaults leaves it as it is
    int32_t mosaic = 0;
    int32_t pageNumbers = 0;
};

// Writes the defaults into every field but `spare`.
void SetDataMatrixOptionDefaults(DataMatrixOptions& options);

struct DmtxImageDeleter {
    void operator()(DmtxImage* image) const { dmtxImageDestroy(&image); }
};

// A libdmtx image over a pixel buffer that it owns; the image goes before the buffer.
class DmtxPageImage {
public:
    DmtxPageImage(std::vector<unsigned char> pixels, int width, int height);
    DmtxImage* image() const { return image_.get(); }

private:
    std::vector<unsigned char> pixels_;
    std::unique_ptr<DmtxImage, DmtxImageDeleter> image_;
};

// The page as 24-bit pixels, top row first, rows of width x 3 bytes, each pixel blue, green, red,
// declared to libdmtx with the 24-bit RGB packing. Throws std::bad_alloc when memory runs out.
DmtxPageImage BitmapToDmtxImage(const QImage& bitmap);

// A window limit v against an extent e: unchanged in pixels; as a percentage v x (e - 1) / 100
// truncated and kept within 0 .. e - 1.
int ScaleDataMatrixLimit(int value, int extent, bool percent);

// Sets the decoder properties in their fixed order; false at the first one libdmtx refuses.
bool ApplyDataMatrixDecodeOptions(DmtxDecode* decoder, DmtxImage* image, const DataMatrixOptions& options);

// Clears `texts` and adds the text of every symbol found, in libdmtx's finding order; each text
// ends at its first zero byte and is read as TIS-620. A refused property, or an image or search
// window too small for the smallest symbol at one pixel a module, leaves the list empty.
void DecodeDataMatrix(const QImage& bitmap, QStringList& texts, const DataMatrixOptions& options);

struct DataMatrixWindow {
    int xMin;
    int xMax;
    int yMin; // rows counted from the bottom row of the page, as libdmtx counts them
    int yMax;
};

// The fixed search window of a mode: 0, 1 (lottery capture) or any other.
DataMatrixWindow DataMatrixWindowForMode(int mode);

// The reader options of a window search: the defaults, the window of `mode`, no time limit and scan gap 2.
DataMatrixOptions DataMatrixWindowOptions(int mode);

// Fills `list` with the texts found with DataMatrixWindowOptions(mode).
void ReadDataMatrixInWindow(QStringList& list, const QImage& page, int mode);
