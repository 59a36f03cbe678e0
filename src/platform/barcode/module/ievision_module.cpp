// The exported C functions of the plug-in module; no exception leaves them.
#include "page_scanner.h"
#include "platform/barcode/ievision_abi.h"

#include <algorithm>
#include <exception>
#include <new>
#include <string>

// Exports the function even under hidden visibility, and extern "C" keeps its name unmangled so
// dlsym finds it.
#define IEVISION_EXPORT extern "C" __attribute__((visibility("default")))

// The pointer that ievision_last_error returns stays valid until the next scan on this scanner or
// its destruction.
struct ievision_scanner {
    std::string lastError;
};

struct ievision_result {
    std::vector<FoundSymbol> symbols;
};

namespace {

// The rectangle within the image; a width or height of 0 reaches the image's edge.
ievision_rect clipped(const ievision_image& image, ievision_rect rect) {
    const int left = std::clamp(rect.x, 0, image.width);
    const int top = std::clamp(rect.y, 0, image.height);
    // With image width 100, rect x 90 and width 30 give left 90, width 10, and x -5 gives left 0.
    // An x past the edge leaves width 0, an empty page that yields no symbols.
    const int width = rect.width <= 0 ? image.width - left : std::min(rect.width, image.width - left);
    const int height = rect.height <= 0 ? image.height - top : std::min(rect.height, image.height - top);
    return {left, top, width, height};
}

// The (clipped) rectangle of the image as a grey page.
GreyPage greyPage(const ievision_image& image, ievision_rect rect) {
    const int left = rect.x;
    const int top = rect.y;
    const int width = rect.width;
    const int height = rect.height;
    GreyPage page;
    page.width = std::max(width, 0);
    page.height = std::max(height, 0);
    page.pixels.resize(size_t(page.width) * size_t(page.height));
    for (int y = 0; y < page.height; ++y) {
        const unsigned char* row = image.data + size_t(top + y) * size_t(image.stride);
        uint8_t* out = &page.pixels[size_t(y) * size_t(page.width)];
        for (int x = 0; x < page.width; ++x) {
            const int sx = left + x;
            if (image.format == IEVISION_GREY8) {
                out[x] = row[sx];
                continue;
            }
            // RGB24 lies red, green, blue and BGRX32 blue, green, red, unused, so green is p[1] in
            // both and only red and blue swap.
            const unsigned char* p = image.format == IEVISION_RGB24 ? row + 3 * sx : row + 4 * sx;
            const unsigned r = image.format == IEVISION_RGB24 ? p[0] : p[2];
            const unsigned b = image.format == IEVISION_RGB24 ? p[2] : p[0];
            // The weights sum to 1024, and 0x200 is half of that, so the shift rounds to nearest:
            // 255, 255, 255 gives 255.
            out[x] = uint8_t((306 * r + 601 * p[1] + 117 * b + 0x200) >> 10);
        }
    }
    return page;
}

bool validImage(const ievision_image* image) {
    if (!image || !image->data || image->width <= 0 || image->height <= 0)
        return false;
    const int bytes = image->format == IEVISION_GREY8 ? 1 : image->format == IEVISION_RGB24 ? 3 : 4;
    // The stride must hold a full row of the format's pixels. A format outside the enum is
    // refused.
    return image->format >= IEVISION_GREY8 && image->format <= IEVISION_BGRX32 &&
           image->stride >= image->width * bytes;
}

const FoundSymbol* symbolAt(const ievision_result* result, int index) {
    if (!result || index < 0 || index >= int(result->symbols.size()))
        return nullptr;
    return &result->symbols[size_t(index)];
}

} // namespace

IEVISION_EXPORT int ievision_abi_version(void) {
    return IEVISION_ABI_VERSION;
}

IEVISION_EXPORT ievision_scanner* ievision_create_barcode_scanner(void) {
    // nothrow stops an allocation failure from throwing across the C interface; the caller gets
    // NULL.
    return new (std::nothrow) ievision_scanner;
}

IEVISION_EXPORT void ievision_destroy_barcode_scanner(ievision_scanner* scanner) {
    delete scanner;
}

IEVISION_EXPORT ievision_result* ievision_scan(ievision_scanner* scanner, const ievision_image* image,
                                               ievision_rect rect) {
    // A null scanner has no place for a message; ievision_last_error(NULL) reports "no scanner".
    if (!scanner)
        return nullptr;
    scanner->lastError.clear();
    if (!validImage(image)) {
        scanner->lastError = "invalid image";
        return nullptr;
    }
    // Exceptions from the scan are caught here and become the message and a NULL result.
    try {
        const ievision_rect area = clipped(*image, rect);
        auto* result = new ievision_result;
        result->symbols = ScanGreyPage(greyPage(*image, area));
        // The found boxes are measured from the clipped area's corner, so adding its origin gives
        // image coordinates: left 5 in an area at x 90 gives 95.
        for (FoundSymbol& symbol : result->symbols) {
            symbol.left += area.x;
            symbol.right += area.x;
            symbol.top += area.y;
            symbol.bottom += area.y;
        }
        return result;
    } catch (const std::exception& e) {
        scanner->lastError = e.what();
    } catch (...) {
        scanner->lastError = "unknown error";
    }
    return nullptr;
}

IEVISION_EXPORT const char* ievision_last_error(const ievision_scanner* scanner) {
    return scanner ? scanner->lastError.c_str() : "no scanner";
}

IEVISION_EXPORT int ievision_result_size(const ievision_result* result) {
    return result ? int(result->symbols.size()) : 0;
}

IEVISION_EXPORT const char* ievision_result_text(const ievision_result* result, int index) {
    const FoundSymbol* symbol = symbolAt(result, index);
    return symbol ? symbol->text.c_str() : "";
}

IEVISION_EXPORT const char* ievision_result_format(const ievision_result* result, int index) {
    const FoundSymbol* symbol = symbolAt(result, index);
    return symbol ? symbol->format.c_str() : "";
}

IEVISION_EXPORT ievision_rect ievision_result_rect(const ievision_result* result, int index) {
    const FoundSymbol* symbol = symbolAt(result, index);
    if (!symbol)
        return {0, 0, 0, 0};
    // Bounds are inclusive, so left 10 and right 19 give width 10.
    return {symbol->left, symbol->top, symbol->right - symbol->left + 1, symbol->bottom - symbol->top + 1};
}

IEVISION_EXPORT void ievision_free_result(ievision_result* result) {
    delete result;
}
