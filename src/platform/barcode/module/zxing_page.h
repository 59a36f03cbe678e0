#pragma once
// The meeting points of grey pages and zxing-cpp: image views, boxes and symbols.
#include "found_symbols.h"
#include "grey_page.h"

#include <ZXing/ReadBarcode.h>

inline ZXing::ImageView ViewOf(const GreyPage& page) {
    return {page.pixels.data(), page.width, page.height, ZXing::ImageFormat::Lum};
}

// The box around the result's corners, within the page.
PixelBox BoxOf(const ZXing::Result& result, const GreyPage& page);

FoundSymbol SymbolOf(const ZXing::Result& result, PixelBox box);
