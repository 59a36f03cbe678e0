/*
 * Turns the script's "description|mask" filter into Qt name filters and runs a non-native open
 * dialog for one existing file, keeping the chosen path in FileName.
 */
#include "core/script_open_dialog.h"

#include "platform/ui/modal_screens.h"

#include <QFileDialog>

QStringList ScriptOpenDialogNameFilters(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    // Parts are read two at a time; a trailing description without a mask is dropped, so
    // "all|*.*|txt" gives only "all (*.*)".
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters.append(QStringLiteral("%1 (%2)").arg(parts[i], QString(parts[i + 1]).replace(u';', u' ')));
    return filters;
}

bool ScriptOpenDialog::Execute() {
    QFileDialog dialog;
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(ScriptOpenDialogNameFilters(Filter));
    if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    FileName = dialog.selectedFiles().first();
    return true;
}
