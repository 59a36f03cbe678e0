/*
 * Lists inpatient admissions from the hospital system for a discharge date, an HN or an AN,
 * coloured by whether the archive holds a scan. A double-click shows the stored pages and PDF for
 * the admission or for one of its document categories. Searches run through FindIpdAdmissions and
 * MarkScannedAdmissions into visit_cds. A view builds an IpdDocumentKey from the current rows,
 * opens the monthly table through OpenIpdDocument and hands the image and PDF to
 * StoredDocumentView. Each admission view fills the category grid and keeps that admission's key
 * in m_categoriesOf for category views. The popup menu and buttons add the confidential-AN screen,
 * an administrator delete, the report and the PDF exports.
 */
#include "capture/preview_scan_ipd_u.h"

#include "core/WaitStatusU.h"
#include "core/data_routines.h"
#include "core/date_edits.h"
#include "core/form_parts.h"
#include "core/monthly_tables.h"
#include "core/screen_names.h"
#include "core/screen_value.h"
#include "core/work_guards.h"
#include "core/zev_dsdmu_helpers.h"
#include "platform/imaging/multi_page_view.h"
#include "platform/imaging/pdf_view.h"
#include "platform/os/clock.h"
#include "platform/os/file_masks.h"
#include "platform/os/keyboard_layout.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/modal_screens.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QShowEvent>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Hands every admission cell to the screen's draw handler.
class AdmissionCellDelegate : public QStyledItemDelegate {
public:
    // The delegate is parented to the grid's view, so the view owns and deletes it.
    explicit AdmissionCellDelegate(Tpreview_scan_ipd_f& screen)
        : QStyledItemDelegate(screen.cxGrid1->View()), m_screen(screen) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // The base options are set first, so the screen's colours override the default ones for
        // every cell of the row.
        m_screen.cxGrid1DBTableView1CustomDrawCell(*option, index.row());
    }

private:
    Tpreview_scan_ipd_f& m_screen;
};

} // namespace

// The three queries share zev_MyConnection when the data module exists and get no connection
// otherwise. setupUi must run before connectHandlers, which uses the widgets it creates.
Tpreview_scan_ipd_f::Tpreview_scan_ipd_f(QWidget* parent)
    : TModalForm(parent, ViewerWindowFlags), visit_cds(nullptr, QStringLiteral("visit_cds")),
      zev_ipd_category_cds(nullptr, QStringLiteral("zev_ipd_category_cds")),
      MyQuery_visit(zev_dsdm ? &zev_dsdm->zev_MyConnection : nullptr, QStringLiteral("MyQuery_visit")),
      MyQuery_zev(zev_dsdm ? &zev_dsdm->zev_MyConnection : nullptr, QStringLiteral("MyQuery_zev")),
      MyQuery_zev_delete(zev_dsdm ? &zev_dsdm->zev_MyConnection : nullptr,
                         QStringLiteral("MyQuery_zev_delete")) {
    setupUi();
    connectHandlers();
}

QString Tpreview_scan_ipd_f::WorkFile(const char* name) { return StoredDocumentView::WorkFile(name); }

bool Tpreview_scan_ipd_f::pdfViewerShown() const { return m_document->pdfViewerShown(); }

void Tpreview_scan_ipd_f::setupUi() {
    setObjectName(QStringLiteral("preview_scan_ipd_f"));
    setWindowTitle(QStringLiteral("preview scan ipd"));
    QWidget* search = setupSearchPanel();
    // The page panel is built before LayOutViewer places m_document. The grids come last because
    // they need cxGrid1 and cxGrid2 from the search panel.
    setupPagePanel();
    LayOutViewer(*this, search, m_document, setupButtons());
    setupGrids();
}

