/*
 * Builds the server lock names for an inpatient entry's patient, visit and document rows. It takes
 * the locks in that order on one session and keeps them until the object is destroyed.
 */
#include "capture/ipd_row_locks.h"

#include "platform/db/connection.h"

QString IpdPatientLockName(const QString& database, const IpdRowKey& key) {
    return ServerLockName(QStringLiteral("zev_patient"), {database, key.hn});
}

QString IpdVisitLockName(const QString& database, const IpdRowKey& key) {
    return ServerLockName(QStringLiteral("zev_visit_ipd"),
                          {database, key.hn, key.an, key.category, key.dchdate});
}

QString IpdDocumentLockName(const QString& database, const IpdRowKey& key) {
    return ServerLockName(QStringLiteral("zev_ipd"), {database, key.table, key.an, key.category});
}

IpdRowLocks::IpdRowLocks(Connection& session, const IpdRowKey& key, int waitSeconds) {
    const QString db = session.Database;
    const QString admission = QStringLiteral(" AN %1 ประเภท %2").arg(key.an, key.category);
    // Each lock is paired with a text naming the rows it guards; that text is used only in the
    // busy message.
    const std::pair<QString, QString> locks[] = {
        {IpdPatientLockName(db, key), QStringLiteral("zev_patient HN ") + key.hn},
        {IpdVisitLockName(db, key), QStringLiteral("zev_visit_ipd HN ") + key.hn + admission},
        {IpdDocumentLockName(db, key), key.table + admission},
    };
    // The locks are taken one at a time in a fixed order. As a result, two sessions using this
    // class never each hold a lock the other is waiting for.
    for (const auto& [name, rows] : locks) {
        auto lock = std::make_unique<ServerLock>(session, name, waitSeconds);
        if (!lock->held()) {
            // Clearing the vector destroys the locks already held, so an entry that was not given
            // all its locks keeps none.
            m_locks.clear();
            m_busy = QStringLiteral("%1 อยู่\n%2").arg(rows, lock->statementText());
            return;
        }
        m_locks.push_back(std::move(lock));
    }
}

QString IpdRowLocks::busyText(const QString& file) const {
    if (m_busy.isEmpty())
        return {};
    return QStringLiteral("ไฟล์ %1 ยังรอนำเข้า : เครื่องอื่นกำลังบันทึก %2 ไม่ได้รับภายในเวลา").arg(file, m_busy);
}
