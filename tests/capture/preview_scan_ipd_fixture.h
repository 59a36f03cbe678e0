#pragma once
// The inpatient document viewer on real databases: the import's archive and hospital databases with
// stored documents in the monthly tables.
#include "capture/preview_scan_ipd_u.h"
#include "tests/capture/ipd_import_fixture.h"
#include "tests/platform/imaging/test_pages.h"

#include <QSize>

class PreviewScanIpdTest : public IpdImportTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A stored document's pages as the import writes them (page-file format, 200 dpi).
    QByteArray pageFile(const QList<StoredPage>& pages);
    void addVisit(int id, const QString& an, const QString& hn, const QString& spclty,
                  const QString& category);
    // A monthly row; the table is created when missing.
    void addDocument(const QString& table, int id, const QString& an, const QString& hn,
                     const QString& spclty, const QString& category, const QByteArray& image,
                     const QByteArray& pdf = {});
    QByteArray storedPdf(const QString& table, int id);

    // The screen with the admissions of the discharge date listed.
    std::unique_ptr<Tpreview_scan_ipd_f> openViewer(const QDate& date);
    // Makes the admission with this AN the selected one.
    void selectAdmission(Tpreview_scan_ipd_f& screen, const QString& an);
    QStringList listed(Tpreview_scan_ipd_f& screen, const QString& field);
    // History rows as "detail|hn|vn|an".
    QStringList history();
};

QByteArray ReadWorkFile(const char* name);
