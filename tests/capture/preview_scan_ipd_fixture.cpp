/*
 * Extends the inpatient import fixture for the document viewer tests. Rows go straight into the
 * archive database: visits into zev_visit_ipd, and documents into a named monthly table that is
 * created from the IpdMonthlyTables definition when it is absent. The viewer is then driven and
 * read through its date field, its grid and its visit dataset. SetUp sets CurrentUserTypeId to "1"
 * after the base setup, and TearDown clears it before the base teardown.
 */
#include "tests/capture/preview_scan_ipd_fixture.h"

#include "core/monthly_tables.h"
#include "platform/db/query.h"
#include "platform/imaging/tiff_page_file.h"
#include "platform/ui/data_grid.h"
#include "tests/support/test_env.h"

#include <QFile>

void PreviewScanIpdTest::SetUp() {
    IpdImportTest::SetUp();
    CurrentUserTypeId = QStringLiteral("1");
}

void PreviewScanIpdTest::TearDown() {
    CurrentUserTypeId.clear();
    IpdImportTest::TearDown();
}

QByteArray PreviewScanIpdTest::pageFile(const QList<StoredPage>& pages) { return StoredPageFile(pages); }

void PreviewScanIpdTest::addVisit(int id, const QString& an, const QString& hn, const QString& spclty,
                                  const QString& category) {
    Query q(archive.get());
    // Named parameters, bound by SetParamValues in the order given.
    q.SetSql(QStringLiteral("insert into zev_visit_ipd (visit_ipd_id, an, hn, spclty, category_id) "
                            "values (:id, :an, :hn, :spclty, :category)"));
    q.SetParamValues({id, an, hn, spclty, category});
    q.ExecSql();
}

void PreviewScanIpdTest::addDocument(const QString& table, int id, const QString& an, const QString& hn,
                                     const QString& spclty, const QString& category, const QByteArray& image,
                                     const QByteArray& pdf) {
    // Creates the monthly table only when no table of that name exists, so several documents of
    // one month share it.
    if (archive->Open("show tables like '" + table + "'").rows.empty())
        archive->Execute(MonthlyTableCreateStatement(IpdMonthlyTables, *archive, table));
    Query q(archive.get());
    // The table name is concatenated in backticks because SQL cannot bind table names as
    // parameters.
    q.SetSql("insert into `" + table +
             "` (year_month_id, hn, an, category_id, spclty, image, pdf) "
             "values (:id, :hn, :an, :category, :spclty, :image, :pdf)");
    // An empty pdf is stored as SQL NULL, not as an empty blob.
    q.SetParamValues({id, hn, an, category, spclty, image, pdf.isEmpty() ? DbValue::Null() : DbValue(pdf)});
    q.ExecSql();
}

QByteArray PreviewScanIpdTest::storedPdf(const QString& table, int id) {
    // The id goes in as a number, and the single value is read as bytes.
    return archiveValue("select pdf from `" + table + "` where year_month_id = " + QString::number(id))
        .toBytes();
}

std::unique_ptr<Tpreview_scan_ipd_f> PreviewScanIpdTest::openViewer(const QDate& date) {
    auto screen = std::make_unique<Tpreview_scan_ipd_f>();
    screen->vstdate->setDate(date);
    return screen;
}

void PreviewScanIpdTest::selectAdmission(Tpreview_scan_ipd_f& screen, const QString& an) {
    // The visit dataset's row index is used as the grid row. This relies on the grid showing
    // visit_cds rows in the same order.
    const QStringList ans = listed(screen, QStringLiteral("an"));
    const int row = int(ans.indexOf(an));
    // When the AN is not listed, the ASSERT returns from this helper, leaves the selection
    // unchanged and prints the AN.
    ASSERT_GE(row, 0) << an.toStdString();
    QTableView* view = screen.cxGrid1->View();
    view->setCurrentIndex(view->model()->index(row, 0));
}

QStringList PreviewScanIpdTest::listed(Tpreview_scan_ipd_f& screen, const QString& field) {
    QStringList values;
    ClientDataSet& visits = screen.visit_cds;
    // An unknown field gives index -1, which stops the loop at once and yields an empty list.
    const int index = IndexOfField(visits.FieldDefinitions(), field);
    for (int row = 0; index >= 0 && row < visits.RecordCount(); ++row)
        values.append(visits.ValueAt(row, index).toString());
    return values;
}

QStringList PreviewScanIpdTest::history() {
    // Ordered by user_history_id, so the rows come in a fixed order.
    return archiveRows(
        QStringLiteral("select detail, hn, vn, an from zev_user_history order by user_history_id"));
}

QByteArray ReadWorkFile(const char* name) { return readAll(Tpreview_scan_ipd_f::WorkFile(name)); }
