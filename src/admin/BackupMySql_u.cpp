/*
 * Backs up the archive database's base tables into a chosen folder and shows the backup log in a
 * second tab. Button1Click drives a run: it connects MyConnection1, creates the folder and sets
 * aside the kept copies. For each remaining table, backupTable has dumpTable write a temporary
 * .sql file, packs that file into a dated .7z, deletes the temporary file and has logArchive add a
 * log row. The progress callbacks update the bars, the labels and the archive list while the run
 * goes on. A table that fails is collected and does not stop the run; one message at the end
 * reports every failure.
 */
#include "admin/BackupMySql_u.h"

#include "admin/archive_list_view.h"
#include "admin/archive_session.h"
#include "admin/kept_tables.h"
#include "core/data_routines.h"
#include "core/form_parts.h"
#include "core/screen_names.h"
#include "core/work_guards.h"
#include "core/zev_dsdmu.h"
#include "core/zev_dsdmu_helpers.h"
#include "platform/db/db_error.h"
#include "platform/os/app_paths.h"
#include "platform/os/clock.h"
#include "platform/os/file_masks.h"
#include "platform/os/host_info.h"
#include "platform/os/private_files.h"
#include "platform/os/shell_open.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/modal_screens.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Minimum gap, in CurrentTickCount units, between two processEvents calls in MyDumpBackupProgress.
constexpr qint64 ProgressEventsEvery = 1000;
// With limit 0 the query returns the log's columns but no rows, so logArchive appends one row and
// sends only that row as the delta.
const QString LogStatement = QStringLiteral("select * from system_backup_log limit 0");

// A table name as part of a file name: no folder separator.
QString fileNamePart(QString table) { return table.replace(u'/', u'_'); }

// The folder edit read-only and the buttons disabled for the run, on every path.
class RunLock {
public:
    RunLock(QLineEdit* edit, const QList<QWidget*>& buttons) : m_edit(edit), m_busy(buttons) {
        m_edit->setReadOnly(true);
    }
    // The destructor also runs when the run throws, so the folder edit is never left read-only.
    ~RunLock() { m_edit->setReadOnly(false); }
    // Copying is deleted so that exactly one object restores the edit.
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

private:
    QLineEdit* m_edit;
    ScreenBusy m_busy;
};

} // namespace

TBackupMySql_f::TBackupMySql_f(QWidget* parent) : TBusyRefusingForm(parent) { setupUi(); }

