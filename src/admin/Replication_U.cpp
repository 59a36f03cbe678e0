/*
 * Edits the list of replica servers in replcds and runs per-replica work from the grid's context
 * menu. FormShow loads the list. Grid row changes move the replcds cursor, so CurrentReplica reads
 * the selected row, and the Insert or Down keys append rows. Button4Click refuses a list that
 * points at the archive itself, applies the changes in one transaction, and then checks the
 * replicate log table. The menu commands require a non-empty list and a confirmation, and they run
 * inside runBusy, writing to the memo and the progress bar. Set-aside tables are left out of both
 * the imports and the resync pick list.
 */
#include "admin/Replication_U.h"

#include "admin/kept_tables.h"
#include "admin/replica_client_copy.h"
#include "admin/replica_dump_import.h"
#include "admin/replica_list.h"
#include "admin/replica_password_delegate.h"
#include "admin/replicate_log_table.h"
#include "core/PickupDialogU.h"
#include "core/data_routines.h"
#include "core/form_parts.h"
#include "core/screen_names.h"
#include "core/screen_value.h"
#include "core/work_guards.h"
#include "platform/db/db_error.h"
#include "platform/db/transaction.h"
#include "platform/ui/modal_screens.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Used both as the window title and as the header label.
const QString kCaption = QStringLiteral("ระบบ Transfer Data");

// The archive's tables without the copies it keeps aside for itself.
QStringList WithoutSetAside(QStringList tables) {
    tables.removeIf(IsSetAsideTable);
    return tables;
}

// The base tables of the archive, in the order the server gives them.
QStringList ArchiveBaseTables() {
    // Uses the data module's shared fcds, so whatever it held before is replaced.
    ClientDataSet& fcds = DataModule().fcds;
    fcds.SetData(ArchiveGetDataSet(QStringLiteral("show full tables")));
    QStringList tables;
    // Column 1 of "show full tables" holds the table type, so views and other non-base entries are
    // skipped; column 0 holds the name.
    for (fcds.First(); !fcds.Eof(); fcds.Next())
        if (fcds.Fields(1).AsString() == QStringLiteral("BASE TABLE"))
            tables.append(fcds.Fields(0).AsString());
    return tables;
}

// The list's changes in one transaction: all of them, or none when the server refuses one.
int ApplyReplicaList(const ClientDataSet& list, QStringList& errors) {
    const Delta delta = ReplicaSaveDelta(list);
    int refused = 0;
    // The lambda's result decides the outcome, so a single refused row leaves the whole list
    // unsaved. For example, 3 changes with 1 refused return 1 and save nothing, and errors holds
    // the server's texts.
    InTransaction(ArchiveConnection(), [&] {
        refused = ArchiveUpdateDelta(delta, ReplicaListSql(), {}, &errors);
        return refused == 0;
    });
    return refused;
}

} // namespace

TReplication_F::TReplication_F(QWidget* parent)
    : TBusyRefusingForm(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                                    Qt::WindowCloseButtonHint) {
    // Every data request to this provider goes to DataSetProvider1DataRequest.
    DataSetProvider1.OnDataRequest = [this](Provider& sender, const DbValue& request) {
        return DataSetProvider1DataRequest(sender, request);
    };
    setupUi();
}

void TReplication_F::setupUi() {
    setObjectName(QStringLiteral("Replication_F"));
    setWindowTitle(kCaption);
    resize(640, 480);
    JvNavPanelHeader1 = NewLabel("JvNavPanelHeader1", kCaption, this);
    setupGrid();
    setupMenu();
    cxMemo1 = Named<QPlainTextEdit>("cxMemo1", this);
    cxMemo1->setReadOnly(true);
    cxSplitter1 = Named<QSplitter>("cxSplitter1", this);
    cxSplitter1->setOrientation(Qt::Vertical);
    cxSplitter1->addWidget(DBGrid1);
    cxSplitter1->addWidget(cxMemo1);
    pg = Named<QProgressBar>("pg", this);
    Button4 = NewButton("Button4", QStringLiteral("Save"), this);
    cxButton1 = NewButton("cxButton1", QStringLiteral("ปิดหน้าจอ"), this);
    // These slots are connected directly, without Guarded, because each one wraps its own body in
    // GuardHandler or only closes the screen.
    connect(Button4, &QPushButton::clicked, this, &TReplication_F::Button4Click);
    connect(cxButton1, &QPushButton::clicked, this, &TReplication_F::cxButton1Click);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button4);
    buttons->addWidget(cxButton1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(JvNavPanelHeader1);
    layout->addWidget(cxSplitter1, 1);
    layout->addLayout(buttons);
    layout->addWidget(pg);
}

