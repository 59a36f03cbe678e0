#pragma once
// The data module on a tis620 database of the test's own, with the archive tables the routines use.
#include "core/zev_dsdmu.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>
#include <memory>

class CoreDbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Host, port and user of the private server; the database of the test.
    // A separate session on the test's database ("another workstation").
    std::unique_ptr<Connection> OtherSession() const;
    // Every statement the monitored connections send while the body runs.
    QStringList Sent(const std::function<void()>& body) const;

    QString database;
    std::unique_ptr<Tzev_dsdm> dm;
    Connection* archive = nullptr;
};
