/*
 * Tests the barcode plug-in with generated pages. Each test loads the built plug-in in SetUp and
 * unloads it in TearDown. The tests check where FindIeVisionPlugin looks from AppFolder, how a
 * missing or foreign module is reported, and what readBarcodes returns on whole pages, on colour
 * pages and within a rectangle. AppFolder is saved and restored around each test because the tests
 * overwrite it.
 */
#include "platform/barcode/ievision_plugin.h"
#include "platform/os/app_paths.h"
#include "tests/platform/barcode/built_plugin.h"
#include "tests/platform/barcode/generated_symbols.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

void PaintDataMatrix(QImage& page, const QByteArray& text, int left, int top, int module) {
    PaintModules(page, left, top, DataMatrixModules(text), module);
}

void PaintLinear(QImage& page, ZXing::BarcodeFormat format, const std::string& text, int left, int top,
                 int module, int height) {
    PaintModules(page, left, top, WrittenModules(format, text), module, height);
}

void PaintQr(QImage& page, const std::string& text, int left, int top, int module) {
    PaintModules(page, left, top, WrittenModules(ZXing::BarcodeFormat::QRCode, text), module);
}

// Each symbol becomes "format:text", and the list keeps the plug-in's result order, so comparisons
// also check that order.
QStringList Texts(const std::vector<BarcodeSymbol>& symbols) {
    QStringList texts;
    for (const BarcodeSymbol& s : symbols)
        texts << s.format + ":" + s.text;
    return texts;
}

class IeVisionPluginTest : public testing::Test {
protected:
    void SetUp() override {
        savedFolder = AppFolder;
        ASSERT_TRUE(IeVisionPlugin::instance().load(BuiltIeVisionPlugin()))
            << IeVisionPlugin::instance().loadError().toStdString();
    }
    void TearDown() override {
        AppFolder = savedFolder;
        IeVisionPlugin::instance().unload();
    }
    QString savedFolder;
};

TEST_F(IeVisionPluginTest, FoundInEachOfTheFivePlacesInOrder) {
    // The program folder is set four levels deep, so the search can reach its parents and the
    // Registered and Trial folders under a/.
    const QString bin = TestHome() + "/a/b/c/bin/";
    struct Case {
        QStringList placed;
        QString found;
    } cases[] = {
        {{"a/b/c/bin/"}, "a/b/c/bin/"},
        {{"a/Registered/", "a/b/c/"}, "a/Registered/"},
        {{"a/Trial/", "a/b/"}, "a/Trial/"},
        {{"a/b/c/", "a/b/"}, "a/b/c/"},
        {{"a/b/"}, "a/b/"},
        {{"a/", "a/b/c/bin/other/"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placed.join(",").toStdString());
        // Each case starts from an empty tree, so copies from an earlier case can't be found.
        QDir(TestHome() + "/a").removeRecursively();
        QDir().mkpath(bin);
        for (const QString& place : c.placed) {
            QDir().mkpath(TestHome() + "/" + place);
            ASSERT_TRUE(
                QFile::copy(BuiltIeVisionPlugin(), TestHome() + "/" + place + IeVisionPluginFileName()));
        }
        AppFolder = bin;
        // The found path is compared in its cleaned form.
        const QString expected = c.found.isEmpty()
                                     ? QString()
                                     : QDir::cleanPath(TestHome() + "/" + c.found + IeVisionPluginFileName());
        EXPECT_EQ(FindIeVisionPlugin(), expected);
    }
    EXPECT_TRUE(IeVisionPluginFileName().startsWith("ievision."));
}

TEST_F(IeVisionPluginTest, MissingOrForeignModuleCanBeTold) {
    IeVisionPlugin& plugin = IeVisionPlugin::instance();
    // SetUp has already loaded the plug-in, so it is unloaded here to test the unavailable state.
    plugin.unload();
    AppFolder = TestHome() + "/nowhere/";
    EXPECT_FALSE(plugin.load(FindIeVisionPlugin()));
    EXPECT_FALSE(plugin.isAvailable());
    // Reading while no module is loaded must raise IeVisionError and not return an empty list.
    EXPECT_THROW(plugin.readBarcodes(BlankPage(100, 100)), IeVisionError);

    // A file with the plug-in's name but no library inside must be refused with a load error.
    const QString foreign = TestHome() + "/" + IeVisionPluginFileName();
    QFile file(foreign);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a module");
    file.close();
    EXPECT_FALSE(plugin.load(foreign));
    EXPECT_FALSE(plugin.loadError().isEmpty());
    EXPECT_FALSE(plugin.isAvailable());
}

TEST_F(IeVisionPluginTest, ReadsGeneratedCode128AndDataMatrixPages) {
    QImage ticket = BlankPage(1950, 1000);
    PaintDataMatrix(ticket, "66-05-11-123456", 120, 90, 8);
    PaintLinear(ticket, ZXing::BarcodeFormat::Code128, "AN660012345", 700, 130, 3, 120);
    PaintDataMatrix(ticket, "SECOND", 1500, 640, 5);
    QImage a4 = BlankPage(2480, 3508);
    PaintLinear(a4, ZXing::BarcodeFormat::Code128, "660012345", 300, 3000, 4, 150);
    PaintLinear(a4, ZXing::BarcodeFormat::Code39, "HN12345", 1400, 3010, 4, 150);
    PaintDataMatrix(a4, "6600123450211", 1900, 200, 12);
    PaintQr(a4, "QR on the page", 300, 1500, 8);
    struct Case {
        const char* name;
        QImage page;
        QRect rect;
        QStringList expected;
    } cases[] = {
        {"ticket", ticket, {}, {"DataMatrix:66-05-11-123456", "Code128:AN660012345", "DataMatrix:SECOND"}},
        {"ticket in colour",
         ticket.convertToFormat(QImage::Format_RGB32),
         {},
         {"DataMatrix:66-05-11-123456", "Code128:AN660012345", "DataMatrix:SECOND"}},
        {"part of the ticket", ticket, QRect(1000, 500, 950, 500), {"DataMatrix:SECOND"}},
        {"A4 page",
         a4,
         {},
         {"DataMatrix:6600123450211", "QRCode:QR on the page", "Code128:660012345", "Code39:HN12345"}},
        {"empty page", BlankPage(1950, 1000), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A null rectangle reads the whole page.
        const auto symbols = IeVisionPlugin::instance().readBarcodes(c.page, c.rect);
        EXPECT_EQ(Texts(symbols), c.expected);
        if (symbols.empty() || c.rect.isNull())
            continue;
        // Boxes found inside a rectangle must still lie inside it, which shows they are given in
        // page pixels and not relative to the rectangle.
        EXPECT_TRUE(c.rect.contains(symbols.front().rect)) << "boxes are in page pixels";
    }
}

} // namespace
