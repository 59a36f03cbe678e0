/*
 * Builds lock names and takes and frees a server lock through Query statements on the given
 * session. The constructor sends GET_LOCK and records whether it was obtained. The destructor
 * sends RELEASE_LOCK only for a held lock.
 */
#include "platform/db/server_lock.h"

#include "platform/db/query.h"

#include <QCryptographicHash>

QString ServerLockName(const QString& prefix, const QStringList& key) {
    const QString text = key.join(QLatin1Char('|'));
    const QString name = prefix + QLatin1Char(':') + text;
    // Example: prefix "stock" and key {"A1", "7"} give "stock:A1|7", kept while within 64
    // characters. A longer name becomes the prefix, ":" and the 40 hex digits of the digest.
    if (name.size() <= ServerLockNameLimit)
        return name;
    return prefix + QLatin1Char(':') +
           QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex());
}

ServerLock::ServerLock(Connection& session, const QString& name, int waitSeconds)
    : m_session(session), m_name(name), m_waitSeconds(waitSeconds) {
    Query q(&m_session);
    q.SetSql(QStringLiteral("select get_lock(:name, :seconds)"));
    q.SetParamValues({m_name, m_waitSeconds});
    q.Open();
    const DbValue got = q.Eof() ? DbValue() : q.Field(0);
    // GET_LOCK gives 1 when obtained and 0 on timeout. No row, or a NULL value, also counts as not
    // held.
    m_held = !got.isEmpty() && got.toInt() == 1;
}

ServerLock::~ServerLock() {
    if (!m_held)
        return;
    try {
        Query q(&m_session);
        q.SetSql(QStringLiteral("select release_lock(:name)"));
        q.SetParamValues({m_name});
        q.Open();
    } catch (...) {
        // A lost session has released its locks with it.
    }
}

QString ServerLock::statementText() const {
    return QStringLiteral("GET_LOCK('%1', %2)").arg(m_name).arg(m_waitSeconds);
}
