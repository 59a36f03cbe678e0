/*
 * Captures a non-patient document: the user enters its details, saves them as a row in zev_other,
 * scans or loads its pages, then files the pages with that saved row. On show, the lookup lists
 * and today's entries are loaded, and openDetails takes a new other_id and opens an editable
 * record for it. cxButton8 validates and saves the details, then reloads the saved row into
 * zev_other_cds and zev_other_show_cds and locks the fields. cxButton7 files the pages from
 * zev_other_show_cds, so the details must be saved first. Afterwards StartNewDocument clears the
 * screen and opens the next record.
 */
#include "capture/scanner_menu_other_u.h"

#include "capture/other_document_save.h"
#include "core/data_routines.h"
#include "core/monthly_tables.h"
#include "core/screen_placement.h"
#include "core/work_guards.h"
#include "platform/imaging/multi_page_view.h"
#include "platform/imaging/thumbnail_layout.h"
#include "platform/os/clock.h"
#include "platform/os/keyboard_layout.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/dialog_service.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>

namespace {

// The resolution in dpi that cxButton1Click passes to ScanIntoView.
constexpr double ScanResolution = 200;
constexpr int NarrowerThanMainForm = 200;

// Fetches one document row by other_id. applyDetails also uses it as the statement that the
// pending changes are applied against.
const QString DetailsSql = QStringLiteral("select * from zev_other  where other_id = :other_id");
// Rows whose date_input equals the database's current date; refreshLastDocuments loads them into
// zev_other_last_cds.
const QString LastDocumentsSql = QStringLiteral("select * from zev_other where date_input = curdate() ");

// Describes one lookup list: the select statement that fills it, the key field stored in the
// record, and the field shown to the user.
struct LookupList {
    const char* statement;
    const char* key;
    const char* shown;
};

// Picks the lookup by the data set's object name. Every data set passed to fillLookups must
// therefore carry one of these five names.
LookupList lookupOf(const ClientDataSet& list) {
    static const QHash<QString, LookupList> lists = {
        {QStringLiteral("zev_money_type_cds"),
         {"select * from zev_money_type ", "money_type", "money_type_name"}},
        {QStringLiteral("zev_store_type_cds"),
         {"select * from zev_store_type ", "store_type", "store_type_name"}},
        {QStringLiteral("zev_other_type_cds"),
         {"select * from zev_other_type ", "other_type", "other_type_name"}},
        {QStringLiteral("zev_department_cds"),
         {"select * from zev_department ", "department_id", "department_name"}},
        {QStringLiteral("zev_short_cds"), {"select * from zev_short ", "short_id", "short_name"}}};
    return lists.value(list.objectName());
}

// Refills the box from the list's rows; each item shows the display field and carries the key as
// its value. The current value is read first and set again afterwards, so a record that holds
// store_type "2" still asks for key "2" after the refill.
void fillBox(LookupBox& box, ClientDataSet& list, const LookupList& lookup) {
    const QString current = box.editValue();
    box.clear();
    for (list.First(); !list.Eof(); list.Next())
        box.addItem(list.FieldByName(QString::fromLatin1(lookup.shown)).AsString(),
                    list.FieldByName(QString::fromLatin1(lookup.key)).AsString());
    box.setEditValue(current);
}

} // namespace

// When zev_dsdm is null at construction, the query starts with no connection; saveDocument sets
// the connection before each use. The steps run in order: build widgets, bind them to fields,
// connect signals, then run FormCreate under GuardHandler.
Tscanner_menu_other_f::Tscanner_menu_other_f(QWidget* parent, const QString& backupRoot)
    : QDialog(parent),
      MyQuery_zev(zev_dsdm ? &zev_dsdm->zev_MyConnection : nullptr, QStringLiteral("MyQuery_zev")),
      patchBackup(backupRoot) {
    setupUi();
    bindDetails();
    connectHandlers();
    GuardHandler([this] { FormCreate(); });
}

// Binds each detail widget to its field in the details record; showRecord refreshes the widgets
// once every binding exists.
void Tscanner_menu_other_f::bindDetails() {
    m_details.bind(cxDBTextEdit1, QStringLiteral("document_title"));
    m_details.bind(cxDBTextEdit2, QStringLiteral("document_id"));
    m_details.bind(cxDBLookupComboBox1, QStringLiteral("other_type"));
    m_details.bind(cxDBDateEdit1, QStringLiteral("date_update"));
    m_details.bind(cxDBLookupComboBox2, QStringLiteral("department_id"));
    m_details.bind(cxDBLookupComboBox4, QStringLiteral("money_type"));
    m_details.bind(cxDBLookupComboBox5, QStringLiteral("store_type"));
    m_details.bind(cxDBCurrencyEdit1, QStringLiteral("money"));
    m_details.bind(cxDBLookupComboBox3, QStringLiteral("short_id"));
    m_details.bind(cxDBTextEdit3, QStringLiteral("hn"));
    m_details.bind(cxDBMemo1, QStringLiteral("description"));
    m_details.bind(cxDBTextEdit5, QStringLiteral("comment"));
    m_details.showRecord();
}