QWidget* Tpreview_scan_ipd_f::setupSearchPanel() {
    auto* panel = new QWidget(this);
    vstdate = new RegionalDateEdit(panel);
    vstdate->setObjectName(QStringLiteral("vstdate"));
    // Starting at the minimum date means the first show changes the date to today, and that change
    // starts the first search.
    vstdate->setDate(vstdate->minimumDate());
    hn_search = Named<QLineEdit>("hn_search", panel);
    an_search = Named<QLineEdit>("an_search", panel);
    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("วันที่จำหน่าย"), panel), 0, 0);
    top->addWidget(vstdate, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("ค้นหา HN"), panel), 1, 0);
    top->addWidget(hn_search, 1, 1);
    top->addWidget(new QLabel(QStringLiteral("ค้นหา AN"), panel), 2, 0);
    top->addWidget(an_search, 2, 1);

    cxGrid1 = new DataGrid(panel, QStringLiteral("cxGrid1"));
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Visit1 = NewMenuItem(PopupMenu1, "Visit1", QStringLiteral("กำหนดให้เป็น AN ปกปิด"));
    resettemp1 = NewMenuItem(PopupMenu1, "resettemp1", QStringLiteral("ดูเอกสาร  (reset temp)"));
    PopupMenu1->addSeparator();
    ForAdmin1 = NewMenuItem(PopupMenu1, "ForAdmin1", QStringLiteral("ลบข้อมูล [ สำหรับ Admin]"));
    PopupMenu1->addSeparator();

    auto* categories = new QGroupBox(QStringLiteral("ชนิดเอกสาร"), panel);
    cxGrid2 = new DataGrid(categories, QStringLiteral("cxGrid2"));
    auto* categoryLayout = new QVBoxLayout(categories);
    categoryLayout->addWidget(cxGrid2);

    auto* lists = new QSplitter(Qt::Vertical, panel);
    lists->addWidget(cxGrid1);
    lists->addWidget(categories);
    lists->setStretchFactor(0, 3);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(lists, 1);
    return panel;
}

QWidget* Tpreview_scan_ipd_f::setupPagePanel() {
    m_document = new StoredDocumentView(
        {kIpdViewerPagesFile, kIpdViewerPdfFile, kIpdViewerTiffFile, kIpdViewerPdfFile}, this);
    // Copies the view's component pointers into this screen's own StoredDocumentComponents part.
    // This lets names such as ImageEnMView1, dxPDFViewer1 and ZoomBar in busyWidgets reach the
    // view's widgets.
    static_cast<StoredDocumentComponents&>(*this) = *m_document;
    return m_document;
}

QWidget* Tpreview_scan_ipd_f::setupButtons() {
    auto* panel = new QWidget(this);
    cxButton1 = NewButton("cxButton1", QStringLiteral("ปิดหน้าจอ"), panel);
    cxButton2 = NewButton("cxButton2", QStringLiteral("รายงานสรุปยอด"), panel);
    cxButton3 = NewButton("cxButton3", QStringLiteral("ส่งออก PDF"), panel);
    // PDF export stays off until a document is shown.
    cxButton3->setEnabled(false);
    cxButton5 = NewButton("cxButton5", QStringLiteral("ส่งออก PDF [เลือก AN]"), panel);
    auto* layout = new QHBoxLayout(panel);
    layout->addWidget(cxButton1);
    layout->addWidget(cxButton2);
    layout->addWidget(cxButton3);
    layout->addWidget(cxButton5);
    layout->addStretch(1);
    return panel;
}

