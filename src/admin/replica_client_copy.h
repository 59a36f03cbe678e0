#pragma once
// Copies archive tables to a replica through the database's own client programs: mariadb-dump into
// the work file "tmp_import.sql" of the temporary folder, then mariadb reading it on the replica in its
// sandbox mode, so that the file runs no command of the client's own.
// Argument vectors only (no shell); each login in a private option file, never on a command line.
#include "admin/replica_list.h"

#include <QString>
#include <QStringList>

#include <functional>

class Connection;

inline const QString DumpProgram = QStringLiteral("mariadb-dump");
inline const QString LoadProgram = QStringLiteral("mariadb");
// The replica's port; a host beginning with "/" is its socket.
inline constexpr int ReplicaPort = 3306;

// The work file of both initial imports.
QString ReplicaWorkFile();

// One line for the screen's memo.
using MemoWriter = std::function<void(const QString& line)>;

struct ClientCopyRun {
    const Connection& archive; // host, port, user, password and database of the archive
    ReplicaRow replica;
    MemoWriter memo;
    std::function<void()> beforeTable = {}; // once per table, before its dump
};

// The tables whose dump or load failed (a table whose dump failed is not loaded, so the replica's
// copy stays as it was); empty when every table was copied.
QStringList ImportTablesByClient(const ClientCopyRun& run, const QStringList& tables);
// The one-table resync: the dump's standard output into the work file, then the load.
bool ResyncTableByClient(const ClientCopyRun& run, const QString& table);

// The closing message of an import that failed for these tables.
QString FailedTablesText(const QStringList& tables);
