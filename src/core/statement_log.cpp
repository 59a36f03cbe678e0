/*
 * Decides which statements reach replicate_log and writes them. RecordStatement filters monitor
 * events by setting, connection and statement text, then runs one parameterized insert through the
 * data module's ReplQuery.
 */
#include "core/statement_log.h"

#include "core/zev_dsdmu.h"
#include "platform/ui/dialog_service.h"

#include <QStringList>

namespace {

const QString kLogInsert = QStringLiteral(
    "insert into `replicate_log` (`event_time`,`client`,`sql`) values (current_timestamp,:client,:sql)");
constexpr int kClientWidth = 20;
// An exclusion matches only when the name starts at index 0 to 18 of the upper-cased, trimmed
// statement: in "UPDATE VN_LOCK SET ..." the name " VN_LOCK " is at index 6.
constexpr int kExclusionPositions = 19;

// The log's own insert writes the table name back-quoted, which the blank-delimited exclusion
// names would not match. It is recognized here so that it never becomes a row of the log.
bool isOwnInsert(const QString& upper) {
    return upper.startsWith(QStringLiteral("INSERT INTO `REPLICATE_LOG`"));
}

bool namesExcludedTable(const QString& upper) {
    static const QStringList excluded{
        QStringLiteral(" TEMPREPORT "),    QStringLiteral(" REPLICATE_SLAVE "),
        QStringLiteral(" VN_LOCK "),       QStringLiteral(" PRINTSERVER "),
        QStringLiteral(" REPLICATE_LOG "), QStringLiteral(" DOCTOR_ORDER_PRINT ")};
    for (const QString& name : excluded) {
        const qsizetype at = upper.indexOf(name);
        if (at >= 0 && at < kExclusionPositions)
            return true;
    }
    return false;
}

} // namespace

bool IsLoggedStatement(const QString& statement) {
    const QString upper = statement.trimmed().toUpper();
    // TRUNCATE is accepted before the table checks, so truncating an excluded table is still
    // logged.
    if (upper.startsWith(QStringLiteral("TRUNCATE")))
        return true;
    const bool changesData =
        upper.startsWith(QStringLiteral("INSERT")) || upper.startsWith(QStringLiteral("UPDATE")) ||
        upper.startsWith(QStringLiteral("DELETE")) || upper.startsWith(QStringLiteral("ALTER"));
    return changesData && !isOwnInsert(upper) && !namesExcludedTable(upper);
}

void RecordStatement(const MonitorEvent& event) {
    if (!ReplicationLogActive || DatabaseKind != QStringLiteral("MySQL") ||
        event.kind != MonitorEventKind::Execute || !event.error.isEmpty() || !zev_dsdm ||
        !zev_dsdm->zev_Connection || !zev_dsdm->ReplQuery ||
        event.connectionName != zev_dsdm->zev_Connection->Name() || !IsLoggedStatement(event.message))
        return;
    try {
        Query& log = *zev_dsdm->ReplQuery;
        log.SetSql(kLogInsert);
        log.SetParam(QStringLiteral("client"), ComputerHostName.left(kClientWidth));
        log.SetParam(QStringLiteral("sql"), event.message.trimmed());
        log.ExecSql();
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("บันทึกคำสั่งลง replicate_log ไม่ได้ : ") + event.message.trimmed() + "\n" +
                     QString::fromUtf8(e.what()));
    }
}
