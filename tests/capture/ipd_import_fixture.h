#pragma once
// The inpatient import on real databases: an archive database from the schema scripts and a hospital
// database with `ipt` and `patient`, both reached through the data module's connections.
#include "capture/ipd_batch_plan.h"
#include "capture/summary_file_ipd_u.h"
#include "core/zev_dsdmu.h"
#include "tests/support/test_files.h"

#include <QByteArray>
#include <QStringList>
#include <gtest/gtest.h>

#include <memory>

struct TestAdmission {
    QString an;
    QString hn;
    QString dchdate; // "yyyy-mm-dd", or empty for an admission not discharged
    QString spclty = QStringLiteral("01");
    QString pname = QStringLiteral("นาย");
    QString fname = QStringLiteral("สมชาย");
    QString lname = QStringLiteral("ใจดี");
    QString regdate = QStringLiteral("2024-01-02");
};

class IpdImportTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void addAdmission(const TestAdmission& admission);
    void addCategory(const QString& id, const QString& name);
    // A waiting page file of the entry with the pages' grey levels; returns its bytes.
    QByteArray addWaitingFile(const QString& entry, const QList<int>& greys);
    // A page file of those grey levels at the path; returns its bytes.
    QByteArray writePageFile(const QString& path, const QList<int>& greys);
    QString workFile(const QString& entry) const;
    QString backupFile(const QString& month, const QString& entry) const;
    bool waiting(const QString& entry) const;

    // Rows of a statement on the archive as "a|b|c" (NULL as "NULL").
    QStringList archiveRows(const QString& statement);
    DbValue archiveValue(const QString& statement);
    void archiveExecute(const QString& statement);

    // The import screen after its timer ran: the list built and entry 0 shown.
    std::unique_ptr<Tsummary_file_ipd_f> openScreen(const QString& backupRoot);
    std::unique_ptr<Tsummary_file_ipd_f> openScreen() { return openScreen(backupRoot); }
    QStringList entries(const Tsummary_file_ipd_f& screen) const;

    QString archiveDatabase;
    QString hisDatabase;
    QString backupRoot;
    std::unique_ptr<Tzev_dsdm> dm;
    std::unique_ptr<Connection> archive; // checks, on a session of its own
    std::unique_ptr<Connection> his;
};

// Grey level of each page of a TIFF file.
QList<int> PageGreys(const QString& path);
QList<int> PageGreys(const QByteArray& bytes);