void TBackupMySql_f::setupUi() {
    setObjectName(QStringLiteral("BackupMySql_f"));
    setWindowTitle(QStringLiteral("BackupMySql_f"));
    resize(760, 560);
    Panel1 = NewLabel("Panel1", QStringLiteral("Backup for ZEV"), this);
    PageControl1 = Named<QTabWidget>("PageControl1", this);
    TabSheet1 = newOptionSheet();
    PageControl1->addTab(TabSheet1, QStringLiteral("Backup option"));
    // Created without a parent; addTab below makes the tab widget its parent.
    TabSheet2 = Named<QWidget>("TabSheet2", nullptr);
    DBGrid1 = new DataGrid(TabSheet2, QStringLiteral("DBGrid1"));
    // Bound to backup_cds, so each loadHistory call refreshes this grid.
    DBGrid1->SetDataSet(&backup_cds);
    (new QVBoxLayout(TabSheet2))->addWidget(DBGrid1);
    PageControl1->addTab(TabSheet2, QStringLiteral("Backup History"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Panel1);
    layout->addWidget(PageControl1, 1);
    layout->addWidget(newBottomPanel());
}

QWidget* TBackupMySql_f::newOptionSheet() {
    auto* sheet = Named<QWidget>("TabSheet1", nullptr);
    Label1 = NewLabel("Label1", QStringLiteral("สำรองข้อมูลไปยัง"), sheet);
    patchBackupFileName = Named<QLineEdit>("patchBackupFileName", sheet);
    patchBackupFileName->setText(QDir(AppDataFolder()).filePath(QStringLiteral("demo_backup")));
    auto* browse = WithName(new QToolButton(sheet), "patchBackupFileNameButton");
    browse->setText(QStringLiteral("..."));
    connect(browse, &QToolButton::clicked, this, Guarded([this] {
                // The browse button is not in RunLock's list, so the read-only edit is what blocks
                // a folder change during a run.
                if (patchBackupFileName->isReadOnly())
                    return;
                const QString folder = ChooseDirectory(this, Label1->text(), patchBackupFileName->text());
                // A cancelled dialog returns an empty string, which leaves the current folder in
                // place.
                if (!folder.isEmpty())
                    patchBackupFileName->setText(folder);
            }));
    Button1 = NewButton("Button1", QStringLiteral("สำรอง"), sheet);
    Button3 = NewButton("Button3", QStringLiteral("เปิด Folder"), sheet);
    connect(Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(); }));
    connect(Button3, &QPushButton::clicked, this, Guarded([this] { Button3Click(); }));
    ListView1 = NewArchiveListView(sheet);
    ProgressBar = Named<QProgressBar>("ProgressBar", sheet);
    TotalPg = Named<QProgressBar>("TotalPg", sheet);
    TableLabel = NewLabel("TableLabel", QStringLiteral("----"), sheet);
    StatusLabel = NewLabel("StatusLabel", QStringLiteral("----"), sheet);
    Memo1 = Named<QPlainTextEdit>("Memo1", sheet);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(Label1);
    folderRow->addWidget(patchBackupFileName, 1);
    folderRow->addWidget(browse);
    folderRow->addWidget(Button1);
    folderRow->addWidget(Button3);
    auto* layout = new QVBoxLayout(sheet);
    layout->addLayout(folderRow);
    layout->addWidget(ListView1, 1);
    // Each pointer is cast to QWidget* so that the braced list has a single element type.
    for (QWidget* w : {static_cast<QWidget*>(TableLabel), static_cast<QWidget*>(ProgressBar),
                       static_cast<QWidget*>(StatusLabel), static_cast<QWidget*>(TotalPg)})
        layout->addWidget(w);
    layout->addWidget(Memo1);
    return sheet;
}

QWidget* TBackupMySql_f::newBottomPanel() {
    auto* panel = Named<QWidget>("Panel2", this);
    Button2 = NewButton("Button2", QStringLiteral("Close"), panel);
    cxButton1 = NewButton("cxButton1", QStringLiteral("Transfer Data"), panel);
    cxButton2 = NewButton("cxButton2", QStringLiteral("Tool โอนข้อมูล HN, VN"), panel);
    connect(Button2, &QPushButton::clicked, this, Guarded([this] { Button2Click(); }));
    connect(cxButton1, &QPushButton::clicked, this, Guarded([this] { cxButton1Click(); }));
    connect(cxButton2, &QPushButton::clicked, this, Guarded([this] { cxButton2Click(); }));
    auto* row = new QHBoxLayout(panel);
    row->addWidget(cxButton1);
    row->addWidget(cxButton2);
    row->addStretch();
    row->addWidget(Button2);
    return panel;
}

void TBackupMySql_f::showEvent(QShowEvent* event) {
    TBusyRefusingForm::showEvent(event);
    // Runs on every show, including spontaneous ones, so the history is reloaded each time the
    // screen appears.
    GuardHandler([this] { FormShow(); });
}

void TBackupMySql_f::FormShow() {
    BackupBrowseFolder();
    loadHistory();
}

void TBackupMySql_f::loadHistory() {
    try {
        backup_cds.SetData(
            ArchiveGetDataSet(QStringLiteral("select * from system_backup_log order by backup_log_id")));
    } catch (const std::exception&) {
        // The history stays empty.
    }
}

