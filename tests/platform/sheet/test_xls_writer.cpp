/*
 * Writes workbooks with WriteXlsFile and BuildXlsWorkbook, and a bare container with
 * BuildCompoundFile, then reads them back through ReadXlsWithXlrd and ReadCompoundStreamWithXlrd
 * from the test support. Both readers return JSON: sheet names and rows of cells, where "t" holds
 * a cell's type and "v" its value. The round trip covers text, numbers, dates, empty cells, long
 * strings and several thousand distinct strings. Input the format cannot hold must throw
 * std::runtime_error. A stream whose FAT needs more sectors than the header lists must read back
 * with the same size and hash.
 */
#include "platform/sheet/compound_file.h"
#include "platform/sheet/xls_writer.h"
#include "tests/support/test_env.h"
#include "tests/support/xls_reader.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

struct Expected {
    const char* type;
    QJsonValue value;
};

// Checks the cell's type always, and its value only when one is given; an Undefined value means
// the type alone is checked, as for empty cells.
void expectCell(const QJsonArray& rows, int r, int c, const Expected& e) {
    const QJsonObject cell = rows.at(r).toArray().at(c).toObject();
    EXPECT_EQ(cell.value("t").toString(), QLatin1String(e.type)) << r << "," << c;
    if (!e.value.isUndefined()) {
        EXPECT_EQ(cell.value("v"), e.value) << r << "," << c;
    }
}

} // namespace

TEST(XlsWriter, CellsReadBackThroughAnIndependentReader) {
    // 5000 copies of U+0E01 plus one more letter: a 5001-character string, used both as a first
    // cell and as a last cell.
    const QString longThai = QString(5000, QChar(0x0E01)) + QStringLiteral("ข");
    std::vector<SheetRow> rows = {
        {QStringLiteral("ชื่อ"), QStringLiteral("amount"), QStringLiteral("date"), QStringLiteral("moment")},
        {QStringLiteral("สมชาย ใจดี"), 1234.5, QDate(2024, 2, 29),
         QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58))},
        {QStringLiteral("O'Neil \"x\" \\"), -7.0, SheetCell(), QString()},
        {longThai, 0.125, QDate(1999, 1, 1), longThai},
    };
    for (int i = 0; i < 3000; ++i) // enough distinct strings for the string table to continue
        rows.push_back({QStringLiteral("แถว %1 ข้อความ").arg(i), double(i)});
    const QString file = TestHome() + "/export.xls";
    WriteXlsFile(file, QStringLiteral("Sheet1"), rows);

    const QJsonObject book = ReadXlsWithXlrd(file);
    EXPECT_EQ(book.value("sheets").toArray(), QJsonArray{"Sheet1"});
    const QJsonArray read = book.value("rows").toArray();
    // 4 written rows plus 3000 generated ones, so 3004 rows read back; row 3003 holds i = 2999.
    ASSERT_EQ(read.size(), qsizetype(rows.size()));
    // Datetimes come back as ISO text, the default SheetCell as empty, and an empty QString as
    // text ''.
    const struct {
        int r, c;
        Expected e;
    } cases[] = {
        {0, 0, {"text", "ชื่อ"}},
        {1, 0, {"text", "สมชาย ใจดี"}},
        {1, 1, {"number", 1234.5}},
        {1, 2, {"date", "2024-02-29T00:00:00"}},
        {1, 3, {"date", "2023-12-31T23:59:58"}},
        {2, 0, {"text", "O'Neil \"x\" \\"}},
        {2, 1, {"number", -7.0}},
        {2, 2, {"empty", QJsonValue(QJsonValue::Undefined)}},
        {2, 3, {"text", ""}},
        {3, 0, {"text", longThai}},
        {3, 3, {"text", longThai}},
        {3, 2, {"date", "1999-01-01T00:00:00"}},
        {4, 0, {"text", "แถว 0 ข้อความ"}},
        {3003, 0, {"text", "แถว 2999 ข้อความ"}},
        {3003, 1, {"number", 2999.0}},
    };
    for (const auto& c : cases)
        expectCell(read, c.r, c.c, c.e);
}

// Each case is beyond what the format holds: 65537 rows against 65536, 257 columns against 256, a
// 32768-character cell against 32767, a sheet name containing '/', and a 32-character name against
// 31.
TEST(XlsWriter, RefusesWhatTheFormatCannotHold) {
    const std::vector<std::pair<QString, std::vector<SheetRow>>> cases = {
        {QStringLiteral("Sheet1"), std::vector<SheetRow>(65537)},
        {QStringLiteral("Sheet1"), {SheetRow(257)}},
        {QStringLiteral("Sheet1"), {{QString(32768, QChar(u'a'))}}},
        {QStringLiteral("a/b"), {}},
        {QString(32, QChar(u's')), {}},
    };
    for (const auto& [name, rows] : cases)
        EXPECT_THROW(BuildXlsWorkbook(name, rows), std::runtime_error) << name.toStdString();
}

TEST(CompoundFile, LargeStreamNeedsExtraFatIndexSectors) {
    // Over 109 FAT sectors (about 7 MB) the sector table is listed through DIFAT sectors.
    QByteArray stream(9 * 1024 * 1024 + 123, Qt::Uninitialized);
    for (qsizetype i = 0; i < stream.size(); ++i)
        stream[i] = char((i * 7919) >> 3);
    for (const QByteArray& data : {stream, QByteArray("small")}) {
        const QString file = TestHome() + "/container.bin";
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(BuildCompoundFile(QStringLiteral("Workbook"), data));
        out.close();
        QByteArray padded = data;
        // Data under 4096 bytes is expected back zero-padded to 4096, so the 5-byte "small" reads
        // back as 4096 bytes.
        if (padded.size() < 4096)
            padded.append(4096 - padded.size(), '\0');
        const QJsonObject info = ReadCompoundStreamWithXlrd(file, QStringLiteral("Workbook"));
        // The size and SHA-256 of the stream, as the reader extracts it, must match the padded
        // data.
        EXPECT_EQ(info.value("size").toInteger(), padded.size());
        EXPECT_EQ(info.value("sha256").toString(),
                  QString::fromLatin1(QCryptographicHash::hash(padded, QCryptographicHash::Sha256).toHex()));
    }
}
