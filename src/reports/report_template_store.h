#pragma once
// The designer's operations on a template store: save with history, restore a version, export,
// import, delete and clear. One instance per store; the designer wires its buttons to the handlers
// and catches what they throw at its boundary.
#include "core/data_routines.h"
#include "reports/report_param_list.h"

#include <QString>

#include <functional>

class QWidget;
class Report;

// What the designer holds when an operation runs.
struct ReportDesignValues {
    QString name;                 // ReportNameEdit
    QString module;               // ModuleNameEdit
    QString db;                   // DBPickEdit
    QList<ReportParamRow> params; // ParamView
    QString sqlText;              // Editor
    QString script;               // ScriptMemo
    QString scriptDfm;            // dfmmemo
    bool ignorePresets = false;   // IgnorePresetValueCheckbox
    QString foldreportname;       // the name as loaded
    QString foldsqlparam;         // the parameter list as loaded
    bool templateLoaded = false;  // a stored template was loaded: its as-loaded copies exist
};

class ReportTemplateStore {
public:
    struct DesignerCalls {
        std::function<void()> backToFirstPage;
        std::function<void()> fetchLists;
    };

    ReportTemplateStore(DataStore store, Report& report, DesignerCalls calls, QWidget* parent = nullptr);

    DataStore Store() const { return m_store; }

    void SaveBtnClick(const ReportDesignValues& values);
    void AHMOfficeButton1Click(const ReportDesignValues& values);
    void SeSkinButton1Click(const ReportDesignValues& values);
    void SeSkinButton2Click(const ReportDesignValues& values);
    void DeleteReport1Click(const ReportDesignValues& values);
    void ClearBtnClick();

private:
    QString pick(const QString& caption, const QStringList& items, const QString& preset) const;

    DataStore m_store;
    Report& m_report;
    DesignerCalls m_calls;
    QWidget* m_parent;
};

// The export file of a template name in the "Export" folder: characters that cannot stand in a file
// name become "_"; "." and ".." are refused (std::runtime_error).
QString ReportExportFilePath(const QString& name);
