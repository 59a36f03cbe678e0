// The PDF export of 20 stored documents of one admission, 10 pages each (A4 grey, 200 dpi), combined
// and one file a document, timed beside img2pdf making one PDF of the same 200 pages' JPEG data.
// Server from the QUORALIS_TEST_DB_PRIMARY_* variables (bench/export/run.sh starts one). Target: within
// 1.5x.
#include "archive/ipd_pdf_export.h"
#include "bench/bench_server.h"
#include "bench/imaging/bench_pages.h"
#include "core/monthly_tables.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/imaging/page_file_pdf.h"
#include "platform/imaging/tiff_page_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// Twenty documents of ten pages give the 200 pages that img2pdf also gets.
constexpr int kDocuments = 20;
constexpr int kPages = 10;
constexpr int kRuns = 3;
// Every document belongs to this one admission number.
const QString kAn = QStringLiteral("670000001");
const QString kTable = QStringLiteral("zev_ipd_2024_03");

QString env(const char* name) { return qEnvironmentVariable(name); }

// Writes a ten-page file and returns its bytes for the image column; seed document x 10 + page + 1
// makes each of the 200 pages differ, so document 3, page 4 uses seed 35. The first page creates
// the file and later pages are inserted at their index.
QByteArray documentFile(const QString& path, int document) {
    for (int page = 0; page < kPages; ++page) {
        PageImage image = GeneratedGreyPage(1654, 2339, unsigned(document * kPages + page + 1));
        image.xDpi = image.yDpi = 200;
        if (page == 0)
            WritePageFile(path, image);
        else
            InsertPageFilePage(path, page, image);
    }
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

double seconds(const QElapsedTimer& clock) { return double(clock.nsecsElapsed()) / 1e9; }

// Each page's JPEG data as a file of its own, as img2pdf takes them.
QStringList jpegFiles(const QStringList& pageFiles, const QString& folder) {
    QStringList files;
    for (const QString& pageFile : pageFiles)
        for (const PdfPageSource& page : PageFilePdfPages(pageFile, 1)) {
            files.append(folder + QStringLiteral("/page%1.jpg").arg(files.size(), 3, 10, QLatin1Char('0')));
            QFile file(files.last());
            if (page.jpeg.isEmpty() || !file.open(QIODevice::WriteOnly) ||
                file.write(page.jpeg) != page.jpeg.size())
                qFatal("cannot write %s", qPrintable(files.last()));
        }
    return files;
}

// Waits without a timeout; a crash or a nonzero exit ends the benchmark with img2pdf's error
// output.
void runImg2pdf(const QStringList& jpegs, const QString& pdf) {
    QProcess img2pdf;
    img2pdf.start(QStringLiteral("img2pdf"), QStringList{QStringLiteral("-o"), pdf} + jpegs);
    if (!img2pdf.waitForFinished(-1) || img2pdf.exitStatus() != QProcess::NormalExit ||
        img2pdf.exitCode() != 0)
        qFatal("img2pdf failed: %s", img2pdf.readAllStandardError().constData());
}

// Seconds of the export; the size of its files.
template <typename F> double timedExport(F&& exportAll, size_t files, qint64& bytes) {
    QElapsedTimer clock;
    clock.start();
    const IpdExportOutcome outcome = exportAll();
    const double time = seconds(clock);
    if (size_t(outcome.written.size()) != files || !outcome.notWritten.isEmpty())
        qFatal("export failed: %s", qPrintable(outcome.report()));
    bytes = 0;
    for (const QString& file : outcome.written)
        bytes += QFile(file).size();
    return time;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Exits with 2 when no server is named, before anything is created.
    if (env("QUORALIS_TEST_DB_PRIMARY_HOST").isEmpty()) {
        std::fprintf(stderr, "No server: run bench/export/run.sh, or set QUORALIS_TEST_DB_PRIMARY_* and "
                             "QUORALIS_TEST_DB_USER/PASSWORD\n");
        return 2;
    }
    UsePrivateHome();
    QTemporaryDir home;
    const QString database = QStringLiteral("qb_export_%1").arg(QCoreApplication::applicationPid());
    // Connects without a database, since the benchmark's own database is created just below.
    Connection admin(QStringLiteral("admin"), false);
    ConnectBenchServer(admin, QString());
    admin.Execute("create database " + database + " character set tis620");
    {
        Connection archive(QStringLiteral("archive"), false);
        ConnectBenchServer(archive, database);
        archive.Execute(
            QStringLiteral("create table zev_visit_ipd (visit_ipd_id int not null primary key, an "
                           "varchar(30), hn varchar(20), category_id varchar(5), year varchar(4), "
                           "month varchar(2))"));
        archive.Execute(MonthlyTableCreateStatement(IpdMonthlyTables, archive, kTable));
        QStringList lines;
        QStringList files;
        Query q(&archive);
        // Categories run from "01" to "20", and both rows of a document share the id d + 1.
        for (int d = 0; d < kDocuments; ++d) {
            const QString category = QStringLiteral("%1").arg(d + 1, 2, 10, QLatin1Char('0'));
            files.append(home.path() + QStringLiteral("/doc%1.tif").arg(d));
            const QByteArray image = documentFile(files.last(), d);
            // Year 2024 and month 03 of each visit row match the month in kTable's name.
            q.SetSql(QStringLiteral(
                "insert into zev_visit_ipd values (:id, :an, '1001', :category, '2024', '03')"));
            q.SetParamValues({d + 1, kAn, category});
            q.ExecSql();
            q.SetSql(
                "insert into " + kTable +
                " (year_month_id, hn, an, category_id, image) values (:id, '1001', :an, :category, :image)");
            q.SetParamValues({d + 1, kAn, category, image});
            q.ExecSql();
            lines.append(IpdExportLine(kAn, category));
        }
        const QString folder = home.path() + QStringLiteral("/exported");
        QDir().mkpath(home.path() + QStringLiteral("/jpeg"));
        // The JPEG files for img2pdf are extracted once, outside any timing.
        const QStringList jpegs = jpegFiles(files, home.path() + QStringLiteral("/jpeg"));
        const QString referencePdf = home.path() + QStringLiteral("/img2pdf.pdf");
        double combinedTime = 1e9;
        double eachTime = 1e9;
        double referenceTime = 1e9;
        qint64 combinedBytes = 0;
        qint64 eachBytes = 0;
        IpdPdfExport exporter(archive, folder);
        // The three exports take turns in each round and each keeps its best time, so a moment of
        // load elsewhere does not land on only one of them.
        for (int run = 0; run < kRuns; ++run) {
            combinedTime = std::min(
                combinedTime, timedExport([&] { return exporter.exportCombined(lines); }, 1, combinedBytes));
            eachTime = std::min(eachTime, timedExport([&] { return exporter.exportEachLine(lines); },
                                                      size_t(kDocuments), eachBytes));
            QElapsedTimer clock;
            clock.start();
            runImg2pdf(jpegs, referencePdf);
            referenceTime = std::min(referenceTime, seconds(clock));
        }
        std::printf("%d documents of %d pages (A4 grey, 200 dpi), best of %d runs\n", kDocuments, kPages,
                    kRuns);
        std::printf("combined export:      %.3f s (%.2f MB)\n", combinedTime, double(combinedBytes) / 1e6);
        std::printf("one file a document:  %.3f s (%.2f MB)\n", eachTime, double(eachBytes) / 1e6);
        std::printf("img2pdf of the JPEGs: %.3f s (%.2f MB)\n", referenceTime,
                    double(QFile(referencePdf).size()) / 1e6);
        // Each ratio is the export's time over img2pdf's, so 1.5 or less meets the target.
        std::printf("ratio combined %.2f, one file a document %.2f (target 1.5 or less)\n",
                    combinedTime / referenceTime, eachTime / referenceTime);
    }
    // Dropped after the archive connection has closed at the end of its block.
    admin.Execute("drop database if exists " + database);
    return 0;
}
