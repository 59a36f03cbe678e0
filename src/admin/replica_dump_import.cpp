/*
 * Imports tables one at a time. ImportOneTable writes a table from the archive into the work file
 * with DumpTable, then reopens the file and replays it on the replica with ReplayDump. A work file
 * that cannot be opened, or the replica's first refusal, is thrown as DbError. That ends the loop
 * in ImportTablesByDump and leaves the earlier tables copied.
 */
#include "admin/replica_dump_import.h"

#include "platform/db/db_error.h"
#include "platform/db/dump_replay.h"
#include "platform/db/table_dumper.h"
#include "platform/os/private_files.h"

#include <QCoreApplication>
#include <QFile>

namespace {

// Written from empty and private to the user, or read.
void OpenWorkFile(QFile& file, bool writing) {
    if (!(writing ? OpenPrivateFile(file) : file.open(QIODevice::ReadOnly)))
        throw DbError(QStringLiteral("เปิดแฟ้มงานไม่ได้ ") + file.fileName() + ": " + file.errorString());
}

void ImportOneTable(Connection& archive, Connection& replica, const QString& table, const MemoWriter& memo) {
    const QString bracket = QStringLiteral(" [ ") + ReplicaWorkFile() + QStringLiteral(" ]");
    {
        QFile out(ReplicaWorkFile());
        OpenWorkFile(out, true);
        DumpTable(archive, table, out, DumpStatementSet::Default);
    }
    // Runs pending events so that the screen can repaint and show its memo between dump and
    // replay.
    QCoreApplication::processEvents();
    memo(QStringLiteral("import : < ") + table + bracket);
    QFile in(ReplicaWorkFile());
    OpenWorkFile(in, false);
    QString refusal;
    ReplayDump(replica, in, ReplayErrors::StopAtFirst, [&](const QString& text) { refusal = text; });
    if (!refusal.isEmpty())
        throw DbError(refusal);
}

} // namespace

void ImportTablesByDump(Connection& archive, Connection& replica, const QStringList& tables,
                        const MemoWriter& memo, const std::function<void()>& beforeTable) {
    for (const QString& table : tables) {
        memo(QStringLiteral("dump : > ") + table + QStringLiteral(" [ ") + ReplicaWorkFile() +
             QStringLiteral(" ]"));
        if (beforeTable)
            beforeTable();
        ImportOneTable(archive, replica, table, memo);
    }
}
