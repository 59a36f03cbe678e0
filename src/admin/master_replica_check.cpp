/*
 * Compares the row counts of each archive table with those of the replica. ReplicaCheckList loads
 * the archive's table list from information_schema and removes the copies set aside. For the
 * current list row, CountListRow counts the table on the master and the replica and writes the
 * counts, the status and, in Check mode, the note. Each replica query goes through
 * SlaveSqlToPacket, which runs the message loop once first.
 */
#include "admin/master_replica_check.h"

#include "admin/kept_tables.h"
#include "core/zev_dsdmu.h"

#include <QCoreApplication>

QString TableListSql() {
    // Each table gets zeroed count and status columns and a 150-space note, so the list has fields
    // for CountListRow to write into.
    return QStringLiteral(
        "select tmp.* from  (select 0 as checkin,0 as pg,table_name,  CONVERT(0,int) as "
        "master_count,CONVERT(0,int) as slave_count,CONVERT(0,int) as status,space(150) as note  "
        "from information_schema.tables  where table_schema=:table_schema ) as tmp ");
}

DataPacket ReplicaCheckList(const std::function<DataPacket(const QString&, const ParamValues&)>& load,
                            const QString& database) {
    DataPacket list = load(TableListSql(), {database});
    const int name = IndexOfField(list.fields, QStringLiteral("table_name"));
    // Restore copies and the statement log's aside table are removed, so they are never compared.
    std::erase_if(list.rows, [name](const Row& row) { return IsSetAsideTable(row.at(name).toString()); });
    return list;
}

void SlaveSqlToPacket(Connection& slave, const QString& statement, DataPacket& packet,
                      const ParamValues& params) {
    QCoreApplication::processEvents();
    // Records the time of the request before querying the replica.
    LastDataRequestTick = CurrentTickCount();
    packet = GetDataSetOn(slave, statement, params);
}

DbValue SlaveGetSqlValue(Connection& slave, const QString& statement, const ParamValues& params) {
    DataPacket packet;
    SlaveSqlToPacket(slave, statement, packet, params);
    // An empty result, or a first row with no cells, gives an unassigned DbValue.
    return packet.rows.empty() || packet.rows.front().empty() ? DbValue() : packet.rows.front().front();
}

bool SlaveHasTable(Connection& slave, const QString& table) {
    return SlaveGetSqlValue(
               slave,
               QStringLiteral("select count(*) from information_schema.tables where table_schema = "
                              ":table_schema and table_name = :table_name"),
               {slave.Database, table})
               .toInt() > 0;
}

qint64 CountRows(Connection& session, const QString& table) {
    const DataPacket packet =
        session.OpenBytes("select count(*)as cc from " + session.QuoteIdentifier(table));
    // A count(*) returns exactly one row, so its first cell is read directly.
    return packet.rows.front().front().toInt();
}

void CountListRow(ClientDataSet& list, Connection& master, Connection& slave, CountMode mode) {
    const QString table = list.FieldByName(QStringLiteral("table_name")).AsString();
    const qint64 masterCount = CountRows(master, table);
    const bool present = SlaveHasTable(slave, table);
    // A table missing on the replica counts as 0 and is not queried.
    const qint64 slaveCount = present ? CountRows(slave, table) : 0;
    list.Edit();
    list.FieldByName(QStringLiteral("master_count")).SetValue(masterCount);
    list.FieldByName(QStringLiteral("slave_count")).SetValue(slaveCount);
    if (mode == CountMode::Check)
        list.FieldByName(QStringLiteral("note"))
            .SetValue(present ? QStringLiteral("ok") : QStringLiteral("ไม่มีตารางนี้"));
    // For example, 5 against 5 gives status 1 in both modes, and 5 against 4 gives 0. For 0
    // against 0, Check gives 0 and Recount gives 1.
    const bool equal = masterCount == slaveCount && (mode == CountMode::Recount || masterCount > 0);
    list.FieldByName(QStringLiteral("status")).SetValue(equal ? 1 : 0);
    list.Post();
}
