/*
 * Handles the archive's per-month tables of the ipd and other kinds. A MonthlyTables value gives a
 * kind's name prefix, key column, column definitions and backup subfolder. The functions build a
 * table name from a checked year and month, create the table under a server lock when it is
 * missing, store and read a row's pdf by key, and give the backup folder of a month.
 */
#include "core/monthly_tables.h"

#include "core/data_routines.h"
#include "core/schema_check_connection.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/query.h"
#include "platform/db/sql_script.h"
#include "platform/ui/dialog_service.h"

#include <QDir>
#include <QRegularExpression>

// The fields in order are the name prefix, the key column, the column text put after the quoted
// table name in CREATE TABLE, and the backup subfolder.
const MonthlyTables IpdMonthlyTables = {
    "zev_ipd_", "year_month_id",
    " (  `year_month_id` int(11) NOT NULL,  `year_en` varchar(4) DEFAULT NULL,  "
    "`month` varchar(2) DEFAULT NULL,  `hn` varchar(12) DEFAULT NULL,  `an` varchar(25) "
    "DEFAULT NULL,  `category_id` varchar(5) DEFAULT NULL,  `spclty` varchar(2) DEFAULT "
    "NULL,  `count_page` int(5) DEFAULT NULL,  `image` longblob,  `pdf` longblob,  "
    "PRIMARY KEY (`year_month_id`),  KEY `an` (`an`, `category_id`),  KEY `hn` (`hn`) ) "
    "ENGINE=MyISAM DEFAULT CHARSET=tis620 ",
    "ipd"};

// Same layout as the ipd kind, with a text key column.
const MonthlyTables OtherMonthlyTables = {
    "zev_other_", "other_year_month_id",
    " (  `other_year_month_id` varchar(11) NOT NULL,  `year_en` varchar(4) DEFAULT NULL,  "
    "`month` varchar(2) DEFAULT NULL,  `other_id` varchar(12) DEFAULT NULL,  `document_title` "
    "varchar(25) DEFAULT NULL,  `other_type` varchar(20) DEFAULT NULL,  `image` longblob,  "
    "`pdf` longblob,  `page` varchar(5) DEFAULT NULL,  PRIMARY KEY (`other_year_month_id`),  "
    "KEY `other_id` (`other_id`),  KEY `other_type` (`other_type`) ) ENGINE=MyISAM DEFAULT "
    "CHARSET=tis620 ",
    "other"};

namespace {

QString quoted(const Connection& session, const QString& table) {
    return QString::fromLatin1(session.QuoteIdentifier(table));
}

QString keyColumn(const MonthlyTables& kind) { return QString::fromLatin1(kind.keyColumn); }

} // namespace

std::optional<QString> MonthlyTableName(const MonthlyTables& kind, const QString& year,
                                        const QString& month) {
    static const QRegularExpression fourDigits(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{4}")));
    static const QRegularExpression monthOfYear(
        QRegularExpression::anchoredPattern(QStringLiteral("0[1-9]|1[0-2]")));
    // Both must match in full: year "0042" with month "07" gives zev_ipd_0042_07, while month "7",
    // "00" or "13" gives nullopt.
    if (!fourDigits.match(year).hasMatch() || !monthOfYear.match(month).hasMatch())
        return std::nullopt;
    return QString::fromLatin1(kind.prefix) + year + '_' + month;
}

QString MonthlyTableCreateStatement(const MonthlyTables& kind, const Connection& session,
                                    const QString& table) {
    // createColumns starts with a space and the column list, so it follows the quoted name
    // directly.
    return QStringLiteral("CREATE TABLE ") + quoted(session, table) + QString::fromLatin1(kind.createColumns);
}

void CreateMonthlyTable(SqlExecutor& script, const MonthlyTables& kind, const Connection& session,
                        const QString& table) {
    script.execute(MonthlyTableCreateStatement(kind, session, table));
}

namespace {

// Counts the tables of that name in the session's current database.
const QString TableCountStatement =
    QStringLiteral("select count(*) as cc from information_schema.tables "
                   "where table_schema = database() and table_name = :table_name");

} // namespace

bool MonthlyTableExists(const QString& table) {
    // This overload asks through the archive routines, while the other runs on the given session.
    return ArchiveGetSqlValue(TableCountStatement, {table}).toInt() > 0;
}

bool MonthlyTableExists(Connection& session, const QString& table) {
    Query count(&session);
    count.SetSql(TableCountStatement);
    count.SetParamValues({table});
    count.Open();
    return count.Field(0).toInt() > 0;
}

ServerLock LockMonthlyTableCreation(Connection& session, const QString& table) {
    // The lock name is built from zev_create, the session's database and the table name, with
    // MonthlyTableLockSeconds as its time; the returned object holds the lock.
    return ServerLock(session, ServerLockName(QStringLiteral("zev_create"), {session.Database, table}),
                      MonthlyTableLockSeconds);
}

void EnsureMonthlyTable(const MonthlyTables& kind, Connection& session, const QString& table) {
    const ServerLock creation = LockMonthlyTableCreation(session, table);
    // The existence check comes only after the lock is taken.
    if (MonthlyTableExists(table))
        return;
    ConnectionSchemaDatabase MyScript(session);
    try {
        CreateMonthlyTable(MyScript, kind, session, table);
    } catch (const DbError& error) {
        ShowMessage(error.message());
    }
}

void StoreMonthlyPdf(Connection& archive, const MonthlyTables& kind, const QString& table, const DbValue& key,
                     const QByteArray& pdf) {
    Query update(&archive);
    // The table name goes through QuoteIdentifier and the key column comes from the fixed kind;
    // the pdf and the key are bound parameters.
    update.SetSql(QStringLiteral("update ") + quoted(archive, table) +
                  QStringLiteral(" set pdf = :pdf where ") + keyColumn(kind) + QStringLiteral(" = :id"));
    update.SetParamValues({pdf, key});
    update.ExecSqlPrepared();
}

QByteArray ReadMonthlyPdf(Connection& archive, const MonthlyTables& kind, const QString& table,
                          const DbValue& key) {
    Query select(&archive);
    select.SetSql(QStringLiteral("select pdf from ") + quoted(archive, table) + QStringLiteral(" where ") +
                  keyColumn(kind) + QStringLiteral(" = :id"));
    select.SetParamValues({key});
    select.Open();
    // No matching row gives an empty byte array.
    return select.Eof() ? QByteArray() : select.FieldByName(QStringLiteral("pdf")).toBytes();
}

QString MonthlyBackupFolder(const MonthlyTables& kind, const QString& root, const QString& year,
                            const QString& month) {
    // cleanPath merges doubled slashes, then one slash ends the path: root "bk/", kind ipd, year
    // "0042" and month "07" give bk/ipd/0042_07/.
    return QDir::cleanPath(root + '/' + QString::fromLatin1(kind.backupSubfolder) + '/' + year + '_' +
                           month) +
           '/';
}
