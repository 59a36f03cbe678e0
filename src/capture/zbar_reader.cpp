/*
 * Reads 1-D barcodes from a page image with the zbar library. ReadZbarBarcodes builds a scanner
 * with only the chosen symbol types enabled and draws the page into a fixed-size grey canvas. It
 * hands that buffer to a zbar image, scans it, and appends each symbol's data decoded as TIS-620.
 * The scanner and the image are held by unique_ptr with zbar's destroy functions, so both are
 * released on every path, including a thrown ZbarError.
 */
#include "capture/zbar_reader.h"

#include <QStringDecoder>
#include <algorithm>
#include <memory>
#include <vector>
#include <zbar.h>

// zbar.h declares its C interface inside namespace zbar when compiled as C++.
using namespace zbar;

namespace {

struct ScannerFree {
    void operator()(zbar_image_scanner_t* scanner) const { zbar_image_scanner_destroy(scanner); }
};
struct ImageFree {
    void operator()(zbar_image_t* image) const { zbar_image_destroy(image); }
};
using ScannerPtr = std::unique_ptr<zbar_image_scanner_t, ScannerFree>;
using ImagePtr = std::unique_ptr<zbar_image_t, ImageFree>;

// Types above 128 are never enabled, even when they are set in the 136-bit set.
constexpr int LastConfigurableType = 128;

void setConfig(zbar_image_scanner_t* scanner, int type, zbar_config_t setting, int value) {
    if (zbar_image_scanner_set_config(scanner, static_cast<zbar_symbol_type_t>(type), setting, value) != 0)
        throw ZbarError("zbar-set_config");
}

ScannerPtr configuredScanner(int density, bool addCheck, const ZbarSymbolSet& symbols) {
    ScannerPtr scanner(zbar_image_scanner_create());
    if (!scanner)
        throw ZbarError("zbar-scanner");
    // Every type is disabled first so that only those in the set are read. The result of this call
    // is not checked.
    zbar_image_scanner_set_config(scanner.get(), ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    setConfig(scanner.get(), ZBAR_NONE, ZBAR_CFG_X_DENSITY, density);
    setConfig(scanner.get(), ZBAR_NONE, ZBAR_CFG_Y_DENSITY, density);
    for (int type = 0; type <= LastConfigurableType; ++type) {
        if (!symbols.test(type))
            continue;
        setConfig(scanner.get(), type, ZBAR_CFG_ENABLE, 1);
        // A failure to set the check digit is not raised, unlike a failure of the enable call
        // above.
        if (addCheck)
            zbar_image_scanner_set_config(scanner.get(), static_cast<zbar_symbol_type_t>(type),
                                          ZBAR_CFG_ADD_CHECK, 1);
    }
    return scanner;
}

// The canvas in grey, one byte a pixel: grey = 0.3 red + 0.59 green + 0.11 blue, rounded. The canvas
// is white where the page does not reach; the page's alpha is not looked at.
std::vector<unsigned char> greyCanvas(const QImage& page) {
    // The canvas starts all white, so any area the page does not reach stays 255.
    std::vector<unsigned char> grey(std::size_t(ZbarCanvasWidth) * ZbarCanvasHeight, 255);
    if (page.isNull())
        return grey;
    const bool direct = page.format() == QImage::Format_RGB32 || page.format() == QImage::Format_ARGB32;
    // Any other format is converted to RGB32. ARGB32 is read as it is, and its alpha channel is
    // never looked at.
    const QImage rgb = direct ? page : page.convertToFormat(QImage::Format_RGB32);
    const int width = std::min(rgb.width(), ZbarCanvasWidth);
    const int height = std::min(rgb.height(), ZbarCanvasHeight);
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        unsigned char* out = grey.data() + std::size_t(y) * ZbarCanvasWidth;
        for (int x = 0; x < width; ++x)
            out[x] = static_cast<unsigned char>(
                (30 * qRed(line[x]) + 59 * qGreen(line[x]) + 11 * qBlue(line[x]) + 50) / 100);
    }
    return grey;
}

QString symbolText(const zbar_symbol_t* symbol, bool addTypeName) {
    QStringDecoder tis620("TIS-620");
    const QString data =
        tis620(QByteArrayView(zbar_symbol_get_data(symbol), qsizetype(zbar_symbol_get_data_length(symbol))));
    if (!addTypeName)
        return data;
    const zbar_symbol_type_t type = zbar_symbol_get_type(symbol);
    // With addTypeName the text is the type name, then the add-on name, then "=", then the data.
    return QString::fromLatin1(zbar_get_symbol_name(type)) + QString::fromLatin1(zbar_get_addon_name(type)) +
           '=' + data;
}

} // namespace

ZbarSymbolSet ZbarSymbols(std::initializer_list<int> types) {
    ZbarSymbolSet set;
    for (int type : types)
        set.set(std::size_t(type));
    return set;
}

void ReadZbarBarcodes(QStringList& codes, const QImage& page, bool addTypeName, int density, bool addCheck,
                      const ZbarSymbolSet& symbols) {
    // An empty set falls back to CODE39 and CODE128.
    const ZbarSymbolSet enabled = symbols.none() ? ZbarSymbols({ZbarCode39, ZbarCode128}) : symbols;
    ScannerPtr scanner = configuredScanner(density, addCheck, enabled);
    const std::vector<unsigned char> grey = greyCanvas(page);
    // grey is declared before the image, so the buffer outlives it. The image is given no cleanup
    // handler for the data and only borrows it.
    ImagePtr image(zbar_image_create());
    if (!image)
        throw ZbarError("zbar-image");
    zbar_image_set_format(image.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image.get(), ZbarCanvasWidth, ZbarCanvasHeight);
    zbar_image_set_data(image.get(), grey.data(), grey.size(), nullptr);
    const int found = zbar_scan_image(scanner.get(), image.get());
    // zbar_scan_image returns the symbol count, or a negative value on error. Neither zero nor an
    // error adds anything or raises.
    if (found <= 0)
        return;
    for (const zbar_symbol_t* symbol = zbar_image_first_symbol(image.get()); symbol;
         symbol = zbar_symbol_next(symbol))
        codes.append(symbolText(symbol, addTypeName));
}
