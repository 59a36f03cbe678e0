/*
 * Builds module grids for DataMatrix symbols with libdmtx and for other formats with zxing-cpp's
 * writer, then paints them as black blocks on white 8-bit grey pages. Both encoders are set to one
 * module per pixel with no margin, so each pixel read from their output is one module.
 * PaintModules scales each module up to `module` pixels wide and `rowHeight` pixels tall on a page
 * from BlankPage.
 */
#include "tests/platform/barcode/generated_symbols.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <cstring>
#include <stdexcept>

ModuleGrid DataMatrixModules(const QByteArray& text, int size) {
    DmtxEncode* encode = dmtxEncodeCreate();
    dmtxEncodeSetProp(encode, DmtxPropModuleSize, 1);
    dmtxEncodeSetProp(encode, DmtxPropMarginSize, 0);
    dmtxEncodeSetProp(encode, DmtxPropSizeRequest, size);
    // dmtxEncodeDataMatrix takes a non-const byte pointer, so the const text is copied before it
    // is handed over.
    QByteArray bytes = text;
    if (dmtxEncodeDataMatrix(encode, int(bytes.size()), reinterpret_cast<unsigned char*>(bytes.data())) !=
        DmtxPass) {
        // The encoder is destroyed before the throw, so a refused text does not leak it.
        dmtxEncodeDestroy(&encode);
        throw std::runtime_error("libdmtx cannot encode " + text.toStdString());
    }
    DmtxImage* image = encode->image;
    ModuleGrid grid{dmtxImageGetProp(image, DmtxPropWidth), dmtxImageGetProp(image, DmtxPropHeight), {}};
    const int bpp = dmtxImageGetProp(image, DmtxPropBytesPerPixel);
    for (int y = 0; y < grid.rows; ++y)
        for (int x = 0; x < grid.columns; ++x)
            grid.dark.push_back(image->pxl[(y * grid.columns + x) * bpp] < 128);
    dmtxEncodeDestroy(&encode);
    return grid;
}

ModuleGrid WrittenModules(ZXing::BarcodeFormat format, const std::string& text) {
    const bool linear = ZXing::BarcodeFormats(ZXing::BarcodeFormat::LinearCodes).testFlag(format);
    const ZXing::BitMatrix bits =
        ZXing::MultiFormatWriter(format).setMargin(0).encode(text, 0, linear ? 1 : 0);
    // A linear symbol keeps only its first row; PaintModules stretches that row to the bar height.
    ModuleGrid grid{bits.width(), linear ? 1 : bits.height(), {}};
    for (int y = 0; y < grid.rows; ++y)
        for (int x = 0; x < grid.columns; ++x)
            grid.dark.push_back(bits.get(x, y));
    return grid;
}

QImage BlankPage(int width, int height) {
    QImage page(width, height, QImage::Format_Grayscale8);
    page.fill(Qt::white);
    return page;
}

void PaintModules(QImage& page, int left, int top, const ModuleGrid& grid, int module, int rowHeight) {
    // A rowHeight of 0 gives square modules, which 2D symbols use.
    const int height = rowHeight > 0 ? rowHeight : module;
    for (int y = 0; y < grid.rows; ++y)
        for (int line = 0; line < height; ++line) {
            // The page must be one byte per pixel and large enough for the grid. For example, with
            // module 3 the grid row y = 2 fills page rows top + 6 to top + 8.
            uchar* row = page.scanLine(top + y * height + line);
            for (int x = 0; x < grid.columns; ++x)
                if (grid.at(x, y))
                    std::memset(row + left + x * module, 0, size_t(module));
        }
}
