/*
 * Refills the scan source combo box and runs the open dialog of Load.
 */
#include "core/form_parts.h"

#include "platform/scan/scan_sources.h"
#include "platform/ui/modal_screens.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QSignalBlocker>

#include <algorithm>

int FillScanSourceList(QComboBox& list, const QString& noted) {
    // Refilling emits no index-change signals while the blocker lives.
    const QSignalBlocker block(list);
    list.clear();
    list.setToolTip(QString());
    const QStringList names = ScanSources::instance().names();
    constexpr auto exactly = Qt::MatchExactly | Qt::MatchCaseSensitive;
    // Only the first of equal names is added, with its position in names as its data.
    for (int i = 0; i < names.size(); ++i)
        if (list.findText(names[i], exactly) < 0)
            list.addItem(names[i], i);
    if (list.count() == 0)
        return -1;
    // A missing noted name gives findText -1, which is raised to the first item.
    list.setCurrentIndex(std::max(0, list.findText(noted, exactly)));
    list.setToolTip(list.currentText());
    return list.currentData().toInt();
}

QString ChooseFileToLoad(QWidget* parent) {
    QFileDialog open(parent);
    open.setObjectName(QStringLiteral("JvOpenDialog1"));
    open.setOption(QFileDialog::DontUseNativeDialog);
    open.setAcceptMode(QFileDialog::AcceptOpen);
    open.setFileMode(QFileDialog::ExistingFile);
    if (ExecModal(open) != QDialog::Accepted || open.selectedFiles().isEmpty())
        return QString();
    const QString file = open.selectedFiles().first();
    // A path that is not a plain file, such as a folder, gives empty text.
    return QFileInfo(file).isFile() ? file : QString();
}
