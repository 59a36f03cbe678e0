#pragma once
// Rows read back with the mariadb command-line client, independent of the program's own connection.
#include <QString>
#include <QStringList>

// Each row of the statement on the test server ("primary" or "replica") and database as its values
// joined with "|" (NULL as "NULL"); the test fails when the client reports an error.
QStringList ClientRows(const QString& server, const QString& database, const QString& statement);