void TReplication_F::setupGrid() {
    DBGrid1 = new DataGrid(this, QStringLiteral("DBGrid1"));
    QList<GridColumn> columns;
    // The password is the fourth column, index 3, which receives the password delegate below.
    for (const auto& [field, width] :
         {std::pair{"host", 160}, {"database", 120}, {"username", 100}, {"password", 60}})
        columns.append(MakeGridColumn(QStringLiteral("DBGrid1") + QLatin1String(field), QLatin1String(field),
                                      QLatin1String(field), width, true));
    DBGrid1->SetColumns(columns);
    DBGrid1->SetDataSet(&replcds);
    DBGrid1->View()->setItemDelegateForColumn(3, new ReplicaPasswordDelegate(DBGrid1->View()));
    // The filter catches the Insert and Down keys that append replica rows.
    DBGrid1->View()->installEventFilter(this);
    DBGrid1->View()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1->View(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu2->popup(DBGrid1->View()->viewport()->mapToGlobal(pos)); });
    // The current replica of the menu commands is the grid's current row.
    connect(DBGrid1->View()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // The cursor moves only while replcds is browsing, so a row being edited or
                // inserted is not left by this move.
                if (current.isValid() && replcds.Active() && replcds.State() == DataSetState::Browse)
                    replcds.MoveTo(current.row());
            });
}

void TReplication_F::setupMenu() {
    PopupMenu2 = WithName(new QMenu(this), "PopupMenu2");
    InitialImport1 = NewMenuItem(PopupMenu2, "InitialImport1", QStringLiteral("Initial Import (MyDump)"));
    InitialImportmysqldumpexe1 = NewMenuItem(PopupMenu2, "InitialImportmysqldumpexe1",
                                             QStringLiteral("Initial Import (mysqldump.exe)"));
    PopupMenu2->addSeparator();
    Resynctable1 = NewMenuItem(PopupMenu2, "Resynctable1", QStringLiteral("Resync table"));
    PopupMenu2->addSeparator();
    Removeslave1 = NewMenuItem(PopupMenu2, "Removeslave1", QStringLiteral("Remove slave"));
    PopupMenu2->addSeparator();
    CheckRecordMasterSlave1 =
        NewMenuItem(PopupMenu2, "CheckRecordMasterSlave1", QStringLiteral("Check Record Master | Slave"));
    connect(InitialImport1, &QAction::triggered, this, &TReplication_F::InitialImport1Click);
    connect(InitialImportmysqldumpexe1, &QAction::triggered, this,
            &TReplication_F::InitialImportmysqldumpexe1Click);
    connect(Resynctable1, &QAction::triggered, this, &TReplication_F::Resynctable1Click);
    connect(Removeslave1, &QAction::triggered, this, &TReplication_F::Removeslave1Click);
    connect(CheckRecordMasterSlave1, &QAction::triggered, this,
            &TReplication_F::CheckRecordMasterSlave1Click);
}

void TReplication_F::showEvent(QShowEvent* event) {
    TBusyRefusingForm::showEvent(event);
    // Only shows that are not spontaneous reload the list; a spontaneous show, such as a restore,
    // keeps unsaved edits, which FormShow's SetData would replace.
    if (!event->spontaneous())
        GuardHandler([this] { FormShow(); });
}

bool TReplication_F::eventFilter(QObject* watched, QEvent* event) {
    // A new replica: Insert, or Down on the last row, appends an empty row to edit.
    if (watched == DBGrid1->View() && event->type() == QEvent::KeyPress && replcds.Active()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // On an empty list RecordCount() - 1 is -1, which matches the row of an invalid current
        // index.
        const bool onLast = DBGrid1->View()->currentIndex().row() == replcds.RecordCount() - 1;
        if (key->key() == Qt::Key_Insert || (key->key() == Qt::Key_Down && (onLast || replcds.IsEmpty()))) {
            GuardHandler([this] {
                // The empty row is posted at once so that the dataset is back to browsing; the
                // grid then selects it. For example, with 2 rows the new row is at index 2.
                replcds.Append();
                replcds.Post();
                DBGrid1->View()->setCurrentIndex(DBGrid1->Model()->index(replcds.RecordCount() - 1, 0));
            });
            // The key is consumed so that the grid does not also move its cursor.
            return true;
        }
    }
    return TBusyRefusingForm::eventFilter(watched, event);
}

