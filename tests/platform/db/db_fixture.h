#pragma once
// A database of the test's own on the private primary server, and connections to it.
#include "platform/db/connection.h"

#include <gtest/gtest.h>
#include <memory>

class DbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A new session on the test's database with these extra options.
    std::unique_ptr<Connection> Connect(const QStringList& options = {},
                                        const QString& name = QStringLiteral("test"));

    QString database;
    std::unique_ptr<Connection> db; // tis620 session, open
};
