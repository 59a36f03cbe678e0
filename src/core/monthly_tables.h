#pragma once
// The monthly document tables of the archive (zev_ipd_<yyyy>_<mm>, zev_other_<yyyy>_<mm>): one
// descriptor per kind, and the names, creation, existence, stored PDFs and backup folders over it.
#include "platform/db/db_value.h"
#include "platform/db/server_lock.h"

#include <QByteArray>
#include <QString>

#include <optional>

class Connection;
class SqlExecutor;

struct MonthlyTables {
    const char* prefix;          // the name up to the year
    const char* keyColumn;       // the row key
    const char* createColumns;   // what follows the name in the CREATE statement
    const char* backupSubfolder; // the folder under the backup root
};

// zev_ipd_<yyyy>_<mm>, keyed by year_month_id, backed up under "ipd".
extern const MonthlyTables IpdMonthlyTables;
// zev_other_<yyyy>_<mm>, keyed by other_year_month_id, backed up under "other".
extern const MonthlyTables OtherMonthlyTables;

// Prefix + year + "_" + month when the year is four digits and the month "01" to "12", nothing more.
std::optional<QString> MonthlyTableName(const MonthlyTables& kind, const QString& year, const QString& month);

// "CREATE TABLE " + the name quoted for the session + the kind's columns.
QString MonthlyTableCreateStatement(const MonthlyTables& kind, const Connection& session,
                                    const QString& table);
// The CREATE statement through the script component on its connection.
void CreateMonthlyTable(SqlExecutor& script, const MonthlyTables& kind, const Connection& session,
                        const QString& table);

// Whether the archive database has a table of exactly this name.
bool MonthlyTableExists(const QString& table);
// The same on the given session.
bool MonthlyTableExists(Connection& session, const QString& table);
// The seconds a workstation waits for another's check and CREATE of the same table.
inline constexpr int MonthlyTableLockSeconds = 20;
// Held over the table's existence check and its CREATE, so that two workstations never both create it;
// when the wait runs out the caller goes on without it.
ServerLock LockMonthlyTableCreation(Connection& session, const QString& table);
// A missing table is created through a script component on the session, under the lock above; the
// server's error is shown in a message box and the caller goes on.
void EnsureMonthlyTable(const MonthlyTables& kind, Connection& session, const QString& table);

// The pdf column of the row whose key column holds the key.
void StoreMonthlyPdf(Connection& archive, const MonthlyTables& kind, const QString& table, const DbValue& key,
                     const QByteArray& pdf);
// Empty when there is no such row or it holds no PDF.
QByteArray ReadMonthlyPdf(Connection& archive, const MonthlyTables& kind, const QString& table,
                          const DbValue& key);

// root + "/" + the kind's subfolder + "/" + year + "_" + month + "/".
QString MonthlyBackupFolder(const MonthlyTables& kind, const QString& root, const QString& year,
                            const QString& month);
