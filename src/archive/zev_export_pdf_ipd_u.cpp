/*
 * Finds inpatient visits by HN or AN into zev_visit_ipd_cds and shows them in a grid with a check
 * column. It builds an export list in cxMemo1 and writes PDFs through IpdPdfExport into the folder
 * in patch_export. The single export uses the grid's current row, while the two list exports use
 * the memo's lines, built from every row or from the checked rows by the grid menu. The folder
 * text is kept by FormStorage in an ini file that the form owns through m_ini, which is why that
 * file is created before setupUi and the destructor hides the form while it still exists.
 */
#include "archive/zev_export_pdf_ipd_u.h"

#include "archive/ipd_pdf_export.h"
#include "archive/table_view_columns.h"
#include "core/data_routines.h"
#include "core/form_parts.h"
#include "core/screen_placement.h"
#include "core/work_guards.h"
#include "core/zev_dsdmu.h"
#include "platform/db/db_error.h"
#include "platform/imaging/multi_page_view.h"
#include "platform/os/app_paths.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/form_storage.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// The ini section under which FormStorage keeps the form, and the one property it saves, the
// export folder text.
const QString kStoragePath = QStringLiteral("zev_export_pdf_ipd_f");
const QString kFolderProp = QStringLiteral("patch_export.Text");

// The check column is bound to the visit_ipd_id field itself: cxButton2Click sets it to 1 on every
// row, the check box treats 1 as checked and 0 as unchecked, and fillExportList keeps rows where
// it is 1.
const QString kMarkField = QStringLiteral("visit_ipd_id");

// Throws DbError when the data module does not exist; each caller runs inside a Guarded handler.
Connection& exportSession() {
    if (!zev_dsdm)
        throw DbError(QStringLiteral("ไม่มีโมดูลข้อมูล (zev_MyConnection)"));
    return zev_dsdm->zev_MyConnection;
}

} // namespace

// m_ini must exist before setupUi, since FormStorage keeps the pointer. connectHandlers comes
// last, because it connects to widgets and menu items that setupUi creates.
Tzev_export_pdf_ipd_f::Tzev_export_pdf_ipd_f(QWidget* parent) : TModalForm(parent) {
    m_ini = std::make_unique<IniFile>(AppConfigFile(QStringLiteral("Quoralis.ini")));
    setupUi();
    connectHandlers();
}

// Hidden while the settings file is still there, so the storage saves into it.
Tzev_export_pdf_ipd_f::~Tzev_export_pdf_ipd_f() { hide(); }

