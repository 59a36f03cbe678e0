/*
 * Compares the archive's and the replica's copies of one table in up to three steps. Row counts
 * come first; only when they match are the column shapes from information_schema compared; only
 * when those match does CHECKSUM TABLE run on both sides. A count mismatch or a checksum mismatch
 * returns a Thai message naming the table. Equal checksums, or equal counts with differing column
 * shapes, return an empty string.
 */
#include "admin/replica_table_compare.h"

#include "admin/master_replica_check.h"
#include "core/data_routines.h"

#include <QStringList>

namespace {

// Name, type, character set and collation of each column, in the table's order.
QStringList ColumnShapes(Connection& c, const QString& table) {
    // The schema is each connection's own Database, so the master and the slave each describe
    // their own copy of the table.
    const DataPacket packet =
        GetDataSetOn(c,
                     QStringLiteral("select column_name, column_type, character_set_name, collation_name "
                                    "from information_schema.columns where table_schema = :table_schema and "
                                    "table_name = :table_name order by ordinal_position"),
                     {c.Database, table});
    QStringList shapes;
    for (const Row& row : packet.rows) {
        QStringList cells;
        for (const DbValue& value : row)
            cells.append(value.isNull() ? QStringLiteral("NULL") : value.toString());
        // Example: an integer column joins to a line such as id|int(11)|NULL|NULL.
        shapes.append(cells.join('|'));
    }
    return shapes;
}

QString Checksum(Connection& c, const QString& table) {
    const DataPacket packet = c.OpenBytes("CHECKSUM TABLE " + c.QuoteIdentifier(table));
    // CHECKSUM TABLE returns the table name and then the checksum, so column 1 is the checksum; no
    // row gives an empty string.
    return packet.rows.empty() ? QString() : packet.rows.front().at(1).toString();
}

} // namespace

QString ReplicaTableDifference(Connection& master, Connection& slave, const QString& table) {
    const qint64 masterRows = CountRows(master, table);
    const qint64 slaveRows = CountRows(slave, table);
    if (masterRows != slaveRows)
        return QStringLiteral("%1 (master %2 แถว, slave %3 แถว)").arg(table).arg(masterRows).arg(slaveRows);
    // The && means differing column shapes skip both checksums and fall through to the empty
    // result.
    if (ColumnShapes(master, table) == ColumnShapes(slave, table) &&
        Checksum(master, table) != Checksum(slave, table))
        return QStringLiteral("%1 (CHECKSUM ไม่ตรงกัน)").arg(table);
    return {};
}
