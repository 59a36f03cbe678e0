/*
 * Runs a statement through the mariadb command-line client with the test server's login, and turns
 * its tab-separated batch output into "|"-joined lines; ClientChecksum builds a CHECKSUM TABLE
 * statement on top of that.
 */
#include "tests/support/mariadb_client.h"

#include "platform/os/client_option_file.h"
#include "tests/support/test_env.h"

#include <QProcess>
#include <gtest/gtest.h>

QStringList ClientRows(const QString& server, const QString& database, const QString& statement) {
    const TestServer s = TestDatabaseServer(server);
    const ClientOptionFile login(s.user, s.password, s.socket, 0);
    QProcess client;
    client.start(QStringLiteral("mariadb"),
                 {login.Argument(), QStringLiteral("--batch"), QStringLiteral("--skip-column-names"),
                  QStringLiteral("--default-character-set=utf8mb4"), QStringLiteral("-e"), statement,
                  database});
    // Closing stdin keeps the client from waiting for input beyond the -e statement.
    client.closeWriteChannel();
    // A timeout after 60 seconds, a crash or a nonzero exit all fail the test and return no rows.
    if (!client.waitForFinished(60000) || client.exitStatus() != QProcess::NormalExit ||
        client.exitCode() != 0) {
        ADD_FAILURE() << "mariadb client: " << client.readAllStandardError().toStdString();
        return {};
    }
    // Empty lines are skipped, so a statement with no result returns an empty list.
    QStringList rows = QString::fromUtf8(client.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    for (QString& row : rows)
        row.replace('\t', '|');
    return rows;
}

QString ClientChecksum(const QString& server, const QString& database, const QString& table) {
    const QStringList rows =
        ClientRows(server, database, "CHECKSUM TABLE `" + QString(table).replace('`', "``") + '`');
    return rows.isEmpty() ? QString() : rows.front().section('|', 1);
}
