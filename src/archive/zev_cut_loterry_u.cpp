/*
 * Runs the lottery stock cut. The barcode gun types into loterry_number_is; Timer1 fires 500 ms
 * after the first change, looks the scanned ticket up in the visit data and opens the edit screen
 * for the first row found. cxButton2 lists the cuts of date_now in the grid, and a double click
 * reopens the clicked cut through the same openRecord. Both datasets belong to the form:
 * zev_visit_loterry_cds serves only the scan lookup, and zev_cut_loterry_cds feeds the grid.
 */
#include "archive/zev_cut_loterry_u.h"

#include "archive/cut_loterry_ticket.h"
#include "archive/zev_cut_loterry_edit_u.h"
#include "core/data_routines.h"
#include "core/screen_placement.h"
#include "platform/os/clock.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/modal_screens.h"

#include <QHBoxLayout>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Describes one grid column: the dataset field it shows, its caption and its width.
struct CutColumn {
    const char* field;
    const char* caption;
    int width;
};

// The array order is the grid's column order; staff takes the default width of GridColumn.
const CutColumn kColumns[] = {
    {"cut_loterry_id", "id", 41},      {"loterry_number", "เลขลอตเตอรี่", 96},
    {"installment", "งวดที่", 64},       {"set_no", "ชุดที่", 49},
    {"cut_date", "วันที่ตัดสต๊อก", 86},     {"staff", "เจ้าหน้าที่", GridColumn().width},
    {"customer", "ลูกค้า (คนจอง)", 132}, {"tel_customer", "เบอร์โทร", 92},
    {"note_customer", "หมายเหตุ", 208},
};

} // namespace

Tzev_cut_loterry_f::Tzev_cut_loterry_f(QWidget* parent) : TModalForm(parent) { setupUi(); }

