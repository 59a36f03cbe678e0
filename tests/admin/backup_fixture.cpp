/*
 * Builds two fresh databases per test, each with its own session. The one on the primary test
 * server holds the dump tables, a serial counter table and the backup log; the one on the replica
 * server starts empty. The data module's archive connection opens on the primary database, the
 * user is "admin" and the clock is fixed. TearDown undoes these and drops both databases. Lines
 * and ClientLines read query results back as text.
 */
#include "tests/admin/backup_fixture.h"

#include "platform/os/client_option_file.h"
#include "platform/os/clock.h"
#include "platform/os/run_process.h"
#include "tests/support/dump_tables.h"
#include "tests/support/test_files.h"

#include <QFile>

void BackupTest::SetUp() {
    database = TestDatabaseName();
    restoreDatabase = TestDatabaseName("_restore");
    RecreateTestDatabase(database);
    RecreateTestDatabase(restoreDatabase, "replica");
    source = Session("primary", database);
    target = Session("replica", restoreDatabase);
    // tables lists only what CreateDumpTables made; serial and system_backup_log are created after
    // it and stay out of the list.
    tables = CreateDumpTables(*source);
    source->Execute(
        "create table serial (name varchar(50) not null default '', serial_no int(11), primary key "
        "(name))");
    source->Execute(
        "CREATE TABLE system_backup_log (backup_log_id int(11) NOT NULL, backup_datetime datetime, "
        "backup_computer varchar(50), backup_filename varchar(250), backup_size double(15,3), "
        "PRIMARY KEY (backup_log_id)) ENGINE=MyISAM DEFAULT CHARSET=tis620");
    dm = std::make_unique<Tzev_dsdm>();
    zev_dsdm = dm.get();
    UseTestServer(*dm->zev_Connection, database);
    dm->zev_Connection->Connect();
    CurrentUserName = QStringLiteral("admin");
    SetClock([] { return QDateTime(QDate(2024, 1, 5), QTime(9, 30)); });
}

void BackupTest::TearDown() {
    SetClock({});
    CurrentUserName.clear();
    CurrentUserTypeId.clear();
    if (source && source->Connected())
        source->Execute("DROP DATABASE IF EXISTS `" + database + "`");
    if (target && target->Connected())
        target->Execute("DROP DATABASE IF EXISTS `" + restoreDatabase + "`");
    // The global is cleared before the data module it points into is destroyed.
    zev_dsdm = nullptr;
    dm.reset();
}

void BackupTest::ArchiveOnReplica() {
    Connection& archive = *dm->zev_Connection;
    archive.Disconnect();
    UseTestServer(archive, restoreDatabase, "replica");
    archive.Connect();
}

std::unique_ptr<Connection> BackupTest::Session(const QString& server, const QString& db) const {
    auto c = std::make_unique<Connection>(QStringLiteral("test"), false);
    UseTestServer(*c, db, server);
    c->Connect();
    return c;
}

QStringList BackupTest::Lines(Connection& c, const QString& statement) {
    QStringList lines;
    for (const Row& row : c.Open(statement).rows) {
        QStringList cells;
        // An empty value prints as NULL, so a row of 3 and an empty value reads "3|NULL".
        for (const DbValue& v : row)
            cells.append(v.isEmpty() ? QStringLiteral("NULL") : v.toString());
        lines.append(cells.join(u'|'));
    }
    return lines;
}

QStringList BackupTest::ClientLines(const QString& server, const QString& db,
                                    const QString& statement) const {
    const TestServer s = TestDatabaseServer(server);
    const ClientOptionFile login(s.user, s.password, s.host, s.port);
    const QString out = backupFolder.filePath("client.out");
    const ProcessEnd end =
        RunProcess(backupFolder.path(), "mariadb", {login.Argument(), "-N", "-B", "-e", statement, db},
                   {.outputFile = out, .captureErrors = true});
    EXPECT_TRUE(end.Succeeded()) << end.errorText.toStdString();
    const QStringList lines = QString::fromUtf8(readAll(out)).split('\n', Qt::SkipEmptyParts);
    QFile::remove(out);
    return lines;
}
