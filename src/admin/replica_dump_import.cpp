#include "admin/replica_dump_import.h"

#include "platform/db/db_error.h"
#include "platform/db/dump_replay.h"
#include "platform/db/table_dumper.h"

#include <QCoreApplication>
#include <QFile>

namespace {

void OpenWorkFile(QFile& file, QIODevice::OpenMode mode) {
    if (!file.open(mode))
        throw DbError(QStringLiteral("เปิดแฟ้มงานไม่ได้ ") + file.fileName() + ": " + file.errorString());
}

void ImportOneTable(Connection& archive, Connection& replica, const QString& table, const MemoWriter& memo) {
    const QString bracket = QStringLiteral(" [ ") + ReplicaWorkFile() + QStringLiteral(" ]");
    {
        QFile out(ReplicaWorkFile());
        OpenWorkFile(out, QIODevice::WriteOnly | QIODevice::Truncate);
        DumpTable(archive, table, out, DumpStatementSet::Default);
    }
    QCoreApplication::processEvents();
    memo(QStringLiteral("import : < ") + table + bracket);
    QFile in(ReplicaWorkFile());
    OpenWorkFile(in, QIODevice::ReadOnly);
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
