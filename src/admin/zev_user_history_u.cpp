/*
 * Three tabs show one user's history over a date range: recorded views and actions, outpatient
 * visits the user filed, and inpatient discharges the user filed. Each tab's widgets, query and
 * texts come from the same index into kTabs, kSearches, tabs and history_cds, so the four arrays
 * must stay in the same order. The constructor builds the widgets, loads the user and lookup
 * tables, and then binds the grid columns. Each show requested by the program fills the pickers,
 * resets the dates to today and searches the first tab for user_name. The search and export
 * buttons run Search and Export for their own tab under GuardHandler.
 */
#include "admin/zev_user_history_u.h"

#include "admin/admin_form_parts.h"
#include "core/data_routines.h"
#include "core/form_parts.h"
#include "core/screen_placement.h"
#include "platform/os/app_paths.h"
#include "platform/os/clock.h"
#include "platform/ui/dialog_service.h"

#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Per-tab object names and texts. The picker and date edits get these object names, dateLabel is
// shown before the from date, and exportFile is the file name joined to the temporary folder on
// export.
struct TabText {
    const char* caption;
    const char* picker;
    const char* from;
    const char* to;
    const char* dateLabel;
    const char* exportFile;
};

const TabText kTabs[] = {
    {"ประวัติการดูเอกสาร", "cxLookupComboBox1", "date1", "date2", "วันที่", "export.xls"},
    {"ประวัติการนำเข้าเอกสาร OPD", "cxLookupComboBox2", "date_opd1", "date_opd2", "วันที่", "export2.xls"},
    {"ประวัติการนำเข้าเอกสาร IPD", "cxLookupComboBox3", "date_ipd1", "date_ipd2", "วันที่จำหน่าย", "export3.xls"},
};

// Indexed by tab. Each query binds its parameters in the order from, to, user, as Search passes
// them. Tab 0 compares a timestamp, and tabs 1 and 2 compare the visit date and the discharge
// date.
const QString kSearches[] = {
    QStringLiteral(
        "select * from zev_user_history where history_date between :date1 and :date2 and user_id = :user"),
    QStringLiteral("select v.*, p.pname, p.fname, p.lname from zev_visit_opd v left outer join zev_patient p"
                   " on p.hn = v.hn where v.vstdate between :date1 and :date2 and v.staff = :user"),
    QStringLiteral("select v.*, p.pname, p.fname, p.lname from zev_visit_ipd v left outer join zev_patient p"
                   " on p.hn = v.hn where v.dchdate between :date1 and :date2 and v.staff = :user"),
};

} // namespace

Tzev_user_history_f::Tzev_user_history_f(QWidget* parent) : TModalForm(parent) {
    setupUi();
    // These tables are loaded once per form, before setupColumns binds lookup columns to them. The
    // user list also feeds the pickers on every show.
    GuardHandler([this] {
        zev_user_cds.SetData(ArchiveGetDataSet(QStringLiteral("select * from zev_user")));
        zev_spclty_cds.SetData(ArchiveGetDataSet(QStringLiteral("select * from zev_spclty")));
        zev_ipd_category_cds.SetData(ArchiveGetDataSet(QStringLiteral("select * from zev_ipd_category")));
    });
    // Must come after setupUi, because setupUi creates the grids that setupColumns configures.
    setupColumns();
}

void Tzev_user_history_f::setupUi() {
    setObjectName(QStringLiteral("zev_user_history_f"));
    setWindowTitle(QStringLiteral("zev_user_history_f"));
    resize(1000, 600);
    cxButton1 = NewButton("cxButton1", QStringLiteral("ปิดหน้าจอ"), this);
    connect(cxButton1, &QPushButton::clicked, this, &QWidget::close);
    auto* left = new QVBoxLayout;
    left->addWidget(cxButton1);
    left->addStretch();
    cxPageControl1 = Named<QTabWidget>("cxPageControl1", this);
    // Tabs are added in index order, so page n is built from kTabs[n] and fills tabs[n].
    for (int tab = 0; tab < 3; ++tab)
        cxPageControl1->addTab(newTab(tab), QString::fromUtf8(kTabs[tab].caption));
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(cxPageControl1, 1);
}

