/*
 * Lists the archive's view requests for one day and one status, and opens the approval screen for
 * the current row. The constructor loads the hospital system's opduser login names once; the
 * grid's user_id column looks names up in them. search runs from the search button and again after
 * each approval, with the day from date_request and the status from cxCheckBox1. The approval
 * screen receives the current row's values as properties before it is opened.
 */
#include "admin/user_request_u.h"

#include "admin/admin_form_parts.h"
#include "admin/row_numbers.h"
#include "core/data_routines.h"
#include "core/form_parts.h"
#include "core/screen_names.h"
#include "core/screen_placement.h"
#include "core/screen_value.h"
#include "platform/os/clock.h"
#include "platform/ui/modal_screens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// The day's requests whatever their time.
const QString kDayRequestsSql =
    QStringLiteral("select * from zev_user_request where request_date >= :day and request_date < :next"
                   " and request_status = :status");

} // namespace

Tuser_request_f::Tuser_request_f(QWidget* parent) : TModalForm(parent) {
    setupUi();
    // The lookup rows are loaded after the grid is built; the grid was given only the data set's
    // address.
    opduser_cds.SetData(HisGetDataSet(QStringLiteral("select loginname,name from opduser")));
}

void Tuser_request_f::setupUi() {
    setObjectName(QStringLiteral("user_request_f"));
    setWindowTitle(QStringLiteral("ทะเบียนรออนุมัติการดูเอกสาร"));
    resize(960, 560);
    date_request = Named<RegionalDateEdit>("date_request", this);
    cxCheckBox1 = WithName(new QCheckBox(QStringLiteral("รออนุมัติ / อนุมัติแล้ว"), this), "cxCheckBox1");
    cxCheckBox1->setChecked(true);
    cxButton1 = NewButton("cxButton1", QStringLiteral("ค้นหา"), this);
    cxButton2 = NewButton("cxButton2", QStringLiteral("ปิดหน้าจอ"), this);
    cxButton3 = NewButton("cxButton3", QStringLiteral("อนุมัติ รายการนี้"), this);
    connect(cxButton1, &QPushButton::clicked, this, &Tuser_request_f::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &Tuser_request_f::cxButton2Click);
    connect(cxButton3, &QPushButton::clicked, this, &Tuser_request_f::cxButton3Click);
    auto* filter = new QHBoxLayout;
    filter->addWidget(NewLabel("cxLabel1", QStringLiteral("วันที่ขอดูเอกสาร"), this));
    filter->addWidget(date_request);
    filter->addWidget(cxCheckBox1);
    filter->addWidget(cxButton1);
    filter->addStretch();
    filter->addWidget(cxButton2);
    setupGrid();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cxButton3);
    bottom->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filter);
    layout->addWidget(cxGrid1, 1);
    layout->addLayout(bottom);
}

void Tuser_request_f::setupGrid() {
    cxGrid1 = new DataGrid(this, QStringLiteral("cxGrid1"));
    cxGrid1->View()->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    // The grid is read-only and selects whole rows: it is for picking a request, and changes go
    // through the approval screen.
    cxGrid1->View()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1->View()->setSelectionBehavior(QAbstractItemView::SelectRows);
    // user_id values are matched against opduser's loginname, and the matching name is shown in
    // their place.
    cxGrid1->SetColumns({ViewColumn("row_no", QStringLiteral("ลำดับ"), 50),
                         AsLookup(ViewColumn("user_id", QStringLiteral("ผู้ขอดู"), 180), &opduser_cds,
                                  QStringLiteral("loginname"), QStringLiteral("name")),
                         ViewColumn("day_limit", QStringLiteral("จำกัดการดู ต่อ วัน"), 110),
                         ViewColumn("hn", "hn", 80), ViewColumn("vn", "vn", 110), ViewColumn("an", "an", 80),
                         ViewColumn("request_date", QStringLiteral("วันที่ขอดู"), 140),
                         ViewColumn("request_status", QStringLiteral("สถานะ"), 60),
                         ViewColumn("computer", QStringLiteral("ชื่อเครื่องคอมฯ"), 120)});
    cxGrid1->SetDataSet(&zev_user_request_cds);
    cxGrid1->SetFooterCountColumn(0);
}

// Each show sets today's date from the program clock. The list itself stays as it is until a
// search runs.
void Tuser_request_f::FormShow() { date_request->setDate(ClockNow().date()); }

void Tuser_request_f::showEvent(QShowEvent* event) {
    TModalForm::showEvent(event);
    if (event->spontaneous())
        return;
    CentreOnMainForm(*this);
    GuardHandler([this] { FormShow(); });
}

void Tuser_request_f::search() {
    const QDate day = date_request->date();
    // Ticked searches waiting requests ("N") and unticked searches approved ones ("Y"); rows with
    // any other status never appear.
    const QString status = cxCheckBox1->isChecked() ? QStringLiteral("N") : QStringLiteral("Y");
    // The day becomes a half-open range, so rows at any time on that day match. For 2024-03-31 the
    // range runs from 2024-03-31 up to but not including 2024-04-01, and addDays crosses the month
    // end.
    zev_user_request_cds.SetData(WithRowNumbers(
        ArchiveGetDataSet(kDayRequestsSql, {day.toString(QStringLiteral("yyyy-MM-dd")),
                                            day.addDays(1).toString(QStringLiteral("yyyy-MM-dd")), status})));
}

void Tuser_request_f::cxButton1Click() {
    GuardHandler([this] { search(); });
}

void Tuser_request_f::cxButton2Click() { close(); }

void Tuser_request_f::openApproval() {
    std::unique_ptr<QDialog> approval = CreateScreen(ScreenName::UserRequestApproval, this);
    // When CreateScreen gives no screen, nothing is opened and no value is read.
    if (!approval)
        return;
    // This runs before any field is read, and the values below are read from the data set's
    // current row.
    FollowCurrentRow(*cxGrid1, zev_user_request_cds);
    const auto text = [this](const char* field) {
        return zev_user_request_cds.FieldByName(QLatin1String(field)).AsString();
    };
    // Values are handed over by property name, so these names and types must stay equal to the
    // Q_PROPERTY declarations of the approval screen: an int for fuser_request_id and a QDateTime
    // for fdate.
    SetScreenValue(*approval, "fuser_request_id",
                   int(zev_user_request_cds.FieldByName(QStringLiteral("user_request_id")).AsInteger()));
    SetScreenValue(*approval, "fhn", text("hn"));
    SetScreenValue(*approval, "fvn", text("vn"));
    SetScreenValue(*approval, "fuser_id", text("user_id"));
    SetScreenValue(*approval, "fdate",
                   zev_user_request_cds.FieldByName(QStringLiteral("request_date")).Value().toDateTime());
    // The screen is passed on with std::move; this function keeps no pointer to it.
    OpenScreen(std::move(approval));
}

void Tuser_request_f::cxButton3Click() {
    GuardHandler([this] {
        // search runs after openApproval returns, and also when the list was closed or empty. A
        // click with no list loaded therefore just loads the day's requests.
        if (zev_user_request_cds.Active() && !zev_user_request_cds.IsEmpty())
            openApproval();
        search();
    });
}
