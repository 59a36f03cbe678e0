#pragma once
// Statements run by the standard mariadb client on a test server: an independent read of what the
// program wrote.
#include <QString>
#include <QStringList>

// The rows of the statement in the database, one line each, the values joined with "|" (NULL as
// "NULL"). server is "primary" or "replica"; a failure of the client fails the test.
QStringList ClientRows(const QString& server, const QString& database, const QString& statement);
// The checksum of CHECKSUM TABLE, as the client reads it.
QString ClientChecksum(const QString& server, const QString& database, const QString& table);
