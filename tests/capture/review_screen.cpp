/*
 * Drives the lottery review screen in tests. The work folder is rebuilt with ticket files, and the
 * screen is created with its show and timer handlers called directly. Its child widgets are then
 * reached by object name through Part, to read the list and texts, set the selection and trigger
 * actions.
 */
#include "review_screen.h"

#include "capture/ticket_filing.h"
#include "core/work_folders.h"
#include "review_files.h"

#include <QAction>
#include <QDir>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

QString FreshWorkFolder(const QList<std::pair<QString, QList<int>>>& files) {
    const QString folder = LotteryWorkFolder();
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    // The file path is the folder string followed directly by the name.
    for (const auto& [name, labels] : files)
        WriteTicketFile(folder + name, labels);
    return folder;
}

std::unique_ptr<Tsummary_loterry_f> OpenReview(QWidget* parent) {
    auto screen = std::make_unique<Tsummary_loterry_f>(parent);
    screen->FormShow();
    // Calling the timer handler directly fills the list without waiting for the timer to fire.
    screen->Timer1Timer();
    return screen;
}

QStringList Entries(const QWidget& screen) {
    QStringList entries;
    const auto* list = Part<QListWidget>(screen, "ListBox1");
    for (int i = 0; i < list->count(); ++i)
        entries.append(list->item(i)->text());
    return entries;
}

QString Text(const QWidget& screen, const char* name) {
    // A QLabel of that name is tried first, then a QLineEdit. If both exist, the label's text
    // wins.
    if (const auto* label = screen.findChild<QLabel*>(QString::fromLatin1(name)))
        return label->text();
    return Part<QLineEdit>(screen, name)->text();
}

void SelectRows(const QWidget& screen, const QList<int>& rows) {
    auto* list = Part<QListWidget>(screen, "ListBox1");
    list->clearSelection();
    // The first row is made current with ClearAndSelect, then every listed row is selected. An
    // empty list leaves nothing selected.
    if (!rows.isEmpty())
        list->setCurrentRow(rows.first(), QItemSelectionModel::ClearAndSelect);
    for (int row : rows)
        list->item(row)->setSelected(true);
}

void Trigger(const QWidget& screen, const char* action) { Part<QAction>(screen, action)->trigger(); }
