/*
 * Builds grid columns named "cxGrid1DBTableView1" followed by the field, so field "hn" gives
 * "cxGrid1DBTableView1hn". The lookup variant starts from that plain column and switches it to a
 * lookup on source.
 */
#include "archive/table_view_columns.h"

GridColumn TableViewColumn(const char* field, const QString& caption, int width) {
    return MakeGridColumn(QStringLiteral("cxGrid1DBTableView1") + QLatin1String(field), QLatin1String(field),
                          caption, width);
}

GridColumn TableViewLookupColumn(const char* field, const QString& caption, int width, ClientDataSet& source,
                                 const char* keyField, const char* listField) {
    GridColumn column = TableViewColumn(field, caption, width);
    column.kind = GridColumnKind::Lookup;
    // Only the address of source is kept, so the data set must outlive the grid that uses the
    // column.
    column.listSource = &source;
    column.keyField = QLatin1String(keyField);
    column.listField = QLatin1String(listField);
    return column;
}