// Connects six buttons and four page-menu actions. The two lambdas only shorten the connect calls.
void Tscanner_menu_other_f::connectHandlers() {
    const auto click = [this](QPushButton* b, void (Tscanner_menu_other_f::*handler)()) {
        connect(b, &QPushButton::clicked, this, handler);
    };
    click(cxButton1, &Tscanner_menu_other_f::cxButton1Click);
    click(cxButton3, &Tscanner_menu_other_f::cxButton3Click);
    click(cxButton4, &Tscanner_menu_other_f::cxButton4Click);
    click(cxButton5, &Tscanner_menu_other_f::cxButton5Click);
    click(cxButton7, &Tscanner_menu_other_f::cxButton7Click);
    click(cxButton8, &Tscanner_menu_other_f::cxButton8Click);
    const auto trigger = [this](QAction* a, void (Tscanner_menu_other_f::*handler)()) {
        connect(a, &QAction::triggered, this, handler);
    };
    trigger(RemovePage1, &Tscanner_menu_other_f::RemovePage1Click);
    trigger(N1, &Tscanner_menu_other_f::N1Click);
    trigger(N1801, &Tscanner_menu_other_f::N1801Click);
    trigger(N901, &Tscanner_menu_other_f::N901Click);
    trigger(Load1, &Tscanner_menu_other_f::Load1Click);
    connect(ImageEnMView1, &MultiPageView::resized, this, &Tscanner_menu_other_f::ImageEnMView1Resize);
    connect(ImageEnMView1, &MultiPageView::progress, this, &Tscanner_menu_other_f::ImageEnMView1Progress);
    connect(cxGrid1->View(), &QAbstractItemView::clicked, this,
            &Tscanner_menu_other_f::cxGrid1DBTableView1CellClick);
}

// The money type and store type lists load once here. The other three lists reload on every show
// in FormShow.
void Tscanner_menu_other_f::FormCreate() {
    setWindowFlag(Qt::FramelessWindowHint);
    PlaceCaptureScreen(*this, NarrowerThanMainForm);
    fillLookups({&zev_money_type_cds, &zev_store_type_cds});
}

// Scan sources are refreshed on every window activation, so the source list is current whenever
// the user comes back to the screen.
bool Tscanner_menu_other_f::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        GuardHandler([this] { FormActivate(); });
    return QDialog::event(event);
}

// Only non-spontaneous show events run FormShow. Those are the ones Qt sends when the program
// itself shows the dialog, not the ones the window system sends.
void Tscanner_menu_other_f::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        GuardHandler([this] { FormShow(); });
}

// openDetails runs last, so the lookup boxes already hold their lists when the new record is
// displayed.
void Tscanner_menu_other_f::FormShow() {
    SetKeyboardLanguage(QStringLiteral("ENGLISH"));
    fillLookups({&zev_other_type_cds});
    refreshLastDocuments();
    fillLookups({&zev_department_cds, &zev_short_cds});
    openDetails();
}

// Each list is fetched again from its statement, and the combo box registered under the same
// object name is refilled from it.
void Tscanner_menu_other_f::fillLookups(std::initializer_list<ClientDataSet*> lists) {
    const QHash<QString, LookupBox*> boxes = {{QStringLiteral("zev_money_type_cds"), cxDBLookupComboBox4},
                                              {QStringLiteral("zev_store_type_cds"), cxDBLookupComboBox5},
                                              {QStringLiteral("zev_other_type_cds"), cxDBLookupComboBox1},
                                              {QStringLiteral("zev_department_cds"), cxDBLookupComboBox2},
                                              {QStringLiteral("zev_short_cds"), cxDBLookupComboBox3}};
    for (ClientDataSet* list : lists) {
        const LookupList lookup = lookupOf(*list);
        list->SetData(ArchiveGetDataSet(QString::fromLatin1(lookup.statement)));
        fillBox(*boxes.value(list->objectName()), *list, lookup);
    }
}

