#pragma once
// An archive of the test's own (empty schema and expected tables) behind the data module, with a
// fixed clock and a logged-in user.
#include "core/zev_dsdmu.h"

#include <QDateTime>
#include <QStringList>
#include <gtest/gtest.h>

#include <memory>

class ArchiveDbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A separate session on the test's database ("another workstation").
    std::unique_ptr<Connection> OtherSession() const;
    // The rows of a statement on the archive, one line each: the columns joined with "|" (NULL as "NULL").
    QStringList Rows(const QString& statement) const;

    static inline const QDateTime kNow{QDate(2024, 3, 15), QTime(10, 20, 30)};
    QString database;
    std::unique_ptr<Tzev_dsdm> dm;
    Connection* archive = nullptr;
};
