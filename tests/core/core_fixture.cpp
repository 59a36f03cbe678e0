/*
 * Gives each core test a freshly recreated database and a data module whose archive and DSDB
 * connections both point at it. It then creates the three tables the routines read: serial,
 * zev_sys_var and zev_user_history. TearDown drops the database while the archive connection is
 * still open, then destroys the module and resets UseSerialFunction. OtherSession and Sent both
 * work on the database name that SetUp chose.
 */
#include "tests/core/core_fixture.h"

void CoreDbTest::SetUp() {
    database = TestDatabaseName();
    RecreateTestDatabase(database);
    dm = std::make_unique<Tzev_dsdm>();
    // Code that reaches the module through zev_dsdm then sees this test's connections, while dm
    // keeps ownership until TearDown resets it.
    zev_dsdm = dm.get();
    archive = dm->zev_Connection.get();
    UseTestServer(*archive, database);
    archive->Connect();
    UseTestServer(*dm->DSDBConnection, database);
    dm->DSDBConnection->Connect();
    for (const char* sql : {
             "create table serial (name varchar(50) not null default '', serial_no int(11), primary key "
             "(name))",
             "create table zev_sys_var (sys_name varchar(250) not null, sys_value varchar(250), sys_var_guid "
             "varchar(38), kav_guid varchar(38), primary key (sys_name)) engine=InnoDB",
             "create table zev_user_history (user_history_id int(11) not null, user_id varchar(50), detail "
             "varchar(200), hn varchar(12), vn varchar(25), an varchar(12), history_date datetime, computer "
             "varchar(50), primary key (user_history_id)) engine=InnoDB",
         })
        archive->Execute(QString::fromUtf8(sql));
}

void CoreDbTest::TearDown() {
    // The drop has to run before dm.reset(), because the archive connection it uses belongs to the
    // module.
    if (archive && archive->Connected())
        archive->Execute("DROP DATABASE IF EXISTS `" + database + "`");
    dm.reset();
    UseSerialFunction = false;
}

std::unique_ptr<Connection> CoreDbTest::OtherSession() const {
    auto c = std::make_unique<Connection>(QStringLiteral("other"), false);
    UseTestServer(*c, database);
    c->Connect();
    return c;
}

QStringList CoreDbTest::Sent(const std::function<void()>& body) const {
    QStringList sent;
    // Only Execute events are kept, and the subscription is a local of Sent, so it is scoped to
    // the run of the body.
    MonitorSubscription listen([&](const MonitorEvent& e) {
        if (e.kind == MonitorEventKind::Execute)
            sent.append(e.message);
    });
    body();
    return sent;
}
