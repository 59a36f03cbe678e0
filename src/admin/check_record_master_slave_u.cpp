/*
 * Compares table row counts between the master connection and a slave connection, and copies
 * master rows into slave tables. FormShow fills table_list_cds with the tables to check. The grid
 * shows it through CheckGridDelegate, which asks the screen for row numbers, progress maxima and
 * cell colours. cxButton1Click counts each table on both sides until cxButton2 sets stop_process.
 * The popup menu's transfer items create a missing slave table, append the master rows, recount,
 * and report tables that still differ.
 */
#include "admin/check_record_master_slave_u.h"

#include "admin/master_replica_check.h"
#include "admin/replica_table_append.h"
#include "admin/replica_table_compare.h"
#include "core/data_routines.h"
#include "core/form_parts.h"
#include "core/work_guards.h"
#include "core/zev_dsdmu.h"
#include "platform/os/app_paths.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QRandomGenerator>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Column positions in the order setupGrid passes them to SetColumns; the delegate and the edit
// spreading index by them.
enum Column { RowNumber, Checkin, TableName, MasterCount, SlaveCount, Status, Progress, Note };

const QColor kRed(Qt::red);
const QColor kBlue(Qt::blue);

// The grid's drawn cells, and the edits that go to every selected row.
class CheckGridDelegate : public QStyledItemDelegate {
public:
    CheckGridDelegate(Tcheck_record_master_slave_f& screen, QAbstractItemView& view)
        : QStyledItemDelegate(&view), m_screen(screen), m_view(view) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The progress column is drawn wholly as a bar, without the normal cell painting.
        if (index.column() == Progress)
            return paintProgress(painter, option, index);
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        // The row-number column has no field, so its text comes from the row index.
        if (index.column() == RowNumber)
            cell.text = m_screen.cxGrid1DBTableView1Column2GetDataText(index.row());
        // Status and note cells take their background from the row's master count; the note also
        // gets white text.
        if (index.column() == Status || index.column() == Note) {
            const CellColors colors = index.column() == Status
                                          ? m_screen.cxGrid1DBTableView1backup_sqlCustomDrawCell(index.row())
                                          : m_screen.cxGrid1DBTableView1Column1CustomDrawCell(index.row());
            cell.backgroundBrush = colors.background;
            if (colors.text)
                cell.palette.setColor(QPalette::Text, *colors.text);
        }
        QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &cell, painter);
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        // The rows are captured before the base class applies the edit.
        const QList<int> rows = editedRows(index);
        const bool edited = QStyledItemDelegate::editorEvent(event, model, option, index);
        // Only a mouse release that toggles the checkin checkbox spreads to other rows; other
        // editor events pass through unchanged.
        if (edited && index.column() == Checkin && event->type() == QEvent::MouseButtonRelease)
            m_screen.cxGrid1DBTableView1EditValueChanged(index.column(), rows);
        return edited;
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        const QList<int> rows = editedRows(index);
        // The base class writes the edited row first; the screen then copies that value to the
        // other rows.
        QStyledItemDelegate::setModelData(editor, model, index);
        m_screen.cxGrid1DBTableView1EditValueChanged(index.column(), rows);
    }

private:
    // The selected rows when the edited one is among them; otherwise the edited row alone, as a click
    // on a row outside the selection selects that row.
    QList<int> editedRows(const QModelIndex& index) const {
        QList<int> rows;
        for (const QModelIndex& i : m_view.selectionModel()->selectedIndexes())
            if (!rows.contains(i.row()))
                rows.append(i.row());
        // For example, with rows 2, 4 and 5 selected, editing row 4 gives {2,4,5}, while editing
        // row 7 gives {7}.
        return rows.contains(index.row()) ? rows : QList<int>{index.row()};
    }

    void paintProgress(QPainter* painter, const QStyleOptionViewItem& option,
                       const QModelIndex& index) const {
        QStyleOptionProgressBar bar;
        bar.rect = option.rect;
        bar.minimum = 0;
        // The bar's scale is the row's master_count, and its fill is the pg value that
        // appendCurrentRow writes after each copied row.
        bar.maximum = m_screen.cxGrid1DBTableView1pgGetProperties(index.row());
        bar.progress = index.data(Qt::EditRole).toInt();
        bar.textVisible = true;
        bar.text = index.data(Qt::DisplayRole).toString();
        bar.palette.setColor(QPalette::Highlight, Qt::green);
        QApplication::style()->drawControl(QStyle::CE_ProgressBar, &bar, painter);
    }

    Tcheck_record_master_slave_f& m_screen;
    QAbstractItemView& m_view;
};

