#pragma once
// An archive database of the test's own on the primary test server behind the data module, and a
// replica database of a short name (replicate_slave keeps 20 characters) on the replica server, named
// in replica rows by its socket.
#include "admin/replica_list.h"
#include "core/zev_dsdmu.h"

#include <gtest/gtest.h>

#include <memory>

class ReplicaDbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // replicate_slave as the schema check creates it, empty.
    void CreateReplicaList();
    // The replica of the test: its socket, database and the test account.
    ReplicaRow Replica() const;
    // The rows of a table as "a|b|..." lines, NULL for a null.
    static QStringList Lines(Connection& c, const QString& statement);
    // CHECKSUM TABLE of the table on the session.
    static QString Checksum(Connection& c, const QString& table);

    QString database;
    QString replicaDatabase;
    std::unique_ptr<Tzev_dsdm> dm;
    Connection* archive = nullptr;
    std::unique_ptr<Connection> replica;
};