// The grid and the list panel share the body in a 3 to 2 ratio of width.
void Tzev_export_pdf_ipd_f::setupUi() {
    setObjectName(QStringLiteral("zev_export_pdf_ipd_f"));
    setWindowTitle(QStringLiteral("ส่งออก PDF [เลือก AN]"));
    resize(900, 600);
    auto* body = new QHBoxLayout;
    setupGrid();
    body->addWidget(cxGrid1, 3);
    body->addWidget(setupListPanel(), 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(setupSearchPanel());
    layout->addLayout(body, 1);
    layout->addWidget(setupButtons());
    FormStorage1 = new FormStorage(this, m_ini.get(), kStoragePath, {kFolderProp});
    FormStorage1->setObjectName(QStringLiteral("FormStorage1"));
}

// AN is checked at start, so a search goes to the an column unless HN is chosen.
QWidget* Tzev_export_pdf_ipd_f::setupSearchPanel() {
    auto* panel = new QWidget(this);
    search_select = WithName(new QGroupBox(QStringLiteral("ค้นหา HN / AN"), panel), "search_select");
    search_select_hn = WithName(new QRadioButton(QStringLiteral("HN"), search_select), "search_select_hn");
    search_select_an = WithName(new QRadioButton(QStringLiteral("AN"), search_select), "search_select_an");
    search_select_an->setChecked(true);
    auto* radios = new QHBoxLayout(search_select);
    radios->addWidget(search_select_hn);
    radios->addWidget(search_select_an);
    hn_search = Named<QLineEdit>("hn_search", panel);
    cxButton2 = NewButton("cxButton2", QStringLiteral("ค้นหา"), panel);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(search_select);
    layout->addWidget(hn_search, 1);
    layout->addWidget(cxButton2);
    return panel;
}

// The first column is an editable check box over the mark field. The footer count sits on column
// 1, an. The grid menu holds the single export, a disabled separator item and the two ways of
// filling the list.
void Tzev_export_pdf_ipd_f::setupGrid() {
    cxGrid1 = new DataGrid(this, QStringLiteral("cxGrid1"));
    GridColumn mark = TableViewColumn("visit_ipd_id", QStringLiteral("เลือกส่งออก"), 70);
    mark.editable = true;
    mark.kind = GridColumnKind::CheckBox;
    mark.checkedValue = 1;
    mark.uncheckedValue = 0;
    cxGrid1->SetDataSet(&zev_visit_ipd_cds);
    cxGrid1->SetColumns({mark, TableViewColumn("an", QStringLiteral("an"), 90),
                         TableViewColumn("hn", QStringLiteral("hn"), 80),
                         TableViewColumn("category_id", QStringLiteral("ประเภท"), 60),
                         TableViewColumn("dchdate", QStringLiteral("วันที่จำหน่าย"), 90)});
    cxGrid1->SetFooterCountColumn(1);
    cxGrid1->View()->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu1 = Named<QMenu>("PopupMenu1", this);
    PDF1 = NewMenuItem(PopupMenu1, "PDF1", QStringLiteral("ส่งออก PDF [เฉพาะที่เลือก]"));
    NewMenuItem(PopupMenu1, "N2", QStringLiteral("------------------"))->setEnabled(false);
    visit1 = NewMenuItem(PopupMenu1, "visit1", QStringLiteral("เลือก visit ทั้งหมด"));
    visit2 = NewMenuItem(PopupMenu1, "visit2", QStringLiteral("เลือก visit เฉพาะที่เลือก"));
}

// The memo is read only, so its lines come only from visit1 and visit2 and are cleared by N1. The
// folder action keeps the old text when the chooser returns an empty string.
QWidget* Tzev_export_pdf_ipd_f::setupListPanel() {
    cxGroupBox1 = WithName(new QGroupBox(QStringLiteral("เลือก"), this), "cxGroupBox1");
    cxMemo1 = Named<QPlainTextEdit>("cxMemo1", cxGroupBox1);
    cxMemo1->setReadOnly(true);
    cxMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    cxMemo1->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu2 = Named<QMenu>("PopupMenu2", this);
    N1 = NewMenuItem(PopupMenu2, "N1", QStringLiteral("ลบทั้งหมด"));
    cxButton4 = NewButton("cxButton4", QStringLiteral("ส่งออก PDF [ทั้งหมด] แยกเป็นไฟล์"), cxGroupBox1);
    cxButton6 = NewButton("cxButton6", QStringLiteral("ส่งออก PDF [ทั้งหมด] รวมไฟล์เดียว"), cxGroupBox1);
    patch_export = Named<QLineEdit>("patch_export", cxGroupBox1);
    patch_export->setText(QDir::homePath() + QStringLiteral("/patch_ipd_export"));
    QAction* choose =
        patch_export->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    connect(choose, &QAction::triggered, this, Guarded([this] {
                const QString folder =
                    ChooseDirectory(this, QStringLiteral("กำหนดที่จัดเก็บ"), patch_export->text());
                if (!folder.isEmpty())
                    patch_export->setText(folder);
            }));
    cxButton3 = NewButton("cxButton3", QStringLiteral("เปิด drive ที่จัดเก็บ"), cxGroupBox1);
    ImageEnMView1 = Named<MultiPageView>("ImageEnMView1", cxGroupBox1);
    ImageEnMView1->setVisible(false);
    auto* layout = new QVBoxLayout(cxGroupBox1);
    layout->addWidget(cxMemo1, 1);
    layout->addWidget(cxButton4);
    layout->addWidget(cxButton6);
    layout->addWidget(new QLabel(QStringLiteral("กำหนดที่จัดเก็บ"), cxGroupBox1));
    layout->addWidget(patch_export);
    layout->addWidget(cxButton3);
    layout->addWidget(ImageEnMView1);
    return cxGroupBox1;
}

// cxButton7 is hidden and disabled, and connectHandlers connects nothing to it.
QWidget* Tzev_export_pdf_ipd_f::setupButtons() {
    auto* panel = new QWidget(this);
    cxButton1 = NewButton("cxButton1", QStringLiteral("ส่งออก PDF [เฉพาะที่เลือก]"), panel);
    cxButton5 = NewButton("cxButton5", QStringLiteral("ปิดหน้าจอ"), panel);
    cxButton7 = NewButton("cxButton7", QStringLiteral("ส่งออก PDF [ HNรวม]"), panel);
    cxButton7->setEnabled(false);
    cxButton7->setVisible(false);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxButton1);
    layout->addWidget(cxButton7);
    layout->addStretch(1);
    layout->addWidget(cxButton5);
    return panel;
}

