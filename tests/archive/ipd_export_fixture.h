#pragma once
// The inpatient PDF export on a real archive: stored documents in the monthly tables, the export
// screen with its folder in the test's home, and the folder openings recorded.
#include "archive/zev_export_pdf_ipd_u.h"
#include "tests/archive/archive_db_fixture.h"

#include <QList>
#include <QSize>
#include <QSizeF>

#include <vector>

// A stored document: its zev_visit_ipd row and the sizes of its pages; no pages: the monthly table has
// no row of it. Pages at 200 dpi are page files as the import writes them, others plain grey TIFFs.
struct StoredIpdDocument {
    int id = 0;
    QString an;
    QString category;
    QList<QSize> pages;
    QString hn = QStringLiteral("1001");
    QString year = QStringLiteral("2024");
    QString month = QStringLiteral("03");
    QString dchdate = QStringLiteral("2024-03-10");
    double dpi = 200;
};

class IpdExportTest : public ArchiveDbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A given image is stored as it is, in place of the pages.
    void addDocument(const StoredIpdDocument& document, const QByteArray& image = {});
    // The screen with the documents of the HN (or AN) listed.
    std::unique_ptr<Tzev_export_pdf_ipd_f> openScreen(const QString& search, bool byHn = true);
    QString exportFolder() const;
    // Names of the files in the export folder, sorted.
    QStringList exportedFiles() const;
    // Page sizes in points of an exported file.
    std::vector<QSizeF> pagesOf(const QString& name) const;

    QStringList opened; // folders handed to the shell
};

// The page sizes in points of documents at the resolution, in order.
std::vector<QSizeF> PointSizes(const QList<QList<QSize>>& documents, double dpi = 200);