QWidget* Tzev_user_history_f::newTab(int tab) {
    auto* page = new QWidget(this);
    HistoryTab& t = tabs[size_t(tab)];
    // Each tab points at its own dataset in history_cds. The pointer stays valid because both
    // arrays are members of this form.
    t.rows = &history_cds[size_t(tab)];
    t.picker = Named<QComboBox>(kTabs[tab].picker, page);
    // Editable so a name not in the list can still be typed. Search reads the current text, not
    // the selected index.
    t.picker->setEditable(true);
    t.picker->setMinimumWidth(160);
    t.from = Named<RegionalDateEdit>(kTabs[tab].from, page);
    t.to = Named<RegionalDateEdit>(kTabs[tab].to, page);
    t.search = new QPushButton(QStringLiteral("ค้นหา"), page);
    t.exportButton = new QPushButton(QStringLiteral("ส่งออก Excel"), page);
    // The tab index is captured by value, so each tab's buttons always act on that tab.
    connect(t.search, &QPushButton::clicked, this,
            [this, tab] { GuardHandler([this, tab] { Search(tab); }); });
    connect(t.exportButton, &QPushButton::clicked, this,
            [this, tab] { GuardHandler([this, tab] { Export(tab); }); });
    t.grid = new DataGrid(page, QStringLiteral("cxGrid%1").arg(tab + 1));
    t.grid->View()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* filter = new QHBoxLayout;
    filter->addWidget(new QLabel(QStringLiteral("ชื่อผู้ใช้งาน"), page));
    filter->addWidget(t.picker);
    filter->addWidget(new QLabel(QString::fromUtf8(kTabs[tab].dateLabel), page));
    filter->addWidget(t.from);
    filter->addWidget(new QLabel(QStringLiteral("ถึง"), page));
    filter->addWidget(t.to);
    for (QPushButton* button : {t.search, t.exportButton}) {
        // Not auto-default, so pressing Enter elsewhere in the dialog does not fire a search or an
        // export.
        button->setAutoDefault(false);
        filter->addWidget(button);
    }
    filter->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(filter);
    layout->addWidget(t.grid, 1);
    return page;
}

