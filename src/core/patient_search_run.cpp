/*
 * Runs the two-step patient search. cardHns asks the hospital's ptcardno for hospital numbers when
 * the text can be a citizen id. RunPatientSearch passes those numbers into the archive statement
 * and binds the row limit last.
 */
#include "core/patient_search_run.h"

#include "core/zev_dsdmu.h"
#include "platform/os/clock.h"

namespace {

bool hospitalConnected() {
    // Each link is tested, so a missing data module or connection object counts as not connected.
    return zev_dsdm && zev_dsdm->DSDBConnection && zev_dsdm->DSDBConnection->Connected();
}

QStringList cardHns(const QString& typed) {
    const std::optional<SqlStatement> card = PatientCardNumberStatement(typed, hospitalConnected());
    if (!card)
        return {};
    ClientDataSet rows;
    rows.SetData(HisGetDataSet(card->sql, StatementValues(*card)));
    QStringList hns;
    // An inactive result gives no hns, so the archive step falls back to the hospital-number or
    // name condition.
    if (rows.Active())
        for (rows.First(); !rows.Eof(); rows.Next())
            if (!rows.Fields(0).IsNull())
                hns.append(rows.Fields(0).AsString());
    return hns;
}

} // namespace

PatientSearchRun RunPatientSearch(const QString& typed, int limit) {
    const SqlStatement statement = PatientSearchStatement(typed, HnLength, ClockNow().date(), cardHns(typed));
    ParamValues values = StatementValues(statement);
    // Appended after the statement's own values so that it fills :rowlimit, which is the last
    // parameter in the text.
    values.append(limit);
    return {statement.sql, ArchiveGetDataSet(statement.sql + QStringLiteral(" limit :rowlimit"), values)};
}
