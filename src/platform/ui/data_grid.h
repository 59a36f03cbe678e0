#pragma once
// A grid over a client dataset: columns (field, caption, width), a footer with the row count
// under one column, lookup and check-box columns, a row-colour hook, editing of the columns a
// screen allows, and export of every row to an Excel 97 workbook.
#include "platform/ui/data_grid_model.h"

#include <QTableView>
#include <QWidget>

class DataGridFooter;

class DataGrid : public QWidget {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr, const QString& name = QString());

    void SetDataSet(ClientDataSet* dataSet);
    ClientDataSet* DataSet() const { return m_model->DataSet(); }
    void SetColumns(const QList<GridColumn>& columns);
    void AddColumn(const GridColumn& column);
    const QList<GridColumn>& Columns() const { return m_model->Columns(); }
    void SetRowColorHook(DataGridModel::RowColorHook hook) { m_model->SetRowColorHook(std::move(hook)); }

    // The row count shows under this column; -1 hides the footer.
    void SetFooterCountColumn(int column);
    int FooterCountColumn() const { return m_footerColumn; }
    QString FooterText() const;

    QTableView* View() const { return m_view; }
    DataGridModel* Model() const { return m_model; }

    // Every row, with the texts the cells show: numbers as numbers, dates as dates, a header row of captions.
    // Throws std::runtime_error when the file cannot be written.
    void ExportToXls(const QString& fileName) const;
    // Exports, then opens the file with the program the desktop registers for it.
    void ExportToXlsAndOpen(const QString& fileName) const;

private:
    DataGridModel* m_model;
    QTableView* m_view;
    DataGridFooter* m_footer;
    int m_footerColumn = -1;
};

// Opens a file with the desktop's program for it; tests and the shell helper replace it.
using ShellOpenHook = std::function<void(const QString& fileName)>;
void SetDataGridShellOpen(ShellOpenHook hook);
