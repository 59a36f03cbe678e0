/*
 * Sets the archive's serial row named "user_id" to the highest numeric user_id in zev_user. When
 * that fails, it falls back to drawing one number.
 */
#include "admin/user_counter.h"

#include "core/data_routines.h"
#include "platform/ui/dialog_service.h"

#include <stdexcept>

namespace {

void setCounterToHighestUser() {
    // The cast compares ids as numbers: with "9" and "10" the result is 10, not "9". An empty
    // zev_user gives NULL, which is turned into the error thrown below.
    const DbValue highest =
        ArchiveGetSqlValue(QStringLiteral("select max(cast(user_id as signed)) as cc from zev_user"));
    if (highest.isEmpty())
        throw std::runtime_error("zev_user has no user_id: max(user_id) is NULL");
    ArchiveGetDataSet(QStringLiteral("insert into serial (name, serial_no) values ('user_id', :serial_no)"
                                     " on duplicate key update serial_no = values(serial_no)"),
                      {highest.toInt()});
}

} // namespace

void SyncUserCounter() {
    try {
        setCounterToHighestUser();
    } catch (const std::exception& e) {
        ArchiveGetSerialNumber(QStringLiteral("user_id"));
        ShowMessage("Error serial zev_user : " + QString::fromUtf8(e.what()));
    }
}

QString UserRowSql() { return QStringLiteral("select * from zev_user where user_id = :user_id"); }
