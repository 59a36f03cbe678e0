#include "tests/support/db_rows.h"

#include "platform/db/connection.h"
#include "platform/os/client_option_file.h"
#include "platform/os/run_process.h"
#include "tests/support/test_env.h"
#include "tests/support/test_files.h"

#include <QFile>
#include <gtest/gtest.h>

QStringList RowTexts(Connection& session, const QString& statement) {
    QStringList lines;
    for (const Row& row : session.Open(statement).rows) {
        QStringList cells;
        for (const DbValue& v : row)
            cells.append(v.isNull() ? QStringLiteral("NULL") : v.toString());
        lines.append(cells.join('|'));
    }
    return lines;
}

DbValue FirstValue(Connection& session, const QString& statement) {
    const DataPacket packet = session.Open(statement);
    return packet.rows.empty() ? DbValue() : packet.rows.front().front();
}

QStringList ClientRows(const QString& database, const QString& statement) {
    const TestServer server = TestDatabaseServer();
    const ClientOptionFile login(server.user, server.password, server.host, server.port);
    const QString out = TestHome() + QStringLiteral("/client-rows.out");
    const ProcessEnd end =
        RunProcess({}, QStringLiteral("mariadb"),
                   {login.Argument(), QStringLiteral("--batch"), QStringLiteral("--skip-column-names"),
                    QStringLiteral("-e"), statement, database},
                   {.outputFile = out, .captureErrors = true});
    EXPECT_TRUE(end.Succeeded()) << statement.toStdString() << ": " << end.errorText.toStdString();
    QStringList rows = QString::fromUtf8(readAll(out)).split('\n', Qt::SkipEmptyParts);
    QFile::remove(out);
    for (QString& row : rows)
        row.replace('\t', '|');
    return rows;
}
