/*
 * Lists the confidential marks of OPD visits whose vstdate lies between two date edits and opens
 * the mark dialog for the selected one. zev_spclty is loaded once, at construction, for the
 * department lookup column. FormShow sets both dates to today with signals blocked and asks m_list
 * for one listing, and each later date change asks again. The edit button passes the current row's
 * vn, hn, spclty and visit date to ConfidentialVisitEdit as properties, runs that dialog and then
 * requests a new list.
 */
#include "archive/zev_cover_sheet_u.h"

#include "archive/table_view_columns.h"
#include "core/data_routines.h"
#include "core/date_edits.h"
#include "core/form_parts.h"
#include "core/screen_names.h"
#include "core/screen_placement.h"
#include "core/screen_value.h"
#include "platform/os/clock.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/modal_screens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

Tzev_cover_sheet_f::Tzev_cover_sheet_f(QWidget* parent) : TModalForm(parent) {
    setupUi();
    // FormCreate runs in the constructor, so the department lookup is filled before the first
    // show.
    GuardHandler([this] { FormCreate(); });
}

void Tzev_cover_sheet_f::setupUi() {
    setObjectName(QStringLiteral("zev_cover_sheet_f"));
    setWindowTitle(QStringLiteral("เอกสารปกปิด"));
    resize(900, 600);
    vstdate1 = WithName(new RegionalDateEdit(this), "vstdate1");
    vstdate2 = WithName(new RegionalDateEdit(this), "vstdate2");
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("ช่วงวันที่"), this));
    top->addWidget(vstdate1);
    top->addWidget(new QLabel(QStringLiteral("ถึงวันที่"), this));
    top->addWidget(vstdate2);
    top->addStretch(1);
    setupGrid();
    cxButton2 = NewButton("cxButton2", QStringLiteral("แก้ไขข้อมูล"), this);
    cxButton1 = NewButton("cxButton1", QStringLiteral("เพิ่มข้อมูล"), this);
    // The add button is hidden, disabled and never connected.
    cxButton1->setEnabled(false);
    cxButton1->setVisible(false);
    cxButton5 = NewButton("cxButton5", QStringLiteral("ปิดหน้าจอ"), this);
    auto* left = new QVBoxLayout;
    left->addWidget(cxButton2);
    left->addWidget(cxButton1);
    left->addStretch(1);
    left->addWidget(cxButton5);
    auto* body = new QHBoxLayout;
    body->addLayout(left);
    body->addWidget(cxGrid1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(body, 1);
    connect(vstdate1, &QDateEdit::dateChanged, this, [this] { vstdate1PropertiesChange(); });
    connect(vstdate2, &QDateEdit::dateChanged, this, [this] { vstdate2PropertiesChange(); });
    connect(cxButton2, &QPushButton::clicked, this, Guarded([this] { cxButton2Click(); }));
    connect(cxButton5, &QPushButton::clicked, this, [this] { CloseWith(mrCancel); });
}

void Tzev_cover_sheet_f::setupGrid() {
    cxGrid1 = new DataGrid(this, QStringLiteral("cxGrid1"));
    const GridColumn spclty =
        TableViewLookupColumn("spclty", QStringLiteral("แผนก"), 120, zev_spclty_cds, "spclty", "name");
    cxGrid1->SetDataSet(&zev_cover_sheet_cds);
    cxGrid1->SetColumns({TableViewColumn("cover_sheet_id", QStringLiteral("ลำดับ"), 60),
                         TableViewColumn("vn", QStringLiteral("vn"), 110),
                         TableViewColumn("hn", QStringLiteral("hn"), 80), spclty,
                         TableViewColumn("active", QStringLiteral("สถานะปกปิด"), 80),
                         TableViewColumn("user_id", QStringLiteral("ชื่อเจ้าหน้าที่"), 120),
                         TableViewColumn("last_update", QStringLiteral("วันที่บันทึกปกปิด"), 140)});
    cxGrid1->SetFooterCountColumn(0);
    cxGrid1->View()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Keeps the data set's current record on the grid's current row, so cxButton2Click passes the
    // row the user picked. A row at or past RecordCount is ignored.
    connect(cxGrid1->View()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid() && current.row() < zev_cover_sheet_cds.RecordCount())
                    zev_cover_sheet_cds.MoveTo(current.row());
            });
}

void Tzev_cover_sheet_f::showEvent(QShowEvent* event) {
    TModalForm::showEvent(event);
    if (event->spontaneous())
        return;
    CentreOnMainForm(*this);
    GuardHandler([this] { FormShow(); });
}

void Tzev_cover_sheet_f::FormCreate() {
    zev_spclty_cds.SetData(ArchiveGetDataSet(QStringLiteral("select * from zev_spclty")));
}

void Tzev_cover_sheet_f::FormShow() {
    const QDate today = ClockNow().date();
    {
        // With both edits blocked, setting the two dates emits no dateChanged, so the single
        // request below is the only one.
        const QSignalBlocker first(vstdate1);
        const QSignalBlocker second(vstdate2);
        vstdate1->setDate(today);
        vstdate2->setDate(today);
    }
    m_list.request();
}

void Tzev_cover_sheet_f::vstdate1PropertiesChange() { m_list.request(); }

void Tzev_cover_sheet_f::vstdate2PropertiesChange() { m_list.request(); }

void Tzev_cover_sheet_f::listMarks() {
    const QString format = QStringLiteral("yyyy-MM-dd");
    // The inner join lists only marks that have a zev_visit_opd row with the same vn, hn and
    // spclty, and it adds o.vstdate for the edit dialog. BETWEEN includes both ends, and a start
    // later than the end lists nothing.
    zev_cover_sheet_cds.SetData(ArchiveGetDataSet(
        QStringLiteral("select c.*, o.vstdate from zev_cover_sheet c inner join zev_visit_opd o "
                       "on o.vn = c.vn and o.hn = c.hn and o.spclty = c.spclty "
                       "where o.vstdate between :from and :to order by c.cover_sheet_id"),
        {vstdate1->date().toString(format), vstdate2->date().toString(format)}));
}

void Tzev_cover_sheet_f::cxButton2Click() {
    // Does nothing when the list is inactive or empty.
    if (!zev_cover_sheet_cds.Active() || zev_cover_sheet_cds.IsEmpty())
        return;
    std::unique_ptr<QDialog> dialog = CreateScreen(ScreenName::ConfidentialVisitEdit, this);
    // When CreateScreen gives back no dialog, nothing opens and the list is not refreshed.
    if (!dialog)
        return;
    const auto text = [this](const char* field) {
        return zev_cover_sheet_cds.FieldByName(QLatin1String(field)).AsString();
    };
    // mode_an is false because every listed row comes from zev_visit_opd. The property names must
    // match the Q_PROPERTY names of Tvisit_cover_sheet_f.
    SetScreenValue(*dialog, "mode_an", false);
    SetScreenValue(*dialog, "fvn", text("vn"));
    SetScreenValue(*dialog, "fhn", text("hn"));
    SetScreenValue(*dialog, "fspclty", text("spclty"));
    // vstdate is the column added by the join in listMarks.
    SetScreenValue(*dialog, "fvstdate",
                   zev_cover_sheet_cds.FieldByName(QStringLiteral("vstdate")).Value().toDate());
    OpenScreen(std::move(dialog));
    // Requests a new list after the dialog, so a changed mark shows in the grid.
    m_list.request();
}
