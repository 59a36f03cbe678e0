/*
 * Shows a QTableView over a DataGridModel, with an optional footer strip under it that draws the
 * model's row count below one chosen column. The constructor connects the model's resets and the
 * header's geometry changes to repaint the footer. After every reset, it also selects the row of
 * the dataset's current record. Columns go to the model and their widths to the view. Exporting
 * goes through ExportGridModelToXls, and opening the exported file goes through a shared
 * shell-open hook that SetDataGridShellOpen can replace.
 */
#include "platform/ui/data_grid.h"

#include "platform/ui/data_grid_export.h"

#include <QDesktopServices>
#include <QHeaderView>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A single static hook serves every grid. By default it opens the file with the desktop's
// associated application.
ShellOpenHook& shellOpen() {
    static ShellOpenHook hook = [](const QString& fileName) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
    };
    return hook;
}

// After a reload the highlighted row is the dataset's current record, the row its screen acts on. It is
// selected, not made current, so that a click on it still tells the screen's row followers.
void highlightCurrentRecord(DataGrid& grid) {
    const ClientDataSet* data = grid.DataSet();
    const int rows = grid.Model()->rowCount();
    // Nothing is selected when there is no dataset, the dataset is not browsing or is empty, or
    // the model has no rows.
    if (!data || data->State() != DataSetState::Browse || data->IsEmpty() || rows == 0)
        return;
    // Clamping keeps the row in range. For example, position 10 with 4 rows selects row 3.
    grid.View()->selectionModel()->select(grid.Model()->index(std::clamp(data->Position(), 0, rows - 1), 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

} // namespace

// The footer row: the count drawn under its column, following the header's sections.
class DataGridFooter : public QWidget {
public:
    DataGridFooter(DataGrid* grid) : QWidget(grid), m_grid(grid) {
        // The footer uses the same height as the view's rows, which the grid's constructor sets.
        setFixedHeight(fontMetrics().height() + 6);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const int column = m_grid->FooterCountColumn();
        // A negative column means the grid shows no count.
        if (column < 0)
            return;
        QPainter painter(this);
        const QHeaderView* header = m_grid->View()->horizontalHeader();
        // The section position is relative to the viewport, so the viewport's x is added to keep
        // the text under its column when the grid is scrolled.
        const int x = header->sectionViewportPosition(column) + m_grid->View()->viewport()->x();
        const QRect cell(x + 2, 0, header->sectionSize(column) - 4, height());
        painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, m_grid->FooterText());
    }

private:
    DataGrid* m_grid;
};

DataGrid::DataGrid(QWidget* parent, const QString& name)
    : QWidget(parent), m_model(new DataGridModel(this)), m_view(new QTableView(this)),
      m_footer(new DataGridFooter(this)) {
    setObjectName(name);
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_footer);
    // The footer stays hidden until SetFooterCountColumn receives a column of 0 or more.
    m_footer->hide();
    const auto repaintFooter = [this] { m_footer->update(); };
    connect(m_model, &QAbstractItemModel::modelReset, m_footer, repaintFooter);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { highlightCurrentRecord(*this); });
    connect(m_view->horizontalHeader(), &QHeaderView::sectionResized, m_footer, repaintFooter);
    // Resizing or moving sections shifts the column the count sits under, so the footer must
    // repaint.
    connect(m_view->horizontalHeader(), &QHeaderView::geometriesChanged, m_footer, repaintFooter);
}

void DataGrid::SetDataSet(ClientDataSet* dataSet) {
    m_model->SetDataSet(dataSet);
}

void DataGrid::SetColumns(const QList<GridColumn>& columns) {
    m_model->SetColumns(columns);
    // Widths are applied by position after the model holds the new columns.
    for (int i = 0; i < columns.size(); ++i)
        m_view->setColumnWidth(i, columns[i].width);
}

void DataGrid::AddColumn(const GridColumn& column) {
    // Rebuilding the whole list through SetColumns reapplies every column's width.
    QList<GridColumn> columns = m_model->Columns();
    columns.append(column);
    SetColumns(columns);
}

void DataGrid::SetFooterCountColumn(int column) {
    m_footerColumn = column;
    m_footer->setVisible(column >= 0);
    m_footer->update();
}

QString DataGrid::FooterText() const {
    return m_footerColumn < 0 ? QString() : QString::number(m_model->rowCount());
}

void DataGrid::ExportToXls(const QString& fileName) const {
    ExportGridModelToXls(*m_model, fileName);
}

void DataGrid::ExportToXlsAndOpen(const QString& fileName) const {
    // Opening only happens after the export returns.
    ExportToXls(fileName);
    shellOpen()(fileName);
}

void SetDataGridShellOpen(ShellOpenHook hook) {
    shellOpen() = std::move(hook);
}
