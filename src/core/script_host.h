#pragma once
// The host of the main form's scripts: the interpreters, datasets and host functions that scripts
// and reports reach. The main form owns one and installs it while it exists; tests install their own.
//
// JvInter runs programs and answers through JvInterGetValue (the program table of script_host_rows.h);
// JvInterFm runs forms and answers through JvInterFmGetValue (the form table), its unit and form
// text are "vizor.pas" and "vizor.dfm" whatever unit is asked for; JvInterpreterFm1 reads
// "vizor_script/" + fcurrent_interpreter_unitname + ".pas" / ".dfm". Those files are found beside
// the executable, then in the data folder; a missing file leaves the request unanswered, an
// unreadable one is the interpreter's error.
#include "core/script_host_context.h"
#include "platform/db/client_dataset.h"
#include "platform/script/script_callbacks.h"
#include "platform/script/script_form.h"
#include "platform/script/script_program.h"

struct ReportParameters;

class ScriptHost : public ScriptHostContext {
public:
    // The dates are the main form's dateselect1 and dateselect2; they must outlive the host.
    ScriptHost(ReportParameters& parameters, QDateTime& dateselect1, QDateTime& dateselect2);
    ~ScriptHost() override;
    ScriptHost(const ScriptHost&) = delete;
    ScriptHost& operator=(const ScriptHost&) = delete;

    // The values "report_value" and "preset_value" read: the ones given at construction, or those of
    // the print whose script runs inside a ScriptPrintValues.
    ReportParameters& Parameters() const { return *m_parameters; }

    // Answers the identifiers scripts leave unresolved; false for one the host does not know.
    virtual bool JvInterGetValue(const QString& identifier, const ScriptArgs& args, ScriptValue& result);
    // The value callback to register on an interpreter; it calls JvInterGetValue of this host.
    ScriptValueCallback ValueCallback();
    bool JvInterFmGetValue(const QString& identifier, const ScriptArgs& args, ScriptValue& result);

    bool JvInterFmGetUnitSource(const QString& unitName, QString& source);
    bool JvInterFmGetDfmFileName(const QString& unitName, QString& fileName);
    bool JvInterpreterFm1GetUnitSource(const QString& unitName, QString& source);
    bool JvInterpreterFm1GetDfmFileName(const QString& unitName, QString& fileName);

    ScriptProgram JvInter;
    ScriptFormInterpreter JvInterFm;
    ScriptFormInterpreter JvInterpreterFm1;
    // Client datasets of the print routines and of ChangeReportSQL.
    ClientDataSet tempcds{nullptr, QStringLiteral("tempcds")};
    ClientDataSet ReportCDS{nullptr, QStringLiteral("ReportCDS")};
    // The scripts' globals: Name and Value, 200 characters each, indexed on Name; open and empty.
    ClientDataSet GlobalDataset{nullptr, QStringLiteral("GlobalDataset")};
    ScriptOpenDialog OpenDialog1;

    // The context of the rows: the data module's queries and datasets, and the host's own state.
    Query& zquery() override;
    Query& zquery2() override;
    ClientDataSet& bcds1() override;
    ClientDataSet& bcds2() override;
    ClientDataSet& fcds3() override;
    QDateTime& dateSelect1() override { return m_dateselect1; }
    QDateTime& dateSelect2() override { return m_dateselect2; }
    QString& lastDataRequest() override { return FLastDataRequest; }
    ClientDataSet& globalDataset() override { return GlobalDataset; }
    ScriptOpenDialog& openDialog() override { return OpenDialog1; }
    ReportParameters& parameters() override { return *m_parameters; }

private:
    friend class ScriptPrintValues;
    ReportParameters* m_parameters;
    QDateTime& m_dateselect1;
    QDateTime& m_dateselect2;
    QString FLastDataRequest;
    QString fcurrent_interpreter_unitname;
};

// For its lifetime the host's scripts read the values of one print; the earlier ones come back after.
class ScriptPrintValues {
public:
    ScriptPrintValues(ScriptHost& host, ReportParameters& parameters);
    ~ScriptPrintValues();
    ScriptPrintValues(const ScriptPrintValues&) = delete;
    ScriptPrintValues& operator=(const ScriptPrintValues&) = delete;

private:
    ScriptHost& m_host;
    ReportParameters* m_previous;
};

// Takes no ownership; nullptr uninstalls.
void InstallScriptHost(ScriptHost* host);
// nullptr while no host is installed.
ScriptHost* CurrentScriptHost();