// The list's third column as a bar filled to a random percentage.
class DownloadDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // A fresh value is drawn on every paint, so the bar ignores the item's data and changes
    // whenever the cell repaints.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex&) const override {
        QStyleOptionProgressBar bar;
        bar.rect = option.rect;
        bar.maximum = 1000;
        const double percent = QRandomGenerator::global()->bounded(100.0);
        // bounded(100.0) falls in [0,100) and is scaled to the 1000 maximum: 42.37 fills 423.
        bar.progress = int(percent * 10);
        bar.textVisible = true;
        bar.text = Tcheck_record_master_slave_f::ListView1CustomDrawSubItem(percent);
        QApplication::style()->drawControl(QStyle::CE_ProgressBar, &bar, painter);
    }
};

QString Text(ClientDataSet& ds, const char* field) { return ds.FieldByName(QLatin1String(field)).AsString(); }

// Each call is its own Edit and Post, so every write posts at once; the cursor must already be on
// the wanted record.
void SetField(ClientDataSet& ds, const char* field, const DbValue& value) {
    ds.Edit();
    ds.FieldByName(QLatin1String(field)).SetValue(value);
    ds.Post();
}

} // namespace

Tcheck_record_master_slave_f::Tcheck_record_master_slave_f(QWidget* parent) : TBusyRefusingForm(parent) {
    setupUi();
    FormCreate();
}

// The slave's charset and unicode settings are kept as string properties of MyConnection_slave;
// unicode reads true only for the exact text "true".
QString Tcheck_record_master_slave_f::slaveCharset() const {
    return MyConnection_slave.Properties.Value(QStringLiteral("charset"));
}

void Tcheck_record_master_slave_f::setSlaveCharset(const QString& v) {
    MyConnection_slave.Properties.Set(QStringLiteral("charset"), v);
}

bool Tcheck_record_master_slave_f::slaveUnicode() const {
    return MyConnection_slave.Properties.Value(QStringLiteral("unicode")) == QStringLiteral("true");
}

void Tcheck_record_master_slave_f::setSlaveUnicode(bool v) {
    MyConnection_slave.Properties.Set(QStringLiteral("unicode"),
                                      v ? QStringLiteral("true") : QStringLiteral("false"));
}

