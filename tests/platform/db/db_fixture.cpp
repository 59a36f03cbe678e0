/*
 * Gives each test a freshly recreated database of its own and an open connection to it, and drops
 * that database after the test.
 */
#include "tests/platform/db/db_fixture.h"

#include "tests/support/test_env.h"

void DbTest::SetUp() {
    database = TestDatabaseName();
    RecreateTestDatabase(database);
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
