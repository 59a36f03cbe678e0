#pragma once
// Finds the DataMatrix symbols of a page in horizontal strips. zxing-cpp 1.4 finds a DataMatrix only
// where the image's middle line crosses it, so each strip is read on its own, and the strips' middle
// lines lie close enough together to cross every symbol from 16 to 1296 px tall (see the levels).
#include "found_symbols.h"
#include "grey_page.h"

// Adds every DataMatrix symbol found to `found` and paints it out on the page.
void FindDataMatrixInStrips(GreyPage& page, std::vector<FoundSymbol>& found);
