#pragma once
// The tables a dump restores, each renamed aside under "_kept<yyyymmddhhnnss>_<name>" (the time its
// restore began) before the dump drops it and put back unless the dump restored it whole. A copy
// outlives a run that could not finish, so that a later run finds it: a retry keeps that copy as the
// table before the restore and lets the dump drop the incomplete table in place. A table has one
// copy at a time; a table restored whole has none.
#include "platform/db/connection.h"
#include "platform/db/dump_replay.h"
#include "platform/db/server_lock.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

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
    // Sets aside each table of the list under the clock's time: the copy of an earlier unfinished
    // restore where there is one (its further copies, half-restored tables of earlier retries,
    // dropped), else the existing table. Throws DbError, with nothing renamed, when a table's copy
    // would not fit the server's name length.
    KeptTables(Connection& connection, const QList<QByteArray>& tables);
    // Drops the copy of each table restored whole and puts the others back; returns a memo line for
    // each table put back, each failed table that had no copy, and each copy that could not be
    // dropped or put back.
    QStringList Finish(const QList<QByteArray>& tables, const DumpTableLedger& ledger);

private:
    struct Kept {
        QByteArray name;
        QByteArray aside;
    };
    Connection& m_connection;
    QList<Kept> m_kept;
};

// The copy a restore that did not finish left of a table: the table as it was before that restore.
struct KeptCopy {
    QString aside;
    QString table;
    // When that restore began; invalid for a copy whose name does not say.
    QDateTime restoreBegan;
    // Further copies of the table, left by earlier retries; dropped when the copy is put back.
    QStringList others;
};

// Whether the name is that of a copy set aside by a restore ("_kept<n>_<name>").
bool IsKeptCopyName(const QString& table);
// Whether the table is a copy the archive keeps aside for itself, a restore's or the statement log
// rebuild's; such a copy is never sent to a replica.
bool IsSetAsideTable(const QString& table);
// The copy of each table of the connection's database that has one, by table name.
QList<KeptCopy> KeptCopies(Connection& connection);
// The table replaced by its copy.
void PutBack(Connection& connection, const KeptCopy& copy);

// The server lock that a restore of the archive database holds for its whole run, on a session of
// its own so that a lost restore session does not free it. The put-back of copies takes it too, so
// that no screen touches the copies of a running restore.
class RestoreRunLock {
public:
    // Connects as the archive and takes the lock without waiting; throws DbError from the connect.
    RestoreRunLock();
    bool held() const { return m_lock->held(); }
    // That a restore of the archive database is running elsewhere, then `consequence`, then the lock.
    QString busyText(const QString& consequence) const;

private:
    Connection m_session{QStringLiteral("RestoreRunLock")};
    std::optional<ServerLock> m_lock;
};

// The lock's name for the archive database.
QString RestoreLockName(const QString& database);
