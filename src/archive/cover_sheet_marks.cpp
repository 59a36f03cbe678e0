/*
 * Sets or clears the confidential mark of a visit. It finds the lowest-numbered zev_cover_sheet
 * row for the visit's vn, hn and spclty and rewrites it, or inserts a new row numbered by the
 * signer's counter when a set finds no row.
 */
#include "archive/cover_sheet_marks.h"

#include "platform/db/query.h"
#include "platform/db/server_lock.h"

MarkOutcome ChangeCoverSheetMark(Connection& session, const VisitKey& visit, MarkChange change,
                                 const MarkSigner& signer) {
    // The lock is a local object, so it stays held until the function returns; without it, two
    // sets could both find no row and both insert.
    const ServerLock lock(session, QStringLiteral("zev_cover_sheet"), kCoverSheetLockSeconds);
    if (!lock.held())
        return MarkOutcome::NotLocked;
    const QString active = change == MarkChange::Set ? QStringLiteral("Y") : QStringLiteral("N");
    Query query(&session);
    query.SetSql(
        QStringLiteral("select cover_sheet_id from zev_cover_sheet "
                       "where vn = :vn and hn = :hn and spclty = :spclty order by cover_sheet_id limit 1"));
    query.SetParamValues({visit.vn, visit.hn, visit.spclty});
    query.Open();
    if (!query.Eof()) {
        const DbValue id = query.Field(0);
        // An existing row is rewritten, not deleted: clearing writes "N" and the new signer, and
        // the key columns get their own values back.
        query.SetSql(QStringLiteral("update zev_cover_sheet set vn = :vn, hn = :hn, spclty = :spclty, "
                                    "active = :active, user_id = :user_id, last_update = :last_update "
                                    "where cover_sheet_id = :id"));
        query.SetParamValues({visit.vn, visit.hn, visit.spclty, active, signer.user, signer.when, id});
        query.ExecSql();
        return MarkOutcome::Written;
    }
    // Returning here means nextId is never called, so no counter number is drawn for a clear.
    if (change == MarkChange::Clear)
        return MarkOutcome::NoMark;
    // The counter is drawn only on this insert path.
    const qint64 id = signer.nextId();
    query.SetSql(QStringLiteral("insert into zev_cover_sheet "
                                "(cover_sheet_id, vn, hn, spclty, active, user_id, last_update) "
                                "values (:id, :vn, :hn, :spclty, :active, :user_id, :last_update)"));
    query.SetParamValues({id, visit.vn, visit.hn, visit.spclty, active, signer.user, signer.when});
    query.ExecSql();
    return MarkOutcome::Written;
}