void Tcheck_record_master_slave_f::setupUi() {
    setObjectName(QStringLiteral("check_record_master_slave_f"));
    setWindowTitle(QStringLiteral("Check Record  "));
    resize(900, 600);
    JvNavPanelHeader1 = NewLabel("JvNavPanelHeader1", QStringLiteral("ระบบ Check Record  "), this);
    cxPageControl1 = Named<QTabWidget>("cxPageControl1", this);
    cxTabSheet1 = Named<QWidget>("cxTabSheet1", cxPageControl1);
    setupGrid();
    setupMenu();
    (new QVBoxLayout(cxTabSheet1))->addWidget(cxGrid1);
    cxPageControl1->addTab(cxTabSheet1, QStringLiteral("Check Master | Slave"));
    setupStatusTab();
    // Opens on the status tab at index 1, not on the grid tab.
    cxPageControl1->setCurrentIndex(1);
    ftp_bt = NewButton("ftp_bt", QStringLiteral("close"), this);
    connect(ftp_bt, &QPushButton::clicked, this, &Tcheck_record_master_slave_f::ftp_btClick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(JvNavPanelHeader1);
    layout->addWidget(newTopPanel());
    layout->addWidget(cxPageControl1, 1);
    layout->addWidget(ftp_bt, 0, Qt::AlignRight);
}

QWidget* Tcheck_record_master_slave_f::newTopPanel() {
    auto* panel = new QWidget(this);
    cxButton1 = NewButton("cxButton1", QStringLiteral("เริ่มตรวจสอบ"), panel);
    cxButton2 = NewButton("cxButton2", QStringLiteral("Stop หยุด"), panel);
    cxButton3 = NewButton("cxButton3", QStringLiteral("เลือกทั้งหมด"), panel);
    connect(cxButton1, &QPushButton::clicked, this, &Tcheck_record_master_slave_f::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &Tcheck_record_master_slave_f::cxButton2Click);
    connect(cxButton3, &QPushButton::clicked, this, &Tcheck_record_master_slave_f::cxButton3Click);
    auto* layout = new QHBoxLayout(panel);
    for (QPushButton* b : {cxButton1, cxButton2, cxButton3})
        layout->addWidget(b);
    layout->addStretch(1);
    return panel;
}

void Tcheck_record_master_slave_f::setupGrid() {
    cxGrid1 = new DataGrid(cxTabSheet1, QStringLiteral("cxGrid1"));
    cxGrid1->View()->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    const QString v = QStringLiteral("cxGrid1DBTableView1");
    QList<GridColumn> columns{
        MakeGridColumn(v + "Column2", QString(), QStringLiteral("ลำดับ"), 40),
        MakeGridColumn(v + "Column3", QStringLiteral("checkin"), QStringLiteral("เลือก"), 40, true),
        MakeGridColumn(v + "tablename", QStringLiteral("table_name"), QStringLiteral("tablename"), 200),
        MakeGridColumn(v + "master_count", QStringLiteral("master_count"), QStringLiteral("master"), 80),
        MakeGridColumn(v + "ds_guid", QStringLiteral("slave_count"), QStringLiteral("ปลายทาง"), 80),
        MakeGridColumn(v + "backup_sql", QStringLiteral("status"), QStringLiteral("status"), 50),
        MakeGridColumn(v + "pg", QStringLiteral("pg"), QStringLiteral("progress"), 120, true),
        MakeGridColumn(v + "Column1", QStringLiteral("note"), QStringLiteral("หมายเหตุ"), 250),
    };
    // The checkin and status columns are shown as checkboxes.
    for (int c : {int(Checkin), int(Status)})
        columns[c].kind = GridColumnKind::CheckBox;
    cxGrid1->SetColumns(columns);
    cxGrid1->SetDataSet(&table_list_cds);
    cxGrid1->View()->setItemDelegate(new CheckGridDelegate(*this, *cxGrid1->View()));
    cxGrid1->View()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cxGrid1->View()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxGrid1->View(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(cxGrid1->View()->viewport()->mapToGlobal(pos)); });
    // The dataset cursor follows the grid only in Browse state, so moving in the grid during an
    // edit does not move the record being edited.
    connect(cxGrid1->View()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid() && table_list_cds.State() == DataSetState::Browse)
                    table_list_cds.MoveTo(current.row());
            });
}

void Tcheck_record_master_slave_f::setupMenu() {
    PopupMenu1 = WithName(new QMenu(this), "PopupMenu1");
    Excel1 = NewMenuItem(PopupMenu1, "Excel1", QStringLiteral("ส่งออก Excel"));
    SlaveAppendignoreduplicate1 =
        NewMenuItem(PopupMenu1, "SlaveAppendignoreduplicate1",
                    QStringLiteral("โอนข้อมูลตารางนี้ ไป Slave (Append ignore duplicate)"));
    PopupMenu1->addAction(QStringLiteral("----------------------------------"))->setEnabled(false);
    SlaveAppendignoreduplicate2 =
        NewMenuItem(PopupMenu1, "SlaveAppendignoreduplicate2",
                    QStringLiteral("โอนข้อมูลตารางที่เลือกไว้ ไป Slave (Append ignore duplicate)"));
    connect(Excel1, &QAction::triggered, this, &Tcheck_record_master_slave_f::Excel1Click);
    connect(SlaveAppendignoreduplicate1, &QAction::triggered, this,
            &Tcheck_record_master_slave_f::SlaveAppendignoreduplicate1Click);
    connect(SlaveAppendignoreduplicate2, &QAction::triggered, this,
            &Tcheck_record_master_slave_f::SlaveAppendignoreduplicate2Click);
}

