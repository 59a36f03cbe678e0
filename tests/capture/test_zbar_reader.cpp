/*
 * Tests ReadZbarBarcodes on pages built in memory. ZXing's writer encodes each mark as a bit
 * matrix, which is painted black on white at a position on a white page. The page is then
 * converted to the format under test and read back. The checks cover Code39 and Code128, the
 * type-name prefix, the symbol-set filter, the limits of the area that is read, density and the
 * configuration error.
 */
#include "capture/zbar_reader.h"

#include <BitMatrix.h>
#include <MultiFormatWriter.h>
#include <QPainter>
#include <gtest/gtest.h>
#include <string>

namespace {

// One barcode to draw: its format, its text and the top-left corner of its image on the page.
struct Mark {
    ZXing::BarcodeFormat format;
    const char* text;
    QPoint at;
};

QImage barcodeImage(const Mark& mark) {
    const ZXing::BitMatrix bits =
        ZXing::MultiFormatWriter(mark.format).setMargin(20).encode(std::string(mark.text), 700, 160);
    QImage image(bits.width(), bits.height(), QImage::Format_RGB32);
    for (int y = 0; y < bits.height(); ++y)
        for (int x = 0; x < bits.width(); ++x)
            image.setPixel(x, y, bits.get(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return image;
}

// A white A4 page at 200 dpi (or of the given size) carrying the marks.
QImage page(std::initializer_list<Mark> marks, QSize size = QSize(1654, 2339),
            QImage::Format format = QImage::Format_RGB32) {
    // Marks are always painted in RGB32 and converted only at the end, so each format receives the
    // same picture.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (const Mark& mark : marks)
        painter.drawImage(mark.at, barcodeImage(mark));
    painter.end();
    return image.convertToFormat(format);
}

QStringList read(const QImage& image, const ZbarSymbolSet& symbols = {}, bool addTypeName = false,
                 bool addCheck = true) {
    QStringList codes;
    ReadZbarBarcodes(codes, image, addTypeName, 1, addCheck, symbols);
    return codes;
}

const Mark code128{ZXing::BarcodeFormat::Code128, "67000123401", QPoint(100, 100)};
const Mark code39{ZXing::BarcodeFormat::Code39, "AN-6700", QPoint(100, 1200)};

} // namespace

TEST(ZbarReader, ReadsCode39AndCode128) {
    struct Case {
        const char* name;
        QImage image;
        bool addTypeName;
        bool addCheck;
        QStringList expected;
    } cases[] = {
        {"code128", page({code128}), false, true, {"67000123401"}},
        {"code39", page({code39}), false, true, {"AN-6700"}},
        {"code39 without check", page({code39}), false, false, {"AN-6700"}},
        {"code128 named", page({code128}), true, true, {"CODE-128=67000123401"}},
        {"code39 named", page({code39}), true, false, {"CODE-39=AN-6700"}},
        {"24-bit page",
         page({code128}, QSize(1654, 2339), QImage::Format_RGB888),
         false,
         true,
         {"67000123401"}},
        {"grey page", page({code39}, QSize(1654, 2339), QImage::Format_Grayscale8), false, true, {"AN-6700"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read(c.image, {}, c.addTypeName, c.addCheck), c.expected) << c.name;
}

TEST(ZbarReader, TwoCodesGiveTwoEntries) {
    QStringList codes = read(page({code128, code39}));
    // The order of the two codes is not fixed, so they are sorted before comparing.
    codes.sort();
    EXPECT_EQ(codes, QStringList({"67000123401", "AN-6700"}));
}

TEST(ZbarReader, SymbolSetFilters) {
    const QImage both = page({code128, code39});
    struct Case {
        const char* name;
        ZbarSymbolSet symbols;
        QStringList expected;
    } cases[] = {
        {"only code128", ZbarSymbols({ZbarCode128}), {"67000123401"}},
        {"only code39", ZbarSymbols({ZbarCode39}), {"AN-6700"}},
        {"ean13 finds neither", ZbarSymbols({13}), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read(both, c.symbols), c.expected) << c.name;
    const QImage ean = page({{ZXing::BarcodeFormat::EAN13, "8850999320014", QPoint(100, 100)}});
    EXPECT_EQ(read(ean, ZbarSymbols({13})), QStringList({"8850999320014"}));
    EXPECT_EQ(read(ean), QStringList()) << "an empty set stands for CODE39 and CODE128 only";
}

TEST(ZbarReader, BlankPageGivesNothing) {
    EXPECT_EQ(read(page({})), QStringList());
    // A null image gives an empty list and no error.
    EXPECT_EQ(read(QImage()), QStringList());
}

TEST(ZbarReader, ReadsOnlyWithinTheFixedCanvas) {
    const QSize large(3200, 4200);
    // On a 3200 x 4200 page, the mark at (1700, 3300) is read, but marks starting at x 2500 or y
    // 3700 are not.
    EXPECT_EQ(read(page({{code128.format, code128.text, QPoint(1700, 3300)}}, large)),
              QStringList({"67000123401"}));
    EXPECT_EQ(read(page({{code128.format, code128.text, QPoint(2500, 100)}}, large)), QStringList());
    EXPECT_EQ(read(page({{code128.format, code128.text, QPoint(100, 3700)}}, large)), QStringList());
}

TEST(ZbarReader, UnknownSymbolTypeIsAConfigError) {
    QStringList codes;
    try {
        // Symbol type 3 is rejected while configuring zbar. The error names the failing call, and
        // nothing is appended.
        ReadZbarBarcodes(codes, page({code128}), false, 1, true, ZbarSymbols({3}));
        FAIL() << "no error";
    } catch (const ZbarError& error) {
        EXPECT_STREQ(error.what(), "zbar-set_config");
    }
    EXPECT_TRUE(codes.isEmpty());
}

TEST(ZbarReader, DensityIsPassedOn) {
    const QImage image = page({code128});
    const struct {
        int density;
        QStringList expected;
    } cases[] = {{0, {}}, {1, {"67000123401"}}, {4, {"67000123401"}}};
    for (const auto& c : cases) {
        QStringList codes;
        ReadZbarBarcodes(codes, image, false, c.density, true, {});
        EXPECT_EQ(codes, c.expected) << c.density;
    }
}
