/*
 * Builds the SQL texts the designer uses to list report templates by store, module or search text.
 * It also provides small helpers for the connection's database kind, the editor's caret text and
 * the script run rule. Statements containing :module or :pattern leave those values for the caller
 * to bind.
 */
#include "reports/report_design_lists.h"

namespace {

const QString ZevList =
    QStringLiteral("select name,module from reporttemplate where module=\"zev\" order by name");

} // namespace

QString SystemReportListSql(DataStore store) {
    if (store == DataStore::Archive)
        return QStringLiteral("select name,module from reporttemplate  where module=\"zev\"  order by name");
    return QStringLiteral(
        "select name,module from reporttemplate  where name like\"FORM-Doctor-%\"  or (name "
        "like\"CUSTOM-IPT-Summary-demo%\"  or name like\"CUSTOM-ALL-Admit%\"  or name "
        "like\"CUSTOM-Summary-Admit%\"  or name like\"CUSTOM-Doctor-OPDCARD-DENTAL-VN\"  or name "
        "like\"CUSTOM-Doctor-OPDCARD-DENTAL-VN-1.พยาบาล\"  ) order by name");
}

QString CustomReportListSql(DataStore store) {
    if (store == DataStore::Archive)
        return ZevList;
    return QStringLiteral(
        "select name,module from reporttemplate where name like \"CUSTOM-%\" order by name");
}

QString ModuleCustomReportListSql() {
    return QStringLiteral("select name,module from reporttemplate where name like \"CUSTOM-%\" and "
                          "module=:module order by name");
}

QString SearchCustomReportListSql() {
    return QStringLiteral("select name,module from reporttemplate where name like :pattern order by name");
}

QString SearchCustomReportPattern(const QString& searchText) {
    // Example: the search text "Admit" gives "CUSTOM-%Admit%". The text is not escaped, so a % or
    // _ in it acts as a LIKE wildcard.
    return QStringLiteral("CUSTOM-%") + searchText + u'%';
}

// resolveToDataSet is written only for "mssql"; for every other protocol it keeps the caller's
// value.
QString DesignerDatabaseKind(const QString& protocol, const QString& current, bool& resolveToDataSet) {
    if (protocol == u"mysql-4.1")
        return QStringLiteral("MySQL");
    if (protocol == u"postgresql-7.4")
        return QStringLiteral("PostgreSQL");
    if (protocol == u"mssql") {
        resolveToDataSet = false;
        return QStringLiteral("MSSQL");
    }
    return current;
}

QString EditorPositionText(int line, int column) {
    return QString::asprintf("Line: %3d   Col: %3d", line + 1, column + 1);
}

bool ScriptRunsOnRunPage(const QString& script) {
    const QString upper = script.toUpper();
    // The match is on substrings, so the keyword must be followed by a space: "PROGRAM;" alone
    // does not match.
    return upper.contains(QLatin1String("UNIT ")) || upper.contains(QLatin1String("PROGRAM "));
}

QStringList HelloWorldScriptLines() {
    return {QStringLiteral("unit HelloWorldFromJvInterpreter;"),
            QString(),
            QStringLiteral("procedure main;"),
            QStringLiteral("begin"),
            QStringLiteral("ShowMessage('Hello world!');"),
            QString(),
            QStringLiteral("end;"),
            QString(),
            QStringLiteral("end.")};
}
