#pragma once
// 1-D barcodes of one page through zbar, for the inpatient barcode check.
#include <QImage>
#include <QStringList>
#include <bitset>
#include <initializer_list>
#include <stdexcept>

// zbar symbol-type numbers 0 to 135, bit n for type n. An empty set stands for CODE39 and CODE128.
using ZbarSymbolSet = std::bitset<136>;

inline constexpr int ZbarCode39 = 39;
inline constexpr int ZbarCode128 = 128;
// The page is drawn unscaled at the top left of a canvas of this size; the rest is cut.
inline constexpr int ZbarCanvasWidth = 2488;
inline constexpr int ZbarCanvasHeight = 3627;

// Raised with "zbar-scanner", "zbar-set_config" or "zbar-image".
class ZbarError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

ZbarSymbolSet ZbarSymbols(std::initializer_list<int> types);

// Appends the data of every symbol that zbar finds on the page among the enabled symbol types, in
// zbar's order. addTypeName puts the type name, the add-on name and "=" before each data text;
// density is the scan density both ways; addCheck asks for the check digit of each enabled type.
// The data bytes are read as TIS-620.
void ReadZbarBarcodes(QStringList& codes, const QImage& page, bool addTypeName, int density, bool addCheck,
                      const ZbarSymbolSet& symbols);