void Tcheck_record_master_slave_f::setupStatusTab() {
    cxTabSheet2 = Named<QWidget>("cxTabSheet2", cxPageControl1);
    ListView1 = Named<QTreeWidget>("ListView1", cxTabSheet2);
    ListView1->setHeaderLabels({QStringLiteral("No."), QStringLiteral("Table Name"),
                                QStringLiteral("Master Records"), QStringLiteral("Slave Records"),
                                QStringLiteral("Progress"), QStringLiteral("Status")});
    // Only the third column, "Master Records", uses the random bar.
    ListView1->setItemDelegateForColumn(2, new DownloadDelegate(ListView1));
    cxButton4 = NewButton("cxButton4", QStringLiteral("Start Transfer Data"), cxTabSheet2);
    connect(cxButton4, &QPushButton::clicked, this, &Tcheck_record_master_slave_f::cxButton4Click);
    auto* layout = new QVBoxLayout(cxTabSheet2);
    layout->addWidget(ListView1, 1);
    layout->addWidget(cxButton4, 0, Qt::AlignLeft);
    cxPageControl1->addTab(cxTabSheet2, QStringLiteral("status"));
}

void Tcheck_record_master_slave_f::FormCreate() {
    // The master query runs on the shared data module's connection, and the slave query on
    // MyConnection_slave, which slave() opens when first used.
    MyQuery_master.SetConnection(&master());
    MyQuery_slave.SetConnection(&MyConnection_slave);
}

Connection& Tcheck_record_master_slave_f::master() { return DataModule().zev_MyConnection; }

Connection& Tcheck_record_master_slave_f::slave() {
    // Within this file, this is where the slave connection gets opened; master() returns the data
    // module's connection as it is.
    if (!MyConnection_slave.Connected())
        MyConnection_slave.Connect();
    return MyConnection_slave;
}

void Tcheck_record_master_slave_f::showEvent(QShowEvent* event) {
    TBusyRefusingForm::showEvent(event);
    // Only shows that are not spontaneous reload the list, so the window system re-showing the
    // window does not refetch it.
    if (!event->spontaneous())
        GuardHandler([this] { FormShow(); });
}

void Tcheck_record_master_slave_f::FormShow() {
    const Connection& m = master();
    JvNavPanelHeader1->setText(QStringLiteral("Master = ") + m.HostName + QStringLiteral(" DB = ") +
                               m.Database + QStringLiteral("  เทียบกับ ") + QStringLiteral("Slave  = ") +
                               MyConnection_slave.HostName + QStringLiteral(" DB = ") +
                               MyConnection_slave.Database);
    ClientDataSet cache;
    // The list from ArchiveGetDataSet is only written to the cache file, and only when it is
    // non-empty; the grid gets the list from ArchiveMyGetDataSet.
    cache.SetData(ReplicaCheckList(ArchiveGetDataSet, m.Database));
    if (cache.Active() && !cache.IsEmpty())
        cache.SaveToFile(AppDataFile(QStringLiteral("table_for_all_new.cds")));
    table_list_cds.SetData(ReplicaCheckList(ArchiveMyGetDataSet, m.Database));
    table_list_cds.First();
}

