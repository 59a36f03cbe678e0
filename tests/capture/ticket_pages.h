#pragma once
// Generated lottery ticket pages for the capture tests: 1950 x 1000 grey pages (a 300-dpi scan of a
// ticket) with DataMatrix symbols made by libdmtx's encoder, placed in libdmtx's coordinates
// (x from the left column, y from the bottom row).
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>

inline constexpr QSize kTicketPageSize{1950, 1000};

// A DataMatrix symbol of the bytes: black modules on white, `moduleSize` pixels a module, a quiet
// zone of two modules, as an 8-bit grey image.
QImage MakeDataMatrixSymbol(const QByteArray& bytes, int moduleSize = 5);

struct PlacedSymbol {
    QByteArray bytes;
    int x = 0;           // left edge of the symbol image
    int yFromBottom = 0; // bottom edge of the symbol image, counted from the page's bottom row
    int moduleSize = 5;
};

// Draws the symbol image so that its bottom-left pixel lies at (x, yFromBottom).
void PlaceSymbol(QImage& page, const QImage& symbol, int x, int yFromBottom);

// A light grey page of the size with the symbols on it.
QImage RenderPage(QSize size, const QList<PlacedSymbol>& symbols = {});

// Where a symbol of the bytes stands when centred in the window of a read mode.
PlacedSymbol SymbolInWindow(const QByteArray& bytes, int mode = 1);

// The front of a ticket: its code centred in the lottery window (mode 1).
QImage RenderTicketFront(const QByteArray& code);
// The back of a ticket: no code.
QImage RenderTicketBack();
// A front whose symbol is found but too damaged to decode.
QImage RenderUnreadableTicketFront(const QByteArray& code);
