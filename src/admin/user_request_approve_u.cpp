/*
 * Shows one view request handed in by its opener, lets the approver choose approve or refuse and a
 * day limit, and writes both back to that request row. FormShow loads the row by fuser_request_id
 * on each show and ticks the check box that matches its request_status. The save reads the same
 * row again on zev_MyConnection, edits it and saves it on that session. Two settings files are
 * used: the program's "Quoralis.ini" keeps whether the day limit is remembered, and a temp-folder
 * file keeps the last day limit; that file is opened at show and written once at close.
 */
#include "admin/user_request_approve_u.h"

#include "admin/admin_form_parts.h"

#include "core/form_parts.h"
#include "core/save_changes.h"
#include "core/screen_placement.h"
#include "core/zev_dsdmu.h"
#include "platform/os/app_paths.h"
#include "platform/ui/form_storage.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

const QString kRequestSql = QStringLiteral("select * from zev_user_request where user_request_id = :id");
const QString kSection = QStringLiteral("BEGIN");
const QString kDayLimitKey = QStringLiteral("day_limit_show");

} // namespace

Tuser_request_approve_f::Tuser_request_approve_f(QWidget* parent)
    : TModalForm(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                             Qt::WindowCloseButtonHint) {
    // Made before setupUi because the FormStorage created there keeps a pointer to this file.
    m_programSettings = std::make_unique<IniFile>(AppConfigFile(QStringLiteral("Quoralis.ini")));
    setupUi();
}

// Hidden while the settings file is still there, so the storage saves into it.
Tuser_request_approve_f::~Tuser_request_approve_f() { hide(); }

void Tuser_request_approve_f::setupUi() {
    setObjectName(QStringLiteral("user_request_approve_f"));
    setWindowTitle(QStringLiteral("ยืนยันอนุมัติ"));
    hn_show = NewReadOnlyEdit("hn_show", this);
    vn_show = NewReadOnlyEdit("vn_show", this);
    user_show = NewReadOnlyEdit("user_show", this);
    day_limit_show = Named<QSpinBox>("day_limit_show", this);
    day_limit_show->setRange(1, 30);
    day_limit_show->setValue(1);
    auto* status = NewLabel("cxLabel5", QStringLiteral("สถานะ"), this);
    status->setStyleSheet(QStringLiteral("color: red;"));
    cxCheckBox1 = WithName(new QCheckBox(QStringLiteral(" อนุมัติ"), this), "cxCheckBox1");
    cxCheckBox2 = WithName(new QCheckBox(QStringLiteral(" ไม่อนุมัติ"), this), "cxCheckBox2");
    cxCheckBox2->setChecked(true);
    // The two boxes mirror each other: ticking one clears the other and clearing one ticks the
    // other, so exactly one is ticked at any time. The second toggled signal finds its target
    // already in the wanted state, so setChecked emits nothing more and the pair does not loop.
    connect(cxCheckBox1, &QCheckBox::toggled, cxCheckBox2, [this](bool on) { cxCheckBox2->setChecked(!on); });
    connect(cxCheckBox2, &QCheckBox::toggled, cxCheckBox1, [this](bool on) { cxCheckBox1->setChecked(!on); });
    cxCheckBox3 = WithName(new QCheckBox(QStringLiteral("จำค่า"), this), "cxCheckBox3");
    cxCheckBox3->setChecked(true);
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(cxCheckBox1);
    boxes->addWidget(cxCheckBox2);
    auto* form = new QFormLayout;
    form->addRow(NewLabel("cxLabel1", QStringLiteral("HN"), this), hn_show);
    form->addRow(NewLabel("cxLabel2", QStringLiteral("VN"), this), vn_show);
    form->addRow(NewLabel("cxLabel3", QStringLiteral("User"), this), user_show);
    auto* days = new QHBoxLayout;
    days->addWidget(day_limit_show);
    days->addWidget(cxCheckBox3);
    days->addStretch();
    form->addRow(NewLabel("cxLabel4", QStringLiteral("จำนวนวัน"), this), days);
    form->addRow(status, boxes);
    cxButton1 = NewButton("cxButton1", QStringLiteral("บันทึก"), this);
    cxButton2 = NewButton("cxButton2", QStringLiteral("ยกเลิก"), this);
    connect(cxButton1, &QPushButton::clicked, this, &Tuser_request_approve_f::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &Tuser_request_approve_f::cxButton2Click);
    auto* buttons = NewButtonRow({}, {cxButton1, cxButton2});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Only cxCheckBox3's Checked value is stored under the name user_request_approve_f. The
    // remember choice survives between openings, while the day value itself goes to the temp file.
    JvFormStorage1 = new FormStorage(this, m_programSettings.get(), QStringLiteral("user_request_approve_f"),
                                     {QStringLiteral("cxCheckBox3.Checked")});
    JvFormStorage1->setObjectName(QStringLiteral("JvFormStorage1"));
}

