#pragma once
// Parts that the admin screens build their forms from.
#include "platform/ui/data_grid.h"

#include <QHBoxLayout>
#include <QPushButton>

#include <initializer_list>

// A column of the grid view "cxGrid1DBTableView1", named after its field.
GridColumn ViewColumn(const char* field, const QString& caption, int width);
// The column showing its field's key as the listField of the list's row with that keyField.
GridColumn AsLookup(GridColumn column, ClientDataSet* list, const QString& keyField,
                    const QString& listField);

// The dataset's cursor to the grid's current row, when the grid has one.
void FollowCurrentRow(const DataGrid& grid, ClientDataSet& rows);

// A row of buttons: the left ones, a stretch, the right ones; Enter in an edit presses none of them.
// The layout goes into parent when one is given.
QHBoxLayout* NewButtonRow(std::initializer_list<QPushButton*> left, std::initializer_list<QPushButton*> right,
                          QWidget* parent = nullptr);

// The buttons of an edit form: delete at the left, save and cancel at the right.
struct EditButtons {
    QPushButton* remove;
    QPushButton* save;
    QPushButton* cancel;
    QHBoxLayout* layout;
};
EditButtons NewEditButtons(QWidget* form);
