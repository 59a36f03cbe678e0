#include "capture/ipd_entry_name.h"
#include "capture/ipd_monthly_table.h"

#include <gtest/gtest.h>

namespace {

struct EntryCase {
    const char* fileName;
    const char* entry;
    const char* an;
    const char* category;
};

TEST(IpdEntryName, SplitsTheFileNameIntoAdmissionAndCategory) {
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
    EXPECT_TRUE(IsNoBarcodeEntry(QStringLiteral("nobarcode")));
    EXPECT_FALSE(IsNoBarcodeEntry(QStringLiteral("nobarcode_05032024_143007")));
}

struct TableCase {
    const char* year;
    const char* month;
    const char* table; // empty: refused
};

TEST(IpdMonthlyTable, NameOnlyFromFourDigitYearAndMonth) {
    const TableCase cases[] = {
        {"2024", "03", "zev_ipd_2024_03"},
        {"2024", "12", "zev_ipd_2024_12"},
        {"", "", ""},
        {"2024", "", ""},
        {"2024", "3", ""},
        {"2024", "13", ""},
        {"2024", "00", ""},
        {"0", "00", ""},
        {"2024`", "03", ""},
        {"2024", "03` x", ""},
        {"20245", "03", ""},
    };
    for (const TableCase& c : cases) {
        SCOPED_TRACE(std::string(c.year) + "/" + c.month);
        const std::optional<QString> name =
            IpdMonthlyTableName(QString::fromUtf8(c.year), QString::fromUtf8(c.month));
        EXPECT_EQ(name.value_or(QString()), QString::fromUtf8(c.table));
    }
}

TEST(IpdMonthlyTable, BackupFolderOfTheMonth) {
    EXPECT_EQ(IpdBackupFolder(QStringLiteral("/data/backup"), QStringLiteral("2024"), QStringLiteral("03")),
              QStringLiteral("/data/backup/ipd/2024_03/"));
    EXPECT_EQ(IpdBackupFolder(QStringLiteral("/data/backup/"), QStringLiteral("2024"), QStringLiteral("03")),
              QStringLiteral("/data/backup/ipd/2024_03/"));
}

} // namespace