void Tzev_user_history_f::setupColumns() {
    // One lookup column shared by tabs 1 and 2. It maps the row's spclty code to its name in
    // zev_spclty_cds.
    const GridColumn spclty = AsLookup(ViewColumn("spclty", QStringLiteral("แผนก"), 120), &zev_spclty_cds,
                                       QStringLiteral("spclty"), QStringLiteral("name"));
    tabs[0].grid->SetColumns({ViewColumn("user_history_id", QStringLiteral("id"), 60),
                              ViewColumn("user_id", QStringLiteral("ผู้ใช้งาน"), 100),
                              ViewColumn("detail", QStringLiteral("รายละเอียด"), 240),
                              ViewColumn("hn", "hn", 80), ViewColumn("vn", "vn", 100),
                              ViewColumn("an", "an", 80),
                              ViewColumn("history_date", QStringLiteral("วันที่"), 130),
                              ViewColumn("computer", QStringLiteral("ชื่อเครื่อง"), 120)});
    tabs[1].grid->SetColumns(
        {ViewColumn("visit_opd_id", QStringLiteral("id"), 60),
         ViewColumn("staff", QStringLiteral("ผู้ใช้งาน"), 100), ViewColumn("vn", "vn", 100),
         ViewColumn("hn", "hn", 80), spclty, ViewColumn("vstdate", QStringLiteral("วันที่รับบริการ"), 100),
         ViewColumn("pname", QStringLiteral("คำนำหน้า"), 70), ViewColumn("fname", QStringLiteral("ชื่อ"), 120),
         ViewColumn("lname", QStringLiteral("สกุล"), 120)});
    tabs[2].grid->SetColumns(
        {ViewColumn("visit_ipd_id", QStringLiteral("id"), 60),
         ViewColumn("staff", QStringLiteral("ผู้ใช้งาน"), 100), ViewColumn("an", "an", 80),
         ViewColumn("hn", "hn", 80), spclty,
         AsLookup(ViewColumn("category_id", QStringLiteral("ประเภท"), 120), &zev_ipd_category_cds,
                  QStringLiteral("ipd_category_id"), QStringLiteral("ipd_category_name")),
         ViewColumn("regdate", QStringLiteral("วันที่ Admit"), 100),
         ViewColumn("dchdate", QStringLiteral("วันที่จำหน่าย"), 100),
         ViewColumn("pname", QStringLiteral("คำนำหน้า"), 70), ViewColumn("fname", QStringLiteral("ชื่อ"), 120),
         ViewColumn("lname", QStringLiteral("นามสกุล"), 120)});
    // Only the view and outpatient grids get a row-count footer on their first column; the
    // inpatient grid has none.
    for (int tab = 0; tab < 3; ++tab) {
        tabs[size_t(tab)].grid->SetDataSet(tabs[size_t(tab)].rows);
        if (tab < 2)
            tabs[size_t(tab)].grid->SetFooterCountColumn(0);
    }
}

// Every tab's picker is refilled from zev_user_cds and left with no selection, and each date range
// becomes today to today. Only tab 0 is then searched, with user_name typed into its picker. The
// other two tabs stay empty until their search button is pressed.
void Tzev_user_history_f::FormShow() {
    const QDate today = ClockNow().date();
    for (HistoryTab& t : tabs) {
        t.picker->clear();
        for (int r = 0; r < zev_user_cds.RecordCount(); ++r)
            t.picker->addItem(
                zev_user_cds.ValueAt(r, IndexOfField(zev_user_cds.FieldDefinitions(), "user_name"))
                    .toString());
        t.picker->setCurrentIndex(-1);
        t.from->setDate(today);
        t.to->setDate(today);
    }
    tabs[0].picker->setEditText(user_name);
    Search(0);
}

void Tzev_user_history_f::showEvent(QShowEvent* event) {
    TModalForm::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Only a show requested by the program recentres the form and reloads it.
    if (event->spontaneous())
        return;
    CentreOnMainForm(*this);
    GuardHandler([this] { FormShow(); });
}

void Tzev_user_history_f::Search(int tab) {
    HistoryTab& t = tabs[size_t(tab)];
    // The typed or chosen name is used as it stands. An empty picker searches for an empty user.
    const QString user = t.picker->currentText();
    QString from = t.from->date().toString(QStringLiteral("yyyy-MM-dd"));
    QString to = t.to->date().toString(QStringLiteral("yyyy-MM-dd"));
    // Only tab 0 adds times, so that history_date covers whole days: a from and to of the same day
    // d become d 00:00:00 and d 23:59:59. Visit dates are compared as plain dates. Only this tab's
    // search stores the name back into user_name.
    if (tab == 0) {
        user_name = user;
        from += QStringLiteral(" 00:00:00");
        to += QStringLiteral(" 23:59:59");
    }
    // Replaces the tab's rows. The grid shows them through the dataset pointer given to it in
    // setupColumns.
    t.rows->SetData(ArchiveGetDataSet(kSearches[tab], {from, to, user}));
}

void Tzev_user_history_f::Export(int tab) {
    // Each tab uses its own file name from kTabs, joined to the temporary folder path.
    tabs[size_t(tab)].grid->ExportToXlsAndOpen(GetTempFolder() + QString::fromUtf8(kTabs[tab].exportFile));
}
