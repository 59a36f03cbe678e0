/*
 * Shows one OPD visit or IPD admission from the archive and sets or clears its confidential mark.
 * Before showing, the opener sets mode_an, fvn, fhn, fspclty and fvstdate as properties. FormShow
 * then finds the row in zev_visit_ipd or zev_visit_opd and fills the labels only when that row
 * exists. Both buttons go through changeMark, which calls ChangeCoverSheetMark on the connection
 * of MyQuery_zev_cover_sheet. The dialog closes with mrOk unless the lock was not obtained.
 */
#include "archive/visit_cover_sheet_u.h"

#include "archive/cover_sheet_marks.h"
#include "core/data_routines.h"
#include "core/form_parts.h"
#include "core/screen_placement.h"
#include "core/zev_dsdmu.h"
#include "platform/db/db_error.h"
#include "platform/os/clock.h"
#include "platform/os/date_format.h"
#include "platform/ui/dialog_service.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// The data module's connection when zev_dsdm exists, otherwise null, which later makes changeMark
// throw.
Connection* markSession() { return zev_dsdm ? &zev_dsdm->zev_MyConnection : nullptr; }

} // namespace

// The day and month name come from FormatDateTime, and the year is the Gregorian year plus 543.
QString CoverSheetDateText(const QDate& date) {
    return FormatDateTime(QStringLiteral("dd mmmm "), QDateTime(date, QTime())) +
           QString::number(date.year() + 543);
}

// A fixed-size dialog with a title and close button only; the layout's SetFixedSize keeps it at
// its content size.
Tvisit_cover_sheet_f::Tvisit_cover_sheet_f(QWidget* parent)
    : TModalForm(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                             Qt::WindowCloseButtonHint),
      MyQuery_zev(markSession(), QStringLiteral("MyQuery_zev")),
      MyQuery_zev_cover_sheet(markSession(), QStringLiteral("MyQuery_zev_cover_sheet")) {
    setupUi();
}

void Tvisit_cover_sheet_f::setupUi() {
    setObjectName(QStringLiteral("visit_cover_sheet_f"));
    setWindowTitle(QStringLiteral("เอกสารปกปิด"));
    hn_show = NewLabel("hn_show", QStringLiteral("---"), this);
    vn_an_show = NewLabel("vn_an_show", QStringLiteral("--"), this);
    ptname_show = NewLabel("ptname_show", QStringLiteral("---"), this);
    vstdate_show = NewLabel("vstdate_show", QStringLiteral("---"), this);
    spclty_show = NewLabel("spclty_show", QStringLiteral("---"), this);
    auto* values = new QGridLayout;
    int row = 0;
    // Pairs each caption with its value label, one grid row per pair.
    for (auto [caption, value] : {std::pair{"HN", hn_show},
                                  {"VN / AN", vn_an_show},
                                  {"ชื่อ-สกุล", ptname_show},
                                  {"วันที่มารับบริการ", vstdate_show},
                                  {"แผนก", spclty_show}}) {
        // The captions are narrow literals, some in Thai, so they are read as UTF-8.
        values->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0);
        values->addWidget(value, row++, 1);
    }
    cxButton1 = NewButton("cxButton1", QStringLiteral("ยกเลิกปกปิด"), this);
    cxButton2 = NewButton("cxButton2", QStringLiteral("ยืนยันปกปิด"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cxButton1);
    buttons->addStretch(1);
    buttons->addWidget(cxButton2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(values);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(cxButton1, &QPushButton::clicked, this, Guarded([this] { cxButton1Click(); }));
    connect(cxButton2, &QPushButton::clicked, this, Guarded([this] { cxButton2Click(); }));
}

void Tvisit_cover_sheet_f::showEvent(QShowEvent* event) {
    TModalForm::showEvent(event);
    if (event->spontaneous())
        return;
    CentreOnMainForm(*this);
    GuardHandler([this] { FormShow(); });
}

void Tvisit_cover_sheet_f::FormShow() {
    // The column is an in admission mode and vn otherwise, and the :vn parameter takes fvn in both
    // modes.
    const QString number = mode_an ? QStringLiteral("an") : QStringLiteral("vn");
    MyQuery_zev.SetSql(QStringLiteral("select * from ") +
                       (mode_an ? QStringLiteral("zev_visit_ipd") : QStringLiteral("zev_visit_opd")) +
                       QStringLiteral(" where ") + number +
                       QStringLiteral(" = :vn and hn = :hn and spclty = :spclty limit 1"));
    // The values are given in the order in which :vn, :hn and :spclty appear.
    MyQuery_zev.SetParamValues({fvn, fhn, fspclty});
    MyQuery_zev.Open();
    // With no matching row, every label keeps its placeholder, while both buttons still work.
    if (MyQuery_zev.Eof())
        return;
    hn_show->setText(fhn);
    ptname_show->setText(
        ArchiveGetSqlValue(
            QStringLiteral("select concat(pname, fname, \" \", lname) from zev_patient where hn = :hn"),
            {fhn})
            .toString());
    // An empty fvstdate leaves the date label blank.
    vstdate_show->setText(fvstdate.isValid() ? CoverSheetDateText(fvstdate) : QString());
    spclty_show->setText(
        ArchiveGetSqlValue(QStringLiteral("select name from zev_spclty where spclty = :spclty"), {fspclty})
            .toString());
    // Shows the vn or an from the found row itself.
    vn_an_show->setText(MyQuery_zev.FieldByName(number).toString());
}

bool Tvisit_cover_sheet_f::changeMark(bool set) {
    // The serial for cover_sheet_id comes from a callback, so it is drawn only when
    // ChangeCoverSheetMark calls it.
    const MarkSigner signer{CurrentUserName, ClockNow(),
                            [] { return ArchiveGetSerialNumber(QStringLiteral("cover_sheet_id")); }};
    Connection* session = MyQuery_zev_cover_sheet.GetConnection();
    // A query built without a connection makes the click throw a DbError instead of changing the
    // mark.
    if (!session)
        throw DbError(QStringLiteral("ไม่มีการเชื่อมต่อฐานข้อมูล zev_MyConnection"));
    const MarkOutcome outcome = ChangeCoverSheetMark(*session, {fvn, fhn, fspclty},
                                                     set ? MarkChange::Set : MarkChange::Clear, signer);
    // Any outcome other than NotLocked counts as done, and the caller then closes the dialog.
    if (outcome != MarkOutcome::NotLocked)
        return true;
    // Names the lock and its wait of kCoverSheetLockSeconds, and the dialog stays open for another
    // try.
    ShowMessage(QStringLiteral("มีผู้อื่นกำลังบันทึกเอกสารปกปิด กรุณาลองใหม่อีกครั้ง\nGET_LOCK('zev_cover_sheet', %1) "
                               "ไม่ได้รับภายในเวลา")
                    .arg(kCoverSheetLockSeconds));
    return false;
}

void Tvisit_cover_sheet_f::cxButton2Click() {
    if (changeMark(true))
        CloseWith(mrOk);
}

void Tvisit_cover_sheet_f::cxButton1Click() {
    // Only clearing the mark asks for confirmation; setting it does not.
    if (MessageDlg(QStringLiteral("ยืนยันการยกเลิกปกปิด !!"), MsgDlgType::Warning, mbOK | mbCancel) != mrOk)
        return;
    if (changeMark(false))
        CloseWith(mrOk);
}
