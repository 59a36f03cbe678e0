#include "admin/replicate_log_table.h"

#include "core/data_routines.h"
#include "core/monthly_tables.h"
#include "core/zev_dsdmu.h"
#include "platform/db/db_error.h"

namespace {

const QString kAsideName = QStringLiteral("replicate_log_recreate_old");

struct LogSwitchedOnAtEnd {
    LogSwitchedOnAtEnd() { ReplicationLogActive = false; }
    ~LogSwitchedOnAtEnd() { ReplicationLogActive = true; }
};

qint64 NextEventId() {
    const DbValue highest = ArchiveGetSqlValue(QStringLiteral("select max(event_id) from ") + kAsideName);
    return highest.isEmpty() ? 1 : highest.toInt() + 1;
}

void CopyRowsBack() {
    ArchiveGetDataSet(QStringLiteral("insert into replicate_log (event_id, event_time, client, `sql`) "
                                     "select event_id, event_time, client, `sql` from ") +
                      kAsideName + QStringLiteral(" order by event_id"));
}

} // namespace

QString ReplicateLogCreateStatement(qint64 startValue) {
    return QStringLiteral("CREATE TABLE `replicate_log` (   `event_id` int(11) NOT NULL auto_increment,   "
                          "`event_time` datetime default NULL,   `client` varchar(20) default NULL,   "
                          "`sql` longtext,   UNIQUE KEY `event_id_unique` (`event_id`)  ) "
                          "ENGINE=MyISAM AUTO_INCREMENT=") +
           QString::number(startValue) + QStringLiteral(" DEFAULT CHARSET=tis620 ");
}

bool ReplicateLogHasAutoIncrement() {
    if (!MonthlyTableExists(QStringLiteral("replicate_log")))
        return false;
    const DataPacket create = ArchiveGetDataSet(QStringLiteral("show create table replicate_log"));
    return !create.rows.empty() &&
           create.rows.front().at(1).toString().contains(QStringLiteral("AUTO_INCREMENT"));
}

void RecreateReplicateLog() {
    const LogSwitchedOnAtEnd logSwitch;
    const bool existed = MonthlyTableExists(QStringLiteral("replicate_log"));
    ArchiveGetDataSet(QStringLiteral("drop table if exists ") + kAsideName);
    if (existed)
        ArchiveGetDataSet(QStringLiteral("alter table replicate_log rename to ") + kAsideName);
    try {
        ArchiveGetDataSet(ReplicateLogCreateStatement(existed ? NextEventId() : 1));
        if (existed) {
            CopyRowsBack();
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
