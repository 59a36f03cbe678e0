#pragma once
// The symbols found on a page: merging the same symbol found twice, and reading order.
#include <string>
#include <vector>

struct FoundSymbol {
    std::string text;
    std::string format;
    int left = 0, top = 0, right = 0, bottom = 0; // inclusive pixel bounds
};

// Adds the symbol unless it is one found before (same format and text, touching boxes); then that
// one's box grows to hold both.
void AddFoundSymbol(std::vector<FoundSymbol>& found, FoundSymbol symbol);

// Puts symbols into reading order: lines from top to bottom, left to right within a line.
void SortInReadingOrder(std::vector<FoundSymbol>& symbols);
