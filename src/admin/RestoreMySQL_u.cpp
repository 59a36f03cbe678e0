/*
 * Drives the restore screen. Button1Click checks the chosen backup: for a 7z archive it lists the
 * entries into ListView1, and for a .zip it asks to replay the archive's single dump at once. Each
 * restore button takes a RestoreRunLock through runLock and marks the screen busy. It then passes
 * a per-row callback to restoreListed, which connects as the archive, extracts the listed entries
 * into the temporary folder and sums the error counts the callback returns. Rows replay either
 * in-process through DoRestoreDataFromFile or through the command-line client, and both report
 * through progress(). On every show, putBackKeptCopies returns tables that an unfinished restore
 * left aside.
 */
#include "admin/RestoreMySQL_u.h"

#include "admin/archive_list_view.h"
#include "admin/archive_session.h"
#include "admin/kept_tables.h"
#include "core/data_routines.h"
#include "core/form_parts.h"
#include "core/monthly_tables.h"
#include "core/screen_names.h"
#include "core/work_guards.h"
#include "platform/db/db_error.h"
#include "platform/os/app_paths.h"
#include "platform/os/client_option_file.h"
#include "platform/os/date_format.h"
#include "platform/ui/modal_screens.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace {

// In CurrentTickCount units, the smallest gap between two event-loop pumps in progress()'s
// per-step callback, so a long replay repaints now and then without pumping on every statement.
constexpr qint64 ProgressEventsEvery = 3000;
// The only member taken from a .zip backup; DoRestoreDatafromZipFile extracts it into the
// temporary folder and replays it from there.
const QString ZipDump = QStringLiteral("hoeohr.sql");

// Shows the wait cursor for as long as the object lives, and the destructor pops the one override
// it pushed even when a restore throws. Copying is deleted so that no second destructor pops a
// cursor that someone else set.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// QProgressBar takes int, so larger counts are capped: 3000000000 becomes 2147483647, while values
// up to INT_MAX pass unchanged.
int clamped(qint64 value) { return int(qMin<qint64>(value, std::numeric_limits<int>::max())); }

// True only when the operator answers Yes; No, or closing the box, counts as a refusal.
bool confirmed(const QString& question) {
    return MessageDlg(question, MsgDlgType::Confirmation, mbYes | mbNo) == mrYes;
}

// Builds the question asked before a kept copy replaces a table that exists. The table name fills
// both %1 places and the aside copy fills %3. When restoreBegan is invalid, a fixed text takes the
// place of the formatted time.
QString putBackQuestion(const KeptCopy& copy) {
    const QString when = copy.restoreBegan.isValid()
                             ? QStringLiteral("เมื่อ ") + FormatDateTime(QString(), copy.restoreBegan)
                             : QStringLiteral("ครั้งก่อน (ไม่ทราบเวลา)");
    return QStringLiteral("การนำข้อมูลเข้าตาราง %1 %2 ไม่เสร็จ ตาราง %1 ที่มีอยู่ตอนนี้มีข้อมูลไม่ครบ\n"
                          "แทนด้วยสำเนา %3 ที่พักไว้ก่อนการนำข้อมูลเข้าครั้งนั้นหรือไม่?")
        .arg(copy.table, when, copy.aside);
}

} // namespace

// Only builds the widgets; the database is first touched in FormShow.
TRestoreMySQL_f::TRestoreMySQL_f(QWidget* parent) : TBusyRefusingForm(parent) { setupUi(); }

void TRestoreMySQL_f::setupUi() {
    setObjectName(QStringLiteral("RestoreMySQL_f"));
    setWindowTitle(QStringLiteral("RestoreMySQL_f"));
    resize(760, 560);
    Panel1 = NewLabel("Panel1", QStringLiteral("Restore for ZEV"), this);
    Label1 = NewLabel("Label1", QStringLiteral("เลือกแฟ้มที่สำรองเอาไว้"), this);
    BackupFileNameEdit = Named<QLineEdit>("BackupFileNameEdit", this);
    auto* browse = WithName(new QToolButton(this), "BackupFileNameEditButton");
    browse->setText(QStringLiteral("..."));
    connect(browse, &QToolButton::clicked, this, Guarded([this] { chooseBackupFile(); }));
    Button1 = NewButton("Button1", QStringLiteral("Check ไฟล์"), this);
    connect(Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(); }));
    TotalPg = Named<QProgressBar>("TotalPg", this);
    ProgressBar = Named<QProgressBar>("ProgressBar", this);
    StatusLabel = NewLabel("StatusLabel", QStringLiteral("----"), this);
    ListView1 = NewArchiveListView(this);
    cxmemo1 = Named<QPlainTextEdit>("cxmemo1", this);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(Label1);
    fileRow->addWidget(BackupFileNameEdit, 1);
    fileRow->addWidget(browse);
    fileRow->addWidget(Button1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Panel1);
    layout->addLayout(fileRow);
    layout->addWidget(TotalPg);
    layout->addWidget(ProgressBar);
    layout->addWidget(StatusLabel);
    layout->addWidget(ListView1, 1);
    layout->addWidget(cxmemo1);
    layout->addWidget(newButtonPanel());
}

