#pragma once
// Barcode symbols generated with libdmtx and zxing-cpp's writer, painted onto grey test pages.
#include <QByteArray>
#include <QImage>

#include <ZXing/BarcodeFormat.h>
#include <dmtx.h>
#include <string>
#include <vector>

// The modules of a symbol, row after row; a linear symbol has one row.
struct ModuleGrid {
    int columns = 0;
    int rows = 0;
    std::vector<bool> dark;

    bool at(int x, int y) const { return dark[size_t(y) * size_t(columns) + size_t(x)]; }
};

// A DataMatrix symbol of the libdmtx size (DmtxSymbol10x10 .. DmtxSymbol16x48, or automatic).
ModuleGrid DataMatrixModules(const QByteArray& text, int size = DmtxSymbolSquareAuto);

// A symbol written by zxing-cpp without margin.
ModuleGrid WrittenModules(ZXing::BarcodeFormat format, const std::string& text);

QImage BlankPage(int width, int height);

// Paints the grid's dark modules black at (left, top), `module` px wide; each row is `rowHeight` px
// tall (`module` when 0).
void PaintModules(QImage& page, int left, int top, const ModuleGrid& grid, int module, int rowHeight = 0);
