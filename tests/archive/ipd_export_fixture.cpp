/*
 * Extends the archive fixture for IPD PDF export tests. It inserts discharged IPD visits and their
 * stored TIFF images into the monthly image tables, drives the export screen, and inspects the
 * files that result. Images are either supplied directly or generated as grey pages. At 200 dpi
 * they are written through the page file writer; at any other dpi they are written as plain
 * uncompressed TIFFs. The export folder opener is swapped for a recorder that appends to opened,
 * so no folder is really opened. PointSizes gives the expected PDF page sizes to compare with
 * pagesOf.
 */
#include "tests/archive/ipd_export_fixture.h"

#include "archive/ipd_pdf_export.h"
#include "core/monthly_tables.h"
#include "platform/db/query.h"
#include "platform/imaging/pdf_writer.h"
#include "platform/imaging/tiff_page_file.h"
#include "tests/platform/imaging/pdf_test_support.h"
#include "tests/support/test_env.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QFile>

#include <tiffio.h>

namespace {

// Page i gets shade 40 + 30·i, so pages 0, 1 and 2 are 40, 70 and 100. This keeps the pages of one
// document distinguishable.
QImage greyPage(QSize size, int index) {
    QImage pixels(size, QImage::Format_Grayscale8);
    pixels.fill(QColor(40 + 30 * index, 40 + 30 * index, 40 + 30 * index));
    return pixels;
}

// Uncompressed grey pages recording the resolution (the page files always record 200 dpi).
void writePlainTiff(const QString& path, const QList<QSize>& sizes, double dpi) {
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "w");
    // Because ASSERT_NE fails inside a void helper, it returns from writePlainTiff only, and the
    // test continues with a missing file.
    ASSERT_NE(tif, nullptr);
    for (int i = 0; i < sizes.size(); ++i) {
        const QImage pixels = greyPage(sizes[i], i);
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, pixels.width());
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, pixels.height());
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, float(dpi));
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, float(dpi));
        // Each page is one strip holding all its rows, written one scanline per row.
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, pixels.height());
        for (int y = 0; y < pixels.height(); ++y)
            TIFFWriteScanline(tif, const_cast<uchar*>(pixels.constScanLine(y)), uint32_t(y), 0);
        // Each directory is one page, so a list of N sizes gives an N-page TIFF.
        TIFFWriteDirectory(tif);
    }
    TIFFClose(tif);
}

QByteArray pageFile(const QList<QSize>& sizes, double dpi) {
    const QString path = TestHome() + QStringLiteral("/stored.tif");
    // The old file is removed first, so a previous call's pages cannot carry over into this image.
    QFile::remove(path);
    if (dpi != 200)
        writePlainTiff(path, sizes, dpi);
    // The loop only runs at 200 dpi. Page 0 creates the file, and each later page i is inserted at
    // position i, which keeps the pages in order.
    for (int i = 0; dpi == 200 && i < sizes.size(); ++i) {
        const PageImage page{greyPage(sizes[i], i), 200, 200};
        if (i == 0)
            WritePageFile(path, page);
        else
            InsertPageFilePage(path, i, page);
    }
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace

void IpdExportTest::SetUp() {
    ArchiveDbTest::SetUp();
    // Folders the screen would open are recorded in opened for tests to check.
    SetExportFolderOpener([this](const QString& folder) { opened.append(folder); });
}

void IpdExportTest::TearDown() {
    // The opener is restored before the base TearDown drops the database.
    SetExportFolderOpener({});
    ArchiveDbTest::TearDown();
}

// The visit row is always inserted. An image row is added only when pages or an image are given,
// and a supplied image takes precedence over generating one from d.pages at d.dpi.
void IpdExportTest::addDocument(const StoredIpdDocument& d, const QByteArray& image) {
    Query q(archive);
    q.SetSql(
        QStringLiteral("insert into zev_visit_ipd (visit_ipd_id, an, hn, spclty, category_id, dchdate, year, "
                       "month) values (:id, :an, :hn, '01', :category, :dchdate, :year, :month)"));
    q.SetParamValues({d.id, d.an, d.hn, d.category, d.dchdate, d.year, d.month});
    q.ExecSql();
    if (d.pages.isEmpty() && image.isEmpty())
        return;
    // The year and month of d must map to a monthly table name.
    const QString table = *MonthlyTableName(IpdMonthlyTables, d.year, d.month);
    // The monthly table is created on first use, so several documents of the same month share it.
    if (archive->Open("show tables like '" + table + "'").rows.empty())
        archive->Execute(MonthlyTableCreateStatement(IpdMonthlyTables, *archive, table));
    q.SetSql("insert into `" + table +
             "` (year_month_id, hn, an, category_id, spclty, image) values (:id, :hn, :an, :category, '01', "
             ":image)");
    q.SetParamValues({d.id, d.hn, d.an, d.category, image.isEmpty() ? pageFile(d.pages, d.dpi) : image});
    q.ExecSql();
}

std::unique_ptr<Tzev_export_pdf_ipd_f> IpdExportTest::openScreen(const QString& search, bool byHn) {
    auto screen = std::make_unique<Tzev_export_pdf_ipd_f>();
    // The export folder is set before the search so that exports land where exportFiles and
    // pagesOf look.
    screen->patch_export->setText(exportFolder());
    (byHn ? screen->search_select_hn : screen->search_select_an)->setChecked(true);
    screen->hn_search->setText(search);
    // The search runs immediately, so the returned screen already shows its results.
    screen->cxButton2Click();
    return screen;
}

QString IpdExportTest::exportFolder() const { return TestHome() + QStringLiteral("/exported"); }

QStringList IpdExportTest::exportedFiles() const {
    // Hidden files are included and the list is sorted by name, so the order is stable across
    // runs.
    return QDir(exportFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

std::vector<QSizeF> IpdExportTest::pagesOf(const QString& name) const {
    return PdfPageSizes(exportFolder() + '/' + name);
}

// Sizes are flattened in document order and then page order. For example, documents of 2 and 1
// pages give 3 sizes, each converted at the same dpi.
std::vector<QSizeF> PointSizes(const QList<QList<QSize>>& documents, double dpi) {
    std::vector<QSizeF> sizes;
    for (const QList<QSize>& pages : documents)
        for (const QSize& page : pages)
            sizes.emplace_back(PdfPagePoints(page.width(), dpi), PdfPagePoints(page.height(), dpi));
    return sizes;
}
