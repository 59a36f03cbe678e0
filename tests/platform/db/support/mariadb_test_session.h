#pragma once
// A tiny libmariadb session for the database tests (tis620), and a fresh database per test.
#include "platform/db/sql_script.h"
#include "tests/platform/db/support/qstring_print.h"

#include <QList>
#include <QStringList>
#include <QVariant>
#include <memory>

struct st_mysql;

struct TestRows {
    QStringList columns;
    QList<QVariantList> rows;
};

class MariaDbTestSession : public SqlExecutor {
public:
    // Connects to the primary test server, with the test account unless a user is given.
    explicit MariaDbTestSession(const QString& database = {}, const QString& user = {},
                                const QString& password = {});
    ~MariaDbTestSession() override;
    MariaDbTestSession(const MariaDbTestSession&) = delete;
    MariaDbTestSession& operator=(const MariaDbTestSession&) = delete;

    // Throws std::runtime_error with the server's text.
    void execute(const QString& statement) override;
    TestRows query(const QString& statement);
    // The first column of the first row; invalid when there is no row.
    QVariant value(const QString& statement);
    // Every row of a select as "a|b|c" (NULL as "NULL").
    QStringList lines(const QString& statement);

private:
    st_mysql* m_mysql = nullptr;
};

// A new, empty tis620 database named TestDatabaseName(suffix); dropped with the object.
class TestDatabase {
public:
    explicit TestDatabase(const QString& suffix = {});
    ~TestDatabase();

    const QString& name() const { return m_name; }
    MariaDbTestSession& session() { return *m_session; }

private:
    QString m_name;
    MariaDbTestSession m_server;
    std::unique_ptr<MariaDbTestSession> m_session;
};
