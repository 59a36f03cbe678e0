/*
 * Makes the DataMatrix ticket pages declared in the header. libdmtx encodes the bytes, and its
 * image, whose rows count from the bottom, is copied into a grey QImage with the rows flipped.
 * Symbols are drawn onto a light grey page at positions measured from the bottom. SymbolInWindow
 * centres a symbol in the window DataMatrixWindowForMode gives for a mode. The unreadable front
 * paints over the middle of the data area.
 */
#include "tests/capture/ticket_pages.h"

#include "capture/DataMatrixBarcode.h"

#include <QPainter>
#include <dmtx.h>
#include <stdexcept>

namespace {

// Grey level of the page background. The symbol keeps its own margin drawn by libdmtx.
constexpr int kPaperGrey = 228;

struct EncodeDeleter {
    // dmtxEncodeDestroy takes the address of the pointer, so unique_ptr needs this wrapper.
    void operator()(DmtxEncode* encode) const { dmtxEncodeDestroy(&encode); }
};

} // namespace

QImage MakeDataMatrixSymbol(const QByteArray& bytes, int moduleSize) {
    std::unique_ptr<DmtxEncode, EncodeDeleter> encode(dmtxEncodeCreate());
    dmtxEncodeSetProp(encode.get(), DmtxPropModuleSize, moduleSize);
    // A margin of two modules, giving the quiet zone the header promises.
    dmtxEncodeSetProp(encode.get(), DmtxPropMarginSize, 2 * moduleSize);
    // Copied, because the encoder takes a non-const byte pointer.
    QByteArray input = bytes;
    if (dmtxEncodeDataMatrix(encode.get(), int(input.size()),
                             reinterpret_cast<unsigned char*>(input.data())) == DmtxFail) {
        // Thrown so a test fails loudly instead of drawing an empty symbol.
        throw std::runtime_error("libdmtx could not encode the symbol");
    }
    DmtxImage* image = encode->image;
    const int width = dmtxImageGetProp(image, DmtxPropWidth);
    const int height = dmtxImageGetProp(image, DmtxPropHeight);
    QImage symbol(width, height, QImage::Format_Grayscale8);
    for (int row = 0; row < height; ++row) {
        uchar* line = symbol.scanLine(row);
        for (int x = 0; x < width; ++x) {
            int value = 0;
            // Row r of the QImage is libdmtx row height - 1 - r. Only channel 0 is read, as the
            // grey value.
            dmtxImageGetPixelValue(image, x, height - 1 - row, 0, &value);
            line[x] = uchar(value);
        }
    }
    return symbol;
}

void PlaceSymbol(QImage& page, const QImage& symbol, int x, int yFromBottom) {
    QPainter painter(&page);
    // Turns a bottom-based y into Qt's top-based one: on a 1000-pixel page, yFromBottom 100 and a
    // 150-pixel symbol give a top at 750.
    painter.drawImage(x, page.height() - yFromBottom - symbol.height(), symbol);
}

QImage RenderPage(QSize size, const QList<PlacedSymbol>& symbols) {
    QImage page(size, QImage::Format_Grayscale8);
    page.fill(QColor(kPaperGrey, kPaperGrey, kPaperGrey));
    for (const PlacedSymbol& s : symbols) {
        PlaceSymbol(page, MakeDataMatrixSymbol(s.bytes, s.moduleSize), s.x, s.yFromBottom);
    }
    return page;
}

PlacedSymbol SymbolInWindow(const QByteArray& bytes, int mode) {
    const DataMatrixWindow window = DataMatrixWindowForMode(mode);
    const QImage symbol = MakeDataMatrixSymbol(bytes);
    // Only the bytes are set, so moduleSize stays 5, matching the default used to make the symbol
    // below.
    PlacedSymbol placed{bytes};
    // Integer centring: with xMin 100, xMax 500 and width 120, x is (100 + 500 - 120) / 2 = 240.
    placed.x = (window.xMin + window.xMax - symbol.width()) / 2;
    placed.yFromBottom = (window.yMin + window.yMax - symbol.height()) / 2;
    return placed;
}

QImage RenderTicketFront(const QByteArray& code) {
    return RenderPage(kTicketPageSize, {SymbolInWindow(code)});
}

QImage RenderTicketBack() {
    return RenderPage(kTicketPageSize);
}

QImage RenderUnreadableTicketFront(const QByteArray& code) {
    const PlacedSymbol placed = SymbolInWindow(code);
    QImage page = RenderPage(kTicketPageSize, {placed});
    const QImage symbol = MakeDataMatrixSymbol(code);
    // The margin is two modules wide on each side. inner is what lies between the margins.
    const int quiet = 2 * placed.moduleSize;
    const int inner = symbol.width() - 2 * quiet;
    // Keep the finder edges, blank most of the data modules.
    QPainter painter(&page);
    // A white square two thirds of inner wide, starting one sixth in, leaves the outer sixth of
    // the symbol on every side.
    painter.fillRect(placed.x + quiet + inner / 6,
                     page.height() - placed.yFromBottom - symbol.height() + quiet + inner / 6, inner * 2 / 3,
                     inner * 2 / 3, Qt::white);
    return page;
}