void Tpreview_scan_ipd_f::setupGrids() {
    cxGrid1->SetDataSet(&visit_cds);
    cxGrid1->SetColumns({MakeGridColumn(QStringLiteral("cxGrid1DBTableView1an"), QStringLiteral("an"),
                                        QStringLiteral("an"), 90),
                         MakeGridColumn(QStringLiteral("cxGrid1DBTableView1hn"), QStringLiteral("hn"),
                                        QStringLiteral("hn"), 80),
                         MakeGridColumn(QStringLiteral("cxGrid1DBTableView1ptname"), QStringLiteral("ptname"),
                                        QStringLiteral("ชื่อ-สกุล"), 180),
                         MakeGridColumn(QStringLiteral("cxGrid1DBTableView1spclty"), QStringLiteral("spclty"),
                                        QStringLiteral("แผนก"), 50),
                         MakeGridColumn(QStringLiteral("cxGrid1DBTableView1checkscan"),
                                        QStringLiteral("checkscan"), QStringLiteral("scan"), 40)});
    cxGrid1->SetFooterCountColumn(0);
    // The delegate colours each admission row from its checkscan value.
    cxGrid1->View()->setItemDelegate(new AdmissionCellDelegate(*this));
    cxGrid1->View()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The custom context menu policy lets connectHandlers open PopupMenu1 at the clicked point.
    cxGrid1->View()->setContextMenuPolicy(Qt::CustomContextMenu);

    cxGrid2->SetDataSet(&zev_ipd_category_cds);
    cxGrid2->SetColumns({MakeGridColumn(QStringLiteral("cxGrid2DBTableView1ipd_category_id"),
                                        QStringLiteral("ipd_category_id"), QStringLiteral("ID"), 40),
                         MakeGridColumn(QStringLiteral("cxGrid2DBTableView1ipd_category_name"),
                                        QStringLiteral("ipd_category_name"), QStringLiteral("ชนิด"), 200)});
    cxGrid2->SetFooterCountColumn(0);
    cxGrid2->View()->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void Tpreview_scan_ipd_f::connectHandlers() {
    hn_search->installEventFilter(this);
    an_search->installEventFilter(this);
    connect(vstdate, &QDateEdit::dateChanged, this, [this] { vstdatePropertiesChange(); });
    connect(cxGrid1->View(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(cxGrid1->View()->viewport()->mapToGlobal(at)); });
    // Keeps each dataset's current record on its grid's current row, ignoring a row past
    // RecordCount. The datasets are captured by reference and live as long as the screen.
    const auto follow = [](DataGrid* grid, ClientDataSet& data) {
        QObject::connect(grid->View()->selectionModel(), &QItemSelectionModel::currentRowChanged, grid,
                         [&data](const QModelIndex& current) {
                             if (current.isValid() && current.row() < data.RecordCount())
                                 data.MoveTo(current.row());
                         });
    };
    follow(cxGrid1, visit_cds);
    follow(cxGrid2, zev_ipd_category_cds);
    connect(cxGrid1->View(), &QAbstractItemView::doubleClicked, this,
            [this] { cxGrid1DBTableView1CellDblClick(); });
    connect(cxGrid2->View(), &QAbstractItemView::doubleClicked, this,
            [this] { cxGrid2DBTableView1CellDblClick(); });
    connect(resettemp1, &QAction::triggered, this, [this] { resettemp1Click(); });
    // Menu items and buttons run inside Guarded. resettemp1 and the double-clicks go through
    // viewDocument, which guards its own work.
    connect(Visit1, &QAction::triggered, this, Guarded([this] { Visit1Click(); }));
    connect(ForAdmin1, &QAction::triggered, this, Guarded([this] { ForAdmin1Click(); }));
    connect(cxButton1, &QPushButton::clicked, this, [this] { CloseWith(mrCancel); });
    connect(cxButton2, &QPushButton::clicked, this, Guarded([this] { cxButton2Click(); }));
    connect(cxButton3, &QPushButton::clicked, this, Guarded([this] { cxButton3Click(); }));
    connect(cxButton5, &QPushButton::clicked, this, Guarded([this] { cxButton5Click(); }));
}

void Tpreview_scan_ipd_f::showEvent(QShowEvent* event) {
    TModalForm::showEvent(event);
    // A spontaneous show, such as the window being restored, does not search again; only a show
    // made by the program runs FormShow.
    if (!event->spontaneous())
        GuardHandler([this] { FormShow(); });
}

bool Tpreview_scan_ipd_f::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == hn_search || watched == an_search)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Return or Enter starts the search for that field and is consumed, so the key goes no
            // further, for instance to the dialog's default button.
            GuardHandler([&] { watched == hn_search ? hn_searchKeyPress() : an_searchKeyPress(); });
            return true;
        }
    }
    return TModalForm::eventFilter(watched, event);
}

void Tpreview_scan_ipd_f::done(int result) {
    // The work files are deleted before the dialog closes, whatever the result.
    GuardHandler([this] { FormClose(); });
    TModalForm::done(result);
}

void Tpreview_scan_ipd_f::FormShow() {
    SetKeyboardLanguage(QStringLiteral("ENGLISH"));
    const QDate today = ClockNow().date();
    // Setting the same date emits no dateChanged, so the search is requested directly. Any other
    // date is changed and searches through the signal.
    if (vstdate->date() == today)
        vstdatePropertiesChange();
    else
        vstdate->setDate(today);
}

void Tpreview_scan_ipd_f::FormClose() { DeleteFilesByMask(WorkFile(m_document->files().pages)); }

void Tpreview_scan_ipd_f::vstdatePropertiesChange() { m_find.request(); }

void Tpreview_scan_ipd_f::findAdmissions() {
    const WaitStatusGuard wait;
    // The date is passed too, but it is used only when both search fields are empty.
    DataPacket admissions = FindIpdAdmissions(hn_search->text(), an_search->text(), vstdate->date());
    // The scan marks are set before SetData, so the grid receives the rows with the archive's
    // marks already in place.
    MarkScannedAdmissions(admissions, MyQuery_visit);
    visit_cds.SetData(std::move(admissions));
}

void Tpreview_scan_ipd_f::hn_searchKeyPress() {
    // Clearing the other field stops FindIpdAdmissions, which matches HN or AN, from also
    // returning the rows of an old AN.
    an_search->clear();
    vstdatePropertiesChange();
}

void Tpreview_scan_ipd_f::an_searchKeyPress() {
    hn_search->clear();
    vstdatePropertiesChange();
}

