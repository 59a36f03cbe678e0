#pragma once
// What the report designer's screen is made of apart from its widgets: the statements of its
// template lists, the database kind of a connection's protocol, the editor's status text and the
// rule that runs a template's script.
#include "core/data_routines.h"

#include <QString>
#include <QStringList>

// The system list of the hospital store; the archive store lists its "zev" templates.
QString SystemReportListSql(DataStore store);
// The custom list: every "CUSTOM-" template; the archive store lists its "zev" templates.
QString CustomReportListSql(DataStore store);
// The "CUSTOM-" templates of one module, the module bound as :module.
QString ModuleCustomReportListSql();
// The "CUSTOM-" templates whose names hold a text, the pattern bound as :pattern.
QString SearchCustomReportListSql();
QString SearchCustomReportPattern(const QString& searchText);
inline constexpr char ModuleListSql[] = "select distinct module from reporttemplate";

// The designer's database choice for a connection protocol; unknown protocols keep the current
// choice. resolveToDataSet is switched off for "mssql".
QString DesignerDatabaseKind(const QString& protocol, const QString& current, bool& resolveToDataSet);

// "Line: %3d   Col: %3d" of a 0-based line and column.
QString EditorPositionText(int line, int column);

// A script runs on the run page when its upper-cased text holds "UNIT " or "PROGRAM ".
bool ScriptRunsOnRunPage(const QString& script);

// The lines the script editor gains from "Load template ?".
QStringList HelloWorldScriptLines();
