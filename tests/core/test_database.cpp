/*
 * Connects test sessions to the primary test server and gives each test a throwaway database.
 * TestDatabase uses its server session to drop any leftover database of the same name and create a
 * fresh tis620 one, then opens its own session inside it. The destructor closes that session
 * before dropping the database, and it swallows a failing drop so that destruction never throws.
 */
#include "tests/core/test_database.h"

#include "tests/support/test_env.h"

TestSession::TestSession(const QString& database, const QString& user, const QString& password)
    : m_connection(QStringLiteral("test")) {
    UseTestServer(m_connection, database);
    if (!user.isEmpty()) {
        m_connection.User = user;
        m_connection.Password = password;
    }
    m_connection.Connect();
}

QVariant TestSession::value(const QString& statement) { return open(statement).firstValue(); }

QStringList TestSession::lines(const QString& statement) {
    QStringList lines;
    for (const Row& row : m_connection.Open(statement).rows) {
        QStringList cells;
        for (const DbValue& v : row)
            cells.append(v.isNull() ? QStringLiteral("NULL") : v.toString());
        lines.append(cells.join(u'|'));
    }
    return lines;
}

TestDatabase::TestDatabase(const QString& suffix) : m_name(TestDatabaseName(suffix)) {
    m_server.execute("DROP DATABASE IF EXISTS `" + m_name + "`");
    m_server.execute("CREATE DATABASE `" + m_name + "` CHARACTER SET tis620 COLLATE tis620_thai_ci");
    m_session = std::make_unique<TestSession>(m_name);
}

TestDatabase::~TestDatabase() {
    // Reset first so this object's own session on the database is closed before the drop runs.
    m_session.reset();
    try {
        m_server.execute("DROP DATABASE IF EXISTS `" + m_name + "`");
    } catch (const std::exception&) {
    }
}