void Tpreview_scan_ipd_f::cxGrid1DBTableView1CustomDrawCell(QStyleOptionViewItem& cell, int row) {
    const int field = IndexOfField(visit_cds.FieldDefinitions(), QStringLiteral("checkscan"));
    // The delegate can ask for a row the dataset no longer has. Such rows, and a packet without
    // checkscan, keep the default look.
    if (field < 0 || row >= visit_cds.RecordCount())
        return;
    const IpdRowColours colours = IpdAdmissionRowColours(visit_cds.ValueAt(row, field).toString());
    // The values are BGR and turned into colours by ColorFromBgr. The text colour changes only
    // when IpdAdmissionRowColours gives one, which happens for unscanned rows.
    cell.backgroundBrush = ColorFromBgr(colours.background);
    if (colours.text)
        cell.palette.setColor(QPalette::Text, ColorFromBgr(*colours.text));
}

void Tpreview_scan_ipd_f::cxGrid1DBTableView1CellDblClick() { viewDocument(IpdViewVariant::Admission); }

void Tpreview_scan_ipd_f::cxGrid2DBTableView1CellDblClick() { viewDocument(IpdViewVariant::Category); }

void Tpreview_scan_ipd_f::resettemp1Click() { viewDocument(IpdViewVariant::Rebuild); }

QString Tpreview_scan_ipd_f::admissionText(const QString& field) {
    return visit_cds.FieldByName(field).AsString();
}

// Built from an_year and an_month of the current admission. An admission without a valid discharge
// year and month shows a message and gives nothing.
std::optional<QString> Tpreview_scan_ipd_f::selectedMonthlyTable() {
    const std::optional<QString> table =
        MonthlyTableName(IpdMonthlyTables, admissionText(QStringLiteral("an_year")),
                         admissionText(QStringLiteral("an_month")));
    if (!table)
        ShowMessage(QStringLiteral("invalid dchdate !"));
    return table;
}

std::optional<IpdDocumentKey> Tpreview_scan_ipd_f::selectedDocument(IpdViewVariant variant) {
    // A category view takes its admission from m_categoriesOf rather than the current admission
    // row, because the category grid belongs to the admission viewed last.
    if (variant == IpdViewVariant::Category)
        return selectedCategoryDocument();
    IpdDocumentKey key;
    key.an = admissionText(QStringLiteral("an"));
    key.hn = admissionText(QStringLiteral("hn"));
    key.spclty = admissionText(QStringLiteral("spclty"));
    // HN and spclty are checked because they select the monthly rows; the AN is not checked here.
    if (key.hn.isEmpty()) {
        ShowMessage(QStringLiteral("invalid hn !"));
        return std::nullopt;
    }
    if (key.spclty.isEmpty()) {
        ShowMessage(QStringLiteral("invalid spclty !"));
        return std::nullopt;
    }
    const std::optional<QString> table = selectedMonthlyTable();
    if (!table)
        return std::nullopt;
    key.table = *table;
    return key;
}

std::optional<IpdDocumentKey> Tpreview_scan_ipd_f::selectedCategoryDocument() {
    // Refused when no admission has been viewed yet, or when the category grid has no row.
    if (!m_categoriesOf || !zev_ipd_category_cds.Active() || zev_ipd_category_cds.IsEmpty()) {
        ShowMessage(QStringLiteral("invalid category !"));
        return std::nullopt;
    }
    IpdDocumentKey key = *m_categoriesOf;
    // The admission and table come from the viewed admission; only the category id comes from the
    // selected row.
    key.categoryId = zev_ipd_category_cds.FieldByName(QStringLiteral("category_id")).AsString();
    if (key.categoryId.isEmpty()) {
        ShowMessage(QStringLiteral("invalid category !"));
        return std::nullopt;
    }
    return key;
}

// These are the widgets ScreenBusy turns off while a document loads.
QList<QWidget*> Tpreview_scan_ipd_f::busyWidgets() const {
    return {vstdate,      hn_search, an_search, cxGrid1,   cxGrid2,   ImageEnMView1,
            dxPDFViewer1, ZoomBar,   cxButton1, cxButton2, cxButton3, cxButton5};
}

