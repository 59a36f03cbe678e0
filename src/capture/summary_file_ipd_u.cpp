/*
 * Lists the inpatient page files (*.tif) waiting in the IPD work folder, shows each with its
 * patient details, and files them into the archive once confirmed. FormCreate puts the raw file
 * names into the hidden FileListBox1 and loads the categories. On show, Timer1 copies those names
 * into ListBox1 as entry names, keeping each file name in the item's UserRole. Selecting an entry
 * looks up its discharged admission and loads its pages. Confirming walks the whole list through
 * ImportIpdEntry, removes the entries that were filed and reports each outcome, while the context
 * menu renames or deletes one entry.
 */
#include "capture/summary_file_ipd_u.h"

#include "capture/check_db_overwrite_u.h"
#include "capture/code_file_name.h"
#include "capture/ipd_batch_plan.h"
#include "capture/ipd_counter_resync.h"
#include "capture/ipd_entry_name.h"
#include "capture/rename_ipd_u.h"
#include "core/WaitStatusU.h"
#include "core/data_routines.h"
#include "core/form_parts.h"
#include "core/work_guards.h"
#include "platform/imaging/multi_page_view.h"
#include "platform/os/file_masks.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/modal_screens.h"

#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

#include <optional>

namespace {

// Only names matching this mask are listed; ReadFileList also skips processing copies.
const QString FileMask = QStringLiteral("*.tif");
const QString NotFoundText = QStringLiteral("ไม่พบข้อมูล หรือ ยังไม่จำหน่าย !");

// :category_id is echoed back as a column so the header's category can be set from it. Only
// admissions with a discharge date return a row. The caller passes the category and then the AN,
// the order in which the placeholders appear.
const QString DischargedAdmission = QStringLiteral(
    "select concat(p.pname, p.fname, \" \", p.lname) as ptname, p.hn, :category_id as category_id, o.an "
    "from ipt o left join patient p on p.hn = o.hn "
    "where o.an = :an and (o.dchdate is not null or o.dchdate <> \"\")");

// Builds an icon-only button from the parent's style icons.
QPushButton* glyphButton(const char* name, QStyle::StandardPixmap glyph, QWidget* parent) {
    QPushButton* button = NewButton(name, QString(), parent);
    button->setIcon(parent->style()->standardIcon(glyph));
    return button;
}

// Deletes one waiting file; a name holding mask characters is taken literally.
void deleteWaitingFile(const QString& path) {
    // For example, "a*.tif" goes to QFile::remove, so "ab.tif" is left alone. A name without mask
    // characters matches only itself when used as a mask.
    const QString name = QFileInfo(path).fileName();
    if (name.contains('*') || name.contains('?'))
        QFile::remove(path);
    else
        DeleteFilesByMask(path);
}

} // namespace

// The window has a title bar, system menu, maximize and close buttons but no minimize button.
// MyScript and MyQuery_zev are bound to the data module's connection only when zev_dsdm exists;
// otherwise they are null.
Tsummary_file_ipd_f::Tsummary_file_ipd_f(QWidget* parent, const QString& backupRoot)
    : TModalForm(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                             Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                             Qt::WindowCloseButtonHint),
      MyScript(zev_dsdm ? std::make_unique<ConnectionSchemaDatabase>(zev_dsdm->zev_MyConnection) : nullptr),
      MyQuery_zev(zev_dsdm ? &zev_dsdm->zev_MyConnection : nullptr, QStringLiteral("MyQuery_zev")),
      patient_an_cds(nullptr, QStringLiteral("patient_an_cds")),
      category_cds(nullptr, QStringLiteral("category_cds")), patchBackup(backupRoot) {
    setupUi();
    // FormCreate fills FileListBox1 and visit_type, so it runs only after setupUi has created
    // them.
    GuardHandler([this] { FormCreate(); });
}

