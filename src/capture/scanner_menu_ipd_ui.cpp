// The components of the inpatient capture screen.
#include "capture/scanner_menu_ipd_u.h"
#include "core/date_edits.h"
#include "core/form_parts.h"
#include "core/screen_names.h"
#include "platform/imaging/multi_page_view.h"
#include "platform/os/clock.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/flow_layout.h"
#include "platform/ui/modal_screens.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Default height of each admission row; setupLeftPanel sets it on the grid's vertical header.
constexpr int GridRowHeight = 40;

// The first grid column: bound to the checkup field, 30 pixels wide, drawn as a check box, and the
// only column given the trailing true argument.
GridColumn checkColumn() {
    GridColumn column = MakeGridColumn(QStringLiteral("cxGrid1DBTableView1checkup"),
                                       QStringLiteral("checkup"), QStringLiteral("C"), 30, true);
    column.kind = GridColumnKind::CheckBox;
    return column;
}

// The six admission columns in display order. Their widths add up to 30+90+70+180+50+40 = 460
// pixels. setupLeftPanel puts the footer count on index 1, so reordering these entries moves that
// count to another field.
QList<GridColumn> admissionColumns() {
    return {checkColumn(),
            MakeGridColumn(QStringLiteral("cxGrid1DBTableView1an"), QStringLiteral("an"),
                           QStringLiteral("an"), 90),
            MakeGridColumn(QStringLiteral("cxGrid1DBTableView1hn"), QStringLiteral("hn"),
                           QStringLiteral("hn"), 70),
            MakeGridColumn(QStringLiteral("cxGrid1DBTableView1ptname"), QStringLiteral("ptname"),
                           QStringLiteral("ชื่อ-สกุล"), 180),
            MakeGridColumn(QStringLiteral("cxGrid1DBTableView1spclty"), QStringLiteral("spclty"),
                           QStringLiteral("แผนก"), 50),
            MakeGridColumn(QStringLiteral("cxGrid1DBTableView1checkscan"), QStringLiteral("checkscan"),
                           QStringLiteral("scan"), 40)};
}

} // namespace

// Builds the screen: a margin-free horizontal layout holds one splitter with the admission panel
// on the left and the scan panel on the right. Both setup calls must run before the addWidget
// calls, because they are what create Panel1 and Panel3.
void Tscanner_menu_ipd_f::setupUi() {
    setObjectName(QStringLiteral("scanner_menu_ipd_f"));
    setWindowTitle(QStringLiteral("scanner manager ipd"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    cxSplitter1 = WithName(new QSplitter(Qt::Horizontal, this), "cxSplitter1");
    layout->addWidget(cxSplitter1);
    setupLeftPanel();
    setupRightPanel();
    cxSplitter1->addWidget(Panel1);
    cxSplitter1->addWidget(Panel3);
    // Stretch factor 1 on the right pane gives it the extra width when the window grows, while the
    // admission pane keeps its size.
    cxSplitter1->setStretchFactor(1, 1);
    // These edits, the progress bar and the export button are children of the dialog, but they are
    // hidden and not added to any layout here.
    cxTextEdit1 = HiddenWithName(new QLineEdit(this), "cxTextEdit1");
    cxTextEdit2 = HiddenWithName(new QLineEdit(this), "cxTextEdit2");
    ptname = HiddenWithName(new QLineEdit(this), "ptname");
    visit = HiddenWithName(new QLineEdit(this), "visit");
    hn = HiddenWithName(new QLineEdit(this), "hn");
    visit_type = HiddenWithName(new QLineEdit(this), "visit_type");
    pg = HiddenWithName(new QProgressBar(this), "pg");
    cxButton2 = HiddenWithName(new QPushButton(QStringLiteral("Export Tiff"), this), "cxButton2");
}

// Builds the left column: a group box with the date picker and the AN search field above the
// admission grid, and the close button at the bottom.
void Tscanner_menu_ipd_f::setupLeftPanel() {
    Panel1 = WithName(new QWidget(this), "Panel1");
    auto* column = new QVBoxLayout(Panel1);
    cxGroupBox4 = WithName(new QGroupBox(QStringLiteral("รายชื่อ AN ที่ยังไม่ได้ scan"), Panel1), "cxGroupBox4");
    auto* search = new QVBoxLayout(cxGroupBox4);
    cxLabel1 = WithName(new QLabel(QStringLiteral("วันที่จำหน่าย"), cxGroupBox4), "cxLabel1");
    vstdate = WithName(new RegionalDateEdit(cxGroupBox4), "vstdate");
    // The picker starts on the clock's current date.
    vstdate->setDate(ClockNow().date());
    cxLabel2 = WithName(new QLabel(QStringLiteral("ค้นหา AN"), cxGroupBox4), "cxLabel2");
    an_hn_search = WithName(new QLineEdit(cxGroupBox4), "an_hn_search");
    for (QWidget* w : std::initializer_list<QWidget*>{cxLabel1, vstdate, cxLabel2, an_hn_search})
        search->addWidget(w);
    // The grid reads ipt_cds through ipt_ds. It must exist before setupReportMenu runs, because
    // that method attaches its context menu to cxGrid1's view.
    cxGrid1 = new DataGrid(Panel1, QStringLiteral("cxGrid1"));
    cxGrid1->View()->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1->View()->verticalHeader()->setDefaultSectionSize(GridRowHeight);
    cxGrid1->SetDataSet(ipt_ds.DataSet);
    cxGrid1->SetColumns(admissionColumns());
    cxGrid1->SetFooterCountColumn(1);
    setupReportMenu();
    cxButton5 = NewButton("cxButton5", QStringLiteral("ปิดหน้าจอ"), Panel1);
    column->addWidget(cxGroupBox4);
    // Stretch 1 lets the grid take all the vertical room left over by the group box and the close
    // button.
    column->addWidget(cxGrid1, 1);
    column->addWidget(cxButton5);
}

// Builds the admission grid's right-click menu and must run after cxGrid1 exists. The dashed text
// entry is an ordinary action used as a divider, not a real separator like the one in the page
// menu.
void Tscanner_menu_ipd_f::setupReportMenu() {
    PopupMenu3 = WithName(new QMenu(this), "PopupMenu3");
    GenOPDCARD1 = NewMenuItem(PopupMenu3, "GenOPDCARD1", QStringLiteral("Print Summary To Image รพ.ตัวอย่าง"));
    SummaryAdmit1 = NewMenuItem(PopupMenu3, "SummaryAdmit1", QStringLiteral("Print Summary-Admit"));
    PrintCUSTOMALLAdmit1 = NewMenuItem(PopupMenu3, "PrintCUSTOMALLAdmit1", QStringLiteral("Print ALL-Admit"));
    PopupMenu3->addAction(QStringLiteral("------------------------------------"));
    DesignReport1 = NewMenuItem(PopupMenu3, "DesignReport1", QStringLiteral("Design Report"));
    QWidget* view = cxGrid1->View();
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // QMenu::popup expects a screen position, so the clicked point is converted from view
    // coordinates to global coordinates.
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint& at) { PopupMenu3->popup(view->mapToGlobal(at)); });
    // Item states are recomputed every time the menu is about to open, and once here so they are
    // correct before the first opening.
    connect(PopupMenu3, &QMenu::aboutToShow, this, &Tscanner_menu_ipd_f::updateReportItems);
    updateReportItems();
}

