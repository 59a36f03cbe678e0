#pragma once
// The server locks of one inpatient entry's rows, so that workstations filing the same admission at
// once find each other's rows: its patient (the HN), its visit (HN, AN, category and discharge date)
// and its document row (the monthly table, AN and category). The archive database's name is part of
// every key, since the locks are the server's.
#include "platform/db/server_lock.h"

#include <QString>

#include <memory>
#include <vector>

class Connection;

// The seconds an entry waits for each of its locks.
inline constexpr int IpdRowLockSeconds = 20;

struct IpdRowKey {
    QString hn;
    QString an;
    QString category;
    QString dchdate; // "yyyy-mm-dd"
    QString table;   // the monthly table of the document row
};

QString IpdPatientLockName(const QString& database, const IpdRowKey& key);
QString IpdVisitLockName(const QString& database, const IpdRowKey& key);
QString IpdDocumentLockName(const QString& database, const IpdRowKey& key);

// The three locks, taken on the session in the order patient, visit, document and held while the object
// lives. When a wait runs out, the locks taken before it are released again and busyText() names it.
class IpdRowLocks {
public:
    IpdRowLocks(Connection& session, const IpdRowKey& key, int waitSeconds);

    // Why the entry stays waiting when a lock was not obtained in time: the file, what the lock guards
    // and the lock. Empty when every lock is held.
    QString busyText(const QString& file) const;

private:
    std::vector<std::unique_ptr<ServerLock>> m_locks; // held; none when one was not obtained
    QString m_busy;                                   // the rows and the statement of that one
};
