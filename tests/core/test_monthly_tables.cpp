/*
 * Checks the monthly table helpers for both table kinds in kKinds: which year and month strings
 * give a table name, which backup folder a month maps to, and, against a database, creating a
 * month's table, finding it by its exact name, and storing and reading a PDF by the kind's key
 * column. The first two tests need no database. The last one runs on the CoreDbTest fixture
 * through its archive connection.
 */
#include "core/monthly_tables.h"
#include "core/schema_check_connection.h"
#include "tests/core/core_fixture.h"

#include <gtest/gtest.h>

namespace {

// Pairs a table set with the table name prefix and backup subfolder its helpers are expected to
// produce.
struct Kind {
    const MonthlyTables& tables;
    const char* prefix;
    const char* subfolder;
};

const Kind kKinds[] = {{IpdMonthlyTables, "zev_ipd_", "ipd"}, {OtherMonthlyTables, "zev_other_", "other"}};

struct TableCase {
    const char* year;
    const char* month;
    const char* suffix; // after the prefix; nullptr: refused
};

TEST(MonthlyTables, NameOnlyFromFourDigitYearAndMonth) {
    // Only a four-digit ASCII year with a month from 01 to 12 is accepted. Each refused case
    // differs from a good one by something like a trailing newline, a backtick, a third month
    // digit, a fifth year digit or full-width digits.
    const TableCase cases[] = {
        {"2024", "03", "2024_03"}, {"2024", "12", "2024_12"},  {"2024", "01", "2024_01"},
        {"", "", nullptr},         {"2024", "", nullptr},      {"2024", "3", nullptr},
        {"2024", "13", nullptr},   {"2024", "00", nullptr},    {"0", "00", nullptr},
        {"2024`", "03", nullptr},  {"2024", "03` x", nullptr}, {"20245", "03", nullptr},
        {"2024", "01\n", nullptr}, {"2024\n", "01", nullptr},  {"２０２４", "01", nullptr},
        {"2024", "011", nullptr},
    };
    for (const Kind& kind : kKinds)
        for (const TableCase& c : cases) {
            SCOPED_TRACE(std::string(kind.prefix) + c.year + "/" + c.month);
            const std::optional<QString> name =
                MonthlyTableName(kind.tables, QString::fromUtf8(c.year), QString::fromUtf8(c.month));
            // A refused name becomes a null QString, so a refused case that still yields text
            // fails the comparison.
            EXPECT_EQ(name.value_or(QString()),
                      c.suffix ? QString::fromLatin1(kind.prefix) + QLatin1String(c.suffix) : QString());
        }
}

TEST(MonthlyTables, BackupFolderOfTheMonth) {
    for (const Kind& kind : kKinds)
        for (const char* root : {"/data/backup", "/data/backup/"}) {
            SCOPED_TRACE(root);
            EXPECT_EQ(MonthlyBackupFolder(kind.tables, QString::fromLatin1(root), QStringLiteral("2024"),
                                          QStringLiteral("03")),
                      QStringLiteral("/data/backup/%1/2024_03/").arg(QLatin1String(kind.subfolder)));
        }
}

using MonthlyTablesDb = CoreDbTest;

TEST_F(MonthlyTablesDb, CreatesFindsAndStoresThePdfByTheKeyColumn) {
    ConnectionSchemaDatabase script(*archive);
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.prefix);
        const QString table = *MonthlyTableName(kind.tables, QStringLiteral("2024"), QStringLiteral("03"));
        // A name that the LIKE pattern of the name would match.
        archive->Execute(
            QStringLiteral("create table `%1x2024_03` (a int)").arg(QLatin1String(kind.prefix).chopped(1)));
        EXPECT_FALSE(MonthlyTableExists(table));
        CreateMonthlyTable(script, kind.tables, *archive, table);
        EXPECT_TRUE(MonthlyTableExists(table));

        const QString key = QString::fromLatin1(kind.tables.keyColumn);
        archive->Execute(QStringLiteral("insert into `%1` (%2) values (7), (8)").arg(table, key));
        // Fourteen written bytes plus the literal's terminating NUL make 15. The NUL, 0xff,
        // backslash and quotes check that the bytes come back unchanged.
        const QByteArray pdf("%PDF-1.4\0\x01\xff\\'\"", 15);
        StoreMonthlyPdf(*archive, kind.tables, table, DbValue(7), pdf);
        EXPECT_EQ(ReadMonthlyPdf(*archive, kind.tables, table, DbValue(7)), pdf);
        // Row 8 still has a null pdf, so storing under key 7 touched only that row.
        EXPECT_EQ(archive->Open(QStringLiteral("select count(*) from `%1` where pdf is null").arg(table))
                      .rows[0][0]
                      .toInt(),
                  1);
        // No row has key 9, so the read gives an empty array.
        EXPECT_TRUE(ReadMonthlyPdf(*archive, kind.tables, table, DbValue(9)).isEmpty());
    }
}

} // namespace