void Tsummary_file_ipd_f::setupUi() {
    setObjectName(QStringLiteral("summary_file_ipd_f"));
    setWindowTitle(QStringLiteral("สรุปรายการไฟล์รอยืนยัน"));
    resize(1000, 700);

    FileListBox1 = Named<QListWidget>("FileListBox1", this);
    // FileListBox1 holds the raw file names and is never shown; ListBox1 shows the entry names
    // built from them.
    FileListBox1->hide();
    ListBox1 = Named<QListWidget>("ListBox1", this);
    ListBox1->setFixedWidth(220);
    // A right-click opens PopupMenu1 at the click point, mapped from the list's viewport to screen
    // coordinates.
    ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu1 = Named<QMenu>("PopupMenu1", this);
    N1 = NewMenuItem(PopupMenu1, "N1", QStringLiteral("เปลี่ยนชื่อ"));
    N2 = NewMenuItem(PopupMenu1, "N2", QStringLiteral("ลบไฟล์นี้"));
    ImageEnMView1 = Named<MultiPageView>("ImageEnMView1", this);
    cxButton1 = NewButton("cxButton1", QStringLiteral("ยืนยันบันทึกข้อมูล"), this);
    cxButton2 = NewButton("cxButton2", QStringLiteral("ปิดหน้าจอ"), this);
    Timer1 = Named<QTimer>("Timer1", this);
    // After the form is shown, filling the list waits 500 ms.
    Timer1->setInterval(500);

    // Each change of the selected row reloads the header and pages. Bulk list changes elsewhere
    // block these signals so they do not reload.
    connect(ListBox1, &QListWidget::currentRowChanged, this, Guarded([this] { ListBox1Click(); }));
    connect(ListBox1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(ListBox1->viewport()->mapToGlobal(at)); });
    connect(N1, &QAction::triggered, this, Guarded([this] { N1Click(); }));
    connect(N2, &QAction::triggered, this, Guarded([this] { N2Click(); }));
    connect(cxButton1, &QPushButton::clicked, this, Guarded([this] { cxButton1Click(); }));
    connect(cxButton2, &QPushButton::clicked, this, &Tsummary_file_ipd_f::cxButton2Click);
    connect(ImageEnMView1, &MultiPageView::resized, this, Guarded([this] { ImageEnMView1Resize(); }));
    connect(Timer1, &QTimer::timeout, this, Guarded([this] { Timer1Timer(); }));

    auto* right = new QVBoxLayout;
    right->addWidget(setupHeader());
    right->addWidget(ImageEnMView1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cxButton1);
    buttons->addWidget(cxButton2);
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(ListBox1);
    layout->addLayout(right, 1);
}

QWidget* Tsummary_file_ipd_f::setupHeader() {
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("Panel1"));
    ptname = NewReadOnlyEdit("ptname", header);
    hn = NewReadOnlyEdit("hn", header);
    visit = NewReadOnlyEdit("visit", header);
    // The category box is display only: it takes no focus and ignores the mouse, so only code sets
    // it.
    visit_type = Named<LookupBox>("visit_type", header);
    visit_type->setFocusPolicy(Qt::NoFocus);
    visit_type->setAttribute(Qt::WA_TransparentForMouseEvents);
    // These two buttons switch the thumbnail layout between the two modes of
    // FourColumnThumbnailLayout.
    cxButton9 = glyphButton("cxButton9", QStyle::SP_FileDialogListView, header);
    cxButton10 = glyphButton("cxButton10", QStyle::SP_FileDialogDetailedView, header);
    connect(cxButton9, &QPushButton::clicked, this, Guarded([this] { cxButton9Click(); }));
    connect(cxButton10, &QPushButton::clicked, this, Guarded([this] { cxButton10Click(); }));

    auto* grid = new QGridLayout(header);
    grid->addWidget(new QLabel(QStringLiteral("ชื่อ"), header), 0, 0);
    grid->addWidget(ptname, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("HN"), header), 0, 2);
    grid->addWidget(hn, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("AN"), header), 1, 0);
    grid->addWidget(visit, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("ประเภท"), header), 1, 2);
    grid->addWidget(visit_type, 1, 3);
    grid->addWidget(cxButton9, 0, 4);
    grid->addWidget(cxButton10, 1, 4);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 1);
    return header;
}

