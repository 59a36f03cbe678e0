#pragma once
// Copying one archive table to the replica: the table made there from the archive's dump when the
// replica lacks it, and the archive's rows appended by field name, text as the bytes the archive
// sent. Rows the replica already holds are skipped: by its primary and unique keys, or, on a table
// without one, while it holds as many equal rows as the archive.
#include "platform/db/connection.h"

#include <QString>
#include <QStringList>

#include <functional>

// The per-table dump file in the program's data folder: HospitalCode + "_" + table + ".sql".
QString TableDumpFile(const QString& table);

// Dumps the archive's table with the dumper's default statement set into the dump file (a dump
// error is left: the file holds what was written) and runs it on the replica up to its first
// refusal. Returns the replica's text of that refusal, empty when the script ran.
QString CreateTableOnReplica(Connection& master, Connection& slave, const QString& table);

struct AppendOutcome {
    qint64 appended = 0;
    qint64 skipped = 0;   // duplicate keys, or equal rows already there
    QStringList refusals; // the replica's text of every other refused row
};

struct AppendRun {
    Connection& master;
    Connection& slave;
    QString table;
    // The count of the last check: up to 10 rows are read in one query, more one row a query.
    qint64 masterCount = 0;
    // After each row, numbered from 1.
    std::function<void(qint64 row)> afterRow = {};
    // Before each query of one row.
    std::function<void()> beforeQuery = {};
};
AppendOutcome AppendMasterRows(const AppendRun& run);
