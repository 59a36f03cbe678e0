#include "admin/replicate_log_table.h"

#include "core/data_routines.h"
#include "core/monthly_tables.h"
#include "core/zev_dsdmu.h"
#include "platform/db/db_error.h"

namespace {

const QString kLog = QStringLiteral("replicate_log");
const QString kAsideName = ReplicateLogAsideTable();

struct LogSwitchedOnAtEnd {
    LogSwitchedOnAtEnd() { ReplicationLogActive = false; }
    ~LogSwitchedOnAtEnd() { ReplicationLogActive = true; }
};

qint64 NextEventId() {
    const DbValue highest = ArchiveGetSqlValue(QStringLiteral("select max(event_id) from ") + kAsideName);
    return highest.isEmpty() ? 1 : highest.toInt() + 1;
}

// The aside rows whose event_id the log does not hold yet, copied with their ids; an id 0 (which a log
// without auto-increment takes) stays 0 instead of taking the next number.
void CopyMissingRows() {
    ArchiveConnection().Execute(
        QStringLiteral("set statement sql_mode = concat(@@sql_mode, ',NO_AUTO_VALUE_ON_ZERO') for "
                       "insert into replicate_log (event_id, event_time, client, `sql`) "
                       "select a.event_id, a.event_time, a.client, a.`sql` from ") +
        kAsideName +
        QStringLiteral(" a where not exists (select 1 from replicate_log l where l.event_id = "
                       "a.event_id) order by a.event_id"));
}

// Aside rows that the log does not hold as they are (same id and the same time, client and text).
qint64 RowsNotInLog() {
    return ArchiveGetSqlValue(
               QStringLiteral("select count(*) from ") + kAsideName +
               QStringLiteral(" a where not exists (select 1 from replicate_log l where l.event_id = "
                              "a.event_id and l.event_time <=> a.event_time and binary l.client <=> binary "
                              "a.client and binary l.`sql` <=> binary a.`sql`)"))
        .toInt();
}

// An earlier rebuild that stopped left the old rows aside: they join the log (made when missing) and
// the aside table goes once the log holds every one of them.
void FinishEarlierRebuild() {
    if (!MonthlyTableExists(kAsideName))
        return;
    if (!MonthlyTableExists(kLog))
        ArchiveGetDataSet(ReplicateLogCreateStatement(NextEventId()));
    CopyMissingRows();
    if (const qint64 left = RowsNotInLog(); left > 0)
        throw DbError(QStringLiteral("สร้างตาราง replicate_log ใหม่ไม่ได้ แถวที่ค้างจากครั้งก่อนมี event_id ซ้ำกับแถวอื่นใน "
                                     "replicate_log จึงเก็บตารางนั้นไว้\r%1: %2 แถว")
                          .arg(kAsideName)
                          .arg(left));
    ArchiveGetDataSet(QStringLiteral("drop table ") + kAsideName);
}

} // namespace

QString ReplicateLogAsideTable() { return QStringLiteral("replicate_log_recreate_old"); }

QString ReplicateLogCreateStatement(qint64 startValue) {
    return QStringLiteral("CREATE TABLE `replicate_log` (   `event_id` int(11) NOT NULL auto_increment,   "
                          "`event_time` datetime default NULL,   `client` varchar(20) default NULL,   "
                          "`sql` longtext,   UNIQUE KEY `event_id_unique` (`event_id`)  ) "
                          "ENGINE=MyISAM AUTO_INCREMENT=") +
           QString::number(startValue) + QStringLiteral(" DEFAULT CHARSET=tis620 ");
}

bool ReplicateLogHasAutoIncrement() {
    if (!MonthlyTableExists(kLog))
        return false;
    const DataPacket create = ArchiveGetDataSet(QStringLiteral("show create table replicate_log"));
    return !create.rows.empty() &&
           create.rows.front().at(1).toString().contains(QStringLiteral("AUTO_INCREMENT"));
}

bool ReplicateLogNeedsRecreate() { return !ReplicateLogHasAutoIncrement() || MonthlyTableExists(kAsideName); }

void RecreateReplicateLog() {
    const LogSwitchedOnAtEnd logSwitch;
    FinishEarlierRebuild();
    const bool existed = MonthlyTableExists(kLog);
    if (existed)
        ArchiveGetDataSet(QStringLiteral("alter table replicate_log rename to ") + kAsideName);
    try {
        ArchiveGetDataSet(ReplicateLogCreateStatement(existed ? NextEventId() : 1));
        if (existed) {
            CopyMissingRows();
            ArchiveGetDataSet(QStringLiteral("drop table ") + kAsideName);
        }
    } catch (const DbError&) {
        if (existed) {
            ArchiveGetDataSet(QStringLiteral("drop table if exists replicate_log"));
            ArchiveGetDataSet(QStringLiteral("alter table ") + kAsideName +
                              QStringLiteral(" rename to replicate_log"));
        }
        throw;
    }
}
