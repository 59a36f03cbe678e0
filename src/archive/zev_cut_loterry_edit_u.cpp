/*
 * Edits the stock-cut record of one lottery ticket, kept as a single row of zev_cut_loterry_cds.
 * The opener sets the five f-fields before showing, and each show from code runs FormShow: it
 * loads the ticket's row, starts a new one through beginCut when none exists or puts the found row
 * into edit, stamps last_datetime and copies the fields into the edits. User changes to the data
 * edits flow back through setField into the current row. The save button posts the row and sends
 * its delta through applyChanges; the delete button removes the row and sends that delta; both
 * then close the screen.
 */
#include "archive/zev_cut_loterry_edit_u.h"

#include "archive/cut_loterry_ticket.h"
#include "core/data_routines.h"
#include "core/screen_placement.h"
#include "core/zev_dsdmu.h"
#include "platform/os/clock.h"
#include "platform/ui/dialog_service.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QSignalBlocker>

namespace {

// The date edit shows no date at its minimum.
const QDate kNoDate(1900, 1, 1);

} // namespace

// setupUi must run first, because bindDataEdits connects to the widgets it creates.
Tzev_cut_loterry_edit_f::Tzev_cut_loterry_edit_f(QWidget* parent) : TModalForm(parent) {
    setupUi();
    bindDataEdits();
}

// Puts a caption in column 0 and a new line edit in column 1 of the given grid row, and hands the
// label back through the reference. The label's object name counts from one, so row 0 makes
// cxLabel1.
QLineEdit* Tzev_cut_loterry_edit_f::addEdit(QGridLayout* grid, int row, QLabel*& label,
                                            const QString& caption, const QString& name) {
    label = new QLabel(caption, this);
    label->setObjectName(QStringLiteral("cxLabel%1").arg(row + 1));
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    return edit;
}

// Rows 0 to 3 show the ticket key and rows 4 to 7 hold the data edits; the button row sits below a
// stretch, so extra height goes between the two.
void Tzev_cut_loterry_edit_f::setupUi() {
    setObjectName(QStringLiteral("zev_cut_loterry_edit_f"));
    resize(484, 374);
    auto* grid = new QGridLayout;
    loterry_number =
        addEdit(grid, 0, cxLabel1, QStringLiteral("Loterry Number :"), QStringLiteral("loterry_number"));
    installment = addEdit(grid, 1, cxLabel2, QStringLiteral("งวดที่ :"), QStringLiteral("installment"));
    set_no = addEdit(grid, 2, cxLabel3, QStringLiteral("ชุดที่ :"), QStringLiteral("set_no"));
    year_2digit = addEdit(grid, 3, cxLabel4, QStringLiteral("ปี พ.ศ."), QStringLiteral("year_2digit"));
    // These four edits are filled from the opener's f-fields in FormShow and are not bound to the
    // dataset, so they only display.
    for (QLineEdit* shown : {loterry_number, installment, set_no, year_2digit})
        shown->setReadOnly(true);
    customer_show = addEdit(grid, 4, cxLabel5, QStringLiteral("ชื่อลูกค้า :"), QStringLiteral("customer_show"));
    cxDBTextEdit2 = addEdit(grid, 5, cxLabel6, QStringLiteral("เบอร์โทรศัพท์"), QStringLiteral("cxDBTextEdit2"));
    cxLabel7 = new QLabel(QStringLiteral("หมายเหตุ"), this);
    cxLabel7->setObjectName(QStringLiteral("cxLabel7"));
    cxDBMemo1 = new QPlainTextEdit(this);
    cxDBMemo1->setObjectName(QStringLiteral("cxDBMemo1"));
    cxDBMemo1->setFixedHeight(70);
    grid->addWidget(cxLabel7, 6, 0, Qt::AlignTop);
    grid->addWidget(cxDBMemo1, 6, 1);
    cxLabel8 = new QLabel(QStringLiteral("วันที่"), this);
    cxLabel8->setObjectName(QStringLiteral("cxLabel8"));
    cut_date_show = new RegionalDateEdit(this);
    cut_date_show->setObjectName(QStringLiteral("cut_date_show"));
    // With the minimum at kNoDate and a blank special text, setting the date to 1900-01-01 shows
    // an empty edit; showFields and the dateChanged binding map that date to and from a null
    // cut_date.
    cut_date_show->setMinimumDate(kNoDate);
    cut_date_show->setSpecialValueText(QStringLiteral(" "));
    grid->addWidget(cxLabel8, 7, 0);
    grid->addWidget(cut_date_show, 7, 1, Qt::AlignLeft);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(newButtons());
}