void Tsummary_file_ipd_f::FormCreate() {
    ReadFileList();
    // category_cds receives every zev_ipd_category row, and fillCategories copies them into
    // visit_type.
    category_cds.SetData(ArchiveGetDataSet(QStringLiteral("select * from zev_ipd_category")));
    fillCategories();
}

void Tsummary_file_ipd_f::ReadFileList() {
    FileListBox1->clear();
    const QDir folder(IpdWorkFolder());
    // Names are sorted case-insensitively. Only *.tif files that are not inpatient processing
    // copies are kept.
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase))
        if (MatchesFileMask(name, FileMask) && !IsProcessingCopy(name, WorkFolderKind::Inpatient))
            FileListBox1->addItem(name);
}

void Tsummary_file_ipd_f::fillCategories() {
    // The blocker keeps the clear and add calls from firing visit_type's change signals.
    const QSignalBlocker quiet(visit_type);
    visit_type->clear();
    // With no active category data the box stays empty, and categoryIds then returns an empty
    // list.
    if (!category_cds.Active())
        return;
    for (category_cds.First(); !category_cds.Eof(); category_cds.Next())
        visit_type->addItem(category_cds.FieldByName(QStringLiteral("ipd_category_name")).AsString(),
                            category_cds.FieldByName(QStringLiteral("ipd_category_id")).AsString());
    // No category is preselected after filling.
    visit_type->clearValue();
}

// Returns the category ids in the box's order; the import receives them as setup.categories.
QStringList Tsummary_file_ipd_f::categoryIds() {
    QStringList ids;
    for (int i = 0; i < visit_type->count(); ++i)
        ids.append(visit_type->itemData(i).toString());
    return ids;
}

void Tsummary_file_ipd_f::clearHeader() {
    visit->clear();
    hn->clear();
    ptname->clear();
    visit_type->clearValue();
}

QString Tsummary_file_ipd_f::currentEntry() const {
    const QListWidgetItem* item = ListBox1->currentItem();
    return item ? item->text() : QString();
}

// row must be in range: item() returns null for any other row, and that null would be
// dereferenced.
QString Tsummary_file_ipd_f::entryFile(int row) const {
    return ListBox1->item(row)->data(Qt::UserRole).toString();
}

void Tsummary_file_ipd_f::showEvent(QShowEvent* event) {
    TModalForm::showEvent(event);
    // Spontaneous show events, such as a window being restored, are skipped, so FormShow runs only
    // when the program shows the form.
    if (!event->spontaneous())
        GuardHandler([this] { FormShow(); });
}

void Tsummary_file_ipd_f::FormShow() { Timer1->start(); }

// Stopping first makes the timer fire once per start. The list is rebuilt under a blocker, so row
// 0 is selected silently and ListBox1Click is then called directly. An empty list returns early
// and leaves the page view as it was.
void Tsummary_file_ipd_f::Timer1Timer() {
    Timer1->stop();
    {
        const QSignalBlocker quiet(ListBox1);
        ListBox1->clear();
        for (int i = 0; i < FileListBox1->count(); ++i) {
            const QString file = FileListBox1->item(i)->text();
            auto* item = new QListWidgetItem(IpdEntryFromFileName(file), ListBox1);
            item->setData(Qt::UserRole, file);
        }
        if (ListBox1->count() == 0)
            return;
        ListBox1->setCurrentRow(0);
    }
    ListBox1Click();
}

