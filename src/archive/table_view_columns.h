#pragma once
// Columns of the screens' table view "cxGrid1DBTableView1", each named after its field.
#include "platform/ui/data_grid_model.h"

GridColumn TableViewColumn(const char* field, const QString& caption, int width);
// Shows the listField text of the row of source whose keyField equals the value.
GridColumn TableViewLookupColumn(const char* field, const QString& caption, int width, ClientDataSet& source,
                                 const char* keyField, const char* listField);
