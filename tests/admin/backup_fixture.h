#pragma once
// The data module's archive connection on a database of the test's own holding the dump tables, the
// counters and the backup log; a second, empty database on the replica server to restore into.
#include "core/zev_dsdmu.h"
#include "tests/support/test_env.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

class BackupTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // zev_Connection pointed at the restore database of the replica server.
    void ArchiveOnReplica();
    std::unique_ptr<Connection> Session(const QString& server, const QString& database) const;
    // Rows of a statement as "a|b" lines.
    static QStringList Lines(Connection& c, const QString& statement);
    // Rows of a statement as the mariadb client reads them on the server's database, cells joined by tabs.
    QStringList ClientLines(const QString& server, const QString& database, const QString& statement) const;
    // The permission bits as stat prints them ("600").

    QString database;
    QString restoreDatabase;
    QStringList tables;
    std::unique_ptr<Tzev_dsdm> dm;
    std::unique_ptr<Connection> source;
    std::unique_ptr<Connection> target;
    QTemporaryDir backupFolder;
};