// Moving the grid's current row also moves the dataset's row, within RecordCount, so
// cxButton1Click exports the row the user picked. The close button is the only connection not
// wrapped in Guarded.
void Tzev_export_pdf_ipd_f::connectHandlers() {
    connect(cxGrid1->View(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(cxGrid1->View()->viewport()->mapToGlobal(at)); });
    connect(cxMemo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu2->popup(cxMemo1->viewport()->mapToGlobal(at)); });
    connect(cxGrid1->View()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid() && current.row() < zev_visit_ipd_cds.RecordCount())
                    zev_visit_ipd_cds.MoveTo(current.row());
            });
    connect(cxButton2, &QPushButton::clicked, this, Guarded([this] { cxButton2Click(); }));
    connect(PDF1, &QAction::triggered, this, Guarded([this] { PDF1Click(); }));
    connect(visit1, &QAction::triggered, this, Guarded([this] { visit1Click(); }));
    connect(visit2, &QAction::triggered, this, Guarded([this] { visit2Click(); }));
    connect(N1, &QAction::triggered, this, Guarded([this] { N1Click(); }));
    connect(cxButton1, &QPushButton::clicked, this, Guarded([this] { cxButton1Click(); }));
    connect(cxButton4, &QPushButton::clicked, this, Guarded([this] { cxButton4Click(); }));
    connect(cxButton6, &QPushButton::clicked, this, Guarded([this] { cxButton6Click(); }));
    connect(cxButton3, &QPushButton::clicked, this, Guarded([this] { cxButton3Click(); }));
    connect(cxButton5, &QPushButton::clicked, this, [this] { CloseWith(mrCancel); });
}

void Tzev_export_pdf_ipd_f::showEvent(QShowEvent* event) {
    TModalForm::showEvent(event);
    if (event->spontaneous())
        return;
    CentreOnMainForm(*this);
    GuardHandler([this] { FormShow(); });
}

// "1" means HN and "2" means AN; cxButton2Click turns this back into a column name.
QString Tzev_export_pdf_ipd_f::searchValue() const {
    return search_select_hn->isChecked() ? QStringLiteral("1") : QStringLiteral("2");
}

// Empty lines are dropped, so "a\n\nb\n" gives the two lines a and b.
QStringList Tzev_export_pdf_ipd_f::exportLines() const {
    QStringList lines = cxMemo1->toPlainText().split('\n');
    lines.removeAll(QString());
    return lines;
}

// Runs on each show from code: it creates the export folder named in patch_export and empties the
// list from any earlier use.
void Tzev_export_pdf_ipd_f::FormShow() {
    hn_search->setFocus();
    MakeExportFolder(patch_export->text());
    cxMemo1->clear();
}