// Builds the right column: the scan group box, a wrapping row of buttons, and the page view.
// setupScanPanel is called first, before GroupBox2 and the widgets placed in it are laid out.
void Tscanner_menu_ipd_f::setupRightPanel() {
    Panel3 = WithName(new QWidget(this), "Panel3");
    auto* column = new QVBoxLayout(Panel3);
    setupScanPanel(Panel3);
    // The rows wrap on a narrow screen.
    auto* scanner = new FlowLayout(GroupBox2);
    for (QWidget* w : std::initializer_list<QWidget*>{ComboBox1, Label3, ComboBox2, dialog})
        scanner->addWidget(w);
    auto* buttonRow = new QWidget(Panel3);
    auto* buttons = new FlowLayout(buttonRow);
    buttons->setContentsMargins(0, 0, 0, 0);
    cxButton1 = NewButton("cxButton1", QStringLiteral("Scan"), Panel3);
    cxButton3 = NewButton("cxButton3", QStringLiteral("Clear"), Panel3);
    cxButton4 = NewButton("cxButton4", QStringLiteral("ประมวลผล"), Panel3);
    cxButton4->setEnabled(false);
    cxButton7 = NewButton("cxButton7", QStringLiteral("ไฟล์ที่รอนำเข้า"), Panel3);
    // The waiting-files button works only if the screen it opens is registered.
    cxButton7->setEnabled(IsScreenRegistered(ScreenName::IpdWaitingFiles));
    cxButton6 = NewButton("cxButton6", QStringLiteral("Check Barcode"), Panel3);
    cxButton6->setEnabled(false);
    // This barcode check button is created disabled and hidden, so it takes no room in the
    // wrapping row.
    cxButton6->hide();
    cxButton9 = NewButton("cxButton9", QString(), Panel3);
    cxButton9->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    cxButton10 = NewButton("cxButton10", QString(), Panel3);
    cxButton10->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    check_barcode_head =
        WithName(new QCheckBox(QStringLiteral("อ่าน Barcode ด้านบน / ทั้งหน้า"), Panel3), "check_barcode_head");
    check_barcode_head->setChecked(true);
    ProgressBar1 = WithName(new QProgressBar(Panel3), "ProgressBar1");
    for (QWidget* w :
         std::initializer_list<QWidget*>{cxButton1, cxButton3, cxButton4, cxButton7, cxButton6, cxButton9,
                                         cxButton10, check_barcode_head, ProgressBar1})
        buttons->addWidget(w);
    ImageEnMView1 = WithName(new MultiPageView(Panel3), "ImageEnMView1");
    // An always-visible vertical scrollbar keeps the view's width fixed, so the width does not
    // shrink once the pages first need scrolling.
    ImageEnMView1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ImageEnVect1 = HiddenWithName(new QWidget(Panel3), "ImageEnVect1");
    // setupPageMenu attaches its menu to ImageEnMView1, so the view must exist first.
    setupPageMenu();
    column->addWidget(GroupBox2);
    column->addWidget(buttonRow);
    column->addWidget(ImageEnMView1, 1);
}

void Tscanner_menu_ipd_f::setupPageMenu() {
    PopupMenu1 = WithName(new QMenu(this), "PopupMenu1");
    RemovePage1 = NewMenuItem(PopupMenu1, "RemovePage1", QStringLiteral("ลบหน้านี้"));
    N1 = NewMenuItem(PopupMenu1, "N1", QStringLiteral("ย้ายไปบนสุด"));
    N11 = NewMenuItem(PopupMenu1, "N11", QStringLiteral("ย้ายไปบน 1 ระดับ"));
    N901 = NewMenuItem(PopupMenu1, "N901", QStringLiteral("หมุน 180 องศา"));
    N902 = NewMenuItem(PopupMenu1, "N902", QStringLiteral("หมุน 90 องศา"));
    // The separator sets Load1 apart from the page edits above it.
    PopupMenu1->addSeparator();
    Load1 = NewMenuItem(PopupMenu1, "Load1", QStringLiteral("Load จากภายนอก"));
    ImageEnMView1->setPopupMenu(PopupMenu1);
}