void Tcheck_record_master_slave_f::cxButton1Click() {
    GuardHandler([this] {
        // cxButton2 is passed to the guard apart from the screen, and the loop checks
        // stop_process, which only cxButton2Click sets, before each table.
        const ScreenBusy busy({this}, {cxButton2});
        stop_process = false;
        table_list_cds.First();
        // Each table is counted on both sides by CountListRow in Check mode; the first call to
        // slave() connects.
        for (; !table_list_cds.Eof() && !stop_process; table_list_cds.Next())
            CountListRow(table_list_cds, master(), slave(), CountMode::Check);
        // The success message also appears after a stop.
        ShowMessage(QStringLiteral("Check Success ..."));
        table_list_cds.First();
    });
}

void Tcheck_record_master_slave_f::cxButton2Click() { stop_process = true; }

void Tcheck_record_master_slave_f::cxButton3Click() {
    GuardHandler([this] {
        for (table_list_cds.First(); !table_list_cds.Eof(); table_list_cds.Next())
            SetField(table_list_cds, "checkin", 1);
        table_list_cds.First();
    });
}

void Tcheck_record_master_slave_f::cxButton4Click() { table_list_cds.First(); }

void Tcheck_record_master_slave_f::ftp_btClick() { close(); }

void Tcheck_record_master_slave_f::recountCurrentRow() {
    if (table_list_cds.Active() && !table_list_cds.IsEmpty())
        CountListRow(table_list_cds, master(), slave(), CountMode::Recount);
}

void Tcheck_record_master_slave_f::createWhenMissing() {
    const QString table = Text(table_list_cds, "table_name");
    // A slave that already has the table is left alone. Otherwise CreateTableOnReplica returns
    // empty on success, or a message, which is shown.
    if (SlaveHasTable(slave(), table))
        return;
    const QString refusal = CreateTableOnReplica(master(), slave(), table);
    if (!refusal.isEmpty())
        ShowMessage(refusal);
}

void Tcheck_record_master_slave_f::appendCurrentRow(bool eventsBeforeQuery, QStringList& differingTables) {
    const QString table = Text(table_list_cds, "table_name");
    // The run copies the current record's table and carries its master_count.
    AppendRun run{master(), slave(), table,
                  table_list_cds.FieldByName(QStringLiteral("master_count")).AsInteger()};
    // After each row, pg gets the row number, which fills the grid's bar. Events are pumped on
    // every tenth row: 10, 20, 30 and so on.
    run.afterRow = [this](qint64 row) {
        SetField(table_list_cds, "pg", row);
        if (row % 10 == 0)
            QCoreApplication::processEvents();
    };
    // Only the single-table transfer pumps events before the query; the loop over ticked tables
    // passes false.
    if (eventsBeforeQuery)
        run.beforeQuery = [] { QCoreApplication::processEvents(); };
    const AppendOutcome outcome = AppendMasterRows(run);
    // The refusals are summed up in the note as their count plus the first one, cut to 150
    // characters.
    if (!outcome.refusals.isEmpty())
        SetField(table_list_cds, "note",
                 (QStringLiteral("ปฏิเสธ %1 แถว: ").arg(outcome.refusals.size()) + outcome.refusals.front())
                     .left(150));
    // After appending, the table is compared again, and any non-empty difference text goes into
    // the end message.
    const QString difference = ReplicaTableDifference(master(), slave(), table);
    if (!difference.isEmpty())
        differingTables.append(difference);
}

void Tcheck_record_master_slave_f::showTransferEnd(const QStringList& differingTables) {
    // An empty list shows "success..", whether every table matched or nothing was copied.
    ShowMessage(differingTables.isEmpty() ? QStringLiteral("success..")
                                          : QStringLiteral("ข้อมูลใน Slave ยังไม่ตรงกับ Master ตาราง: ") +
                                                differingTables.join(QStringLiteral(", ")));
}

void Tcheck_record_master_slave_f::SlaveAppendignoreduplicate1Click() {
    GuardHandler([this] {
        if (!table_list_cds.Active() || table_list_cds.IsEmpty())
            return;
        QStringList differing;
        // On Cancel nothing is copied, but the current row is still recounted and the end message
        // still shows.
        if (MessageDlg(QStringLiteral("Confirm Transfer data !"), MsgDlgType::Confirmation,
                       mbOK | mbCancel) == mrOk) {
            const ScreenBusy busy(this);
            createWhenMissing();
            appendCurrentRow(true, differing);
        }
        recountCurrentRow();
        showTransferEnd(differing);
    });
}

