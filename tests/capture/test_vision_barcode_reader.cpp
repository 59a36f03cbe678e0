/*
 * Tests ReadVisionBarcodes on generated Code128 pages. It appends the codes of the whole page, in
 * reading order, after what the list already holds, and returns true. With the IEVision plugin
 * loaded from an empty path, it returns false, leaves the list as it was and shows one message.
 * The fixture reloads the plugin found by FindIeVisionPlugin before and after each test, so
 * unloading it cannot leak into the next test.
 */
#include "capture/vision_barcode_reader.h"
#include "platform/barcode/ievision_plugin.h"
#include "tests/capture/ipd_pages.h"
#include "tests/support/dialog_recorder.h"

#include <gtest/gtest.h>

namespace {

class VisionBarcodeReader : public testing::Test {
protected:
    void SetUp() override { IeVisionPlugin::instance().load(FindIeVisionPlugin()); }
    void TearDown() override { IeVisionPlugin::instance().load(FindIeVisionPlugin()); }
};

} // namespace

TEST_F(VisionBarcodeReader, AppendsTheCodesOfTheWholePage) {
    const struct {
        const char* name;
        QStringList codes;
    } cases[] = {
        {"blank page", {}},
        {"one code", {"67000000101"}},
        {"two codes in reading order", {"670000001", "670000002129"}},
    };
    for (const auto& c : cases) {
        QStringList read{"kept"};
        EXPECT_TRUE(ReadVisionBarcodes(read, Code128Page(QSize(1000, 900), c.codes))) << c.name;
        EXPECT_EQ(read, QStringList{"kept"} + c.codes) << c.name;
    }
    // A successful read shows no dialog.
    EXPECT_EQ(Dialogs().texts(), QStringList());
}

TEST_F(VisionBarcodeReader, AMissingPluginIsShownAndTheListKept) {
    IeVisionPlugin::instance().load(QString());
    // Lets the recorder answer the message box, so the test does not wait on it.
    Dialogs().acceptMessages();
    QStringList read{"kept"};
    EXPECT_FALSE(ReadVisionBarcodes(read, Code128Page(QSize(1000, 900), {"67000000101"})));
    EXPECT_EQ(read, QStringList{"kept"});
    EXPECT_EQ(Dialogs().texts(), QStringList{"An error .. the IEVision plug-in."});
}
