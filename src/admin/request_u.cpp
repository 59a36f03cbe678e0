/*
 * Builds the print-request register dialog and drives it. On a show that the program triggers, the
 * dialog centres itself, sets both date edits to today and loads zev_user_request_print into the
 * dataset the grid displays. The edit button and the hidden new button open the UserRequestPrint
 * screen with the selected row's user and request id, then reload the table. The print button
 * passes the selected id to ShowPrintRequestForm. Every handler runs inside GuardHandler.
 */
#include "admin/request_u.h"

#include "admin/admin_form_parts.h"
#include "admin/print_request_form.h"
#include "core/data_routines.h"
#include "core/form_parts.h"
#include "core/screen_names.h"
#include "core/screen_placement.h"
#include "core/screen_value.h"
#include "platform/os/clock.h"
#include "platform/ui/modal_screens.h"

#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

Trequest_f::Trequest_f(QWidget* parent)
    : TModalForm(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                             Qt::WindowCloseButtonHint) {
    setupUi();
}

void Trequest_f::setupUi() {
    const QString title = QStringLiteral("แจ้งความต้องการ ขอปริ้นเอกสาร");
    setObjectName(QStringLiteral("request_f"));
    setWindowTitle(title);
    setFixedSize(900, 560);
    auto* header = NewLabel("cxLabel1", title, this);
    QFont big = header->font();
    // Four points above the dialog's default font, e.g. 9 pt becomes 13 pt.
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    header->setFont(big);
    cxDateEdit1 = Named<RegionalDateEdit>("cxDateEdit1", this);
    cxDateEdit2 = Named<RegionalDateEdit>("cxDateEdit2", this);
    cxButton1 = NewButton("cxButton1", QStringLiteral("ค้นหา"), this);
    connect(cxButton1, &QPushButton::clicked, this, &Trequest_f::cxButton1Click);
    auto* dates = new QHBoxLayout;
    dates->addWidget(NewLabel("cxLabel2", QStringLiteral("ช่วงวันที่ขอ"), this));
    dates->addWidget(cxDateEdit1);
    dates->addWidget(NewLabel("cxLabel3", QStringLiteral("ถึง"), this));
    dates->addWidget(cxDateEdit2);
    dates->addWidget(cxButton1);
    dates->addStretch();
    cxPageControl1 = Named<QTabWidget>("cxPageControl1", this);
    cxPageControl1->addTab(newHistoryTab(), QStringLiteral("ประวัติการขอเอกสาร"));
    cxButton5 = NewButton("cxButton5", QStringLiteral("ปิดหน้าจอ"), this);
    connect(cxButton5, &QPushButton::clicked, this, &Trequest_f::cxButton5Click);
    auto* bottom = NewButtonRow({}, {cxButton5});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addLayout(dates);
    layout->addWidget(cxPageControl1, 1);
    layout->addLayout(bottom);
}

QWidget* Trequest_f::newHistoryTab() {
    auto* page = Named<QWidget>("cxTabSheet1", this);
    cxButton2 = NewButton("cxButton2", QStringLiteral("ออกใบขอปริ้นเอกสาร"), page);
    // The new-request button is wired but hidden, so its handler runs only if something shows the
    // button.
    cxButton2->setVisible(false);
    cxButton3 = NewButton("cxButton3", QStringLiteral("แก้ไขใบขอปริ้นเอกสาร"), page);
    cxButton4 = NewButton("cxButton4", QStringLiteral("พิมพ์ใบขอปริ้นเอกสาร"), page);
    connect(cxButton2, &QPushButton::clicked, this, &Trequest_f::cxButton2Click);
    connect(cxButton3, &QPushButton::clicked, this, &Trequest_f::cxButton3Click);
    connect(cxButton4, &QPushButton::clicked, this, &Trequest_f::cxButton4Click);
    auto* buttons = NewButtonRow({cxButton2, cxButton3, cxButton4}, {});
    cxGrid1 = new DataGrid(page, QStringLiteral("cxGrid1"));
    cxGrid1->View()->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    // Rows are read-only and selected whole; changes go through the editor screen, not the grid.
    cxGrid1->View()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1->View()->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1->SetColumns({ViewColumn("user_request_print_id", QStringLiteral("id"), 60),
                         ViewColumn("user_id", QStringLiteral("user"), 100),
                         ViewColumn("print_detail", QStringLiteral("เหตุผล"), 220), ViewColumn("hn", "hn", 80),
                         ViewColumn("vn", "vn", 100), ViewColumn("spclty", QStringLiteral("ประเภท"), 70),
                         ViewColumn("an", "an", 80),
                         ViewColumn("request_date", QStringLiteral("วันที่ขอ"), 140)});
    // The grid is bound to this dataset, so each SetData in search refreshes what it shows.
    cxGrid1->SetDataSet(&zev_user_request_print_cds);
    // The footer shows the row count under the first column.
    cxGrid1->SetFooterCountColumn(0);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(buttons);
    layout->addWidget(cxGrid1, 1);
    return page;
}