QWidget* TRestoreMySQL_f::newButtonPanel() {
    auto* panel = Named<QWidget>("Panel2", this);
    cxButton3 = NewButton("cxButton3", QStringLiteral("นำข้อมูลมาใช้ทั้งหมด"), panel);
    cxButton4 = NewButton("cxButton4", QStringLiteral("นำข้อมูลมาใช้เฉพาะตารางที่เลือก"), panel);
    Button2 = NewButton("Button2", QStringLiteral("นำข้อมูล แบบ Native ทั้งหมด"), panel);
    Button3 = NewButton("Button3", QStringLiteral("ReSync Patient"), panel);
    Button4 = NewButton("Button4", QStringLiteral("Close"), panel);
    // The two archive restore buttons stay disabled until Button1Click lists at least one entry;
    // cxButton4 is also hidden, so it cannot be clicked even when enabled.
    cxButton3->setEnabled(false);
    cxButton4->setEnabled(false);
    cxButton4->setVisible(false);
    connect(cxButton3, &QPushButton::clicked, this, Guarded([this] { cxButton3Click(); }));
    connect(cxButton4, &QPushButton::clicked, this, Guarded([this] { cxButton4Click(); }));
    connect(Button2, &QPushButton::clicked, this, Guarded([this] { Button2Click(); }));
    connect(Button3, &QPushButton::clicked, this, Guarded([this] { Button3Click(); }));
    connect(Button4, &QPushButton::clicked, this, Guarded([this] { Button4Click(); }));
    auto* row = new QHBoxLayout(panel);
    // Close (Button4) sits alone at the right, after the stretch.
    for (QPushButton* b : {cxButton3, cxButton4, Button2, Button3})
        row->addWidget(b);
    row->addStretch();
    row->addWidget(Button4);
    return panel;
}

// Runs FormShow on every show, not only the first, so each show repeats the kept-copy check.
void TRestoreMySQL_f::showEvent(QShowEvent* event) {
    TBusyRefusingForm::showEvent(event);
    GuardHandler([this] { FormShow(); });
}

void TRestoreMySQL_f::FormShow() {
    // chooseBackupFile starts its dialog in OpenDialogFolder, which is set here;
    // BackupBrowseFolder also creates the folder when it is missing.
    OpenDialogFolder = BackupBrowseFolder();
    putBackKeptCopies();
}

void TRestoreMySQL_f::putBackKeptCopies() {
    // Kept in an optional so that the lock outlives the try block and keeps other restores out
    // until every copy has been handled; a lock that is not held ends the function with a message.
    std::optional<RestoreRunLock> lock;
    // Taking the lock and connecting share one try, so a DbError thrown by either leaves the
    // screen usable without a message.
    try {
        lock.emplace();
        if (!lock->held()) {
            ShowMessage(lock->busyText(QStringLiteral("จึงยังไม่คืนสำเนาตารางที่พักไว้")));
            return;
        }
        ConnectAsArchive(MyConnection1);
    } catch (const DbError&) {
        return; // a restore reports the connection itself
    }
    const QList<KeptCopy> copies = KeptCopies(MyConnection1);
    // The operator is told once, with every aside name listed, before any per-table question.
    if (!copies.isEmpty()) {
        QStringList names;
        for (const KeptCopy& copy : copies)
            names.append(copy.aside);
        ShowMessage(QStringLiteral("พบสำเนาตารางที่พักไว้จากการนำข้อมูลเข้าครั้งก่อนที่ไม่เสร็จ: %1\n"
                                   "จะคืนสำเนาให้ตารางที่หายไป และถามก่อนแทนตารางที่มีอยู่")
                        .arg(names.join(QStringLiteral(", "))));
    }
    for (const KeptCopy& copy : copies) {
        // A copy whose table is missing is put back without asking. An existing table is replaced
        // only on Yes; on No the copy stays aside and is offered again at the next show.
        if (MonthlyTableExists(MyConnection1, copy.table) && !confirmed(putBackQuestion(copy))) {
            memo(QStringLiteral("เก็บสำเนา %1 ไว้ ตาราง %2 คงเดิม").arg(copy.aside, copy.table));
            continue;
        }
        PutBack(MyConnection1, copy);
        memo(QStringLiteral("คืนตาราง %1 จากสำเนา %2").arg(copy.table, copy.aside));
    }
    // Disconnects even when no copies were found; every restore reconnects later through
    // ConnectAsArchive.
    MyConnection1.Disconnect();
}