// Only the column name comes from the radio buttons; the search text is bound as the :search
// parameter. Rows come sorted by an and then category_id.
void Tzev_export_pdf_ipd_f::cxButton2Click() {
    const QString column = searchValue() == QLatin1String("1") ? QStringLiteral("hn") : QStringLiteral("an");
    DataPacket documents = ArchiveGetDataSet(
        QStringLiteral("select visit_ipd_id, an, hn, category_id, dchdate, staff, year, month "
                       "from zev_visit_ipd where ") +
            column + QStringLiteral(" = :search order by an, category_id"),
        {hn_search->text()});
    // Every row starts marked, and the list opens on its first row.
    const int mark = IndexOfField(documents.fields, kMarkField);
    for (Row& row : documents.rows)
        row.at(size_t(mark)) = 1;
    zev_visit_ipd_cds.SetData(std::move(documents));
}

// Rebuilds the memo from scratch, writing one IpdExportLine per kept row from its an and
// category_id. An inactive dataset leaves the memo empty. With markedOnly, only rows whose mark is
// 1 are kept; three rows with the second unchecked give two lines.
void Tzev_export_pdf_ipd_f::fillExportList(bool markedOnly) {
    cxMemo1->clear();
    if (!zev_visit_ipd_cds.Active())
        return;
    const FieldDefs& fields = zev_visit_ipd_cds.FieldDefinitions();
    const int mark = IndexOfField(fields, kMarkField);
    const int an = IndexOfField(fields, QStringLiteral("an"));
    const int category = IndexOfField(fields, QStringLiteral("category_id"));
    QStringList lines;
    for (int row = 0; row < zev_visit_ipd_cds.RecordCount(); ++row)
        if (!markedOnly || zev_visit_ipd_cds.ValueAt(row, mark).toInt() == 1)
            lines.append(IpdExportLine(zev_visit_ipd_cds.ValueAt(row, an).toString(),
                                       zev_visit_ipd_cds.ValueAt(row, category).toString()));
    cxMemo1->setPlainText(lines.join('\n'));
}

void Tzev_export_pdf_ipd_f::visit1Click() { fillExportList(false); }

void Tzev_export_pdf_ipd_f::visit2Click() { fillExportList(true); }

void Tzev_export_pdf_ipd_f::N1Click() { cxMemo1->clear(); }

// The scope guard returns focus to hn_search on every exit. When there are no rows, only the work
// files are deleted and no report is shown. ScreenBusy lasts only for the export itself, so the
// report appears after the busy state ends, and the folder opens only when the outcome reports it
// ready.
void Tzev_export_pdf_ipd_f::runExport(const std::function<IpdExportOutcome()>& exporting) {
    const auto focus = qScopeGuard([this] { hn_search->setFocus(); });
    if (!zev_visit_ipd_cds.Active() || zev_visit_ipd_cds.IsEmpty()) {
        DeleteExportWorkFiles();
        return;
    }
    IpdExportOutcome outcome;
    {
        ScreenBusy busy(this);
        outcome = exporting();
    }
    ShowMessage(outcome.report());
    if (outcome.folderReady)
        OpenExportFolder(patch_export->text());
}

// Exports just the dataset's current row, taking its five fields and ignoring the memo list and
// the check marks.
void Tzev_export_pdf_ipd_f::cxButton1Click() {
    runExport([this] {
        const auto text = [this](const char* field) {
            return zev_visit_ipd_cds.FieldByName(QLatin1String(field)).AsString();
        };
        IpdPdfExport exporter(exportSession(), patch_export->text());
        return exporter.exportDocument(
            {text("an"), text("hn"), text("category_id"), text("year"), text("month")});
    });
}

void Tzev_export_pdf_ipd_f::PDF1Click() { cxButton1Click(); }

// Each memo line is exported to its own file.
void Tzev_export_pdf_ipd_f::cxButton4Click() {
    runExport([this] {
        IpdPdfExport exporter(exportSession(), patch_export->text());
        return exporter.exportEachLine(exportLines());
    });
}

// All memo lines are exported into a single combined file.
void Tzev_export_pdf_ipd_f::cxButton6Click() {
    runExport([this] {
        IpdPdfExport exporter(exportSession(), patch_export->text());
        return exporter.exportCombined(exportLines());
    });
}

void Tzev_export_pdf_ipd_f::cxButton3Click() { OpenExportFolder(patch_export->text()); }