// Clears the pages and the header, and for a barcoded entry looks up the discharged admission. The
// page file is loaded even when that lookup finds nothing.
void Tsummary_file_ipd_f::ListBox1Click() {
    const int row = ListBox1->currentRow();
    if (row < 0)
        return;
    const WaitStatusGuard wait;
    const ScreenBusy busy({ListBox1});
    ImageEnMView1->pages().clear();
    patient_an_cds.Close();
    const QString entry = currentEntry();
    clearHeader();
    // Entries without a barcode skip the lookup, so their header stays blank.
    if (!IsNoBarcodeEntry(entry)) {
        patient_an_cds.SetData(
            HisGetDataSet(DischargedAdmission, {IpdEntryCategory(entry), IpdEntryAn(entry)}));
        if (!patient_an_cds.Active() || patient_an_cds.IsEmpty()) {
            ShowMessage(NotFoundText);
        } else {
            visit->setText(patient_an_cds.FieldByName(QStringLiteral("an")).AsString());
            hn->setText(patient_an_cds.FieldByName(QStringLiteral("hn")).AsString());
            ptname->setText(patient_an_cds.FieldByName(QStringLiteral("ptname")).AsString());
            visit_type->setEditValue(patient_an_cds.FieldByName(QStringLiteral("category_id")).AsString());
        }
    }
    PageList& pages = ImageEnMView1->pages();
    // Inserting at count() appends the file's pages after any already in the view.
    pages.insertFile(pages.count(), QDir(IpdWorkFolder()).filePath(entryFile(row)));
}

// The rename dialog gets the entry name, not the file name. Only an OK result reloads the file
// names and restarts the timer to rebuild the list.
void Tsummary_file_ipd_f::N1Click() {
    if (ListBox1->currentRow() < 0)
        return;
    auto dialog = std::make_unique<Trename_ipd_f>(this);
    dialog->ffile_old = currentEntry();
    if (OpenScreen(std::move(dialog)) != mrOk)
        return;
    ReadFileList();
    Timer1->start();
}

void Tsummary_file_ipd_f::N2Click() {
    const int row = ListBox1->currentRow();
    if (row < 0)
        return;
    if (MessageDlg(QStringLiteral("ยืนยันการลบ ! "), MsgDlgType::Confirmation, mbYes | mbCancel) != mrYes)
        return;
    const QString path = QDir(IpdWorkFolder()).filePath(entryFile(row));
    deleteWaitingFile(path);
    // If the file still exists after deletion, an error is thrown and the list and view stay
    // unchanged.
    if (QFile::exists(path))
        throw std::runtime_error(QStringLiteral("ลบไฟล์ไม่ได้ : %1").arg(path).toStdString());
    {
        const QSignalBlocker quiet(ListBox1);
        // The item is removed under a blocker, so no other entry is loaded; the page view is
        // cleared, but the header keeps the deleted entry's details.
        delete ListBox1->takeItem(row);
    }
    ImageEnMView1->pages().clear();
}

// Refuses in this order: an empty list, a blank backup folder, then a missing data module. The
// counters are resynced before the category check, so they are resynced even when that check
// refuses.
void Tsummary_file_ipd_f::cxButton1Click() {
    if (ListBox1->count() == 0)
        return;
    if (patchBackup.trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("ยังไม่ได้กำหนด โฟรเดอร์ Backup !"));
        return;
    }
    if (!zev_dsdm)
        throw std::runtime_error("The data module does not exist");
    const ScreenBusy busy({ListBox1, cxButton1, cxButton2, cxButton9, cxButton10});
    ResyncIpdCounters(zev_dsdm->zr1);
    // visit_type shows the selected entry's category only when its lookup succeeded, so an entry
    // with no category shown stops the whole import.
    if (visit_type->currentText().isEmpty()) {
        ShowMessage(QStringLiteral("invalid type !"));
        return;
    }
    importEntries();
    ImageEnMView1->pages().clear();
    clearHeader();
}

// The wait status is optional so it covers only each ImportIpdEntry call. The duplicate callback
// drops it before opening its dialog. FinishIpdImport runs on success and on failure; on failure
// its own exceptions are swallowed so the first error is rethrown.
void Tsummary_file_ipd_f::importEntries() {
    std::optional<WaitStatusGuard> wait;
    IpdImportSetup setup;
    setup.query = &MyQuery_zev;
    setup.script = MyScript.get();
    setup.workFolder = IpdWorkFolder();
    setup.backupRoot = patchBackup;
    setup.categories = categoryIds();
    setup.staff = CurrentUserName;
    setup.lockWaitSeconds = lockWaitSeconds;
    setup.askDuplicate = [&](const IpdPatientName& name) {
        wait.reset();
        return askDuplicate(name);
    };
    QStringList outcomes;
    try {
        importEach(setup, wait, outcomes);
    } catch (...) {
        try {
            FinishIpdImport(setup);
        } catch (const std::exception&) {
        }
        throw;
    }
    FinishIpdImport(setup);
    // All outcome lines are shown together, one per line.
    ShowMessage(QStringLiteral("ผลการนำเข้า :\r") + outcomes.join('\r'));
}

