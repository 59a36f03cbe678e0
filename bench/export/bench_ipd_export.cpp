// The combined PDF export of 20 stored documents of one admission, 10 pages each (A4 grey, 200 dpi),
// timed beside one PDF file of the same 200 pages built with the PDF writer from the same page files.
// Server from the QUORALIS_TEST_DB_PRIMARY_* variables (bench/export/run.sh starts one).
#include "archive/ipd_pdf_export.h"
#include "bench/bench_server.h"
#include "bench/imaging/bench_pages.h"
#include "core/monthly_tables.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/imaging/page_list.h"
#include "platform/imaging/pdf_writer.h"
#include "platform/imaging/tiff_page_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kDocuments = 20;
constexpr int kPages = 10;
constexpr int kRuns = 3;
const QString kAn = QStringLiteral("670000001");
const QString kTable = QStringLiteral("zev_ipd_2024_03");

QString env(const char* name) { return qEnvironmentVariable(name); }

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

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (env("QUORALIS_TEST_DB_PRIMARY_HOST").isEmpty()) {
        std::fprintf(stderr, "No server: run bench/export/run.sh, or set QUORALIS_TEST_DB_PRIMARY_* and "
                             "QUORALIS_TEST_DB_USER/PASSWORD\n");
        return 2;
    }
    UsePrivateHome();
    QTemporaryDir home;
    const QString database = QStringLiteral("qb_export_%1").arg(QCoreApplication::applicationPid());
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
        for (int d = 0; d < kDocuments; ++d) {
            const QString category = QStringLiteral("%1").arg(d + 1, 2, 10, QLatin1Char('0'));
            files.append(home.path() + QStringLiteral("/doc%1.tif").arg(d));
            const QByteArray image = documentFile(files.last(), d);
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
        PageList pages;
        const QString folder = home.path() + QStringLiteral("/exported");
        double exportTime = 1e9;
        double writerTime = 1e9;
        qint64 exportBytes = 0;
        for (int run = 0; run < kRuns; ++run) {
            QElapsedTimer clock;
            clock.start();
            const IpdExportOutcome outcome = IpdPdfExport(archive, pages, folder).exportCombined(lines);
            exportTime = std::min(exportTime, seconds(clock));
            if (outcome.written.size() != 1 || !outcome.notWritten.isEmpty())
                qFatal("export failed: %s", qPrintable(outcome.report()));
            exportBytes = QFile(outcome.written.front()).size();

            clock.restart();
            PdfWriter writer(PdfPageForm::StoredPages);
            for (const QString& file : files) {
                TiffPageReader reader(file);
                for (int page = 0; page < kPages; ++page) {
                    const PageImage image = reader.read(page);
                    writer.addPage({image.pixels.width(),
                                    image.pixels.height(),
                                    image.xDpi,
                                    image.yDpi,
                                    {},
                                    image.pixels});
                }
            }
            writer.save(home.path() + QStringLiteral("/writer.pdf"));
            writerTime = std::min(writerTime, seconds(clock));
        }
        std::printf("%d documents of %d pages (A4 grey, 200 dpi), best of %d runs\n", kDocuments, kPages,
                    kRuns);
        std::printf("combined export: %.3f s (%.2f MB)\n", exportTime, double(exportBytes) / 1e6);
        std::printf("PDF writer:      %.3f s (%.2f MB)\n", writerTime,
                    double(QFile(home.path() + QStringLiteral("/writer.pdf")).size()) / 1e6);
        std::printf("ratio %.2f (target 1.30 or less)\n", exportTime / writerTime);
    }
    admin.Execute("drop database if exists " + database);
    return 0;
}