void TBackupMySql_f::Button1Click() {
    // Cleared so that the list shows only the archive entries of this run.
    ListView1->clear();
    ConnectAsArchive(MyConnection1);
    const QString folder = patchBackupFileName->text();
    // Thrown before the lock is taken, so the screen stays usable.
    if (!MakePrivateFolder(folder))
        throw DbError(QStringLiteral("สร้างโฟลเดอร์ไม่ได้ ") + folder);
    QStringList failed, tooLong, kept;
    {
        // The lock covers the scan, the dumps and the disconnect; leaving this block in any way
        // re-enables the screen.
        RunLock lock(patchBackupFileName, {Button1, Button2, cxButton1, cxButton2});
        QStringList tables;
        for (const QString& table : BaseTables(MyConnection1))
            (IsKeptCopyName(table) ? kept : tables).append(table);
        const qint64 limit = MaxAllowedPacket(MyConnection1);
        // Removes leftover .sql files in the temp folder, where dumpTable writes each table's
        // dump.
        DeleteFilesByMask(GetTempFolder() + QStringLiteral("*.sql"));
        TotalPg->setMaximum(int(tables.size()));
        TotalPg->setValue(0);
        // n is 1-based so that TotalPg reaches its maximum on the last table: with 3 tables it
        // shows 1, 2 and 3 out of 3. A failed table is recorded and the loop goes on.
        for (int n = 1; n <= tables.size(); ++n)
            if (!backupTable(tables[n - 1], n, int(tables.size()), tooLong, limit))
                failed.append(tables[n - 1]);
        MyConnection1.Disconnect();
    }
    // Reloaded after the run so that the log rows it added appear in the history tab.
    loadHistory();
    // For example, failed tables a and b give the incomplete-backup text followed by "a, b".
    QString message = failed.isEmpty() ? QStringLiteral("สำรองข้อมูลเสร็จแล้ว")
                                       : QStringLiteral("สำรองข้อมูลไม่ครบ ตารางที่สำรองไม่ได้: ") +
                                             failed.join(QStringLiteral(", "));
    if (!tooLong.isEmpty())
        message += QStringLiteral("\nตารางที่มีคำสั่ง INSERT ยาวเกิน max_allowed_packet ของเครื่องแม่ข่าย: ") +
                   tooLong.join(QStringLiteral(", "));
    if (!kept.isEmpty())
        message +=
            QStringLiteral("\nไม่ได้สำรองสำเนาตารางที่พักไว้ระหว่างนำข้อมูลเข้า: ") + kept.join(QStringLiteral(", "));
    ShowMessage(message);
}

bool TBackupMySql_f::backupTable(const QString& table, int number, int count, QStringList& tooLong,
                                 qint64 limit) {
    TotalPg->setValue(number);
    // Set back to 100 because SevenZip1Addfile changed the maximum to a byte size for the previous
    // table.
    ProgressBar->setMaximum(100);
    TableLabel->setText(QStringLiteral("Table : ") + table);
    // Lets the label and the bars repaint before the dump blocks.
    QCoreApplication::processEvents();
    qint64 longest = 0;
    const QString dump = dumpTable(table, number, count, longest);
    // An empty path means dumpTable failed and has already written the error to Memo1.
    if (dump.isEmpty())
        return false;
    // Only a warning: the table is still packed. For example, a longest INSERT of 2,000,000 with a
    // limit of 1,048,576 lists the table.
    if (longest > limit)
        tooLong.append(table);
    StatusLabel->setText(QStringLiteral("Compress backup file"));
    // The name is folder/yyyyMMdd_table.7z, so backing up the same table twice on one day uses the
    // same archive name.
    const QString archive = patchBackupFileName->text() + u'/' +
                            ClockNow().toString(QStringLiteral("yyyyMMdd")) + u'_' + fileNamePart(table) +
                            QStringLiteral(".7z");
    try {
        // After writing, the archive is listed back; each entry reaches ListView1 through
        // SevenZip1Listfile, and the entry count is shown.
        WriteSevenZip(archive, dump,
                      {.addFile = [this](const QString& f, qint64 size) { SevenZip1Addfile(f, size); }});
        const QList<ArchiveEntry> entries =
            ListSevenZip(archive, {.listFile = [this](const ArchiveEntry& e) { SevenZip1Listfile(e); }});
        StatusLabel->setText(QStringLiteral("Compress done. (") + QString::number(entries.size()) + u')');
        StatusLabel->setText(QStringLiteral("Start backup file"));
    } catch (const PackError& e) {
        Memo1->appendPlainText(e.message());
        QFile::remove(dump);
        return false;
    }
    QFile::remove(dump);
    // A log row is written only for an archive that was packed and listed.
    logArchive(archive);
    return true;
}

