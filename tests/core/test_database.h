#pragma once
// A database of the test's own on the primary test server, and sessions on it (tis620).
#include "core/schema_check_connection.h"
#include "platform/db/connection.h"
#include "tests/support/qstring_print.h"

#include <QStringList>
#include <QVariant>

#include <memory>

// A session of the data layer; as SchemaCheckDatabase (and so SqlExecutor) its statements throw
// DbError with the server's text.
class TestSession : public SchemaCheckDatabase {
public:
    // The test account unless a user is given; no database when database is empty.
    explicit TestSession(const QString& database = {}, const QString& user = {},
                         const QString& password = {});

    Connection& connection() { return m_connection; }
    void execute(const QString& statement) override { m_checkDatabase.execute(statement); }
    SqlRows open(const QString& statement) override { return m_checkDatabase.open(statement); }
    SqlRows query(const QString& statement) { return open(statement); }
    // The first column of the first row; invalid when there is no row.
    QVariant value(const QString& statement);
    // Every row as "a|b|c" (NULL as "NULL", dates in the server's form).
    QStringList lines(const QString& statement);

private:
    Connection m_connection;
    ConnectionSchemaDatabase m_checkDatabase{m_connection};
};

// A new, empty tis620 database named TestDatabaseName(suffix); dropped with the object.
class TestDatabase {
public:
    explicit TestDatabase(const QString& suffix = {});
    ~TestDatabase();

    const QString& name() const { return m_name; }
    TestSession& session() { return *m_session; }

private:
    QString m_name;
    TestSession m_server;
    std::unique_ptr<TestSession> m_session;
};
