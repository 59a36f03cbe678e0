/*
 * Lists zev_other documents for a day, or for title and number text, shows the stored pages of the
 * selected one and deletes one from the grid's popup menu. The date edit and both text edits all
 * call m_find.request(), and m_find runs findDocuments, which refills zev_other_cds, the grid's
 * data set. A double click reads the selected row once into a DocumentRow and checks its monthly
 * table. It then opens that table's row through MyQuery_zev and hands the image and pdf bytes to
 * the StoredDocumentView, with a callback that writes a given PDF back into the same row. FormShow
 * removes the work PDF and loads the type lookup before the first find, and FormClose deletes the
 * page work files.
 */
#include "archive/preview_scan_other_u.h"

#include "archive/other_viewer_data.h"
#include "core/WaitStatusU.h"
#include "core/data_routines.h"
#include "core/date_edits.h"
#include "core/form_parts.h"
#include "core/monthly_tables.h"
#include "core/screen_names.h"
#include "core/work_guards.h"
#include "core/zev_dsdmu.h"
#include "core/zev_dsdmu_helpers.h"
#include "platform/os/clock.h"
#include "platform/os/file_masks.h"
#include "platform/os/keyboard_layout.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/modal_screens.h"

#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// The width of zev_user_history.an.
constexpr int HistoryAnWidth = 12;

// The data module's connection when zev_dsdm exists, otherwise null. All three queries take it in
// the constructor, so a form built before the data module exists gets queries with no connection.
Connection* archiveSession() { return zev_dsdm ? &zev_dsdm->zev_MyConnection : nullptr; }

} // namespace

// The queries are built in the member list. setupUi must create every widget before
// connectHandlers connects to their pointers.
Tpreview_scan_other_f::Tpreview_scan_other_f(QWidget* parent)
    : TModalForm(parent, ViewerWindowFlags), MyQuery_zev(archiveSession(), QStringLiteral("MyQuery_zev")),
      MyQuery_zev_other(archiveSession(), QStringLiteral("MyQuery_zev_other")),
      MyQuery_zev_other_delete(archiveSession(), QStringLiteral("MyQuery_zev_other_delete")) {
    setupUi();
    connectHandlers();
}

void Tpreview_scan_other_f::setupUi() {
    setObjectName(QStringLiteral("preview_scan_other_f"));
    setWindowTitle(QStringLiteral("preview scan "));
    // setupPagePanel is called for its side effect of setting m_document, which LayOutViewer reads
    // next. setupGrid comes last because cxGrid1 is created inside setupSearchPanel.
    QWidget* search = setupSearchPanel();
    setupPagePanel();
    LayOutViewer(*this, search, m_document, setupButtons());
    setupGrid();
}

