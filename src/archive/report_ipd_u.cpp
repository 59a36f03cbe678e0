/*
 * Lists zev_visit_ipd rows whose dchdate falls between two date edits, shows their count beside
 * the grid and exports the grid to Excel. FormShow sets both dates to today and loads
 * zev_ipd_category for the category lookup column. A search runs only from cxButton1, never on a
 * date change, and each search replaces the contents of visit_ipd_cds, the data set the grid is
 * bound to.
 */
#include "archive/report_ipd_u.h"

#include "archive/table_view_columns.h"
#include "core/data_routines.h"
#include "core/date_edits.h"
#include "core/form_parts.h"
#include "core/screen_placement.h"
#include "platform/os/app_paths.h"
#include "platform/os/clock.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/dialog_service.h"

#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

Treport_ipd_f::Treport_ipd_f(QWidget* parent) : TModalForm(parent) { setupUi(); }

void Treport_ipd_f::setupUi() {
    setObjectName(QStringLiteral("report_ipd_f"));
    setWindowTitle(QStringLiteral("report_ipd_f"));
    resize(900, 600);
    // The grid is created here, before the layout below adds cxGrid1.
    setupGrid();
    cxGroupBox1 = WithName(new QGroupBox(QStringLiteral("สรุป"), this), "cxGroupBox1");
    cxLabel2 = NewLabel("cxLabel2", QStringLiteral("0"), cxGroupBox1);
    auto* summary = new QHBoxLayout(cxGroupBox1);
    summary->addWidget(NewLabel("cxLabel1", QStringLiteral("จำนวน Record"), cxGroupBox1));
    summary->addWidget(cxLabel2);
    summary->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    // setupTopPanel creates the three buttons, so it must run before the connects that follow.
    layout->addWidget(setupTopPanel());
    layout->addWidget(cxGrid1, 1);
    layout->addWidget(cxGroupBox1);
    connect(cxButton1, &QPushButton::clicked, this, Guarded([this] { cxButton1Click(); }));
    connect(cxButton4, &QPushButton::clicked, this, Guarded([this] { cxButton4Click(); }));
    connect(cxButton2, &QPushButton::clicked, this, [this] { CloseWith(mrCancel); });
}

QWidget* Treport_ipd_f::setupTopPanel() {
    auto* panel = new QWidget(this);
    vstdate = WithName(new RegionalDateEdit(panel), "vstdate");
    vstdate2 = WithName(new RegionalDateEdit(panel), "vstdate2");
    cxButton1 = NewButton("cxButton1", QStringLiteral("ค้นหา"), panel);
    cxButton4 = NewButton("cxButton4", QStringLiteral("ส่งออก Excel"), panel);
    cxButton2 = NewButton("cxButton2", QStringLiteral("ปิดหน้าจอ"), panel);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("ช่วงวันที่จำหน่าย"), panel));
    layout->addWidget(vstdate);
    layout->addWidget(new QLabel(QStringLiteral("ถึง"), panel));
    layout->addWidget(vstdate2);
    layout->addWidget(cxButton1);
    layout->addWidget(cxButton4);
    layout->addStretch(1);
    layout->addWidget(cxButton2);
    return panel;
}

void Treport_ipd_f::setupGrid() {
    cxGrid1 = new DataGrid(this, QStringLiteral("cxGrid1"));
    // Shows ipd_category_name from the zev_ipd_category_cds row whose ipd_category_id equals the
    // row's category_id.
    const GridColumn category =
        TableViewLookupColumn("category_id", QStringLiteral("ชนิด"), 150, zev_ipd_category_cds,
                              "ipd_category_id", "ipd_category_name");
    cxGrid1->SetDataSet(&visit_ipd_cds);
    cxGrid1->SetColumns({TableViewColumn("visit_ipd_id", QStringLiteral("id"), 60),
                         TableViewColumn("an", QStringLiteral("an"), 90),
                         TableViewColumn("hn", QStringLiteral("hn"), 80),
                         TableViewColumn("spclty", QStringLiteral("แผนก"), 50), category,
                         TableViewColumn("regdate", QStringLiteral("regdate"), 90),
                         TableViewColumn("dchdate", QStringLiteral("dchdate"), 90),
                         TableViewColumn("staff", QStringLiteral("staff"), 100)});
    cxGrid1->SetFooterCountColumn(0);
    cxGrid1->View()->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void Treport_ipd_f::showEvent(QShowEvent* event) {
    TModalForm::showEvent(event);
    // A window-system show, such as restoring from minimised, keeps the chosen dates.
    if (event->spontaneous())
        return;
    CentreOnMainForm(*this);
    GuardHandler([this] { FormShow(); });
}

void Treport_ipd_f::FormShow() {
    const QDate today = ClockNow().date();
    vstdate->setDate(today);
    vstdate2->setDate(today);
    zev_ipd_category_cds.SetData(ArchiveGetDataSet(QStringLiteral("select * from zev_ipd_category")));
}

void Treport_ipd_f::cxButton1Click() {
    // Dates are sent as yyyy-MM-dd text. BETWEEN includes both ends, and a start later than the
    // end matches no row.
    const QString format = QStringLiteral("yyyy-MM-dd");
    visit_ipd_cds.SetData(ArchiveGetDataSet(
        QStringLiteral("select * from zev_visit_ipd where dchdate between :from and :to order by an desc"),
        {vstdate->date().toString(format), vstdate2->date().toString(format)}));
    // The label shows the row count of the last search and stays "0" until one runs.
    cxLabel2->setText(QString::number(visit_ipd_cds.RecordCount()));
}

void Treport_ipd_f::cxButton4Click() {
    // Each export writes the same name, export.xls, in the temp folder and then opens it.
    cxGrid1->ExportToXlsAndOpen(GetTempFolder() + QStringLiteral("export.xls"));
}
