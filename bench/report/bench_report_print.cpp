// Prints a 20,000-row archive template the way the archive print form does (template files, values,
// statements, the report data module) to the PDF device, beside ArchiveGetDataSet of the same
// statement plus the engine rendering that packet directly. Server from the
// QUORALIS_TEST_DB_PRIMARY_* variables (bench/db/run.sh starts one).
#include "core/zev_dsdmu.h"
#include "platform/os/app_paths.h"
#include "platform/report/report.h"
#include "platform/report/report_template_file.h"
#include "reports/report_exchange_files.h"
#include "reports/report_print_run.h"
#include "reports/report_template_loaders.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

// fill inserts these rows in batches of 1000, so kRows must be a multiple of 1000 for the ids to
// end exactly at kRows.
constexpr int kRows = 20000;
constexpr int kRuns = 5;

// Returns an empty string when the variable is unset, which main treats as no server.
QString env(const char* name) { return qEnvironmentVariable(name); }

// The best time of each body, the two run in turn so that both meet the same machine.
std::pair<double, double> bestSeconds(const std::function<void()>& first,
                                      const std::function<void()>& second) {
    // Both start at 1e9 seconds, so the first run of each body replaces them.
    double best[2] = {1e9, 1e9};
    for (int i = 0; i < kRuns; ++i) {
        int n = 0;
        // n is 0 for first and 1 for second. Each round always runs first, then second.
        for (const auto* body : {&first, &second}) {
            QElapsedTimer t;
            t.start();
            (*body)();
            best[n] = std::min(best[n], double(t.nsecsElapsed()) / 1e9);
            ++n;
        }
    }
    return {best[0], best[1]};
}

// findBand's result is dereferenced without a check, so NewReportLayout must contain a Detail
// band.
ReportTemplate listLayout() {
    ReportTemplate layout = NewReportLayout();
    ReportComponent text;
    text.type = ComponentType::DBText;
    text.name = QStringLiteral("NameText");
    text.width = 80000;
    text.height = 4000;
    text.pipeline = MainPipelineName();
    text.field = QStringLiteral("name");
    layout.findBand(BandKind::Detail)->height = 4500;
    layout.findBand(BandKind::Detail)->components = {text};
    return layout;
}

// Creates the data table and an empty reporttemplate table. main inserts the template row that the
// print path loads by name.
void fill(Connection& c) {
    c.Execute("create table bench_row (id int primary key, name varchar(60))");
    // start takes 1, 1001, … 19001: twenty multi-row inserts of 1000 rows each.
    for (int start = 1; start <= kRows; start += 1000) {
        QStringList values;
        for (int id = start; id < start + 1000; ++id)
            values.append(QStringLiteral("(%1, 'แถวที่ %1')").arg(id));
        c.Execute("insert into bench_row values " + values.join(','));
    }
    c.Execute(
        "create table reporttemplate (name varchar(150) primary key, module varchar(50), db varchar(20), "
        "template longblob, sqltext longtext, script longtext, script_dfm longtext, sqlparam text, "
        "last_update datetime, report_version double, ignore_presetvalue char(1))");
}

} // namespace

int main(int argc, char** argv) {
    // Set unconditionally here, overriding any platform the caller chose.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (env("QUORALIS_TEST_DB_PRIMARY_HOST").isEmpty()) {
        std::fprintf(stderr, "No server: run bench/db/run.sh, or set QUORALIS_TEST_DB_PRIMARY_* and "
                             "QUORALIS_TEST_DB_USER/PASSWORD\n");
        return 2;
    }
    QTemporaryDir home;
    // Set before InitAppPaths, so that call sees the temporary folder.
    qputenv("XDG_STATE_HOME", home.path().toUtf8());
    InitAppPaths();
    // The process id keeps concurrent runs from sharing a database. It is dropped at the end.
    const QString database = QStringLiteral("qb_report_print_%1").arg(QCoreApplication::applicationPid());
    Tzev_dsdm dm;
    // The global points at this stack module for the run and is cleared before dm goes out of
    // scope.
    zev_dsdm = &dm;
    Connection& c = *dm.zev_Connection;
    c.HostName = env("QUORALIS_TEST_DB_PRIMARY_HOST");
    c.Port = env("QUORALIS_TEST_DB_PRIMARY_PORT").toInt();
    c.User = env("QUORALIS_TEST_DB_USER");
    c.Password = env("QUORALIS_TEST_DB_PASSWORD");
    c.Connect();
    c.Execute("create database " + database + " character set tis620");
    c.Execute("use " + database);
    fill(c);
    const QString sql = QStringLiteral("select id, name from bench_row where id > 0 order by id");
    // indexOf finds the literal 0 of "id > 0" at offset 42, so params becomes "From^42-1^0".
    const QString params = QStringLiteral("From^%1-1^0").arg(sql.indexOf(u'0'));
    Query insert(&c);
    insert.SetSql(
        "insert into reporttemplate (name, module, template, sqltext, sqlparam) values ('B', 'zev', "
        ":template, :sql, :params)");
    // Values bind in the order :template, :sql, :params.
    insert.SetParamValues({SaveReportTemplate(listLayout()), sql, params});
    insert.ExecSql();
    const QString pdf = home.path() + "/print.pdf";

    const auto [printPath, direct] = bestSeconds(
        [&] {
            // Follows the print form's order: load template B, build statements with the value
            // "0", write the param file, run the statements, load and link the module, then print
            // to the PDF device.
            LoadReportTemplate(DataStore::Archive, QStringLiteral("B"));
            const ReportStatements statements =
                ReportStatementsWithValues({QStringLiteral("From:%1-1:0").arg(sql.indexOf(u'0'))}, {"0"});
            WriteParamFile({"0"});
            const DataPacket data = RunReportStatements(DataStore::Archive, statements);
            // Both scopes live until the body returns, so the module and its linked data sets
            // outlast print().
            const ReportDataModuleScope module(RBuilderDM_other);
            LoadModuleReport(*module, data);
            const ReportRunScope scope(module->LinkDataSets());
            module->ppReport.output().deviceType = ReportDeviceType::PdfFile;
            module->ppReport.output().textFileName = pdf;
            module->ppReport.print();
        },
        [&] {
            ClientDataSet rows;
            rows.SetData(ArchiveGetDataSet(sql));
            Report report;
            report.setLayout(listLayout());
            report.pipelines().bind(MainPipelineName(), rows);
            // Both bodies write the same file, and each run overwrites the last.
            WriteReportPdf(report.generate(), pdf);
        });
    std::printf(
        "print %d rows to PDF: print path %.3f s, data routine + engine %.3f s, ratio %.2f (target 1.20)\n",
        kRows, printPath, direct, printPath / direct);
    // Removes the per-process database created above.
    c.Execute("drop database " + database);
    zev_dsdm = nullptr;
    return 0;
}
