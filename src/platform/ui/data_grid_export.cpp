/*
 * Builds the rows a grid exports and writes them as an .xls workbook. GridSheetRows walks the
 * model's columns and rows and asks exportCell for one typed cell each, and ExportGridModelToXls
 * hands the result to WriteXlsFile as a sheet named Sheet1.
 */
#include "platform/ui/data_grid_export.h"

#include "platform/ui/data_grid_model.h"

namespace {

// Typed values are taken only for plain columns that are bound to a field and have a non-empty
// value. A numeric field whose value does not parse, such as "12a", falls through to the text the
// cell shows.
SheetCell exportCell(const DataGridModel& model, int row, int column) {
    const GridColumn& c = model.Columns()[column];
    const FieldDef* field = model.ColumnField(column);
    const DbValue value = model.CellValue(row, column);
    if (c.kind == GridColumnKind::Text && field && !value.isEmpty()) {
        if (IsNumericField(field->type)) {
            bool ok = false;
            const double number = value.toDouble(&ok);
            if (ok)
                return number;
        }
        if (field->type == FieldType::Date)
            return value.toDate();
        if (field->type == FieldType::DateTime)
            return value.toDateTime();
    }
    // A check-box column exports its raw field value as text, such as "1" for a box ticked with
    // the default values, rather than the tick state.
    if (c.kind == GridColumnKind::CheckBox)
        return value.toString();
    const QString text = model.DisplayText(row, column);
    // An empty shown text becomes an empty cell, not an empty string.
    return text.isEmpty() ? SheetCell() : SheetCell(text);
}

} // namespace

std::vector<SheetRow> GridSheetRows(const DataGridModel& model) {
    const int columns = model.columnCount();
    std::vector<SheetRow> rows;
    // One slot for each data row, plus one for the header row.
    rows.reserve(size_t(model.rowCount()) + 1);
    SheetRow header;
    for (int c = 0; c < columns; ++c)
        header.push_back(model.Columns()[c].caption);
    rows.push_back(std::move(header));
    for (int r = 0; r < model.rowCount(); ++r) {
        SheetRow row;
        row.reserve(size_t(columns));
        for (int c = 0; c < columns; ++c)
            row.push_back(exportCell(model, r, c));
        rows.push_back(std::move(row));
    }
    return rows;
}

void ExportGridModelToXls(const DataGridModel& model, const QString& fileName) {
    WriteXlsFile(fileName, QStringLiteral("Sheet1"), GridSheetRows(model));
}
