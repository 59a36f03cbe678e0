/*
 * Helpers that admin forms use to build grid columns, keep a dataset's cursor on the grid's
 * current row and lay out button rows; NewEditButtons combines NewButton with NewButtonRow into a
 * delete, save and cancel strip.
 */
#include "admin/admin_form_parts.h"

#include "core/form_parts.h"

// The field serves both as the data field and as the suffix of the object name: field "name" gives
// "cxGrid1DBTableView1name".
GridColumn ViewColumn(const char* field, const QString& caption, int width) {
    return MakeGridColumn(QStringLiteral("cxGrid1DBTableView1") + QLatin1String(field), QLatin1String(field),
                          caption, width);
}

GridColumn AsLookup(GridColumn column, ClientDataSet* list, const QString& keyField,
                    const QString& listField) {
    column.kind = GridColumnKind::Lookup;
    column.listSource = list;
    column.keyField = keyField;
    column.listField = listField;
    return column;
}

// A row outside the dataset, including -1 when the grid has no current index, leaves the cursor
// where it is.
void FollowCurrentRow(const DataGrid& grid, ClientDataSet& rows) {
    const int row = grid.View()->currentIndex().row();
    if (row >= 0 && row < rows.RecordCount())
        rows.MoveTo(row);
}

QHBoxLayout* NewButtonRow(std::initializer_list<QPushButton*> left, std::initializer_list<QPushButton*> right,
                          QWidget* parent) {
    // Without a parent the layout is returned unattached, as NewEditButtons does, and the caller
    // installs it.
    auto* row = parent ? new QHBoxLayout(parent) : new QHBoxLayout;
    const auto add = [row](std::initializer_list<QPushButton*> buttons) {
        for (QPushButton* button : buttons) {
            // Turning autoDefault off is what keeps Enter in an edit field from pressing any of
            // these buttons.
            button->setAutoDefault(false);
            row->addWidget(button);
        }
    };
    add(left);
    row->addStretch();
    add(right);
    return row;
}

EditButtons NewEditButtons(QWidget* form) {
    EditButtons b{NewButton("cxButton3", QStringLiteral("ลบข้อมูล"), form),
                  NewButton("cxButton1", QStringLiteral("บันทึก"), form),
                  NewButton("cxButton2", QStringLiteral("ยกเลิก"), form), nullptr};
    b.layout = NewButtonRow({b.remove}, {b.save, b.cancel});
    return b;
}