void Trequest_f::FormShow() {
    const QDate today = ClockNow().date();
    cxDateEdit1->setDate(today);
    cxDateEdit2->setDate(today);
    search();
}

void Trequest_f::showEvent(QShowEvent* event) {
    TModalForm::showEvent(event);
    // A spontaneous show from the window system, such as a restore after minimising, keeps the
    // current dates and rows; only program-triggered shows reset them.
    if (event->spontaneous())
        return;
    CentreOnMainForm(*this);
    GuardHandler([this] { FormShow(); });
}

void Trequest_f::search() {
    // Every row of the table is loaded; the two date edits do not enter this query.
    zev_user_request_print_cds.SetData(
        ArchiveGetDataSet(QStringLiteral("select * from zev_user_request_print   ")));
}

QString Trequest_f::currentText(const char* field) {
    // An inactive or empty dataset gives an empty string, so callers get an empty user or id
    // instead of reading a missing row.
    if (!zev_user_request_print_cds.Active() || zev_user_request_print_cds.IsEmpty())
        return QString();
    // Runs before every field read, so the value comes from the row FollowCurrentRow leaves
    // current.
    FollowCurrentRow(*cxGrid1, zev_user_request_print_cds);
    return zev_user_request_print_cds.FieldByName(QLatin1String(field)).AsString();
}

void Trequest_f::openEditor(const QString& user, const QString& requestId) {
    std::unique_ptr<QDialog> editor = CreateScreen(ScreenName::UserRequestPrint, this);
    // A null screen from CreateScreen opens nothing, but the calling handler still reloads the
    // list.
    if (!editor)
        return;
    // The editor receives the user as flgn and the id as fuser_request_print_id; the new-request
    // path passes an empty id.
    SetScreenValue(*editor, "flgn", user);
    SetScreenValue(*editor, "fuser_request_print_id", requestId);
    OpenScreen(std::move(editor));
}

void Trequest_f::cxButton1Click() {
    GuardHandler([this] { search(); });
}

void Trequest_f::cxButton2Click() {
    GuardHandler([this] {
        // Takes the selected row's user, or an empty user when the list is empty, then reloads the
        // list.
        openEditor(currentText("user_id"), QString());
        search();
    });
}

void Trequest_f::cxButton3Click() {
    GuardHandler([this] {
        // Editing needs a row; the reload after it runs either way.
        if (zev_user_request_print_cds.Active() && !zev_user_request_print_cds.IsEmpty())
            openEditor(currentText("user_id"), currentText("user_request_print_id"));
        search();
    });
}

void Trequest_f::cxButton4Click() {
    GuardHandler([this] {
        // Printing needs a row and leaves the list as it is.
        if (zev_user_request_print_cds.Active() && !zev_user_request_print_cds.IsEmpty())
            ShowPrintRequestForm(currentText("user_request_print_id"), this);
    });
}

void Trequest_f::cxButton5Click() { close(); }
