/*
 * Gives each archive test its own freshly recreated database, with both connections of the data
 * module pointed at it and connected, the empty schema and expected tables loaded through the
 * archive connection, a fixed user name and a clock frozen at kNow. TearDown undoes these steps
 * and drops the database. OtherSession opens an independent connection on the same database, and
 * Rows flattens a query result into comparable strings.
 */
#include "tests/archive/archive_db_fixture.h"

#include "core/schema_check_connection.h"
#include "core/schema_sql.h"
#include "platform/db/sql_script.h"
#include "platform/os/clock.h"
#include "tests/support/test_env.h"

namespace {

const QString kAdminDigest = QStringLiteral("0123456789abcdef0123456789abcdef");

} // namespace

void ArchiveDbTest::SetUp() {
    database = TestDatabaseName();
    RecreateTestDatabase(database);
    dm = std::make_unique<Tzev_dsdm>();
    // The global zev_dsdm is pointed at this test's module before either connection is opened.
    zev_dsdm = dm.get();
    archive = dm->zev_Connection.get();
    UseTestServer(*archive, database);
    archive->Connect();
    UseTestServer(dm->zev_MyConnection, database);
    dm->zev_MyConnection.Connect();
    // The scripts run over the archive connection, so it must already be connected, and the schema
    // script runs before the expected tables script.
    ConnectionSchemaDatabase executor(*archive);
    RunSqlScript(executor, EmptySchemaScript(kAdminDigest));
    RunSqlScript(executor, ExpectedTablesScript());
    CurrentUserName = QStringLiteral("สมศรี");
    SetClock([] { return kNow; });
}

void ArchiveDbTest::TearDown() {
    SetClock({});
    CurrentUserName.clear();
    // The drop goes through archive, which is owned by dm, so it has to run before dm.reset().
    if (archive && archive->Connected())
        archive->Execute("DROP DATABASE IF EXISTS `" + database + "`");
    dm.reset();
}

std::unique_ptr<Connection> ArchiveDbTest::OtherSession() const {
    auto c = std::make_unique<Connection>(QStringLiteral("other"), false);
    UseTestServer(*c, database);
    c->Connect();
    return c;
}

QStringList ArchiveDbTest::Rows(const QString& statement) const {
    QStringList lines;
    // Each row becomes one line. For example, a row (7, NULL, 'x') becomes "7|NULL|x".
    for (const Row& row : archive->Open(statement).rows) {
        QStringList values;
        for (const DbValue& v : row)
            values.append(v.isNull() ? QStringLiteral("NULL") : v.toString());
        lines.append(values.join(QLatin1Char('|')));
    }
    return lines;
}