void TReplication_F::FormShow() {
    replcds.SetData(ArchiveGetDataSet(ReplicaListSql()));
    replcds.First();
}

void TReplication_F::Button4Click() {
    GuardHandler([this] {
        // Nothing is loaded yet, so there is nothing to check or save.
        if (!replcds.Active())
            return;
        const Connection& archive = ArchiveConnection();
        // A refusal text means a row names the archive's own host and database; saving stops
        // before anything is sent.
        if (const std::optional<QString> refusal =
                FindArchiveItself(replcds, archive.HostName, archive.Database)) {
            ShowMessage(*refusal);
            return;
        }
        if (replcds.ChangeCount() > 0) {
            QStringList errors;
            const int refused = ApplyReplicaList(replcds, errors);
            // The change log is kept, so the operator can correct the rows and save again.
            if (refused > 0) {
                ShowMessage(QStringLiteral("บันทึกรายการ Slave ไม่สำเร็จ %1 รายการ รายการที่แก้ไขยังไม่ได้บันทึก\r")
                                .arg(refused) +
                            errors.join('\r'));
                return;
            }
            // Merged only after success so the applied changes are not sent a second time.
            replcds.MergeChangeLog();
        }
        // The log table is checked on every save, even when no row changed.
        if (ReplicateLogNeedsRecreate())
            ReCreatereplicatelogtable1Click();
    });
}

void TReplication_F::ReCreatereplicatelogtable1Click() {
    GuardHandler([] {
        // Also used as its own command, so it shows "Done." itself.
        RecreateReplicateLog();
        ShowMessage(QStringLiteral("Done."));
    });
}

void TReplication_F::requireReplica() const {
    if (!replcds.Active() || replcds.IsEmpty())
        throw DbError(QStringLiteral("Invalid slave data"));
}

bool TReplication_F::confirm(const QString& text) const {
    // Only Yes confirms; No or closing the dialog counts as a refusal.
    return MessageDlg(text, MsgDlgType::Confirmation, mbYes | mbNo) == mrYes;
}

void TReplication_F::memoLine(const QString& line) { cxMemo1->appendPlainText(line); }

void TReplication_F::runBusy(const std::function<void()>& body) {
    // The busy state lasts exactly as long as the body, and it is released when the body returns
    // or throws.
    const ScreenBusy busy(this);
    body();
}

std::optional<ReplicaRow> TReplication_F::confirmedImport() {
    requireReplica();
    const ReplicaRow replica = CurrentReplica(replcds);
    if (!confirm(QStringLiteral("Please confirm import data to ") + replica.database + '@' + replica.host))
        return std::nullopt;
    return replica;
}

void TReplication_F::InitialImport1Click() {
    GuardHandler([this] {
        const std::optional<ReplicaRow> replica = confirmedImport();
        if (!replica)
            return;
        runBusy([&] {
            // This import connects MyConnection_slave itself; the client-copy commands pass the
            // replica to ClientCopyRun instead.
            connectReplica(*replica);
            const QStringList tables = startImport(ArchiveBaseTables());
            // Copies from the data module's connection to the replica; each memo line and each
            // progress step comes back through these callbacks.
            ImportTablesByDump(
                DataModule().zev_MyConnection, MyConnection_slave, tables,
                [this](const QString& l) { memoLine(l); }, [this] { stepProgress(); });
            ShowMessage(QStringLiteral("Import and set replication id done."));
        });
    });
}

void TReplication_F::connectReplica(const ReplicaRow& replica) {
    MyConnection_slave.Disconnect();
    MyConnection_slave.HostName = replica.host;
    MyConnection_slave.User = replica.username;
    MyConnection_slave.Password = replica.password;
    MyConnection_slave.Database = replica.database;
    MyConnection_slave.Port = ReplicaPort;
    // The charset matches the slaveCharset that CheckRecordMasterSlave1Click passes to its screen.
    MyConnection_slave.Properties.Set(QStringLiteral("charset"), QStringLiteral("tis620"));
    MyConnection_slave.Connect();
}

void TReplication_F::startProgress(int tables) {
    pg->setValue(0);
    // The maximum is the table count, so each stepProgress call advances the bar by one table.
    pg->setMaximum(tables);
    cxMemo1->clear();
}