QWidget* Tpreview_scan_other_f::setupSearchPanel() {
    auto* panel = new QWidget(this);
    vstdate = Named<RegionalDateEdit>("vstdate", panel);
    // Starts at the minimum date. No handler is connected yet, so no find is requested here, and
    // FormShow then moves the date to today.
    vstdate->setDate(vstdate->minimumDate());
    document_title_search = Named<QLineEdit>("document_title_search", panel);
    document_id_search = Named<QLineEdit>("document_id_search", panel);
    auto* top = new QGridLayout;
    top->addWidget(NewLabel("cxLabel1", QStringLiteral("วันที่ scan/บันทึก"), panel), 0, 0);
    top->addWidget(vstdate, 0, 1);
    top->addWidget(NewLabel("cxLabel2", QStringLiteral("ค้นหา ชื่อเอกสาร"), panel), 1, 0);
    top->addWidget(document_title_search, 1, 1);
    top->addWidget(NewLabel("cxLabel3", QStringLiteral("ค้นหา เลขที่เอกสาร"), panel), 2, 0);
    top->addWidget(document_id_search, 2, 1);
    cxGrid1 = new DataGrid(panel, QStringLiteral("cxGrid1"));
    PopupMenu1 = Named<QMenu>("PopupMenu1", this);
    N1 = NewMenuItem(PopupMenu1, "N1", QStringLiteral("ลบรายการ เอกสาร นี้"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(cxGrid1, 1);
    return panel;
}

QWidget* Tpreview_scan_other_f::setupPagePanel() {
    m_document = new StoredDocumentView(
        {kOtherViewerPagesFile, kOtherViewerPdfFile, kOtherViewerTiffFile, kOtherViewerExportPdfFile}, this);
    // Assigns the view's StoredDocumentComponents part to this form's base of that type, so the
    // members the form inherits from it match those of the view.
    static_cast<StoredDocumentComponents&>(*this) = *m_document;
    return m_document;
}

QWidget* Tpreview_scan_other_f::setupButtons() {
    auto* panel = new QWidget(this);
    cxButton1 = NewButton("cxButton1", QStringLiteral("ปิดหน้าจอ"), panel);
    cxButton2 = NewButton("cxButton2", QStringLiteral("รายงานเอกสารทั่วไป"), panel);
    // Enabled only when the ModuleReports screen is registered, because cxButton2Click opens that
    // screen by name.
    cxButton2->setEnabled(IsScreenRegistered(ScreenName::ModuleReports));
    cxButton3 = NewButton("cxButton3", QStringLiteral("ส่งออก PDF"), panel);
    auto* layout = new QHBoxLayout(panel);
    layout->addWidget(cxButton1);
    layout->addWidget(cxButton2);
    layout->addWidget(cxButton3);
    layout->addStretch(1);
    return panel;
}

void Tpreview_scan_other_f::setupGrid() {
    cxGrid1->View()->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1->SetDataSet(&zev_other_cds);
    GridColumn type = MakeGridColumn(QStringLiteral("cxGrid1DBTableView1other_type"),
                                     QStringLiteral("other_type"), QStringLiteral("ประเภท"), 100);
    // The cell shows other_type_name from the zev_other_type_cds row whose other_type equals the
    // row's value; that lookup set is filled in FormShow.
    type.kind = GridColumnKind::Lookup;
    type.listSource = &zev_other_type_cds;
    type.keyField = QStringLiteral("other_type");
    type.listField = QStringLiteral("other_type_name");
    cxGrid1->SetColumns({MakeGridColumn(QStringLiteral("cxGrid1DBTableView1other_id"),
                                        QStringLiteral("other_id"), QStringLiteral("id"), 60),
                         MakeGridColumn(QStringLiteral("cxGrid1DBTableView1document_title"),
                                        QStringLiteral("document_title"), QStringLiteral("ชื่อเอกสาร"), 200),
                         type,
                         MakeGridColumn(QStringLiteral("cxGrid1DBTableView1document_id"),
                                        QStringLiteral("document_id"), QStringLiteral("เลขที่เอกสาร"), 100)});
    cxGrid1->SetFooterCountColumn(0);
    cxGrid1->View()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The custom policy makes the view emit customContextMenuRequested, which connectHandlers
    // turns into showing PopupMenu1.
    cxGrid1->View()->setContextMenuPolicy(Qt::CustomContextMenu);
}

void Tpreview_scan_other_f::connectHandlers() {
    connect(vstdate, &QDateEdit::dateChanged, this, [this] { vstdatePropertiesChange(); });
    connect(document_title_search, &QLineEdit::textChanged, this,
            [this] { document_title_searchPropertiesChange(); });
    connect(document_id_search, &QLineEdit::textChanged, this,
            [this] { document_id_searchPropertiesChange(); });
    connect(cxGrid1->View(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(cxGrid1->View()->viewport()->mapToGlobal(at)); });
    connect(cxGrid1->View()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Keeps the data set's current record on the grid's current row, so documentText,
                // viewDocument and N1Click read the row the user picked. A row at or past
                // RecordCount is ignored.
                if (current.isValid() && current.row() < zev_other_cds.RecordCount())
                    zev_other_cds.MoveTo(current.row());
            });
    connect(cxGrid1->View(), &QAbstractItemView::doubleClicked, this,
            [this] { cxGrid1DBTableView1CellDblClick(); });
    connect(cxGrid1->View(), &QAbstractItemView::clicked, this, [this] { cxGrid1DBTableView1CellClick(); });
    // The delete, report and export handlers run through Guarded; closing with cxButton1 does not
    // need it.
    connect(N1, &QAction::triggered, this, Guarded([this] { N1Click(); }));
    connect(cxButton1, &QPushButton::clicked, this, [this] { CloseWith(mrCancel); });
    connect(cxButton2, &QPushButton::clicked, this, Guarded([this] { cxButton2Click(); }));
    connect(cxButton3, &QPushButton::clicked, this, Guarded([this] { cxButton3Click(); }));
}

void Tpreview_scan_other_f::showEvent(QShowEvent* event) {
    TModalForm::showEvent(event);
    // Only a show started by the program runs FormShow. A spontaneous show from the window system,
    // such as restoring a minimised window, does not reset the date or the list.
    if (!event->spontaneous())
        GuardHandler([this] { FormShow(); });
}

void Tpreview_scan_other_f::done(int result) {
    // FormClose runs before the base class ends the dialog, for every result passed to done.
    GuardHandler([this] { FormClose(); });
    TModalForm::done(result);
}

// A PDF left by an earlier screen is never saved under a document of this one.
void Tpreview_scan_other_f::FormShow() {
    QFile::remove(WorkFile(kOtherViewerPdfFile));
    // The keyboard is switched to the English layout while the screen is open.
    SetKeyboardLanguage(QStringLiteral("ENGLISH"));
    zev_other_type_cds.SetData(ArchiveGetDataSet(QStringLiteral("select * from zev_other_type ")));
    const QDate today = ClockNow().date();
    // When the date is already today, setDate would emit no dateChanged, so the find is requested
    // directly; otherwise the signal from setDate requests it.
    if (vstdate->date() == today)
        vstdatePropertiesChange();
    else
        vstdate->setDate(today);
}

void Tpreview_scan_other_f::FormClose() { DeleteFilesByMask(WorkFile(kOtherViewerPagesFile)); }

// The date edit and both text edits share this path, so every filter change goes through m_find
// instead of querying at once.
void Tpreview_scan_other_f::vstdatePropertiesChange() { m_find.request(); }

void Tpreview_scan_other_f::findDocuments() {
    const WaitStatusGuard wait;
    // The day is used only when both texts are empty. With title "abc" and an empty number, the
    // rows returned are those whose title contains "abc", from any date.
    zev_other_cds.SetData(
        FindOtherDocuments(document_title_search->text(), document_id_search->text(), vstdate->date()));
}

void Tpreview_scan_other_f::document_title_searchPropertiesChange() { vstdatePropertiesChange(); }

void Tpreview_scan_other_f::document_id_searchPropertiesChange() { vstdatePropertiesChange(); }

// Left empty: selecting a row needs nothing here, because the currentRowChanged connection already
// moves the data set's record.
void Tpreview_scan_other_f::cxGrid1DBTableView1CellClick() {}

void Tpreview_scan_other_f::cxGrid1DBTableView1CellDblClick() {
    GuardHandler([this] { viewDocument(); });
}

// The current record's field as text. A field the data set lacks gives an empty string, which the
// checks in viewDocument and documentTable then refuse.
QString Tpreview_scan_other_f::documentText(const QString& field) {
    const std::optional<Field> value = zev_other_cds.FindField(field);
    return value ? value->AsString() : QString();
}

Tpreview_scan_other_f::DocumentRow Tpreview_scan_other_f::selectedDocument() {
    return {documentText(QStringLiteral("other_id")), documentText(QStringLiteral("other_type")),
            documentText(QStringLiteral("year")),     documentText(QStringLiteral("month")),
            documentText(QStringLiteral("hn")),       documentText(QStringLiteral("document_title"))};
}

std::optional<QString> Tpreview_scan_other_f::documentTable(const DocumentRow& document) {
    // MonthlyTableName gives nothing for a year or month it does not accept. The message joins
    // both with an underscore, so year "2567" with an empty month shows "2567_".
    const std::optional<QString> table = MonthlyTableName(OtherMonthlyTables, document.year, document.month);
    if (!table)
        ShowMessage(QStringLiteral("ปี หรือ เดือน ของเอกสารไม่ถูกต้อง : ") + document.year + '_' + document.month);
    return table;
}

void Tpreview_scan_other_f::viewDocument() {
    // Does nothing when the list is inactive or empty.
    if (!zev_other_cds.Active() || zev_other_cds.IsEmpty())
        return;
    const DocumentRow document = selectedDocument();
    const WaitStatusGuard wait;
    const ScreenBusy busy(cxGrid1);
    // The pages are cleared before the checks, so a refused document leaves the viewer empty
    // rather than showing the previous one.
    m_document->clearPages();
    // An empty other_id or other_type stops the view with a message.
    if (document.otherId.isEmpty()) {
        ShowMessage(QStringLiteral("invalid hn !"));
        return;
    }
    if (document.otherType.isEmpty()) {
        ShowMessage(QStringLiteral("invalid other_type !"));
        return;
    }
    const std::optional<QString> table = documentTable(document);
    if (!table)
        return;
    Connection& archive = DataModule().zev_MyConnection;
    // EnsureMonthlyTable is given the same checked name before the query opens it.
    EnsureMonthlyTable(OtherMonthlyTables, archive, *table);
    // Rows come oldest key first, so the first row is the one shown.
    OpenOtherDocument(MyQuery_zev, *table, document.otherId);
    // With no row, the views are emptied and m_shownTitle is cleared, so a later export cannot
    // take the previous document's title.
    if (MyQuery_zev.Eof()) {
        m_document->emptyViews();
        m_shownTitle.clear();
        return;
    }
    // The row's key is read now so the PDF callback writes to the same row. The lambda captures
    // archive, table and row by reference, so it may only run while viewDocument is still running.
    const DbValue row = MyQuery_zev.FieldByName(QString::fromLatin1(OtherMonthlyTables.keyColumn));
    m_document->showStoredDocument(
        MyQuery_zev.FieldByName(QStringLiteral("image")).toBytes(),
        MyQuery_zev.FieldByName(QStringLiteral("pdf")).toBytes(), false,
        [&](const QByteArray& pdf) { StoreMonthlyPdf(archive, OtherMonthlyTables, *table, row, pdf); });
    // Set only after the pages are shown, and cxButton3Click uses it as the save name.
    m_shownTitle = document.title;
    // The title is cut to HistoryAnWidth (12) characters to fit the history column. A 20-character
    // title keeps its first 12.
    AddUserHistory(CurrentUserName, QStringLiteral("view-other"), document.hn, document.otherId,
                   document.title.left(HistoryAnWidth));
}

void Tpreview_scan_other_f::N1Click() {
    if (!zev_other_cds.Active() || zev_other_cds.IsEmpty())
        return;
    const QString title = documentText(QStringLiteral("document_title"));
    // The confirmation shows the title appended directly after the prompt; any answer but OK
    // leaves the document alone.
    if (MessageDlg(QStringLiteral("Confirm Delete !") + title, MsgDlgType::Error, mbOK | mbCancel) != mrOk)
        return;
    // Unlike viewDocument, an unusable year or month does not stop the delete. value_or passes an
    // empty table name, so only the zev_other row is deleted and the monthly tables are left
    // alone.
    const std::optional<QString> table = MonthlyTableName(
        OtherMonthlyTables, documentText(QStringLiteral("year")), documentText(QStringLiteral("month")));
    DeleteOtherDocument(MyQuery_zev_other, MyQuery_zev_other_delete, table.value_or(QString()),
                        documentText(QStringLiteral("other_id")));
    // Requests a new find so the deleted row leaves the grid.
    vstdatePropertiesChange();
}

void Tpreview_scan_other_f::cxButton2Click() { OpenScreen(ScreenName::ModuleReports, this); }

// Saves under the title of the document last shown, or under an empty title when none is shown.
void Tpreview_scan_other_f::cxButton3Click() { m_document->saveNamedPdfAs(m_shownTitle); }