void Tsummary_file_ipd_f::importEach(IpdImportSetup& setup, std::optional<WaitStatusGuard>& wait,
                                     QStringList& outcomes) {
    // The walk runs from the last row up, so removing a filed row never shifts rows still to
    // visit. With rows 0 to 2, removing row 2 leaves rows 1 and 0 where they were. prepend keeps
    // the outcome lines in list order.
    for (int row = ListBox1->count() - 1; row >= 0; --row) {
        patient_an_cds.Close();
        const QString entry = ListBox1->item(row)->text();
        wait.emplace();
        const IpdEntryOutcome outcome = ImportIpdEntry(setup, entry, entryFile(row));
        wait.reset();
        // A failure is recorded and stops the walk, so the rows above it are not tried and stay
        // listed.
        if (outcome.result == IpdEntryResult::Failed) {
            outcomes.prepend(IpdOutcomeLine(entry, outcome));
            break;
        }
        // A missing barcode shows the refusal text and a lock shows the server's error. Any other
        // entry that was not filed, except a cancelled one, shows its name with the refusal text.
        if (outcome.result == IpdEntryResult::NoBarcode)
            ShowMessage(IpdRefusalText(outcome.result));
        else if (outcome.result == IpdEntryResult::Locked)
            ShowMessage(outcome.error);
        else if (!outcome.filed() && outcome.result != IpdEntryResult::Cancelled)
            ShowMessage(entry + QStringLiteral(" : ") + IpdRefusalText(outcome.result));
        // Only filed entries leave the list; the rest stay for another attempt.
        if (outcome.filed()) {
            const QSignalBlocker quiet(ListBox1);
            delete ListBox1->takeItem(row);
        }
        outcomes.prepend(IpdOutcomeLine(entry, outcome));
        ShowMessage(QStringLiteral("done."));
    }
}

// Overwrite and merge map to their choices; any other result of the dialog, closing it included,
// cancels.
IpdDuplicateChoice Tsummary_file_ipd_f::askDuplicate(const IpdPatientName& name) {
    auto dialog = std::make_unique<Tcheck_db_overwrite_f>(this);
    dialog->fpname = name.pname;
    dialog->ffname = name.fname;
    dialog->flname = name.lname;
    switch (OpenScreen(std::move(dialog))) {
    case Tcheck_db_overwrite_f::OverwriteResult:
        return IpdDuplicateChoice::Overwrite;
    case Tcheck_db_overwrite_f::MergeResult:
        return IpdDuplicateChoice::Merge;
    default:
        return IpdDuplicateChoice::Cancel;
    }
}

void Tsummary_file_ipd_f::cxButton2Click() { reject(); }

void Tsummary_file_ipd_f::cxButton9Click() {
    // Mode 1 passes true to FourColumnThumbnailLayout, and mode 2 passes false.
    fstype_page = 1;
    ImageEnMView1Resize();
}

void Tsummary_file_ipd_f::cxButton10Click() {
    fstype_page = 2;
    ImageEnMView1Resize();
}

void Tsummary_file_ipd_f::ImageEnMView1Resize() {
    // Locking updates around the change makes the view redraw once, and each resize recomputes the
    // layout from the current width.
    ImageEnMView1->lockUpdate();
    ImageEnMView1->setThumbnailLayout(FourColumnThumbnailLayout(ImageEnMView1->width(), fstype_page == 1));
    ImageEnMView1->unlockUpdate();
}
