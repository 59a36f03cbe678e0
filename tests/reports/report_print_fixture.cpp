/*
 * Sets up the database fixture for report printing tests. SetUp creates the template and hospital
 * tables, resets both report parameter sets, installs a ScriptHost built on the hospital
 * parameters and the fixture's two dates, and registers the report screens and functions. TearDown
 * removes the printing and script host installs before it destroys the host. AddTemplate and
 * AddAdmissions fill reporttemplate and ipt, AnListLayout gives a layout that lists the "an"
 * field, and PdfText reads a printed PDF back as text through the external pdftotext tool.
 */
#include "tests/reports/report_print_fixture.h"

#include "core/report_printing.h"
#include "platform/report/report_template_file.h"
#include "reports/myRapFuncs.h"
#include "reports/register_screens.h"
#include "reports/report_print_run.h"
#include "tests/platform/report/report_fixtures.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/hospital_tables.h"
#include "tests/support/modal_script.h"

#include <QProcess>

// The %1 slot gets the primary-key clause only when keyOnName is set, so with false the same
// template name can be stored twice; the history table is keyed on name and version either way.
void CreateTemplateTables(Connection& connection, const QString& engine, bool keyOnName) {
    connection.Execute(
        QStringLiteral(
            "create table reporttemplate (name varchar(150) not null, module varchar(50), db "
            "varchar(20), template longblob, sqltext longtext, script longtext, script_dfm longtext, "
            "sqlparam text, last_update datetime, report_version double, ignore_presetvalue char(1)%1) "
            "engine=%2 default charset=tis620")
            .arg(keyOnName ? QStringLiteral(", primary key (name)") : QString(), engine));
    connection.Execute(
        QStringLiteral("create table reporttemplate_history (name varchar(150) not null, db "
                       "varchar(20), hcode varchar(10), module varchar(50), template longblob, "
                       "sqltext longtext, script longtext, SQLParam text, version int not null, "
                       "create_date_time datetime, primary key (name, version)) engine=%1 "
                       "default charset=tis620")
            .arg(engine));
}

QString PdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    // The "-" output argument makes pdftotext write to standard output, which is read once the
    // process ends; waitForFinished waits for Qt's default of 30 seconds at most.
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

ReportTemplate AnListLayout(int detailHeight) {
    ReportTemplate layout = NewReportLayout();
    ReportBand* detail = layout.findBand(BandKind::Detail);
    detail->height = detailHeight;
    detail->components = {MakeDBText(QStringLiteral("AnText"), QStringLiteral("an"), 0, 0, 60000, 5000)};
    return layout;
}

void ReportPrintDbTest::SetUp() {
    CoreDbTest::SetUp();
    CreateTemplateTables(*dm->DSDBConnection);
    CreateHospitalTables(*dm->DSDBConnection);
    // Both parameter sets are reset before the host is built on them, so values set by an earlier
    // test do not reach the new host.
    HospitalReportParameters() = ReportParameters();
    ArchiveReportParameters() = ReportParameters();
    host = std::make_unique<ScriptHost>(HospitalReportParameters(), dateselect1, dateselect2);
    InstallScriptHost(host.get());
    RegisterReportsScreens();
    RegisterMyRapFuncs();
}

void ReportPrintDbTest::TearDown() {
    InstallReportPrinting(nullptr);
    // The installed host pointer is cleared before host.reset() destroys the object it points to.
    InstallScriptHost(nullptr);
    host.reset();
    CoreDbTest::TearDown();
}

void ReportPrintDbTest::AddTemplate(const StoredTemplate& t) const {
    // The values follow the order of the named parameters in the insert below: db is always
    // "MySQL", scriptDfm binds to :dfm and ignorePresets to :ignore, while last_update and
    // report_version are set in the SQL itself.
    const QList<DbValue> values = {
        t.name,      t.module,   QStringLiteral("MySQL"), SaveReportTemplate(t.layout), t.sqltext, t.script,
        t.scriptDfm, t.sqlparam, t.ignorePresets};
    Query insert(dm->DSDBConnection.get());
    insert.SetSql(
        QStringLiteral("insert into reporttemplate (name, module, db, template, sqltext, script, "
                       "script_dfm, sqlparam, last_update, report_version, ignore_presetvalue) values "
                       "(:name, :module, :db, :template, :sqltext, :script, :dfm, :sqlparam, now(), 0.1, "
                       ":ignore)"));
    insert.SetParamValues(values);
    insert.ExecSql();
}

void ReportPrintDbTest::AddAdmissions(int count) const {
    for (int i = 1; i <= count; ++i)
        dm->DSDBConnection->Execute(
            QStringLiteral("insert into ipt values ('6700000%1', '%1', '2021-01-05', '2021-01-10', '01')")
                .arg(i, 2, 10, QLatin1Char('0')));
}
