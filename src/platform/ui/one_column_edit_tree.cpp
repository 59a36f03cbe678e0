/*
 * A QTreeWidget that sends every edit request to the same row's cell in the column given at
 * construction, whatever column was clicked or is current.
 */
#include "platform/ui/one_column_edit_tree.h"

OneColumnEditTree::OneColumnEditTree(int editedColumn, QWidget* parent)
    : QTreeWidget(parent), m_editedColumn(editedColumn) {
    // AnyKeyPressed lets typing on the current row open the editor, as F2 and a double-click do.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
}

QTreeWidgetItem* OneColumnEditTree::addRow(const QStringList& texts) {
    auto* row = new QTreeWidgetItem(this, texts);
    // Rows made through addRow carry the editable flag, so their edited cell can open.
    row->setFlags(row->flags() | Qt::ItemIsEditable);
    return row;
}

bool OneColumnEditTree::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // The clicked or current index is moved to the edited column of its row before the base class
    // opens the editor.
    return QTreeWidget::edit(index.siblingAtColumn(m_editedColumn), trigger, event);
}