// Picks one existing file, starting at OpenDialogFolder with the 7z and zip filters. The first
// selected path goes into BackupFileNameEdit only when the dialog is accepted.
void TRestoreMySQL_f::chooseBackupFile() {
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("7zip files (*.7z)"), QStringLiteral("zip files (*.zip)")});
    dialog.setDefaultSuffix(QStringLiteral("7z"));
    dialog.setDirectory(OpenDialogFolder);
    if (ExecModal(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        BackupFileNameEdit->setText(dialog.selectedFiles().constFirst());
}

void TRestoreMySQL_f::Button1Click() {
    const QString file = BackupFileNameEdit->text();
    // Only an existing regular file passes; folders and missing paths get the error message.
    if (!QFileInfo(file).isFile()) {
        ShowMessage(QStringLiteral("Invalid backup file"));
        return;
    }
    // endsWith is case-sensitive here, so only a lower-case ".zip" takes the zip path; any other
    // file is treated as 7z. The zip path leaves the list and the restore buttons as they were.
    if (file.endsWith(QLatin1String(".zip"))) {
        if (confirmed(QStringLiteral("Please confirm restore database ?")))
            DoRestoreDatafromZipFile();
        return;
    }
    // The list is cleared and then refilled through the listFile callback, one row per entry that
    // is not a folder.
    ListView1->clear();
    // count is -1 when ListSevenZip throws PackError, 0 for an empty archive, and otherwise the
    // number of entries it returned. The buttons enable only for a positive count, and the "No
    // backup found" message shows only for 0, so an archive that cannot be read just leaves the
    // buttons disabled.
    qsizetype count = -1;
    try {
        count =
            ListSevenZip(file, {.listFile = [this](const ArchiveEntry& e) { SevenZip1Listfile(e); }}).size();
    } catch (const PackError&) {
        count = -1;
    }
    cxButton3->setEnabled(count > 0);
    cxButton4->setEnabled(count > 0);
    if (count == 0)
        ShowMessage(QStringLiteral("No backup found"));
}

// Passes every row's ID, selected or not, so each listed entry is extracted into the folder.
// Refusals are logged to the memo line by line. Only the base names of the written files are
// returned, for restoreListed to compare with the Filename column.
QStringList TRestoreMySQL_f::extractListed(const QString& folder) {
    const ExtractOutcome outcome = ExtractSevenZip(
        BackupFileNameEdit->text(), ArchiveListIds(*ListView1), folder,
        {.extractFile = [this](const QString& e) { SevenZip1Extractfile(e); },
         .progress = [this](qint64 done, qint64 fileDone) { SevenZip1Progress(done, fileDone); }});
    for (const QString& line : outcome.refused)
        memo(line);
    QStringList names;
    for (const QString& path : outcome.written)
        names.append(QFileInfo(path).fileName());
    return names;
}

int TRestoreMySQL_f::restoreListed(const RowRestore& each) {
    // Connects before extracting, so a connection failure throws before any file is written.
    ConnectAsArchive(MyConnection1);
    StatusLabel->setText(QStringLiteral("Extracting file"));
    const QString temp = GetTempFolder();
    const QStringList written = extractListed(temp);
    const int rows = ListView1->topLevelItemCount();
    // Each listed entry that was not written counts as one error up front. For example, 10 rows
    // with 8 files written start errors at 2, and those two rows then reach the callback with an
    // empty file.
    int errors = rows - int(written.size());
    TotalPg->setValue(0);
    // TotalPg now counts rows, replacing whatever scale the extraction progress left on it.
    TotalPg->setMaximum(rows);
    for (int i = 0; i < rows; ++i) {
        const QTreeWidgetItem& row = *ListView1->topLevelItem(i);
        const QString name = row.text(ArchiveListFileColumn);
        TotalPg->setValue(i + 1);
        // The path is built as temp + name with no separator added between them; an entry that was
        // not written gets an empty path.
        errors += each(row, name, written.contains(name) ? temp + name : QString());
    }
    // The callbacks' counts are added onto the missing-file count; the sum is what the run
    // reports.
    MyConnection1.Disconnect();
    return errors;
}

// Returns a held lock for the caller to keep for the whole run. When another restore holds it,
// this shows busyText with the retry advice and returns null, and the caller stops.
std::unique_ptr<RestoreRunLock> TRestoreMySQL_f::runLock() {
    auto lock = std::make_unique<RestoreRunLock>();
    if (lock->held())
        return lock;
    ShowMessage(lock->busyText(QStringLiteral("รอให้เสร็จก่อนแล้วจึงนำข้อมูลเข้าอีกครั้ง")));
    return nullptr;
}

void TRestoreMySQL_f::cxButton3Click() {
    if (!confirmed(QStringLiteral("กรุณายืนยันการนำข้อมูลมาใช้")))
        return;
    // The lock is taken after the confirmation, so a refused question never contends for it. On
    // return the wait cursor, the busy guard and the lock are released in reverse order.
    const std::unique_ptr<RestoreRunLock> lock = runLock();
    if (!lock)
        return;
    ScreenBusy busy(this);
    WaitCursor wait;
    // Each row's dump replays in-process. An exception becomes one counted error and a memo line
    // naming the file, and the loop moves on to the next row.
    restoreDone(restoreListed([this](const QTreeWidgetItem&, const QString& name, const QString& file) {
        StatusLabel->setText(QStringLiteral("Restoring file : ") + name);
        // Pumped once per row so the new status text paints before the replay blocks.
        QCoreApplication::processEvents();
        if (file.isEmpty())
            return 0;
        try {
            return DoRestoreDataFromFile(file);
        } catch (const std::exception& e) {
            memo(QStringLiteral("Error file : ") + name + QStringLiteral("  ") + QString::fromUtf8(e.what()));
            return 1;
        }
    }));
}

void TRestoreMySQL_f::Button2Click() {
    if (!confirmed(QStringLiteral("กรุณายืนยันการนำข้อมูลมาใช้")))
        return;
    // An empty result is not refused here: each row that has an extracted file then throws DbError
    // inside the loop and counts as one error.
    const QString program = FindClientProgram();
    // A client that is found but lacks --sandbox is refused before any lock is taken or any file
    // is extracted.
    if (!program.isEmpty() && !ClientTakesSandbox(program)) {
        ShowMessage(QStringLiteral("โปรแกรม %1 ไม่มีตัวเลือก --sandbox (ต้องเป็นรุ่น 10.11.8 ขึ้นไป) "
                                   "จึงไม่นำข้อมูลเข้าแบบ Native\n%1 %2")
                        .arg(program, ClientHelpArguments().join(u' ')));
        return;
    }
    const std::unique_ptr<RestoreRunLock> lock = runLock();
    if (!lock)
        return;
    ScreenBusy busy(this);
    WaitCursor wait;
    // The option file holding the login is created on the first row that has a file, reused for
    // every later row, and destroyed when this function returns.
    std::unique_ptr<ClientOptionFile> login;
    restoreDone(restoreListed([&](const QTreeWidgetItem&, const QString& name, const QString& file) {
        const QString base = RestoreBaseName(name);
        // The batch name only goes to the memo, built from RestoreBaseName; nothing in this
        // function runs it.
        const QString batch = QStringLiteral("restore_") + base + QStringLiteral(".bat  ");
        StatusLabel->setText(QStringLiteral("Restoring file : ") + name);
        memo(QStringLiteral("file : ") + batch);
        QCoreApplication::processEvents();
        if (file.isEmpty())
            return 0;
        try {
            if (program.isEmpty())
                throw DbError(QStringLiteral("ไม่พบโปรแกรม mariadb หรือ mysql ใน PATH"));
            if (!login)
                login = std::make_unique<ClientOptionFile>(MyConnection1.User, MyConnection1.Password,
                                                           MyConnection1.HostName, MyConnection1.Port);
            // The client replay gets the program, the option file, the archive database, the
            // temporary folder and base. It reports through the same progress callbacks as the
            // in-process replay, and its return value is the row's error count.
            return RestoreDumpWithClient(
                MyConnection1, file, {program, login.get(), MyConnection1.Database, GetTempFolder(), base},
                progress());
        } catch (const std::exception& e) {
            memo(QStringLiteral("Error restore file : ") + batch + QString::fromUtf8(e.what()));
            return 1;
        }
    }));
}

void TRestoreMySQL_f::cxButton4Click() {
    if (!confirmed(QStringLiteral("Please confirm !")))
        return;
    const std::unique_ptr<RestoreRunLock> lock = runLock();
    if (!lock)
        return;
    ScreenBusy busy(this);
    // Every listed entry is still extracted, but only the selected rows replay, and every
    // extracted file is deleted afterwards. Errors go only to the memo, and each row reports 0.
    restoreListed([this](const QTreeWidgetItem& row, const QString& name, const QString& file) {
        QCoreApplication::processEvents();
        if (file.isEmpty())
            return 0;
        if (row.isSelected()) {
            try {
                DoRestoreDataFromFile(file);
            } catch (const std::exception& e) {
                memo(QStringLiteral("Error file:") + name + QStringLiteral(" = ") +
                     QString::fromUtf8(e.what()));
            }
        }
        QFile::remove(file);
        return 0;
    });
    ShowMessage(QStringLiteral("Done.."));
}

// Returns three callbacks. The first writes a memo line. The second sizes ProgressBar to the
// announced line count, clamped, and resets it. The third advances the bar by one and pumps events
// only when more than ProgressEventsEvery ticks have passed since m_lastEvents.
RestoreProgress TRestoreMySQL_f::progress() {
    return {[this](const QString& line) { memo(line); },
            [this](qint64 lines) {
                ProgressBar->setMaximum(clamped(lines));
                ProgressBar->setValue(0);
                QCoreApplication::processEvents();
            },
            [this](qint64) {
                ProgressBar->setValue(ProgressBar->value() + 1);
                const qint64 now = CurrentTickCount();
                // For example, with m_lastEvents at 0 and the tick at 5000, the first step pumps
                // and stores 5000; later steps only move the bar until the tick passes 8000.
                if (now - m_lastEvents > ProgressEventsEvery) {
                    m_lastEvents = now;
                    QCoreApplication::processEvents();
                }
            }};
}

int TRestoreMySQL_f::DoRestoreDataFromFile(const QString& fn) {
    // Resets the throttle so a new file does not wait on the time of the previous file's last
    // pump; the replay's error count is returned as is.
    m_lastEvents = 0;
    return ReplayDumpFile(MyConnection1, fn, progress());
}

void TRestoreMySQL_f::DoRestoreDatafromZipFile() {
    const std::unique_ptr<RestoreRunLock> lock = runLock();
    if (!lock)
        return;
    ScreenBusy busy(this);
    ConnectAsArchive(MyConnection1);
    const QString temp = GetTempFolder();
    // Any dump left by an earlier run is deleted first, so the file replayed below is the one this
    // extraction wrote.
    QFile::remove(temp + ZipDump);
    StatusLabel->setText(QStringLiteral("Extract zip data ..."));
    int errors = 0;
    // A failed extraction counts as one error and shows its own message before restoreDone's.
    if (ExtractZipMember(BackupFileNameEdit->text(), ZipDump, temp)) {
        errors = DoRestoreDataFromFile(temp + ZipDump);
    } else {
        ShowMessage(QStringLiteral("Error extract error file not found [hoeohr.sql]"));
        errors = 1;
    }
    restoreDone(errors);
}

// Zero errors gives the plain message; any other count is shown, and the details are in the memo.
void TRestoreMySQL_f::restoreDone(int errors) {
    if (errors == 0)
        ShowMessage(QStringLiteral("Restore done."));
    else
        ShowMessage(QStringLiteral("Restore done.\nพบข้อผิดพลาด %1 รายการ ดูรายละเอียดในช่องข้อความ").arg(errors));
}

// Called by ListSevenZip for each entry; AddArchiveListRow drops folders, so the list can hold
// fewer rows than the entries returned.
void TRestoreMySQL_f::SevenZip1Listfile(const ArchiveEntry& entry) { AddArchiveListRow(*ListView1, entry); }

void TRestoreMySQL_f::SevenZip1Extractfile(const QString& entry) {
    StatusLabel->setText(QStringLiteral("Extract file ") + entry);
}

// A total of zero or less leaves the maximum unchanged.
void TRestoreMySQL_f::SevenZip1PreProgress(qint64 total) {
    if (total > 0)
        TotalPg->setMaximum(clamped(total));
}

// Pumps events on every report so both bars repaint during a long extraction.
void TRestoreMySQL_f::SevenZip1Progress(qint64 position, qint64 filePosition) {
    TotalPg->setValue(clamped(position));
    ProgressBar->setValue(clamped(filePosition));
    QCoreApplication::processEvents();
}

// Restarts ProgressBar on the size of the file being compressed, clamped to int.
void TRestoreMySQL_f::SevenZip1Addfile(const QString& file, qint64 size) {
    StatusLabel->setText(QStringLiteral("Compress file ") + file);
    ProgressBar->setValue(0);
    ProgressBar->setMaximum(clamped(size));
}

// Opens the patient resync screen with this screen as its parent.
void TRestoreMySQL_f::Button3Click() { OpenScreen(ScreenName::PatientResync, this); }

void TRestoreMySQL_f::Button4Click() { close(); }