void Tscanner_menu_other_f::refreshLastDocuments() {
    zev_other_last_cds.SetData(ArchiveGetDataSet(LastDocumentsSql));
}

// Resets the screen after a save: clears the pages, closes both data sets, hides Panel3 again, and
// disables page saving until new pages arrive. The next record then takes a fresh number through
// openDetails.
void Tscanner_menu_other_f::StartNewDocument() {
    ImageEnMView1->pages().clear();
    zev_other_cds.Close();
    zev_other_show_cds.Close();
    m_details.showRecord();
    Panel3->hide();
    cxButton7->setEnabled(false);
    refreshLastDocuments();
    openDetails();
}

// A number is taken every time, also for a document that is never saved.
void Tscanner_menu_other_f::openDetails() {
    // The row for the new id is usually missing, so a record is inserted with that id, today's
    // date, a four-digit year and a two-digit month (month 3 is stored as "03"). If a row with the
    // id already exists, it is opened for editing instead.
    fother_id = ArchiveGetSerialNumber(QStringLiteral("other_id"));
    zev_other_cds.SetData(ArchiveGetDataSet(DetailsSql, {fother_id}));
    if (zev_other_cds.IsEmpty()) {
        const QDate today = ClockNow().date();
        zev_other_cds.Insert();
        zev_other_cds.FieldByName(QStringLiteral("other_id")).SetValue(fother_id);
        zev_other_cds.FieldByName(QStringLiteral("date_input")).SetValue(today);
        zev_other_cds.FieldByName(QStringLiteral("year")).SetValue(today.toString(QStringLiteral("yyyy")));
        zev_other_cds.FieldByName(QStringLiteral("month")).SetValue(today.toString(QStringLiteral("MM")));
    } else {
        zev_other_cds.Edit();
    }
    m_details.setEditable(true);
    m_details.showRecord();
    cxButton8->setEnabled(true);
}

void Tscanner_menu_other_f::FormActivate() { RefreshScanSources(); }

// Scans while the screen shows busy, then resets the progress bar and enables processing and page
// saving.
void Tscanner_menu_other_f::cxButton1Click() {
    GuardHandler([this] {
        const ScreenBusy busy(this);
        ScanIntoView(*ImageEnMView1, ScanResolution);
        ProgressBar1->setValue(0);
        enableAfterNewPages();
        QCoreApplication::processEvents();
    });
}

void Tscanner_menu_other_f::enableAfterNewPages() {
    cxButton4->setEnabled(true);
    cxButton7->setEnabled(true);
}

// Clears only the pages and refills the pixel types for the selected source; the details record
// and the button states are left unchanged.
void Tscanner_menu_other_f::cxButton3Click() {
    GuardHandler([this] {
        ImageEnMView1->pages().clear();
        FillPixelTypeList(SelectedScanSource());
    });
}

void Tscanner_menu_other_f::cxButton4Click() {}

void Tscanner_menu_other_f::cxButton5Click() { close(); }

void Tscanner_menu_other_f::cxGrid1DBTableView1CellClick() {}

void Tscanner_menu_other_f::ImageEnMView1Resize() {
    GuardHandler([this] {
        ImageEnMView1->lockUpdate();
        // The thumbnail layout is rebuilt for the view's new width, and the change is made between
        // lockUpdate and unlockUpdate.
        ImageEnMView1->setThumbnailLayout(*GridThumbnailLayout(ImageEnMView1->width(), true, 1));
        ImageEnMView1->unlockUpdate();
    });
}

// The forced repaint and event processing let the bar and the pages update while this handler runs
// synchronously inside the view's work.
void Tscanner_menu_other_f::ImageEnMView1Progress(int percent) {
    ProgressBar1->setValue(percent);
    ImageEnMView1->viewport()->repaint();
    QCoreApplication::processEvents();
}

// All four page-menu items route here with their own tool, which acts on the view's page list.
void Tscanner_menu_other_f::applyPageTool(PageTool tool) {
    GuardHandler([this, tool] { ApplyPageTool(ImageEnMView1->pages(), tool); });
}

void Tscanner_menu_other_f::RemovePage1Click() { applyPageTool(PageTool::Remove); }

void Tscanner_menu_other_f::N1Click() { applyPageTool(PageTool::MoveToTop); }

void Tscanner_menu_other_f::N1801Click() { applyPageTool(PageTool::Rotate180); }

void Tscanner_menu_other_f::N901Click() { applyPageTool(PageTool::Rotate90); }

