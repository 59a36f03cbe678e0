#pragma once
// The data module on an archive of the test's own (empty schema, expected tables and the schema
// check's tables), the admin screens registered and a fixed clock.
#include "core/zev_dsdmu.h"
#include "tests/support/widget_parts.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <memory>

class AdminDbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A separate session on the test's database ("another workstation").
    std::unique_ptr<Connection> OtherSession() const;
    // The rows of the statement, one line each: the columns joined with "|", NULL for null.
    QStringList Rows(const QString& statement) const;

    static inline const QDateTime kNow{QDate(2024, 3, 15), QTime(10, 20, 30)};
    QString database;
    std::unique_ptr<Tzev_dsdm> dm;
    Connection* archive = nullptr;
};
