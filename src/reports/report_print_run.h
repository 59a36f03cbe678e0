#pragma once
// What the print form and the print routines share: the store's parameter object and report data
// module, the one-print-at-a-time lock, the template's statements with their values and the run of
// them, and the report's layout with its data in a data module.
#include "core/data_routines.h"
#include "core/report_printing.h"
#include "reports/RBuilderDMU.h"
#include "reports/report_sql_text.h"

#include <QString>
#include <QStringList>

class ScriptHost;

// The twin's own values, entries and silent flag.
ReportParameters& ArchiveReportParameters();
ReportParameters& ReportParametersOf(DataStore store);
// RBuilderDM for the hospital store, RBuilderDM_other for the archive.
TRBuilderDM*& ReportDataModuleOf(DataStore store);

// Prints share the exchange files, tempcds and JvInter: a second print while one runs is refused.
class ReportPrintLock {
public:
    // Throws std::runtime_error while another print holds the lock.
    ReportPrintLock();
    ~ReportPrintLock();
    ReportPrintLock(const ReportPrintLock&) = delete;
    ReportPrintLock& operator=(const ReportPrintLock&) = delete;
};

// The installed script host; throws std::runtime_error when there is none.
ScriptHost& PrintScriptHost();

// "Report " + name + " Not found !!!!" + CR + "Please contact system administrator".
QString ReportNotFoundMessage(const QString& name);
// The number of templates of that name in the store.
qint64 ReportTemplateCount(DataStore store, const QString& name);
QString ReportScriptForm(DataStore store, const QString& name);

// The statements of "Rodiro-Report.SQL" with the values of the entries (ReportParamList form).
ReportStatements ReportStatementsWithValues(const QStringList& paramList, const QStringList& values);
// Runs the preamble statements in order, dropping their data, then opens the query.
DataPacket RunReportStatements(DataStore store, const ReportStatements& statements);

// The module's ReportCDS receives the data and its report the layout of "Rodiro-Report.RTM".
void LoadModuleReport(TRBuilderDM& module, const DataPacket& data);
