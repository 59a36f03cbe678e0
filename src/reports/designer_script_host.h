#pragma once
// The host of the scripts run inside the report designer: its two interpreters and the host
// functions they call. The rows the designer shares with the main form's host are that host's own;
// the others work on the designer's parts. JvInterFM finds every unit and form in the exchange files
// "Rodiro-Script.pas" and "Rodiro-Script.dfm"; JvInter has no lookups.
#include "core/data_routines.h"
#include "platform/db/client_dataset.h"
#include "platform/db/query.h"
#include "platform/script/script_form.h"
#include "platform/script/script_program.h"

#include <QDateTime>
#include <QLabel>
#include <QProgressBar>
#include <QString>

#include <array>
#include <memory>

class ScriptHostContext;

struct DesignerScriptParts {   // all owned by the designer form
    DataStore store;           // Hospital: TReportDesignForm, Archive: _other
    Query& ScriptQuery;        // the host gives it the store's connection
    ClientDataSet& scriptcds1; // the three read DataSetProvider1 (their DataRequest goes
    ClientDataSet& scriptcds2; //  to the form's DataSetProvider1DataRequest)
    ClientDataSet& scriptcds3;
    std::array<QString, 11>& ReportValue; // indexes 1..10
    std::array<QString, 11>& PresetValue;
    QDateTime& dateselect1;
    QDateTime& dateselect2;
    QString& lastFetch; // the last non-EXEC data request
    QLabel& StatusLabel;
    QProgressBar& PG;
};

class DesignerScriptHost {
public:
    explicit DesignerScriptHost(DesignerScriptParts parts);
    ~DesignerScriptHost();
    DesignerScriptHost(const DesignerScriptHost&) = delete;
    DesignerScriptHost& operator=(const DesignerScriptHost&) = delete;

    // Answers the identifiers scripts leave unresolved; false for one the designer does not know.
    bool JvInterGetValue(const QString& identifier, const ScriptArgs& args, ScriptValue& result);
    bool JvInterFMGetUnitSource(const QString& unitName, QString& source);    // "Rodiro-Script.pas"
    bool JvInterFMGetDfmFileName(const QString& unitName, QString& fileName); // "Rodiro-Script.dfm"

    ScriptProgram JvInter;           // value callback installed, no lookups
    ScriptFormInterpreter JvInterFM; // value callback and the two lookups installed

private:
    DesignerScriptParts m_parts;
    // What the rows shared with the main form's host reach: the designer's query and datasets.
    std::unique_ptr<ScriptHostContext> m_shared;
};
