#pragma once
// Reads every barcode of a grey page with zxing-cpp 1.4, in three passes whose results are merged:
// the linear symbols of the whole page, the DataMatrix symbols in strips, then the matrix symbols of
// the whole page. The whole-page passes read with the library's defaults one symbol a call (that
// version aborts when one call reads several linear symbols, and misses some of several QR codes),
// and each pass paints out what it found.
#include "found_symbols.h"
#include "grey_page.h"

#include <vector>

// The symbols in reading order.
std::vector<FoundSymbol> ScanGreyPage(GreyPage page);
