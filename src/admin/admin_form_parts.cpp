#include "admin/admin_form_parts.h"

#include "core/form_parts.h"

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

void FollowCurrentRow(const DataGrid& grid, ClientDataSet& rows) {
    const int row = grid.View()->currentIndex().row();
    if (row >= 0 && row < rows.RecordCount())
        rows.MoveTo(row);
}

EditButtons NewEditButtons(QWidget* form) {
    EditButtons b{NewButton("cxButton3", QStringLiteral("ลบข้อมูล"), form),
                  NewButton("cxButton1", QStringLiteral("บันทึก"), form),
                  NewButton("cxButton2", QStringLiteral("ยกเลิก"), form), new QHBoxLayout};
    b.layout->addWidget(b.remove);
    b.layout->addStretch();
    for (QPushButton* button : {b.remove, b.save, b.cancel})
        button->setAutoDefault(false); // Enter in an edit presses no button
    b.layout->addWidget(b.save);
    b.layout->addWidget(b.cancel);
    return b;
}