// The layout order is delete, save, close, with stretches between them, so the save button sits in
// the middle.
QHBoxLayout* Tzev_cut_loterry_edit_f::newButtons() {
    cxButton3 = new QPushButton(QStringLiteral("ยกเลิก"), this);
    cxButton3->setObjectName(QStringLiteral("cxButton3"));
    cxButton1 = new QPushButton(QStringLiteral("ตัดสต๊อก"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton2 = new QPushButton(QStringLiteral("ยกเลิก"), this);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    for (QPushButton* button : {cxButton3, cxButton1, cxButton2})
        button->setAutoDefault(false); // Enter in an edit presses no button
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cxButton3);
    buttons->addStretch();
    buttons->addWidget(cxButton1);
    buttons->addStretch();
    buttons->addWidget(cxButton2);
    connect(cxButton1, &QPushButton::clicked, this, &Tzev_cut_loterry_edit_f::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &Tzev_cut_loterry_edit_f::cxButton2Click);
    connect(cxButton3, &QPushButton::clicked, this, &Tzev_cut_loterry_edit_f::cxButton3Click);
    return buttons;
}

// The line edits listen to textEdited, which fires only on user typing and not on setText. The
// memo's textChanged and the date's dateChanged also fire on changes from code, so showFields has
// to block them.
void Tzev_cut_loterry_edit_f::bindDataEdits() {
    const auto bindText = [this](QLineEdit* edit, const QString& field) {
        connect(edit, &QLineEdit::textEdited, this,
                [this, field](const QString& text) { setField(field, text); });
    };
    bindText(customer_show, QStringLiteral("customer"));
    bindText(cxDBTextEdit2, QStringLiteral("tel_customer"));
    connect(cxDBMemo1, &QPlainTextEdit::textChanged, this,
            [this] { setField(QStringLiteral("note_customer"), cxDBMemo1->toPlainText()); });
    connect(cut_date_show, &QDateEdit::dateChanged, this, [this](const QDate& date) {
        // A date at the minimum stores null rather than that date; for example, a field shown
        // blank and left unchanged writes nothing, and one stepped down to 1900-01-01 writes Null.
        setField(QStringLiteral("cut_date"), date == kNoDate ? DbValue::Null() : DbValue(date));
    });
}

// The row is moved into Edit only from Browse; a row still in Insert from beginCut keeps that
// state, so the value lands on the new row.
void Tzev_cut_loterry_edit_f::setField(const QString& field, const DbValue& value) {
    GuardHandler([&] {
        if (zev_cut_loterry_cds.State() == DataSetState::Browse)
            zev_cut_loterry_cds.Edit();
        zev_cut_loterry_cds.FieldByName(field).SetValue(value);
    });
}

// The blockers hold until the function returns, so filling the edits from the row does not call
// setField and put the row into edit with unchanged values.
void Tzev_cut_loterry_edit_f::showFields() {
    ClientDataSet& ds = zev_cut_loterry_cds;
    const QSignalBlocker blockCustomer(customer_show);
    const QSignalBlocker blockTel(cxDBTextEdit2);
    const QSignalBlocker blockNote(cxDBMemo1);
    const QSignalBlocker blockDate(cut_date_show);
    customer_show->setText(ds.FieldByName(QStringLiteral("customer")).AsString());
    cxDBTextEdit2->setText(ds.FieldByName(QStringLiteral("tel_customer")).AsString());
    cxDBMemo1->setPlainText(ds.FieldByName(QStringLiteral("note_customer")).AsString());
    const DbValue day = ds.FieldByName(QStringLiteral("cut_date")).Value();
    // A null or empty cut_date is shown as kNoDate, which displays blank.
    cut_date_show->setDate(day.isEmpty() ? kNoDate : day.toDate());
}

// The serial number is fetched before Insert. The new row takes the ticket key from the opener, a
// null visit_opd_id when the opener gave an empty string, today's date as cut_date and the current
// user as staff, and it stays in Insert until cxButton1Click posts it.
void Tzev_cut_loterry_edit_f::beginCut() {
    ClientDataSet& ds = zev_cut_loterry_cds;
    const qint64 id = ArchiveGetSerialNumber(QStringLiteral("cut_loterry_id"));
    ds.Insert();
    ds.FieldByName(QStringLiteral("cut_loterry_id")).SetValue(id);
    ds.FieldByName(QStringLiteral("visit_opd_id"))
        .SetValue(fvisit_opd_id.isEmpty() ? DbValue::Null() : DbValue(fvisit_opd_id));
    ds.FieldByName(QStringLiteral("loterry_number")).SetValue(floterry_number);
    ds.FieldByName(QStringLiteral("installment")).SetValue(finstallment);
    ds.FieldByName(QStringLiteral("set_no")).SetValue(fset_no);
    ds.FieldByName(QStringLiteral("year_2digit")).SetValue(fyear_2digit);
    ds.FieldByName(QStringLiteral("cut_date")).SetValue(ClockNow().date());
    ds.FieldByName(QStringLiteral("staff")).SetValue(CurrentUserName);
}

// The dataset is queried with the same ticket key that applyChanges sends, so the delta goes back
// against the rows it was loaded from. last_datetime is set in both branches, after the row is in
// Insert or Edit.
void Tzev_cut_loterry_edit_f::FormShow() {
    loterry_number->setText(floterry_number);
    installment->setText(finstallment);
    set_no->setText(fset_no);
    year_2digit->setText(fyear_2digit);
    ClientDataSet& ds = zev_cut_loterry_cds;
    ds.SetData(ArchiveGetDataSet(CutLoterryTicketSql(), TicketParams(ticket())));
    if (ds.IsEmpty())
        beginCut();
    else
        ds.Edit();
    ds.FieldByName(QStringLiteral("last_datetime")).SetValue(ClockNow());
    showFields();
}

// Spontaneous show events, such as a restore by the window system, neither reposition nor reload;
// only a show from code centres the screen and runs FormShow.
void Tzev_cut_loterry_edit_f::showEvent(QShowEvent* event) {
    TModalForm::showEvent(event);
    if (event->spontaneous())
        return;
    CentreOnMainForm(*this);
    GuardHandler([this] { FormShow(); });
}

// Builds the key from the four opener fields, which are the same for loading and for saving.
LoterryTicket Tzev_cut_loterry_edit_f::ticket() const {
    return {floterry_number, finstallment, fset_no, fyear_2digit};
}

// A result of zero from ArchiveUpdateDelta is taken as success. Otherwise, the collected error
// texts are shown one per line.
bool Tzev_cut_loterry_edit_f::applyChanges() {
    QStringList errors;
    if (ArchiveUpdateDelta(zev_cut_loterry_cds.GetDelta(), CutLoterryTicketSql(), TicketParams(ticket()),
                           &errors) == 0)
        return true;
    ShowErrorBox(errors.join(QLatin1Char('\n')));
    return false;
}

// A blank customer stops the save before anything is posted. An open Edit or Insert is posted
// first so that it enters the delta. The server is called only when there are changes, and a
// refused apply keeps the screen open so the user can try again.
void Tzev_cut_loterry_edit_f::cxButton1Click() {
    GuardHandler([this] {
        if (customer_show->text().isEmpty()) {
            ShowMessage(QStringLiteral("กรุณากรอกข้อมูลลูกค้า ?"));
            return;
        }
        ClientDataSet& ds = zev_cut_loterry_cds;
        if (ds.State() == DataSetState::Edit || ds.State() == DataSetState::Insert)
            ds.Post();
        if (ds.ChangeCount() > 0 && !applyChanges())
            return;
        close();
    });
}

// Closes without posting or applying, so edits made on this opening are not sent from here.
void Tzev_cut_loterry_edit_f::cxButton2Click() { close(); }

// After the confirmation, the current row is deleted only when one exists, and the delta is sent
// only if there are changes. The screen closes whether applyChanges succeeds or not; a refusal
// still shows its error box first.
void Tzev_cut_loterry_edit_f::cxButton3Click() {
    GuardHandler([this] {
        if (MessageDlg(QStringLiteral("ยืนยันการลบ !!"), MsgDlgType::Warning, mbOK | mbCancel) != mrOk)
            return;
        ClientDataSet& ds = zev_cut_loterry_cds;
        if (!ds.IsEmpty())
            ds.Delete();
        if (ds.ChangeCount() > 0)
            applyChanges();
        close();
    });
}
