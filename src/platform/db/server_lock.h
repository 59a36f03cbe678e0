#pragma once
// Named server locks (GET_LOCK): one name held by one session of the server at a time. Several
// workstations that check for a row and then insert it hold the row key's lock over both steps.
#include <QString>
#include <QStringList>

class Connection;

// The server's longest lock name, in characters.
inline constexpr int ServerLockNameLimit = 64;

// prefix + ":" + the key's parts joined by "|" when that fits the server's limit; else prefix + ":" +
// the SHA-1 digest of that text in hexadecimal. Equal keys always give equal names.
QString ServerLockName(const QString& prefix, const QStringList& key);

// Waits up to waitSeconds for the lock on the session and holds it while the object lives: it is
// released on every path, also when an exception passes. A lock not obtained in time is not held;
// a server error while waiting throws DbError.
class ServerLock {
public:
    ServerLock(Connection& session, const QString& name, int waitSeconds);
    ~ServerLock();
    ServerLock(const ServerLock&) = delete;
    ServerLock& operator=(const ServerLock&) = delete;

    bool held() const { return m_held; }
    const QString& name() const { return m_name; }
    int waitSeconds() const { return m_waitSeconds; }
    // "GET_LOCK('name', seconds)", for the message of a lock not obtained.
    QString statementText() const;

private:
    Connection& m_session;
    QString m_name;
    int m_waitSeconds;
    bool m_held = false;
};
