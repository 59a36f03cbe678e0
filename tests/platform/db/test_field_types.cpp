/*
 * Creates a table with one column of each common server type, reads it back through Open, and
 * checks each column's FieldType and value. It also checks the key, auto-increment, nullability,
 * size and origin metadata on a few fields.
 */
#include "platform/db/query.h"
#include "tests/platform/db/db_fixture.h"

using FieldTypeTest = DbTest;

TEST_F(FieldTypeTest, ColumnsMapToOneFixedSetOfTypes) {
    db->Execute("create table t (id int not null auto_increment primary key, ti tinyint, si smallint, "
                "su smallint unsigned, mi mediumint, iu int unsigned, bi bigint, fl float, db double, "
                "de decimal(10,2), d date, tm time, dt datetime, ts timestamp null, vc varchar(20) not null, "
                "ch char(3), tx text, bl blob, vb varbinary(8), en enum('a','b'), yr year, bt bit(9))");
    // Values sit at type edges. 65535 in an unsigned smallint needs Integer, and 4294967295 in an
    // unsigned int needs LargeInt. '25:30:00' is past one day, and b'100000001' reads as 256 + 1 =
    // 257.
    db->Execute("insert into t values (null, -1, -2, 65535, 3, 4294967295, -5, 1.5, 2.25, 12.34, "
                "'2024-02-29', '25:30:00', '2023-12-31 23:59:58', null, 'ไทย', 'ab', 'long', x'00ff', x'01', "
                "'b', 2024, b'100000001')");
    // The computed column id + 1 has no origin table and comes back as LargeInt 2.
    const DataPacket p = db->Open("select t.*, t.id + 1 as computed from t");
    const struct {
        const char* name;
        FieldType type;
        DbValue value;
    } cases[] = {
        {"id", FieldType::Integer, 1},
        {"ti", FieldType::SmallInt, -1},
        {"si", FieldType::SmallInt, -2},
        {"su", FieldType::Integer, 65535},
        {"mi", FieldType::Integer, 3},
        {"iu", FieldType::LargeInt, qint64(4294967295)},
        {"bi", FieldType::LargeInt, -5},
        {"fl", FieldType::Single, 1.5},
        {"db", FieldType::Float, 2.25},
        {"de", FieldType::BCD, "12.34"},
        {"d", FieldType::Date, QDate(2024, 2, 29)},
        {"tm", FieldType::Time, "25:30:00"},
        {"dt", FieldType::DateTime, QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58))},
        {"ts", FieldType::DateTime, DbValue::Null()},
        {"vc", FieldType::String, "ไทย"},
        {"ch", FieldType::String, "ab"},
        {"tx", FieldType::Memo, "long"},
        {"bl", FieldType::Blob, QByteArray("\0\xff", 2)},
        {"vb", FieldType::Bytes, QByteArray("\x01")},
        {"en", FieldType::String, "b"},
        {"yr", FieldType::SmallInt, 2024},
        {"bt", FieldType::LargeInt, 257},
        {"computed", FieldType::LargeInt, 2},
    };
    // Fields are compared by index, so the cases follow the column order of the select.
    ASSERT_EQ(p.fields.size(), qsizetype(std::size(cases)));
    for (qsizetype i = 0; i < p.fields.size(); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(p.fields[i].name, QLatin1String(c.name));
        EXPECT_EQ(p.fields[i].type, c.type) << c.name;
        EXPECT_EQ(p.rows.at(0).at(size_t(i)), c.value)
            << c.name << ": " << p.rows[0][size_t(i)].toString().toStdString();
    }
    const FieldDef& id = p.fields[0];
    EXPECT_TRUE(id.key && id.autoIncrement && !id.nullable);
    EXPECT_EQ(id.originTable, QStringLiteral("t"));
    EXPECT_EQ(id.originDatabase, database);
    // Field 14 is vc: varchar(20) gives size 20, and not null clears nullable.
    EXPECT_EQ(p.fields[14].size, 20);
    EXPECT_FALSE(p.fields[14].nullable);
    EXPECT_TRUE(p.fields[1].nullable && !p.fields[1].key);
    EXPECT_TRUE(p.fields.last().originTable.isEmpty());
}