QString TBackupMySql_f::dumpTable(const QString& table, int number, int count, qint64& longest) {
    const QString path = GetTempFolder() + fileNamePart(table) + QStringLiteral(".sql");
    QFile out(path);
    try {
        ProgressBar->setValue(0);
        // A failed open is thrown into this function's own catch, so it is handled like a dump
        // error.
        if (!OpenPrivateFile(out))
            throw DbError(QStringLiteral("เขียนแฟ้มไม่ได้ %1: %2").arg(path, out.errorString()));
        // DumpTable reports progress through MyDumpBackupProgress and returns the length of the
        // longest INSERT it wrote.
        longest = DumpTable(
                      MyConnection1, table, out, DumpStatementSet::Backup,
                      [this](const TableDumpProgress& p) { MyDumpBackupProgress(p); }, number, count)
                      .longestInsert;
        out.close();
        return path;
    } catch (const std::exception& e) {
        Memo1->appendPlainText(QString::fromUtf8(e.what()));
        out.close();
        QFile::remove(path);
        return {};
    }
}

void TBackupMySql_f::logArchive(const QString& archive) {
    try {
        // The row gets a serial id, the time, "computer [user]" and the archive path; only this
        // appended row is sent as the delta.
        ClientDataSet log;
        log.SetData(ArchiveGetDataSet(LogStatement));
        log.Append();
        log.FieldByName(QStringLiteral("backup_log_id"))
            .SetValue(ArchiveGetSerialNumber(QStringLiteral("backup_log_id")));
        log.FieldByName(QStringLiteral("backup_datetime")).SetValue(ClockNow());
        log.FieldByName(QStringLiteral("backup_computer"))
            .SetValue(GetComputerNameText() + QStringLiteral(" [") + CurrentUserName + u']');
        log.FieldByName(QStringLiteral("backup_filename")).SetValue(archive);
        log.Post();
        ArchiveUpdateDelta(log.GetDelta(), LogStatement);
    } catch (const std::exception&) {
        // A log row that cannot be written is left out.
    }
}

void TBackupMySql_f::MyDumpBackupProgress(const TableDumpProgress& progress) {
    ProgressBar->setValue(progress.percent);
    const qint64 now = CurrentTickCount();
    // LastUpdateTickcount starts at 0, so the first call always processes events. For example,
    // with a last value of 5000, a call at 5800 skips and a call at 6001 processes.
    if (now - LastUpdateTickcount > ProgressEventsEvery) {
        LastUpdateTickcount = now;
        QCoreApplication::processEvents();
    }
}

void TBackupMySql_f::SevenZip1Addfile(const QString& file, qint64 size) {
    StatusLabel->setText(QStringLiteral("begin zip file = ") + file);
    ProgressBar->setValue(0);
    // Clamped because QProgressBar takes an int; a file larger than INT_MAX bytes gives a maximum
    // of INT_MAX.
    ProgressBar->setMaximum(int(qMin<qint64>(size, std::numeric_limits<int>::max())));
}

void TBackupMySql_f::SevenZip1Listfile(const ArchiveEntry& entry) { AddArchiveListRow(*ListView1, entry); }

void TBackupMySql_f::Button2Click() { close(); }

// Opens the backup folder as typed in the edit.
void TBackupMySql_f::Button3Click() { ShellOpenFile(patchBackupFileName->text()); }

void TBackupMySql_f::cxButton1Click() {
    bool ok = false;
    // The parse result is discarded; only the ok flag decides whether the user type id is an
    // integer.
    CurrentUserTypeId.toInt(&ok);
    if (!ok) {
        ShowErrorBox(u'\'' + CurrentUserTypeId + QStringLiteral("' is not a valid integer value"));
        return;
    }
    // Non-administrators get no screen and no message.
    if (IsAdministrator())
        OpenScreen(ScreenName::Replication, this);
}

void TBackupMySql_f::cxButton2Click() { OpenScreen(ScreenName::DocumentTransfer, this); }
