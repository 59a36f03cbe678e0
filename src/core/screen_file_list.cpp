/*
 * Counts the top-level rows of the model of the item view FileListBox1, found by a recursive
 * search below the screen.
 */
#include "core/screen_file_list.h"

#include <QAbstractItemView>

int FileListEntryCount(const QWidget& screen) {
    const auto* list = screen.findChild<QAbstractItemView*>(QStringLiteral("FileListBox1"));
    return list && list->model() ? list->model()->rowCount() : 0;
}