void Tcheck_record_master_slave_f::SlaveAppendignoreduplicate2Click() {
    GuardHandler([this] {
        if (!table_list_cds.Active() || table_list_cds.IsEmpty())
            return;
        QStringList differing;
        if (MessageDlg(QStringLiteral("Confirm Transfer data !"), MsgDlgType::Confirmation,
                       mbOK | mbCancel) != mrOk) {
            recountCurrentRow();
            showTransferEnd(differing);
            return;
        }
        // The screen is busy only after the confirmation, for the whole loop.
        const ScreenBusy busy(this);
        for (table_list_cds.First(); !table_list_cds.Eof(); table_list_cds.Next()) {
            // Only rows whose checkin reads exactly "1" are transferred, each recounted right
            // after its append.
            if (Text(table_list_cds, "checkin") != QStringLiteral("1"))
                continue;
            createWhenMissing();
            appendCurrentRow(false, differing);
            recountCurrentRow();
        }
        showTransferEnd(differing);
    });
}

void Tcheck_record_master_slave_f::Excel1Click() {
    GuardHandler([this] { cxGrid1->ExportToXlsAndOpen(GetTempFolder() + QStringLiteral("export.xls")); });
}

// Saves the cursor position, then reads the field's value at the cursor's record and writes it to
// each given row. Afterwards it returns both the cursor and the grid's current index to the saved
// position.
void Tcheck_record_master_slave_f::cxGrid1DBTableView1EditValueChanged(int column, const QList<int>& rows) {
    GuardHandler([&] {
        const int position = table_list_cds.Position();
        const QString field = cxGrid1->Columns().at(column).fieldName;
        const DbValue value = DbValue(table_list_cds.FieldByName(field).AsString());
        for (int row : rows) {
            table_list_cds.MoveTo(row);
            SetField(table_list_cds, field.toLatin1().constData(), value);
        }
        table_list_cds.MoveTo(position);
        cxGrid1->View()->setCurrentIndex(cxGrid1->Model()->index(position, column));
    });
}

// Reads master_count by row position without moving the cursor, so painting never disturbs the
// current record.
qint64 Tcheck_record_master_slave_f::masterCountAt(int row) const {
    return table_list_cds
        .ValueAt(row, IndexOfField(table_list_cds.FieldDefinitions(), QStringLiteral("master_count")))
        .toInt();
}

QString Tcheck_record_master_slave_f::cxGrid1DBTableView1Column2GetDataText(int row) const {
    // Rows are numbered from 1.
    return QString::number(row + 1);
}

int Tcheck_record_master_slave_f::cxGrid1DBTableView1pgGetProperties(int row) const {
    return int(masterCountAt(row));
}

bool Tcheck_record_master_slave_f::cxGrid1DBTableView1CanFocusRecord(int) const { return true; }

CellColors Tcheck_record_master_slave_f::cxGrid1DBTableView1backup_sqlCustomDrawCell(int row) const {
    // Red background when the master has no rows, blue otherwise; the text colour is left to the
    // style.
    return {masterCountAt(row) == 0 ? kRed : kBlue, std::nullopt};
}

CellColors Tcheck_record_master_slave_f::cxGrid1DBTableView1Column1CustomDrawCell(int row) const {
    // The note cell takes the same background as the status cell, with white text.
    return {cxGrid1DBTableView1backup_sqlCustomDrawCell(row).background, QColor(Qt::white)};
}

QString Tcheck_record_master_slave_f::ListView1CustomDrawSubItem(double percent) {
    // One decimal place and a percent sign: 12.5 gives "Downloading 12.5%".
    return QString::asprintf("%s %.1f%%", "Downloading", percent);
}
