/*
 * Checks how a waiting file's name is split into its entry name, its AN and its category. It also
 * checks which entries count as having no barcode.
 */
#include "capture/ipd_entry_name.h"

#include <gtest/gtest.h>

namespace {

struct EntryCase {
    const char* fileName;
    const char* entry;
    const char* an;
    const char* category;
};

TEST(IpdEntryName, SplitsTheFileNameIntoAdmissionAndCategory) {
    // The .tif extension is dropped case-insensitively, and "a.tif.TIF" loses both. No "x" means
    // category 00. A bare trailing "x" gives an empty category, and "x123" keeps only "12". A
    // timestamped nobarcode name takes its category from the two digits after the underscore.
    const EntryCase cases[] = {
        {"660000001.tif", "660000001", "660000001", "00"},
        {"660000001x05.tif", "660000001x05", "660000001", "05"},
        {"660000001x05.TIF", "660000001x05", "660000001", "05"},
        {"6600001.tif", "6600001", "6600001", "00"},
        {"660000001x.tif", "660000001x", "660000001", ""},
        {"660000001x123.tif", "660000001x123", "660000001", "12"},
        {"a.tif.TIF", "a", "a", "00"},
        {"nobarcode.tif", "nobarcode", "nobarcode", "00"},
        {"nobarcode_05032024_143007.tif", "nobarcode_05032024_143007", "nobarcode", "05"},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.fileName);
        const QString entry = IpdEntryFromFileName(QString::fromUtf8(c.fileName));
        EXPECT_EQ(entry, QString::fromUtf8(c.entry));
        EXPECT_EQ(IpdEntryAn(entry), QString::fromUtf8(c.an));
        EXPECT_EQ(IpdEntryCategory(entry), QString::fromUtf8(c.category));
    }
    // Only the bare "nobarcode" entry counts; its timestamped form does not.
    EXPECT_TRUE(IsNoBarcodeEntry(QStringLiteral("nobarcode")));
    EXPECT_FALSE(IsNoBarcodeEntry(QStringLiteral("nobarcode_05032024_143007")));
}

} // namespace
