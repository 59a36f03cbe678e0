/*
 * Holds the state that the print form and the print routines share, and the steps they both take.
 * A single file-scope flag makes prints exclusive through ReportPrintLock, and the store picks the
 * parameter object and the data module. Template lookups query reporttemplate by name. Values are
 * bound into the SQL exchange file, and the resulting statements run in order.
 */
#include "reports/report_print_run.h"

#include "core/script_host.h"
#include "reports/report_exchange_files.h"
#include "reports/report_param_list.h"

#include <stdexcept>

namespace {
bool printRunning = false;
}

ReportParameters& ArchiveReportParameters() {
    static ReportParameters parameters;
    return parameters;
}

ReportParameters& ReportParametersOf(DataStore store) {
    // Any store other than Hospital gets the archive's object.
    return store == DataStore::Hospital ? HospitalReportParameters() : ArchiveReportParameters();
}

// Returns a reference to the pointer, so the caller can also set which module the store uses.
TRBuilderDM*& ReportDataModuleOf(DataStore store) {
    return store == DataStore::Hospital ? RBuilderDM : RBuilderDM_other;
}

ReportPrintLock::ReportPrintLock() {
    // Throws before setting the flag. A constructor that throws runs no destructor, so the running
    // print keeps its lock.
    if (printRunning)
        throw std::runtime_error("กำลังพิมพ์รายงานอื่นอยู่ กรุณารอให้เสร็จก่อน (a report print is running)");
    printRunning = true;
}

ReportPrintLock::~ReportPrintLock() { printRunning = false; }

ScriptHost& PrintScriptHost() {
    ScriptHost* host = CurrentScriptHost();
    if (!host)
        throw std::runtime_error("พิมพ์รายงานไม่ได้ เพราะไม่มีตัวแปลสคริปต์ของหน้าจอหลัก (no script host)");
    return *host;
}

QString ReportNotFoundMessage(const QString& name) {
    return QStringLiteral("Report ") + name + QStringLiteral(" Not found !!!!") + u'\r' +
           QStringLiteral("Please contact system administrator");
}

qint64 ReportTemplateCount(DataStore store, const QString& name) {
    return GetSqlValue(store, QStringLiteral("select count(*) as cc from reporttemplate where name=:name"),
                       {name})
        .toInt();
}

QString ReportScriptForm(DataStore store, const QString& name) {
    return GetSqlValue(store, QStringLiteral("select script_dfm from reporttemplate where name=:name"),
                       {name})
        .toString();
}

ReportStatements ReportStatementsWithValues(const QStringList& paramList, const QStringList& values) {
    // The SQL exchange file is read on each call; entries with a bad position or length throw
    // here.
    const QString sql = ReadExchangeText(ExchangeFilePath(ExchangeFile::Sql));
    return BindReportValues(sql, ParseReportParamEntries(paramList), values);
}

DataPacket RunReportStatements(DataStore store, const ReportStatements& statements) {
    // Preamble results are discarded; only the query's data is returned.
    for (const BoundStatement& statement : statements.preamble)
        GetDataSet(store, statement.sql, statement.params);
    return GetDataSet(store, statements.query.sql, statements.query.params);
}

void LoadModuleReport(TRBuilderDM& module, const DataPacket& data) {
    module.ReportCDS.Close();
    module.ReportCDS.SetData(data);
    module.ReportDS.DataSet = &module.ReportCDS;
    module.ppReport.setTemplateFileName(ExchangeFilePath(ExchangeFile::Template));
    module.ppReport.loadTemplate();
}
