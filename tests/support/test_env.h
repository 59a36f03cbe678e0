#pragma once
// Every test runs with HOME and the XDG folders in a fresh temporary folder.
#include <QString>

#include <sys/types.h>

class Connection;

// The folder that stands for HOME in the running test.
QString TestHome();
// tests/data of the source tree.
QString TestDataDir();
// The permission bits of the file (0644, 0600, ...); 0 when it is missing.
mode_t FilePermissionBits(const QString& path);

// The private test database servers started by the test command.
struct TestServer {
    QString host;
    int port = 0;
    QString socket;
    QString user;
    QString password;
};
// name is "primary" or "replica"; the test fails when the server is not there.
TestServer TestDatabaseServer(const QString& name = QStringLiteral("primary"));
// Drops the database on the test server if it is there and creates it empty, in tis620.
void RecreateTestDatabase(const QString& database, const QString& server = QStringLiteral("primary"));
// Points the connection at the test server's account and the database; does not connect.
void UseTestServer(Connection& c, const QString& database, const QString& server = QStringLiteral("primary"));
// A database name unique to the running test ("qt_" + test name + pid), safe as an identifier.
QString TestDatabaseName(const QString& suffix = QString());