// External pages are inserted at index pages.count(), that is, after the current last page. The
// buttons are enabled only when the load reports success.
void Tscanner_menu_other_f::Load1Click() {
    GuardHandler([this] {
        PageList& pages = ImageEnMView1->pages();
        if (LoadPagesFromOutside(this, pages, pages.count()))
            enableAfterNewPages();
    });
}

// Saves the details. It needs an open record that has a title and an other type. On success,
// Panel3 appears, this button is disabled so the same details cannot be sent twice, and the saved
// row is reloaded into the edit set and into zev_other_show_cds, which saveDocument reads.
void Tscanner_menu_other_f::cxButton8Click() {
    GuardHandler([this] {
        if (!zev_other_cds.Active())
            return;
        if (zev_other_cds.FieldByName(QStringLiteral("document_title")).AsString().isEmpty()) {
            ShowMessage(QStringLiteral("invalid ชื่อเอกสาร ! "));
            return;
        }
        if (zev_other_cds.FieldByName(QStringLiteral("other_type")).AsString().isEmpty()) {
            ShowMessage(QStringLiteral("invalid ประเภทเอกสาร ! "));
            return;
        }
        // Posting first turns the open insert or edit into a pending change, so ChangeCount counts
        // it; with no changes nothing is sent.
        if (zev_other_cds.State() == DataSetState::Edit || zev_other_cds.State() == DataSetState::Insert)
            zev_other_cds.Post();
        if (zev_other_cds.ChangeCount() == 0 || !applyDetails())
            return;
        Panel3->show();
        QCoreApplication::processEvents();
        zev_other_cds.Close();
        cxButton8->setEnabled(false);
        zev_other_cds.SetData(ArchiveGetDataSet(DetailsSql, {fother_id}));
        zev_other_show_cds.SetData(ArchiveGetDataSet(DetailsSql, {fother_id}));
        // The document is saved with these details; they stay as shown until the next document.
        m_details.setEditable(false);
        m_details.showRecord();
    });
}

// Sends the pending changes for this other_id. A zero return counts as success; any other return
// shows the collected errors, one per line, and returns false.
bool Tscanner_menu_other_f::applyDetails() {
    QStringList errors;
    if (ArchiveUpdateDelta(zev_other_cds.GetDelta(), DetailsSql, {fother_id}, &errors) == 0)
        return true;
    ShowErrorBox(QStringLiteral("บันทึกรายละเอียดเอกสารไม่สำเร็จ : ") + errors.join(QLatin1Char('\n')));
    return false;
}

void Tscanner_menu_other_f::cxButton7Click() {
    GuardHandler([this] { saveDocument(); });
}

// Files the pages with the saved details. The checks run in order: saved row, other type, pages,
// backup folder, a monthly table for the year and month, then user confirmation. Any failed check
// returns with the pages and details kept, so the user can try again.
void Tscanner_menu_other_f::saveDocument() {
    if (!zev_other_show_cds.Active() || zev_other_show_cds.IsEmpty()) {
        ShowMessage(QStringLiteral("No Data Invalid !"));
        return;
    }
    const auto value = [this](const char* field) {
        return zev_other_show_cds.FieldByName(QString::fromLatin1(field)).AsString();
    };
    const OtherDocument document{value("other_id"), value("year"), value("month"), value("other_type"),
                                 value("document_title")};
    if (document.otherType.isEmpty()) {
        ShowMessage(QStringLiteral("invalid other_type !"));
        return;
    }
    if (ImageEnMView1->pages().isEmpty()) {
        ShowMessage(QStringLiteral("No Image !"));
        return;
    }
    if (patchBackup.trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("ยังไม่ได้กำหนด โฟรเดอร์ Backup !"));
        return;
    }
    const std::optional<QString> table = MonthlyTableName(OtherMonthlyTables, document.year, document.month);
    if (!table) {
        ShowMessage(QStringLiteral("ปี หรือ เดือน ของเอกสารไม่ถูกต้อง : ") + document.year + '_' + document.month);
        return;
    }
    if (MessageDlg(QStringLiteral("Save Confirm !"), MsgDlgType::Warning, mbOK | mbCancel) != mrOk)
        return;
    {
        // The connection is taken from DataModule for each save, and the busy state ends before
        // StartNewDocument runs.
        const ScreenBusy busy(this);
        MyQuery_zev.SetConnection(&DataModule().zev_MyConnection);
        SaveOtherDocument(ImageEnMView1->pages(), document,
                          {&MyQuery_zev, *table, OtherWorkFolder(), patchBackup});
    }
    // Runs only after SaveOtherDocument returns, so every earlier return keeps the current
    // document on screen.
    StartNewDocument();
}
