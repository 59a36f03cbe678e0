/*
 * Raises the two id counters in the serial table to the highest id stored in their tables. Each
 * table is handled in turn on the one query. A failure on one table is reported, and the next
 * table still runs.
 */
#include "capture/ipd_counter_resync.h"

#include "core/data_routines.h"
#include "platform/db/query.h"
#include "platform/ui/dialog_service.h"

namespace {

struct CounterTable {
    const char* maxStatement;
    const char* counter;
    const char* errorText;
};

const CounterTable kCounters[] = {
    {"select max(patient_id) as cc from zev_patient", "patient_id", "Error serial zev_patient : "},
    {"select max(visit_ipd_id) as cc from zev_visit_ipd", "visit_ipd_id", "Error serial zev_visit_ipd : "},
};

void raiseCounter(Query& query, const CounterTable& table) {
    // A table that is empty, or whose maximum is null or not positive, leaves its counter alone.
    const qint64 highest = ArchiveGetSqlValue(QString::fromLatin1(table.maxStatement)).toInt();
    if (highest <= 0)
        return;
    // A missing counter starts at the highest id; an existing one is raised to it, never lowered.
    for (const char* statement : {"insert ignore into serial (name, serial_no) values (:name, :serial_no)",
                                  "update serial set serial_no = :serial_no where name = :name "
                                  "and (serial_no is null or serial_no < :serial_no)"}) {
        // The same query runs both statements: the insert adds a missing row and leaves an
        // existing one as it is, and the update then raises a lower or null value.
        query.Close();
        query.SetSql(QString::fromLatin1(statement));
        query.SetParam(QStringLiteral("serial_no"), highest);
        query.SetParam(QStringLiteral("name"), QString::fromLatin1(table.counter));
        query.ExecSql();
    }
}

} // namespace

void ResyncIpdCounters(Query& query) {
    for (const CounterTable& table : kCounters) {
        try {
            raiseCounter(query, table);
        } catch (const std::exception& e) {
            // On failure, one number is taken from the counter before the message shows, and the
            // loop goes on to the next table.
            ArchiveGetSerialNumber(QString::fromLatin1(table.counter));
            ShowMessage(QString::fromLatin1(table.errorText) + QString::fromUtf8(e.what()));
        }
    }
}
