#include "tests/platform/db/db_fixture.h"

#include "tests/support/test_env.h"

void DbTest::SetUp() {
    database = TestDatabaseName();
    Connection admin(QStringLiteral("admin"));
    UseTestServer(admin, QString());
    admin.Connect();
    admin.Execute("DROP DATABASE IF EXISTS `" + database + "`");
    admin.Execute("CREATE DATABASE `" + database + "` CHARACTER SET tis620");
    db = Connect();
}

void DbTest::TearDown() {
    if (db && db->Connected())
        db->Execute("DROP DATABASE IF EXISTS `" + database + "`");
    db.reset();
}

std::unique_ptr<Connection> DbTest::Connect(const QStringList& options, const QString& name) {
    auto c = std::make_unique<Connection>(name);
    UseTestServer(*c, database);
    for (const QString& option : options)
        c->Properties.Add(option);
    c->Connect();
    return c;
}
