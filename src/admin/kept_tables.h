#pragma once
// The tables a dump restores, each renamed aside under "_kept<n>_<name>" before the dump drops it and
// put back unless the dump restored it whole. A copy outlives a run that could not finish, so that a
// later run finds it and puts it back.
#include "platform/db/connection.h"
#include "platform/db/dump_replay.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// Which tables a dump's statements restore, and which of them came back whole.
class DumpTableLedger {
public:
    // The tables that a refusal of the statement stops part way: those named by the last DROP TABLE
    // up to it; none for a client command that holds no statement of the server.
    QList<QByteArray> Enter(const DumpStatement& statement);
    const QList<QByteArray>& Current() const { return m_current; }
    // The tables stopped part way: a refused statement, the dump's end inside them, a lost session.
    void Fail(const QList<QByteArray>& tables);
    // No table is known to be whole (the client ended without saying where it stopped).
    void FailAll() { m_allFailed = true; }
    // Dropped by the dump and restored without a failure.
    bool Whole(const QByteArray& table) const;
    bool Failed(const QByteArray& table) const { return m_allFailed || m_failed.contains(table); }

private:
    QList<QByteArray> m_current;
    QSet<QByteArray> m_entered;
    QSet<QByteArray> m_failed;
    bool m_allFailed = false;
};

class KeptTables {
public:
    // Renames aside each existing table of the list; throws DbError, with nothing renamed, when a
    // table's copy would not fit the server's name length.
    KeptTables(Connection& connection, const QList<QByteArray>& tables);
    // Drops the copy of each table restored whole and puts the others back; returns a memo line for
    // each table put back, each failed table that had no copy, and each copy that could not be put
    // back (it stays for a later run).
    QStringList Finish(const QList<QByteArray>& tables, const DumpTableLedger& ledger);

private:
    struct Kept {
        QByteArray name;
        QByteArray aside;
    };
    Connection& m_connection;
    QList<Kept> m_kept;
};

// A copy left aside by a restore that did not finish.
struct KeptCopy {
    QString aside;
    QString table;
};

// Whether the name is that of a copy set aside by a restore.
bool IsKeptCopyName(const QString& table);
// Whether the table is a copy the archive keeps aside for itself, a restore's or the statement log
// rebuild's; such a copy is never sent to a replica.
bool IsSetAsideTable(const QString& table);
// The copies of the connection's database, oldest first for each table.
QList<KeptCopy> KeptCopies(Connection& connection);
// The table replaced by its copy.
void PutBack(Connection& connection, const KeptCopy& copy);
