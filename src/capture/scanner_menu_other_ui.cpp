// The components of the general-document capture screen.
#include "capture/scanner_menu_other_u.h"
#include "core/date_edits.h"
#include "core/form_parts.h"
#include "platform/imaging/multi_page_view.h"
#include "platform/ui/data_grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The date edit shows no date at its minimum.
const QDate NoDate(1900, 1, 1);

} // namespace

// Builds the whole dialog. The splitter takes Panel1 and Panel3 only after setupLeftPanel and
// setupRightPanel have created them, so those two calls must come first. setupHidden runs last and
// places its widgets on the dialog itself, outside any layout.
void Tscanner_menu_other_f::setupUi() {
    setObjectName(QStringLiteral("scanner_menu_other_f"));
    setWindowTitle(QStringLiteral("scanner manager other"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(splitter);
    setupLeftPanel();
    setupRightPanel();
    splitter->addWidget(Panel1);
    splitter->addWidget(Panel3);
    // Index 1 is Panel3, so when the dialog grows only the scanning column widens and the details
    // column keeps its width.
    splitter->setStretchFactor(1, 1);
    setupHidden();
}

// From top to bottom the column holds the two detail tabs, the Scanner button, the last-documents
// group and the close button.
void Tscanner_menu_other_f::setupLeftPanel() {
    Panel1 = Named<QWidget>("Panel1", this);
    auto* column = new QVBoxLayout(Panel1);
    cxPageControl1 = Named<QTabWidget>("cxPageControl1", Panel1);
    cxPageControl1->addTab(setupDetailsPage1(), QStringLiteral("รายละเอียดเอกสาร1"));
    cxPageControl1->addTab(setupDetailsPage2(), QStringLiteral("รายละเอียดเอกสาร2"));
    cxButton8 = NewButton("cxButton8", QStringLiteral("Scanner"), Panel1);
    // The Scanner button starts disabled.
    cxButton8->setEnabled(false);
    // setupLastDocuments creates cxGroupBox1, so it must run before the column adds that group.
    setupLastDocuments();
    cxButton5 = NewButton("cxButton5", QStringLiteral("ปิดหน้าจอ"), Panel1);
    column->addWidget(cxPageControl1);
    column->addWidget(cxButton8);
    // Stretch 1 gives all spare height in the column to the last-documents grid.
    column->addWidget(cxGroupBox1, 1);
    column->addWidget(cxButton5);
}

// First details tab: title, number, type, date, department, money type, store and amount. Each
// field is created and then given its labelled row, and the amount row also carries the currency
// label.
QWidget* Tscanner_menu_other_f::setupDetailsPage1() {
    cxTabSheet1 = Named<QWidget>("cxTabSheet1", this);
    auto* form = new QFormLayout(cxTabSheet1);
    cxDBTextEdit1 = Named<QLineEdit>("cxDBTextEdit1", cxTabSheet1);
    cxDBTextEdit2 = Named<QLineEdit>("cxDBTextEdit2", cxTabSheet1);
    cxDBLookupComboBox1 = Named<LookupBox>("cxDBLookupComboBox1", cxTabSheet1);
    cxDBDateEdit1 = Named<RegionalDateEdit>("cxDBDateEdit1", cxTabSheet1);
    // QDateEdit shows its special value text when its value equals the minimum, so a date of
    // 1900-01-01 appears as a blank field. No earlier date can be picked.
    cxDBDateEdit1->setMinimumDate(NoDate);
    cxDBDateEdit1->setSpecialValueText(QStringLiteral(" "));
    cxDBDateEdit1->setCalendarPopup(true);
    cxDBLookupComboBox2 = Named<LookupBox>("cxDBLookupComboBox2", cxTabSheet1);
    cxDBLookupComboBox4 = Named<LookupBox>("cxDBLookupComboBox4", cxTabSheet1);
    cxDBLookupComboBox5 = Named<LookupBox>("cxDBLookupComboBox5", cxTabSheet1);
    cxDBCurrencyEdit1 = Named<QDoubleSpinBox>("cxDBCurrencyEdit1", cxTabSheet1);
    // The amount runs from 0 to 9,999,999,999,999.99 at two decimals. Negative amounts cannot be
    // typed, and extra decimals are rounded to two places.
    cxDBCurrencyEdit1->setRange(0, 9999999999999.99);
    cxDBCurrencyEdit1->setDecimals(2);
    // The amount and its currency label share one form row, and the spin box takes the row's spare
    // width.
    auto* money = new QHBoxLayout;
    money->addWidget(cxDBCurrencyEdit1, 1);
    money->addWidget(NewLabel("cxLabel9", QStringLiteral("บาท"), cxTabSheet1));
    form->addRow(NewLabel("cxLabel1", QStringLiteral("ชื่อเอกสาร"), cxTabSheet1), cxDBTextEdit1);
    form->addRow(NewLabel("cxLabel2", QStringLiteral("เลขที่เอกสาร"), cxTabSheet1), cxDBTextEdit2);
    form->addRow(NewLabel("cxLabel3", QStringLiteral("ประเภทเอกสาร"), cxTabSheet1), cxDBLookupComboBox1);
    form->addRow(NewLabel("cxLabel4", QStringLiteral("วันที่บันทึก"), cxTabSheet1), cxDBDateEdit1);
    form->addRow(NewLabel("cxLabel5", QStringLiteral("แผนก"), cxTabSheet1), cxDBLookupComboBox2);
    form->addRow(NewLabel("cxLabel6", QStringLiteral("ประเภทเงิน"), cxTabSheet1), cxDBLookupComboBox4);
    form->addRow(NewLabel("cxLabel7", QStringLiteral("ชื่อร้านค้า"), cxTabSheet1), cxDBLookupComboBox5);
    form->addRow(NewLabel("cxLabel8", QStringLiteral("จำนวนเงิน"), cxTabSheet1), money);
    return cxTabSheet1;
}

// Second details tab: short name lookup, HN, a multi-line description and a one-line comment.
QWidget* Tscanner_menu_other_f::setupDetailsPage2() {
    cxTabSheet2 = Named<QWidget>("cxTabSheet2", this);
    auto* form = new QFormLayout(cxTabSheet2);
    cxDBLookupComboBox3 = Named<LookupBox>("cxDBLookupComboBox3", cxTabSheet2);
    cxDBTextEdit3 = Named<QLineEdit>("cxDBTextEdit3", cxTabSheet2);
    cxDBMemo1 = Named<QPlainTextEdit>("cxDBMemo1", cxTabSheet2);
    cxDBTextEdit5 = Named<QLineEdit>("cxDBTextEdit5", cxTabSheet2);
    form->addRow(NewLabel("cxLabel10", QStringLiteral("ชื่อย่อ. เอกสาร"), cxTabSheet2), cxDBLookupComboBox3);
    form->addRow(NewLabel("cxLabel11", QStringLiteral("HN"), cxTabSheet2), cxDBTextEdit3);
    form->addRow(NewLabel("cxLabel12", QStringLiteral("รายละเอียด"), cxTabSheet2), cxDBMemo1);
    form->addRow(NewLabel("cxLabel13", QStringLiteral("หมายเหตุ"), cxTabSheet2), cxDBTextEdit5);
    return cxTabSheet2;
}

// The grid reads zev_other_last_cds and shows three columns: a row number, the title and the type
// name.
void Tscanner_menu_other_f::setupLastDocuments() {
    cxGroupBox1 = WithName(new QGroupBox(QStringLiteral("เอกสารล่าสุด"), Panel1), "cxGroupBox1");
    cxGrid1 = new DataGrid(cxGroupBox1, QStringLiteral("cxGrid1"));
    cxGrid1->View()->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    // NoEditTriggers keeps every cell read-only, so the grid only displays and selects.
    cxGrid1->View()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1->SetDataSet(&zev_other_last_cds);
    GridColumn id = MakeGridColumn(QStringLiteral("cxGrid1DBTableView1other_id"), QStringLiteral("other_id"),
                                   QStringLiteral("ID"), 40);
    // The ID column ignores the stored other_id and shows the row position instead. Row 0 shows
    // "1" and row 4 shows "5", so the numbers restart at 1 each time the dataset is reloaded.
    id.getDataText = [](int row, const DbValue&) { return cxGrid1DBTableView1other_idGetDataText(row); };
    GridColumn type = MakeGridColumn(QStringLiteral("cxGrid1DBTableView1other_type"),
                                     QStringLiteral("other_type"), QStringLiteral("ประเภทเอกสาร"), 120);
    // Lookup column: each row's other_type is matched against other_type in zev_other_type_cds,
    // and that row's other_type_name is displayed. Until that list is filled, no names can be
    // shown.
    type.kind = GridColumnKind::Lookup;
    type.listSource = &zev_other_type_cds;
    type.keyField = QStringLiteral("other_type");
    type.listField = QStringLiteral("other_type_name");
    cxGrid1->SetColumns({id,
                         MakeGridColumn(QStringLiteral("cxGrid1DBTableView1document_title"),
                                        QStringLiteral("document_title"), QStringLiteral("ชื่อเอกสาร"), 200),
                         type});
    // The footer of column 0 shows how many rows the grid holds.
    cxGrid1->SetFooterCountColumn(0);
    auto* layout = new QVBoxLayout(cxGroupBox1);
    layout->addWidget(cxGrid1);
}

// The scanning column starts hidden. It holds the scanner choices, the Scan, Clear and save
// buttons with a progress bar, and the page view.
void Tscanner_menu_other_f::setupRightPanel() {
    Panel3 = Named<QWidget>("Panel3", this);
    Panel3->hide();
    auto* column = new QVBoxLayout(Panel3);
    // setupScanPanel runs before the next lines lay out GroupBox2, ComboBox1, Label3, ComboBox2
    // and dialog.
    setupScanPanel(Panel3);
    auto* scanner = new QHBoxLayout(GroupBox2);
    for (QWidget* w : std::initializer_list<QWidget*>{ComboBox1, Label3, ComboBox2, dialog})
        scanner->addWidget(w);
    cxButton1 = NewButton("cxButton1", QStringLiteral("Scan"), Panel3);
    cxButton3 = NewButton("cxButton3", QStringLiteral("Clear"), Panel3);
    cxButton7 = NewButton("cxButton7", QStringLiteral("บันทึก เอกสาร"), Panel3);
    // The save button starts disabled.
    cxButton7->setEnabled(false);
    // cxButton4 is hidden but still takes its place in the button row.
    cxButton4 = HiddenWithName(new QPushButton(QStringLiteral("จัดเก็บเอกสาร"), Panel3), "cxButton4");
    ProgressBar1 = Named<QProgressBar>("ProgressBar1", Panel3);
    auto* buttons = new QHBoxLayout;
    for (QWidget* w :
         std::initializer_list<QWidget*>{cxButton1, cxButton3, cxButton7, cxButton4, ProgressBar1})
        buttons->addWidget(w);
    ImageEnMView1 = Named<MultiPageView>("ImageEnMView1", Panel3);
    // With the scroll bar always shown, the viewport width stays the same whether or not the pages
    // overflow.
    ImageEnMView1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // setupPageMenu attaches its menu to ImageEnMView1, so the view must exist first.
    setupPageMenu();
    column->addWidget(GroupBox2);
    column->addLayout(buttons);
    column->addWidget(ImageEnMView1, 1);
}

// Context menu of the page view: remove the page, move it to the top, rotate by 180 or 90 degrees,
// and after a separator load pages from an outside file.
void Tscanner_menu_other_f::setupPageMenu() {
    PopupMenu1 = Named<QMenu>("PopupMenu1", this);
    RemovePage1 = NewMenuItem(PopupMenu1, "RemovePage1", QStringLiteral("ลบหน้านี้"));
    N1 = NewMenuItem(PopupMenu1, "N1", QStringLiteral("ย้ายไปบนสุด"));
    N1801 = NewMenuItem(PopupMenu1, "N1801", QStringLiteral("หมุน 180 องศา"));
    N901 = NewMenuItem(PopupMenu1, "N901", QStringLiteral("หมุน 90 องศา"));
    PopupMenu1->addSeparator();
    Load1 = NewMenuItem(PopupMenu1, "Load1", QStringLiteral("Load จากภายนอก"));
    N2 = NewMenuItem(PopupMenu1, "N2", QStringLiteral("เลือกชนิดเอกสาร"));
    // N2 stays in the menu but is never visible.
    N2->setVisible(false);
    ImageEnMView1->setPopupMenu(PopupMenu1);
}

// Hidden text fields, a hidden button and a hidden progress bar, all parented to the dialog, plus
// Timer1, which gets no interval here.
void Tscanner_menu_other_f::setupHidden() {
    cxButton2 = HiddenWithName(new QPushButton(QStringLiteral("Export Tiff"), this), "cxButton2");
    ptname = HiddenWithName(new QLineEdit(this), "ptname");
    visit = HiddenWithName(new QLineEdit(this), "visit");
    hn = HiddenWithName(new QLineEdit(this), "hn");
    visit_type = HiddenWithName(new QLineEdit(this), "visit_type");
    pg = HiddenWithName(new QProgressBar(this), "pg");
    cxTextEdit1 = HiddenWithName(new QLineEdit(this), "cxTextEdit1");
    cxTextEdit2 = HiddenWithName(new QLineEdit(this), "cxTextEdit2");
    Timer1 = Named<QTimer>("Timer1", this);
}