// setupGrid and newScanPanel must run before the layout and the autoDefault loop, because those
// use cxGrid1 and cxButton2, which the two calls create.
void Tzev_cut_loterry_f::setupUi() {
    setObjectName(QStringLiteral("zev_cut_loterry_f"));
    resize(905, 676);
    setupGrid();
    cxButton1 = new QPushButton(QStringLiteral("ปิดหน้าจอ"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    connect(cxButton1, &QPushButton::clicked, this, &Tzev_cut_loterry_f::cxButton1Click);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &Tzev_cut_loterry_f::Timer1Timer);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(newScanPanel());
    // The Enter that a barcode gun sends after the code presses no button.
    for (QPushButton* button : {cxButton1, cxButton2})
        button->setAutoDefault(false);
    layout->addWidget(cxGrid1, 1);
    layout->addWidget(cxButton1);
}

QWidget* Tzev_cut_loterry_f::newScanPanel() {
    auto* panel = new QWidget(this);
    Image1 = new QLabel(panel);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(105, 105);
    Image1->setScaledContents(true);
    cxLabel1 = new QLabel(QStringLiteral("เครื่องยิงบาร์โค้ด"), panel);
    cxLabel1->setObjectName(QStringLiteral("cxLabel1"));
    loterry_number_is = new QLineEdit(panel);
    loterry_number_is->setObjectName(QStringLiteral("loterry_number_is"));
    loterry_number_is->setAlignment(Qt::AlignCenter);
    connect(loterry_number_is, &QLineEdit::textChanged, this,
            &Tzev_cut_loterry_f::loterry_number_isPropertiesChange);
    cxButton2 = new QPushButton(QStringLiteral("ตัดแล้ว"), panel);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    connect(cxButton2, &QPushButton::clicked, this, &Tzev_cut_loterry_f::cxButton2Click);
    date_now = new RegionalDateEdit(panel);
    date_now->setObjectName(QStringLiteral("date_now"));

    auto* layout = new QHBoxLayout(panel);
    layout->addWidget(Image1);
    layout->addWidget(cxLabel1);
    layout->addWidget(loterry_number_is, 1);
    layout->addWidget(cxButton2);
    layout->addWidget(date_now);
    return panel;
}

// Each column's object name is the view name followed by the field, for example
// cxGrid1DBTableView1staff. The footer counts on column 0, the id. NoEditTriggers keeps a double
// click from starting a cell edit, so it reaches the record handler instead.
void Tzev_cut_loterry_f::setupGrid() {
    cxGrid1 = new DataGrid(this, QStringLiteral("cxGrid1"));
    cxGrid1->View()->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1->View()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QList<GridColumn> columns;
    for (const CutColumn& c : kColumns)
        columns.append(MakeGridColumn(QStringLiteral("cxGrid1DBTableView1") + QLatin1String(c.field),
                                      QLatin1String(c.field), QString::fromUtf8(c.caption), c.width));
    cxGrid1->SetColumns(columns);
    cxGrid1->SetFooterCountColumn(0);
    cxGrid1->SetDataSet(&zev_cut_loterry_cds);
    connect(cxGrid1->View(), &QAbstractItemView::doubleClicked, this,
            &Tzev_cut_loterry_f::cxGrid1DBTableView1DblClick);
}

// Runs on each show from code, so the day to list resets to today every time the screen is shown.
void Tzev_cut_loterry_f::FormShow() { date_now->setDate(ClockNow().date()); }

void Tzev_cut_loterry_f::showEvent(QShowEvent* event) {
    TModalForm::showEvent(event);
    if (event->spontaneous())
        return;
    CentreOnMainForm(*this);
    FormShow();
}

// The timer starts only if it is idle, so the 500 ms count from the first character of a scan, not
// the last. A code typed in 120 ms is read once, 500 ms after its first character.
void Tzev_cut_loterry_f::loterry_number_isPropertiesChange() {
    if (!Timer1->isActive())
        Timer1->start();
}

// Stopping first makes each scan a single lookup. Empty text, such as after the clear below, does
// nothing. The edit is cleared under a signal block so that the clear does not restart the timer.
// A ticket with no visit row opens nothing, and with several rows only the first is used.
void Tzev_cut_loterry_f::Timer1Timer() {
    Timer1->stop();
    const QString text = loterry_number_is->text();
    if (text.isEmpty())
        return;
    {
        // The next scan starts on an empty edit.
        const QSignalBlocker block(loterry_number_is);
        loterry_number_is->clear();
    }
    GuardHandler([&] {
        zev_visit_loterry_cds.SetData(
            ArchiveGetDataSet(VisitLoterryTicketSql(), TicketParams(TicketOfText(text))));
        if (zev_visit_loterry_cds.IsEmpty())
            return;
        zev_visit_loterry_cds.First();
        openRecord(zev_visit_loterry_cds);
    });
}

// The five key fields are copied from the dataset's current row before OpenScreen, because the
// edit screen reads them when it is shown. Ownership of the screen passes to OpenScreen.
void Tzev_cut_loterry_f::openRecord(ClientDataSet& ticketRows) {
    auto screen = std::make_unique<Tzev_cut_loterry_edit_f>(this);
    screen->floterry_number = ticketRows.FieldByName(QStringLiteral("loterry_number")).AsString();
    screen->finstallment = ticketRows.FieldByName(QStringLiteral("installment")).AsString();
    screen->fset_no = ticketRows.FieldByName(QStringLiteral("set_no")).AsString();
    screen->fyear_2digit = ticketRows.FieldByName(QStringLiteral("year_2digit")).AsString();
    screen->fvisit_opd_id = ticketRows.FieldByName(QStringLiteral("visit_opd_id")).AsString();
    OpenScreen(std::move(screen));
}

// Replaces the grid's contents with the cuts of the day in date_now; the grid shows new data only
// when this runs.
void Tzev_cut_loterry_f::cxButton2Click() {
    GuardHandler(
        [this] { zev_cut_loterry_cds.SetData(ArchiveGetDataSet(CutLoterryDaySql(), {date_now->date()})); });
}

// openRecord reads the dataset's current row, so the row under the view's cursor is selected
// first. An empty list does nothing, and an invalid index leaves the current row where it was.
void Tzev_cut_loterry_f::cxGrid1DBTableView1DblClick() {
    GuardHandler([this] {
        if (zev_cut_loterry_cds.IsEmpty())
            return;
        const int row = cxGrid1->View()->currentIndex().row();
        if (row >= 0)
            zev_cut_loterry_cds.MoveTo(row);
        openRecord(zev_cut_loterry_cds);
    });
}

void Tzev_cut_loterry_f::cxButton1Click() { close(); }
