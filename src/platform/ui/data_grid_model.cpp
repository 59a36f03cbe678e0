/*
 * Maps a client dataset onto a Qt table model through a list of grid columns. reload finds the
 * field index of each column, and for lookup columns it builds a key-to-text table from the list
 * source. Every setter calls reload, and so does each dataChanged signal of the watched dataset,
 * so the model is reset each time. data answers the display, check, colour and alignment roles
 * from CellValue and DisplayText. setData writes an edit back through the dataset's Edit and Post,
 * and any exception is shown in the error box.
 */
#include "platform/ui/data_grid_model.h"

#include "platform/db/db_error.h"
#include "platform/ui/dialog_service.h"

GridColumn MakeGridColumn(const QString& name, const QString& fieldName, const QString& caption, int width,
                          bool editable) {
    GridColumn column;
    column.name = name;
    column.fieldName = fieldName;
    column.caption = caption;
    column.width = width;
    column.editable = editable;
    return column;
}

// Byte 0 is red, byte 1 green and byte 2 blue, and bits above 24 are dropped: 0x0000FF gives pure
// red.
QColor ColorFromBgr(quint32 bgr) {
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

namespace {

// A check box's field value against its ticked value by value, whatever their kinds: 1, 1.0 and "1"
// alike. An empty value is never ticked.
bool IsTicked(const DbValue& value, const DbValue& ticked) {
    if (value.isEmpty())
        return false;
    bool valueIsNumber = false;
    bool tickedIsNumber = false;
    const double number = value.toDouble(&valueIsNumber);
    const double tickedNumber = ticked.toDouble(&tickedIsNumber);
    // When both values parse as numbers they compare by value, so "1.0" ticks against "1".
    // Otherwise the strings compare exactly, so "yes" does not match "Yes".
    if (valueIsNumber && tickedIsNumber)
        return number == tickedNumber;
    return value.toString() == ticked.toString();
}

} // namespace

DataGridModel::DataGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void DataGridModel::SetDataSet(ClientDataSet* dataSet) {
    // Drops the watch on the previous dataset first, so changes in a replaced dataset no longer
    // reset this model.
    disconnect(m_watch);
    m_dataSet = dataSet;
    if (dataSet)
        m_watch = connect(dataSet, &ClientDataSet::dataChanged, this, &DataGridModel::reload);
    reload();
}

void DataGridModel::SetColumns(const QList<GridColumn>& columns) {
    m_columns = columns;
    reload();
}

void DataGridModel::SetRowColorHook(RowColorHook hook) {
    m_rowColor = std::move(hook);
    reload();
}

// Runs between beginResetModel and endResetModel, so views drop their cached indexes and re-read
// the row and column counts.
void DataGridModel::reload() {
    beginResetModel();
    m_fieldIndexes.clear();
    m_lookups.clear();
    for (const GridColumn& c : m_columns) {
        // Stores one field index per column, or -1 when there is no dataset or the field name is
        // not found. fieldIndex and m_lookups rely on both vectors staying parallel to m_columns.
        m_fieldIndexes.push_back(m_dataSet ? IndexOfField(m_dataSet->FieldDefinitions(), c.fieldName) : -1);
        QHash<QString, QString> lookup;
        // A lookup gets an empty table when its list source is missing or inactive, or when its
        // key or text field is absent, so its cells show empty text. Keys compare as strings, and
        // a duplicate key keeps the text of its last row because insert replaces the earlier
        // entry.
        if (c.kind == GridColumnKind::Lookup && c.listSource && c.listSource->Active()) {
            const int key = IndexOfField(c.listSource->FieldDefinitions(), c.keyField);
            const int text = IndexOfField(c.listSource->FieldDefinitions(), c.listField);
            for (int r = 0; key >= 0 && text >= 0 && r < c.listSource->RecordCount(); ++r)
                lookup.insert(c.listSource->ValueAt(r, key).toString(),
                              c.listSource->ValueAt(r, text).toString());
        }
        // Every column pushes a table, lookup or not, so the table index matches the column index.
        m_lookups.push_back(std::move(lookup));
    }
    endResetModel();
}

int DataGridModel::fieldIndex(int column) const {
    // A column out of range gives -1 instead of an out-of-bounds read.
    return column >= 0 && size_t(column) < m_fieldIndexes.size() ? m_fieldIndexes[size_t(column)] : -1;
}

const FieldDef* DataGridModel::ColumnField(int column) const {
    const int f = fieldIndex(column);
    // A field index is non-negative only when reload found a dataset, so m_dataSet is dereferenced
    // only in that case.
    return f < 0 ? nullptr : &m_dataSet->FieldDefinitions()[f];
}

int DataGridModel::rowCount(const QModelIndex& parent) const {
    // There are no rows while the dataset is missing or inactive. A valid parent asks for
    // children, and a flat table has none.
    return parent.isValid() || !m_dataSet || !m_dataSet->Active() ? 0 : m_dataSet->RecordCount();
}

int DataGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

DbValue DataGridModel::CellValue(int row, int column) const {
    const int f = fieldIndex(column);
    // A column with no bound field gives an empty DbValue.
    return f < 0 ? DbValue() : m_dataSet->ValueAt(row, f);
}

QString DataGridModel::DisplayText(int row, int column) const {
    const DbValue value = CellValue(row, column);
    const GridColumn& c = m_columns[column];
    // A key with no match shows empty text. Lookup columns skip getDataText and date formatting.
    if (c.kind == GridColumnKind::Lookup)
        return m_lookups[size_t(column)].value(value.toString());
    if (c.getDataText)
        return c.getDataText(row, value);
    const FieldDef* field = ColumnField(column);
    // Dates show the day first with a four-digit year. Empty values skip this and show as their
    // plain text.
    if (field && field->type == FieldType::Date && !value.isEmpty())
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (field && field->type == FieldType::DateTime && !value.isEmpty())
        return value.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    return value.toString();
}

QVariant DataGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const GridColumn& c = m_columns[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        // Check-box cells show no text, only the check state given under CheckStateRole.
        return c.kind == GridColumnKind::CheckBox ? QVariant()
                                                  : QVariant(DisplayText(index.row(), index.column()));
    case Qt::EditRole:
        // The editor starts from the raw value, not from the formatted or lookup text.
        return CellValue(index.row(), index.column()).toString();
    case Qt::CheckStateRole:
        if (c.kind != GridColumnKind::CheckBox)
            return {};
        return IsTicked(CellValue(index.row(), index.column()), c.checkedValue) ? Qt::Checked : Qt::Unchecked;
    case Qt::BackgroundRole: {
        if (!m_rowColor)
            return {};
        // The hook gets the dataset and the view row. When there is no hook, or the hook returns
        // nothing, the default background stays.
        const std::optional<quint32> bgr = m_rowColor(*m_dataSet, index.row());
        return bgr ? QVariant(ColorFromBgr(*bgr)) : QVariant();
    }
    case Qt::TextAlignmentRole: {
        const FieldDef* field = ColumnField(index.column());
        // Only plain columns with a numeric field are right-aligned; lookup and check-box columns
        // keep the default alignment.
        return field && IsNumericField(field->type) && c.kind == GridColumnKind::Text
                   ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                   : QVariant();
    }
    default:
        return {};
    }
}

