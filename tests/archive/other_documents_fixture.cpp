/*
 * Builds a fresh archive database for each general-documents test and tears it down after. SetUp
 * recreates the database, loads the empty schema and the expected tables through a separate
 * "check" session, adds a nullable zev_other.hn, and points both connections of a new data module
 * at it, installing that module as the global zev_dsdm. The clock is redirected to the fixture's
 * now field. The helpers insert zev_other and monthly stored-page rows and read results back
 * through the check session only, so they never share a session with the code under test.
 */
#include "tests/archive/other_documents_fixture.h"

#include "core/monthly_tables.h"
#include "core/schema_check_connection.h"
#include "core/schema_sql.h"
#include "platform/db/query.h"
#include "platform/db/sql_script.h"
#include "platform/os/clock.h"
#include "tests/support/db_rows.h"
#include "tests/support/test_env.h"

#include <QDir>

namespace {

const QString AdminDigest = QStringLiteral("0123456789abcdef0123456789abcdef");

void connectTo(Connection& c, const QString& database) {
    UseTestServer(c, database);
    c.Connect();
}

} // namespace

void OtherDocumentsTest::SetUp() {
    // The generated name is cut to 60 characters, which keeps it under the 64-character limit
    // MariaDB puts on database names.
    database = TestDatabaseName().left(60);
    RecreateTestDatabase(database);
    check = std::make_unique<Connection>(QStringLiteral("check"), false);
    connectTo(*check, database);
    // The empty schema must run before the expected-tables script, and both run on the check
    // session, not on the data module's connections.
    ConnectionSchemaDatabase script(*check);
    RunSqlScript(script, EmptySchemaScript(AdminDigest));
    RunSqlScript(script, ExpectedTablesScript());
    // The hn column is added here, as the schema check would, so every test starts with it; a test
    // that needs the older layout drops it itself.
    execute(QStringLiteral("ALTER TABLE  `zev_other` ADD  `hn` VARCHAR(12) NULL "));
    dm = std::make_unique<Tzev_dsdm>();
    // The global pointer is what the code under test reaches the data module through, so it must
    // be set before any screen or routine is created.
    zev_dsdm = dm.get();
    // zev_Connection is reached through a pointer and zev_MyConnection is a member; both must
    // point at the test database, or the code under test would read a different schema.
    connectTo(*dm->zev_Connection, database);
    connectTo(dm->zev_MyConnection, database);
    CurrentUserName = QStringLiteral("staff1");
    backupRoot = TestHome() + QStringLiteral("/backup");
    // The lambda reads now on every call instead of copying it, so a later setNow changes the time
    // the code under test sees.
    SetClock([this] { return now; });
}

void OtherDocumentsTest::TearDown() {
    // The clock override is removed first, so nothing destroyed after this point reads the
    // fixture's time.
    SetClock({});
    dm.reset();
    zev_dsdm = nullptr;
    CurrentUserName.clear();
    // The database is dropped only if the check session connected; a SetUp that failed before
    // connecting leaves it in place.
    if (check && check->Connected())
        check->Execute("DROP DATABASE IF EXISTS `" + database + "`");
}

void OtherDocumentsTest::setNow(const QDateTime& at) { now = at; }

void OtherDocumentsTest::addDocument(int otherId, const QString& title, const QString& type,
                                     const QString& number, const QDate& input, const QDate& update,
                                     const QString& hn) {
    Query q(check.get());
    q.SetSql(QStringLiteral("insert into zev_other (other_id, document_title, other_type, document_id, "
                            "date_input, date_update, year, month, hn) values (:id, :title, :type, :number, "
                            ":input, :update, :year, :month, :hn)"));
    // An invalid update date is stored as NULL and an empty hn as NULL. Year and month come from
    // the input date, so an input of 2024-01-31 gives year "2024" and month "01".
    q.SetParamValues({otherId, title, type, number, input,
                      update.isValid() ? DbValue(update) : DbValue::Null(),
                      input.toString(QStringLiteral("yyyy")), input.toString(QStringLiteral("MM")),
                      hn.isEmpty() ? DbValue::Null() : DbValue(hn)});
    q.ExecSql();
}

void OtherDocumentsTest::addStoredPages(const QString& table, const QString& key, int otherId,
                                        const QByteArray& image, const QByteArray& pdf) {
    // The monthly table is created only when SHOW TABLES finds no match, so a later document
    // stored in the same month reuses it.
    if (check->Open("show tables like '" + table + "'").rows.empty())
        check->Execute(MonthlyTableCreateStatement(OtherMonthlyTables, *check, table));
    Query q(check.get());
    q.SetSql("insert into `" + table +
             "` (other_year_month_id, other_id, image, pdf) values (:key, :id, :image, :pdf)");
    // An empty image or pdf is stored as NULL, not as a zero-length blob.
    q.SetParamValues({key, QString::number(otherId), image.isEmpty() ? DbValue::Null() : DbValue(image),
                      pdf.isEmpty() ? DbValue::Null() : DbValue(pdf)});
    q.ExecSql();
}

QByteArray OtherDocumentsTest::storedPdf(const QString& table, const QString& key) {
    // The first column of the first row is returned as bytes.
    return value("select pdf from `" + table + "` where other_year_month_id = '" + key + "'").toBytes();
}

QStringList OtherDocumentsTest::rows(const QString& statement) { return RowTexts(*check, statement); }

DbValue OtherDocumentsTest::value(const QString& statement) { return FirstValue(*check, statement); }

void OtherDocumentsTest::execute(const QString& statement) { check->Execute(statement); }

QStringList OtherDocumentsTest::history() {
    // Ordering by user_history_id returns the entries in the order they were written.
    return rows(
        QStringLiteral("select user_id, detail, hn, vn, an from zev_user_history order by user_history_id"));
}