void Tuser_request_approve_f::FormShow() {
    // A fresh settings file is opened on each show; FormClose writes through it and then releases
    // it.
    m_settings = std::make_unique<IniFile>(GetTempFolder() + QStringLiteral("user_request_approve_f.INI"));
    hn_show->setText(fhn);
    vn_show->setText(fvn);
    user_show->setText(fuser_id);
    zev_user_request_cds.SetData(ArchiveGetDataSet(kRequestSql, {fuser_request_id}));
    // When no request has this id, the shown fields keep their defaults and the check boxes are
    // left as they are.
    if (zev_user_request_cds.IsEmpty())
        return;
    // The limit is read back only when remembering is ticked. A missing key gives "1". Text that
    // is not a number gives 0, which the spin box raises to its minimum of 1.
    if (cxCheckBox3->isChecked())
        day_limit_show->setValue(m_settings->readString(kSection, kDayLimitKey, QStringLiteral("1")).toInt());
    // Only "Y" counts as approved; any other status, empty included, ticks refuse.
    const bool approved =
        zev_user_request_cds.FieldByName(QStringLiteral("request_status")).AsString() == QStringLiteral("Y");
    (approved ? cxCheckBox1 : cxCheckBox2)->setChecked(true);
}

void Tuser_request_approve_f::showEvent(QShowEvent* event) {
    TModalForm::showEvent(event);
    // Spontaneous show events come from the window system, for example when the window is restored
    // after being minimised. Only the show made by code centres the screen and loads the request,
    // so restoring does not reload it and drop the approver's choices.
    if (event->spontaneous())
        return;
    CentreOnMainForm(*this);
    GuardHandler([this] { FormShow(); });
}

void Tuser_request_approve_f::cxButton1Click() {
    GuardHandler([this] {
        // Without an HN nothing is saved and the screen stays open.
        if (fhn.isEmpty())
            return;
        Connection& session = DataModule().zev_MyConnection;
        // The row is read again and saved on one session. If the request is no longer there,
        // nothing is written and the screen just closes.
        MyQuery1.SetData(GetDataSetOn(session, kRequestSql, {fuser_request_id}));
        if (!MyQuery1.IsEmpty()) {
            MyQuery1.Edit();
            MyQuery1.FieldByName(QStringLiteral("day_limit"))
                .SetValue(QString::number(day_limit_show->value()));
            MyQuery1.FieldByName(QStringLiteral("request_status"))
                .SetValue(cxCheckBox1->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"));
            MyQuery1.Post();
            // A failed save returns before close, so the screen stays open with the approver's
            // choices.
            if (!SaveChangesOn(session, MyQuery1, kRequestSql, {fuser_request_id}))
                return;
        }
        close();
    });
}

void Tuser_request_approve_f::cxButton2Click() { close(); }

// m_settings is moved out before writing, so it is released even when the write throws, and a
// second call finds it null and writes nothing. The day limit is written whether or not
// remembering is ticked; the tick only decides whether FormShow reads it back.
void Tuser_request_approve_f::FormClose() {
    if (!m_settings)
        return;
    const std::unique_ptr<IniFile> settings = std::move(m_settings);
    settings->writeString(kSection, kDayLimitKey, QString::number(day_limit_show->value()));
}

void Tuser_request_approve_f::done(int result) {
    // FormClose runs before the base done, so the day limit is written while the dialog still
    // holds its value.
    GuardHandler([this] { FormClose(); });
    TModalForm::done(result);
}
