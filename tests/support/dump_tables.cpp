/*
 * Builds the dump test tables by sending raw byte statements on a Connection, then fingerprints
 * tables by row count and CHECKSUM TABLE. CreateDumpTables returns the names of the tables a dump
 * should carry, which callers pass to TableFingerprints before and after a dump to compare.
 */
#include "tests/support/dump_tables.h"

#include "platform/db/connection.h"

namespace {

// Each value goes in as a hex literal, so quotes, backslashes, NUL bytes and high bytes reach the
// server without any escaping.
QByteArray hex(const QByteArray& bytes) { return "X'" + bytes.toHex() + "'"; }

QByteArray byteRange(int from, int to) {
    QByteArray bytes;
    for (int b = from; b <= to; ++b)
        bytes += char(b);
    return bytes;
}

const QByteArray ThaiSample = QByteArray("\xca\xc7\xd1\xca\xb4\xd5 ") + byteRange(0x80, 0x9f) + '\xa0' +
                              byteRange(0xdb, 0xde) + byteRange(0xfc, 0xff);

void fillTextTable(Connection& c, const QByteArray& name, const QByteArray& engine) {
    c.ExecuteBytes("CREATE TABLE " + name +
                   " (id INT PRIMARY KEY, t VARCHAR(255), m TEXT, b LONGBLOB) ENGINE=" + engine);
    // Five hand-made rows cover empty, NULL and large values; row 5 holds a 1 MB blob of 0xA5
    // bytes.
    const QList<QByteArray> rows = {
        "1," + hex(ThaiSample) + "," + hex("it's \"quoted\" \\ back\\slash") + "," +
            hex(QByteArray("a\0b\0", 4)),
        "2," + hex("ends in;") + "," + hex("line\nbreak\r\nand\rcr") + ",X''",
        "3,NULL,''," + hex(ThaiSample) + "",
        "4," + hex(QByteArray("\x1a\x00 ctrl", 7)) + ",NULL,NULL",
        "5,'big',NULL," + hex(QByteArray(1024 * 1024, '\xa5')),
    };
    for (const QByteArray& row : rows)
        c.ExecuteBytes("INSERT INTO " + name + " VALUES (" + row + ")");
    // Rows 6 to 259 add 254 copies of the sample text, giving 259 rows per table.
    for (int i = 6; i < 260; ++i)
        c.ExecuteBytes("INSERT INTO " + name + " VALUES (" + QByteArray::number(i) + "," + hex(ThaiSample) +
                       ",NULL,NULL)");
}

} // namespace

QStringList CreateDumpTables(Connection& c) {
    fillTextTable(c, "texts_myisam", "MyISAM");
    fillTextTable(c, "texts_innodb", "InnoDB");
    // The doubled back quote inside the quoted name makes the table name odd `name, the spelling
    // returned below.
    c.ExecuteBytes("CREATE TABLE `odd ``name` (id INT PRIMARY KEY, v VARCHAR(10)) ENGINE=InnoDB");
    c.ExecuteBytes("INSERT INTO `odd ``name` VALUES (1,'a'),(2," + hex("\xbe;") + ")");
    c.ExecuteBytes("CREATE TABLE parted (id INT PRIMARY KEY, v VARCHAR(20)) ENGINE=InnoDB "
                   "COMMENT='two;\\nparts' PARTITION BY RANGE (id) "
                   "(PARTITION p0 VALUES LESS THAN (10), PARTITION p1 VALUES LESS THAN MAXVALUE)");
    c.ExecuteBytes("INSERT INTO parted VALUES (1,'low'),(20," + hex(ThaiSample.left(20)) + ")");
    c.ExecuteBytes("CREATE VIEW texts_view AS SELECT id, t FROM texts_innodb");
    // The view is created but not listed, so fingerprints cover only the four real tables.
    return {"texts_myisam", "texts_innodb", "odd `name", "parted"};
}

QStringList TableFingerprints(Connection& c, const QStringList& tables) {
    QStringList lines;
    for (const QString& table : tables) {
        const QByteArray name = c.QuoteIdentifier(table);
        const DataPacket count = c.OpenBytes("SELECT COUNT(*) FROM " + name);
        const DataPacket sum = c.OpenBytes("CHECKSUM TABLE " + name);
        // CHECKSUM TABLE returns the table name and the checksum, hence column 1; COUNT(*) has a
        // single column.
        lines.append(table + "|" + count.rows[0][0].toString() + "|" + sum.rows[0][1].toString());
    }
    return lines;
}
