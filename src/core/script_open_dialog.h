#pragma once
#include <QString>
#include <QStringList>

// The file-open dialog of scripts; Filter is in "description|mask|description|mask" form.
struct ScriptOpenDialog {
    QString Filter = QStringLiteral("all|*.*");
    QString FileName;
    // Shows the dialog through ExecModal; true when a file was chosen (FileName holds it).
    bool Execute();
};

// Qt's name filters for "description|mask" pairs ("all|*.*" gives "all (*.*)"); a mask list
// "*.a;*.b" becomes "*.a *.b".
QStringList ScriptOpenDialogNameFilters(const QString& filter);
