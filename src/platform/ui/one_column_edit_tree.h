#pragma once
// A tree list whose rows are edited in one column only: a double-click anywhere on a row, F2 or
// typing on the current row opens that column's cell; the other columns are never edited.
#include <QTreeWidget>

class OneColumnEditTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit OneColumnEditTree(int editedColumn, QWidget* parent = nullptr);

    int editedColumn() const { return m_editedColumn; }
    // A row whose edited cell can be opened.
    QTreeWidgetItem* addRow(const QStringList& texts);

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    int m_editedColumn;
};
