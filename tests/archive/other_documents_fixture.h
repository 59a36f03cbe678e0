#pragma once
// General documents on a real archive: the database of the test from the empty schema and the
// expected tables (with zev_other.hn as the schema check adds it, unless a test drops it), behind
// the data module, with a fixed clock, a logged-in user and a backup folder.
#include "core/zev_dsdmu.h"
#include "tests/platform/imaging/test_pages.h"

#include <QDateTime>
#include <QStringList>
#include <gtest/gtest.h>

#include <memory>

class OtherDocumentsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void setNow(const QDateTime& now);
    // A zev_other row; year and month from the input date.
    void addDocument(int otherId, const QString& title, const QString& type, const QString& number,
                     const QDate& input, const QDate& update = QDate(), const QString& hn = QString());
    // A monthly row of the document; the table is created when missing.
    void addStoredPages(const QString& table, const QString& key, int otherId, const QByteArray& image,
                        const QByteArray& pdf = {});
    QByteArray storedPdf(const QString& table, const QString& key);

    // Rows of a statement on a session of the test's own, as "a|b|c" (NULL as "NULL").
    QStringList rows(const QString& statement);
    DbValue value(const QString& statement);
    void execute(const QString& statement);
    // History rows as "user|detail|hn|vn|an".
    QStringList history();

    static inline const QDateTime kNow{QDate(2024, 1, 31), QTime(16, 45, 0)};
    QString database;
    QString backupRoot;
    QDateTime now = kNow;
    std::unique_ptr<Tzev_dsdm> dm;
    std::unique_ptr<Connection> check;
};