void Tpreview_scan_ipd_f::viewDocument(IpdViewVariant variant) {
    GuardHandler([&] {
        // An empty admission list ends the view without a message.
        if (!visit_cds.Active() || visit_cds.IsEmpty())
            return;
        const WaitStatusGuard wait;
        ScreenBusy busy(busyWidgets());
        // The old pages are cleared first, so a refused key or a missing document never leaves an
        // earlier admission's pages on screen.
        m_document->clearPages();
        const std::optional<IpdDocumentKey> key = selectedDocument(variant);
        if (!key)
            return;
        // This runs before OpenIpdDocument, so the select is made against the table it names.
        EnsureMonthlyTable(IpdMonthlyTables, DataModule().zev_MyConnection, key->table);
        OpenIpdDocument(MyQuery_zev, variant, *key);
        // With no row, the views are emptied and PDF export stays off.
        if (MyQuery_zev.Eof()) {
            emptyViewer();
            busy.restoreAs(cxButton3, false);
            return;
        }
        // The row's key is read here; the callback below uses it to store a PDF into this same
        // row.
        const DbValue row = MyQuery_zev.FieldByName(QString::fromLatin1(IpdMonthlyTables.keyColumn));
        // The third argument is true only for the rebuild view. The callback gives
        // showStoredDocument a way to write a PDF back into the row.
        m_document->showStoredDocument(MyQuery_zev.FieldByName(QStringLiteral("image")).toBytes(),
                                       MyQuery_zev.FieldByName(QStringLiteral("pdf")).toBytes(),
                                       variant == IpdViewVariant::Rebuild, [&](const QByteArray& pdf) {
                                           StoreMonthlyPdf(*MyQuery_zev.GetConnection(), IpdMonthlyTables,
                                                           key->table, row, pdf);
                                       });
        busy.restoreAs(cxButton3, true);
        // A category view leaves the category grid and m_categoriesOf as they are, so choosing
        // another category still refers to the same admission.
        if (variant != IpdViewVariant::Category) {
            zev_ipd_category_cds.SetData(IpdCategoryRows(key->an));
            m_categoriesOf = key;
        }
        // Each shown document is logged for the current user, with a separate action name for
        // category views.
        AddUserHistory(CurrentUserName,
                       variant == IpdViewVariant::Category ? QStringLiteral("view-ipd-category")
                                                           : QStringLiteral("view-ipd"),
                       key->hn, QString(), key->an);
    });
}

// After a view that found no document nothing of an earlier one stays to be saved under this one.
void Tpreview_scan_ipd_f::emptyViewer() {
    m_document->emptyViews();
    cxButton3->setEnabled(false);
}

void Tpreview_scan_ipd_f::Visit1Click() {
    // The administrator check comes before anything else, so other users never reach the screen.
    if (!RequireAdministrator())
        return;
    if (!visit_cds.Active() || visit_cds.IsEmpty())
        return;
    std::unique_ptr<QDialog> screen = CreateScreen(ScreenName::ConfidentialVisitEdit, this);
    if (!screen)
        return;
    // The AN is passed as fvn, together with HN, spclty and the discharge date, to the
    // confidential-visit screen.
    SetScreenValue(*screen, "mode_an", true);
    SetScreenValue(*screen, "fvn", admissionText(QStringLiteral("an")));
    SetScreenValue(*screen, "fhn", admissionText(QStringLiteral("hn")));
    SetScreenValue(*screen, "fspclty", admissionText(QStringLiteral("spclty")));
    SetScreenValue(*screen, "fvstdate", visit_cds.FieldByName(QStringLiteral("dchdate")).Value().toDate());
    OpenScreen(std::move(screen));
}

void Tpreview_scan_ipd_f::ForAdmin1Click() {
    if (!RequireAdministrator())
        return;
    if (!visit_cds.Active() || visit_cds.IsEmpty())
        return;
    const std::optional<QString> table = selectedMonthlyTable();
    if (!table)
        return;
    // Deleting needs a valid table name and an OK to the warning; Cancel leaves everything as it
    // is.
    if (MessageDlg(QStringLiteral("ยืนยันการลบ visit ที่ scan นี้ !!"), MsgDlgType::Warning, mbOK | mbCancel) !=
        mrOk)
        return;
    DeleteIpdDocument(MyQuery_zev_delete,
                      {*table, admissionText(QStringLiteral("an")), admissionText(QStringLiteral("hn")),
                       admissionText(QStringLiteral("spclty")), QString()});
    // The search runs again, so the admission's scan mark reflects the delete.
    vstdatePropertiesChange();
    ShowMessage(QStringLiteral("delete success ..."));
}

void Tpreview_scan_ipd_f::cxButton2Click() { OpenScreen(ScreenName::IpdDocumentList, this); }

void Tpreview_scan_ipd_f::cxButton5Click() { OpenScreen(ScreenName::IpdPdfExport, this); }

void Tpreview_scan_ipd_f::cxButton3Click() { m_document->savePdfAs(); }
