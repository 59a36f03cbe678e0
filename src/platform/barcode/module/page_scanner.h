#pragma once
// Reads every barcode of a grey page with zxing-cpp 1.4. That version can abort when it reads several
// Code128 symbols at once and finds a DataMatrix only where it crosses the image's middle line, so each
// format is read on its own, one symbol per call: a found symbol is painted out and the page read again,
// and DataMatrix symbols are looked for in overlapping strips at three scales.
#include <cstdint>
#include <string>
#include <vector>

struct FoundSymbol {
    std::string text;
    std::string format;
    int left = 0, top = 0, right = 0, bottom = 0; // inclusive pixel bounds
};

struct GreyPage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // width x height, row after row
};

// The symbols in reading order: lines from top to bottom, left to right within a line.
std::vector<FoundSymbol> ScanGreyPage(GreyPage page);

// Puts symbols into reading order.
void SortInReadingOrder(std::vector<FoundSymbol>& symbols);
