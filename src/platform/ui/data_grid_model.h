#pragma once
// The table model of a data grid: the rows of a client dataset in its current order, shown
// through the grid's columns (plain, lookup and check-box columns).
#include "platform/db/client_dataset.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>

#include <functional>
#include <optional>

enum class GridColumnKind { Text, Lookup, CheckBox };

struct GridColumn {
    QString name; // the column's component name
    QString fieldName;
    QString caption;
    int width = 64;
    bool editable = false;
    GridColumnKind kind = GridColumnKind::Text;
    // Lookup: the text of listField in the row of listSource whose keyField equals the value.
    ClientDataSet* listSource = nullptr;
    QString keyField;
    QString listField;
    // Check box: the field values of a ticked and a cleared box.
    DbValue checkedValue = QStringLiteral("1");
    DbValue uncheckedValue = QStringLiteral("0");
    // The text a plain cell shows in place of its value (a screen's GetDataText handler).
    std::function<QString(int row, const DbValue& value)> getDataText;
};

// A plain column; set kind and the lookup or check-box members afterwards for the others.
GridColumn MakeGridColumn(const QString& name, const QString& fieldName, const QString& caption, int width,
                          bool editable = false);

// A Windows colour value ($BBGGRR) as a colour: $F0CAA6 is RGB A6CAF0.
QColor ColorFromBgr(quint32 bgr);

class DataGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The row's colour as a Windows BGR value, or none for the default.
    using RowColorHook = std::function<std::optional<quint32>(ClientDataSet& dataSet, int row)>;

    explicit DataGridModel(QObject* parent = nullptr);

    void SetDataSet(ClientDataSet* dataSet);
    ClientDataSet* DataSet() const { return m_dataSet; }
    void SetColumns(const QList<GridColumn>& columns);
    const QList<GridColumn>& Columns() const { return m_columns; }
    void SetRowColorHook(RowColorHook hook);

    // The value behind a cell, and the text the cell shows.
    DbValue CellValue(int row, int column) const;
    QString DisplayText(int row, int column) const;
    const FieldDef* ColumnField(int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void reload();
    int fieldIndex(int column) const;
    void setCell(int row, int column, const DbValue& value);

    ClientDataSet* m_dataSet = nullptr;
    QMetaObject::Connection m_watch;
    QList<GridColumn> m_columns;
    std::vector<int> m_fieldIndexes;
    std::vector<QHash<QString, QString>> m_lookups;
    RowColorHook m_rowColor;
};
