#pragma once
// An archive of the test's own (empty schema and expected tables) behind the data module, with
// captured tickets in zev_visit_loterry, a fixed clock and a logged-in user.
#include "core/zev_dsdmu.h"
#include "tests/support/widget_parts.h"

#include <QDateTime>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <memory>

class CutLoterryDbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A separate session on the test's database ("another workstation").
    std::unique_ptr<Connection> OtherSession() const;
    // The rows of zev_cut_loterry, one line each: the columns joined with "|", by cut_loterry_id.
    QStringList CutRows() const;
    // The last number of the counter "cut_loterry_id" (0 when it has no row).
    qint64 LastCutNumber() const;

    static inline const QDateTime kNow{QDate(2024, 3, 15), QTime(10, 20, 30)};
    QString database;
    std::unique_ptr<Tzev_dsdm> dm;
    Connection* archive = nullptr;
};
