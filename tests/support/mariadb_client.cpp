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
                  QStringLiteral("--default-character-set=tis620"), QStringLiteral("--database=") + database,
                  QStringLiteral("--execute=") + statement});
    client.waitForFinished(60000);
    EXPECT_EQ(client.exitCode(), 0) << client.readAllStandardError().toStdString();
    const QString out = QString::fromLatin1(client.readAllStandardOutput());
    return out.split('\n', Qt::SkipEmptyParts);
}

QString ClientChecksum(const QString& server, const QString& database, const QString& table) {
    const QStringList rows =
        ClientRows(server, database, "CHECKSUM TABLE `" + QString(table).replace('`', "``") + '`');
    return rows.isEmpty() ? QString() : rows.front().section('\t', 1);
}
