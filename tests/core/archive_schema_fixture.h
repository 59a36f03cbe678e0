#pragma once
// Helpers of the archive schema tests: the tables as information_schema shows them, and the check's
// session over the test connection.
#include "core/schema_check.h"
#include "tests/platform/db/support/mariadb_test_session.h"

#include <QStringList>
#include <vector>

// A table as the tests expect it: columns as "name type[ NOT NULL][ DEFAULT x][ AUTO_INCREMENT]" in
// their order, keys as "PRIMARY KEY (a,b)", "UNIQUE KEY n (a)" or "KEY n (a,b)" in name order.
struct TableShape {
    QString name;
    QString engine;
    QStringList columns;
    QStringList keys;
};

// The digest that the tests give the seed user "demo" (md5 of "demo-password").
extern const QString kAdminDigest;

QStringList TableColumns(MariaDbTestSession& s, const QString& table);
QStringList TableKeys(MariaDbTestSession& s, const QString& table);
// The engine and character set of the table, as "MyISAM tis620".
QString TableKind(MariaDbTestSession& s, const QString& table);
// Every table of the session's database, in name order.
QStringList TableNames(MariaDbTestSession& s);
// Every table with its kind, columns, keys and row count: equal snapshots mean an unchanged schema.
QStringList SchemaSnapshot(MariaDbTestSession& s);
// Checks one table against its shape (engine, tis620, columns, keys).
void ExpectTable(MariaDbTestSession& s, const TableShape& shape);

// The server's error text of a statement that must fail.
QString ErrorOf(MariaDbTestSession& s, const QString& statement);

// Runs the empty-schema script on the database.
void CreateArchive(MariaDbTestSession& s);

class TestCheckDatabase : public SchemaCheckDatabase {
public:
    explicit TestCheckDatabase(MariaDbTestSession& session) : m_session(session) {}
    void execute(const QString& statement) override { m_session.execute(statement); }
    SqlRows open(const QString& statement) override;

private:
    MariaDbTestSession& m_session;
};
