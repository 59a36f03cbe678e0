#pragma once
// One table of a connection written as an SQL dump: bytes in the session's character set with every
// value as the server sent it, never decoded. Each statement is one line ending in ";", comments are
// "--" lines, so the lines of a statement can be joined without separators.
#include "platform/db/connection.h"

#include <QIODevice>
#include <QString>
#include <QStringList>

#include <functional>

enum class DumpStatementSet {
    // SET NAMES, the SQL mode NO_AUTO_VALUE_ON_ZERO (so that a 0 stays 0 in an AUTO_INCREMENT column)
    // until the end, DROP and CREATE, the table locked and its keys disabled, one INSERT per row
    // committed after every 100th and the last row; no header comment.
    Backup,
    // The same with a header comment and inserts of many rows, each up to 1 MB, each committed.
    Default,
};

struct TableDumpProgress {
    QString table;
    int number = 0; // of the table in the run, from 1
    int count = 0;  // tables in the run
    int percent = 0;
};
using TableDumpProgressHandler = std::function<void(const TableDumpProgress&)>;

struct TableDumpResult {
    qint64 rows = 0;
    // Bytes of the longest INSERT statement, its ";" included.
    qint64 longestInsert = 0;
};

// Writes the table of the connection's database to the device. Throws DbError with the server's
// text, or when the device refuses the bytes.
TableDumpResult DumpTable(Connection& connection, const QString& table, QIODevice& out, DumpStatementSet set,
                          const TableDumpProgressHandler& progress = {}, int number = 1, int count = 1);

// The base tables of the connection's database in the server's order; views are left out.
QStringList BaseTables(Connection& connection);

// The server's max_allowed_packet of the session, in bytes.
qint64 MaxAllowedPacket(Connection& connection);
