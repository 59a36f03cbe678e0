#pragma once
// The master/replica check: the archive's table list, the replica's data routines, and the counts
// that fill one row of the list.
#include "core/data_routines.h"
#include "platform/db/client_dataset.h"
#include "platform/db/connection.h"

#include <functional>

// The list statement over information_schema, the schema bound as :table_schema.
QString TableListSql();

// The list statement's rows on the archive, without the copies it keeps aside for itself.
DataPacket ReplicaCheckList(const std::function<DataPacket(const QString&, const ParamValues&)>& load,
                            const QString& database);

// ArchiveGetDataSet on the replica connection, the message loop run once first.
void SlaveSqlToPacket(Connection& slave, const QString& statement, DataPacket& packet,
                      const ParamValues& params = {});
// The first field of the first row; unassigned when there is none.
DbValue SlaveGetSqlValue(Connection& slave, const QString& statement, const ParamValues& params = {});

// Whether the replica's database has a table of exactly this name.
bool SlaveHasTable(Connection& slave, const QString& table);
// "select count(*)as cc from " + the table backquoted, on the session.
qint64 CountRows(Connection& session, const QString& table);

enum class CountMode {
    Check,   // status 1 only when the counts are equal and above 0; a missing table noted
    Recount, // status 1 whenever they are equal; the note left as it is
};
// Counts the table of the list's current row on both sides and writes the row.
void CountListRow(ClientDataSet& list, Connection& master, Connection& slave, CountMode mode);