QStringList TReplication_F::startImport(const QStringList& archiveTables) {
    QStringList tables, setAside;
    for (const QString& table : archiveTables)
        (IsSetAsideTable(table) ? setAside : tables).append(table);
    startProgress(int(tables.size()));
    if (!setAside.isEmpty())
        memoLine(QStringLiteral("ไม่ส่งสำเนาตารางที่พักไว้ไปยัง Slave: ") + setAside.join(QStringLiteral(", ")));
    return tables;
}

void TReplication_F::stepProgress() {
    pg->setValue(pg->value() + 1);
    // Lets the bar and the memo repaint during a long import.
    QCoreApplication::processEvents();
}

void TReplication_F::InitialImportmysqldumpexe1Click() {
    GuardHandler([this] {
        const std::optional<ReplicaRow> replica = confirmedImport();
        if (!replica)
            return;
        runBusy([&] {
            const QStringList tables = startImport(ArchiveBaseTables());
            const ClientCopyRun run{ArchiveConnection(), *replica, [this](const QString& l) { memoLine(l); },
                                    [this] { stepProgress(); }};
            // Returns the names of the tables that failed; the success text appears only when none
            // failed.
            const QStringList failed = ImportTablesByClient(run, tables);
            ShowMessage(failed.isEmpty() ? QStringLiteral("Import and set replication id done.")
                                         : FailedTablesText(failed));
        });
    });
}

void TReplication_F::Resynctable1Click() {
    GuardHandler([this] {
        // Blank text, which is also what a cancelled pick returns, ends the command before the
        // replica check.
        const QString table =
            PickFromList(WithoutSetAside(ArchiveGetSqlStringList(QStringLiteral("show tables"))));
        if (table.trimmed().isEmpty())
            return;
        requireReplica();
        const ReplicaRow replica = CurrentReplica(replcds);
        if (!confirm(QStringLiteral("Please confirm import data from table ") + table +
                     QStringLiteral(" to ") + replica.database + '@' + replica.host))
            return;
        runBusy([&] {
            // This run has no progress callback; only memo lines are reported.
            const ClientCopyRun run{ArchiveConnection(), replica, [this](const QString& l) { memoLine(l); }};
            ShowMessage(ResyncTableByClient(run, table)
                            ? QStringLiteral("Import table ") + table + QStringLiteral(" done.")
                            : FailedTablesText({table}));
        });
    });
}

void TReplication_F::Removeslave1Click() {
    GuardHandler([this] {
        requireReplica();
        const ReplicaRow replica = CurrentReplica(replcds);
        if (confirm(QStringLiteral("Please confirm remove slave ") + replica.database + '@' + replica.host))
            replcds.Delete();
    });
}

void TReplication_F::CheckRecordMasterSlave1Click() {
    GuardHandler([this] {
        requireReplica();
        const ReplicaRow replica = CurrentReplica(replcds);
        std::unique_ptr<QDialog> screen = CreateScreen(ScreenName::MasterReplicaCheck, this);
        // CreateScreen returns null when no screen is registered under that name.
        if (!screen)
            throw std::logic_error("Tcheck_record_master_slave_f is not registered");
        // The replica's settings are handed to the check screen by name, with the same port and
        // charset that connectReplica uses.
        SetScreenValue(*screen, "slaveHost", replica.host);
        SetScreenValue(*screen, "slaveUser", replica.username);
        SetScreenValue(*screen, "slavePassword", replica.password);
        SetScreenValue(*screen, "slaveDatabase", replica.database);
        SetScreenValue(*screen, "slavePort", ReplicaPort);
        SetScreenValue(*screen, "slaveCharset", QStringLiteral("tis620"));
        SetScreenValue(*screen, "slaveUnicode", true);
        OpenScreen(std::move(screen));
    });
}

void TReplication_F::cxButton1Click() { close(); }

DbValue TReplication_F::DataSetProvider1DataRequest(Provider& sender, const DbValue& request) {
    // Passes the sender along so that the data module's handler knows which provider asked.
    return DataModule().HandleDataRequest(&sender, request);
}

QString TReplication_F::PickFromList(const QStringList& lines) {
    TPickupDialog dialog;
    dialog.setWindowTitle(QStringLiteral("กรุณาเลือกรายการ"));
    dialog.AddItems(lines);
    // The choice is read only on OK; otherwise the empty string tells Resynctable1Click that the
    // pick was cancelled.
    return ExecModal(dialog) == mrOk ? dialog.dxPickEdit1->currentText() : QString();
}