void DataGridModel::setCell(int row, int column, const DbValue& value) {
    // Moves the dataset's cursor to the row first, so the edit lands on that record. If SetValue
    // or Post throws, Cancel runs before the exception is passed on.
    m_dataSet->MoveTo(row);
    m_dataSet->Edit();
    try {
        m_dataSet->Fields(fieldIndex(column)).SetValue(value);
        m_dataSet->Post();
    } catch (...) {
        m_dataSet->Cancel();
        throw;
    }
}

bool DataGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // A cell that flags marks as neither editable nor user-checkable refuses every write.
    if (!index.isValid() || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    const GridColumn& c = m_columns[index.column()];
    DbValue cell;
    if (c.kind == GridColumnKind::CheckBox && role == Qt::CheckStateRole)
        cell = Qt::CheckState(value.toInt()) == Qt::Checked ? c.checkedValue : c.uncheckedValue;
    else if (role == Qt::EditRole && c.kind != GridColumnKind::CheckBox)
        cell = value.toString().isEmpty() ? DbValue::Null() : DbValue(value.toString());
    else
        return false;
    bool saved = false;
    // An exception from setCell shows the error box and the call returns false. saved becomes true
    // only after Post has returned.
    GuardHandler([&] {
        setCell(index.row(), index.column(), cell);
        saved = true;
    });
    return saved;
}

Qt::ItemFlags DataGridModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Editing needs both the column's editable flag and a bound field. Check-box columns become
    // user-checkable rather than editable.
    if (!index.isValid() || !m_columns[index.column()].editable || fieldIndex(index.column()) < 0)
        return f;
    return f | (m_columns[index.column()].kind == GridColumnKind::CheckBox ? Qt::ItemIsUserCheckable
                                                                           : Qt::ItemIsEditable);
}

QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal display headers come from the column captions; everything else uses the base
    // class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_columns.size())
        return m_columns[section].caption;
    return QAbstractTableModel::headerData(section, orientation, role);
}
