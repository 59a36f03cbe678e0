/*
 * Edits one archive user. FormShow fills the type box, loads the row for userId() and, when none
 * is found, starts a new row with the next user_id. Edits flow from each widget straight into
 * zev_user_cds through setField; showFields goes the other way and blocks the signals that would
 * write the values back. Save turns a typed password into a digest, posts the row and saves it on
 * the archive. Delete removes the row after confirmation and saves the same way. Both keep the
 * screen open when the save fails.
 */
#include "admin/zev_user_edit_u.h"

#include "admin/admin_form_parts.h"
#include "admin/user_counter.h"
#include "admin/viewer_rights.h"
#include "core/form_parts.h"
#include "core/login_check.h"
#include "core/save_changes.h"
#include "core/screen_placement.h"
#include "core/zev_dsdmu_helpers.h"
#include "platform/os/clock.h"
#include "platform/ui/dialog_service.h"

#include <QFormLayout>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

Tzev_user_edit_f::Tzev_user_edit_f(QWidget* parent) : TModalForm(parent) {
    setupUi();
    // bindDataEdits connects to the widgets, so it must follow setupUi.
    bindDataEdits();
}

void Tzev_user_edit_f::setupUi() {
    setObjectName(QStringLiteral("zev_user_edit_f"));
    setWindowTitle(QStringLiteral("zev_user_edit_f"));
    resize(470, 430);
    user_name = Named<QLineEdit>("user_name", this);
    passweb = Named<QLineEdit>("passweb", this);
    passweb->setEchoMode(QLineEdit::Password);
    user_type_id = Named<LookupBox>("user_type_id", this);
    user_note = Named<QPlainTextEdit>("user_note", this);
    user_note->setFixedHeight(70);
    auto* form = new QFormLayout;
    form->addRow(NewLabel("cxLabel1", QStringLiteral("User"), this), user_name);
    form->addRow(NewLabel("cxLabel2", QStringLiteral("Password"), this), passweb);
    form->addRow(NewLabel("cxLabel3", QStringLiteral("ประเภท"), this), user_type_id);
    form->addRow(NewLabel("cxLabel4", QStringLiteral("หมายเหตุ"), this), user_note);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(newRightsBox());
    layout->addStretch();
    layout->addLayout(newButtons());
}

QGroupBox* Tzev_user_edit_f::newRightsBox() {
    cxGroupBox1 = WithName(new QGroupBox(QStringLiteral("สิทธิการใช้งานใน"), this), "cxGroupBox1");
    zevviewer_status = WithName(new QGroupBox(QStringLiteral("ZEVViewer"), cxGroupBox1), "zevviewer_status");
    // Each radio button gets the id i+1, so a checked id equals the stored right "1" to "4". A
    // button group is exclusive by default, which allows only one right at a time.
    zevviewer_buttons = new QButtonGroup(this);
    auto* rights = new QVBoxLayout(zevviewer_status);
    const QStringList names = ViewerRightNames();
    for (int i = 0; i < names.size(); ++i) {
        auto* button = new QRadioButton(names[i], zevviewer_status);
        button->setObjectName(QStringLiteral("zevviewer_status%1").arg(i + 1));
        zevviewer_buttons->addButton(button, i + 1);
        rights->addWidget(button);
    }
    (new QVBoxLayout(cxGroupBox1))->addWidget(zevviewer_status);
    return cxGroupBox1;
}

QHBoxLayout* Tzev_user_edit_f::newButtons() {
    // Only the three buttons and their row layout are kept from NewEditButtons.
    const EditButtons buttons = NewEditButtons(this);
    cxButton3 = buttons.remove;
    cxButton1 = buttons.save;
    cxButton2 = buttons.cancel;
    connect(cxButton1, &QPushButton::clicked, this, &Tzev_user_edit_f::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &Tzev_user_edit_f::cxButton2Click);
    connect(cxButton3, &QPushButton::clicked, this, &Tzev_user_edit_f::cxButton3Click);
    return buttons.layout;
}

void Tzev_user_edit_f::bindDataEdits() {
    // textEdited fires only on typing, not on setText, so loading a row does not write it back.
    // user_note's textChanged fires on both, which is why showFields blocks it.
    connect(user_name, &QLineEdit::textEdited, this,
            [this](const QString& text) { setField(QStringLiteral("user_name"), text); });
    connect(user_note, &QPlainTextEdit::textChanged, this,
            [this] { setField(QStringLiteral("user_note"), user_note->toPlainText()); });
    // activated fires only on a user's choice. The item's data is the type id: choosing an item
    // whose data is "3" stores "3" in user_type_id.
    connect(user_type_id, &QComboBox::activated, this, [this](int index) {
        user_type_id->setEditValue(user_type_id->itemData(index).toString());
        setField(QStringLiteral("user_type_id"), user_type_id->editValue());
    });
    // idClicked passes the button id, 1 to 4, which is stored as text.
    connect(zevviewer_buttons, &QButtonGroup::idClicked, this,
            [this](int id) { setField(QStringLiteral("zevviewer_status"), QString::number(id)); });
}

// Writes are dropped while no row is loaded. The row is put into Edit only from Browse; in Insert
// or Edit the value is set directly, so a new user stays an insert.
void Tzev_user_edit_f::setField(const QString& field, const DbValue& value) {
    GuardHandler([&] {
        if (!zev_user_cds.Active())
            return;
        if (zev_user_cds.State() == DataSetState::Browse)
            zev_user_cds.Edit();
        zev_user_cds.FieldByName(field).SetValue(value);
    });
}

void Tzev_user_edit_f::showFields() {
    ClientDataSet& ds = zev_user_cds;
    // Blocking the edits' signals keeps the loaded values from coming back through setField and
    // marking the row changed.
    const QSignalBlocker blockName(user_name);
    const QSignalBlocker blockNote(user_note);
    user_name->setText(ds.FieldByName(QStringLiteral("user_name")).AsString());
    user_note->setPlainText(ds.FieldByName(QStringLiteral("user_note")).AsString());
    user_type_id->setEditValue(ds.FieldByName(QStringLiteral("user_type_id")).AsString());
    const int right = ds.FieldByName(QStringLiteral("zevviewer_status")).AsString().toInt();
    // Exclusivity is turned off so every button can be cleared, because setChecked(false) cannot
    // clear the checked button of an exclusive group. A stored right outside 1 to 4, or an empty
    // one (which gives 0), leaves no button checked.
    zevviewer_buttons->setExclusive(false);
    for (QAbstractButton* button : zevviewer_buttons->buttons())
        button->setChecked(zevviewer_buttons->id(button) == right);
    zevviewer_buttons->setExclusive(true);
}

void Tzev_user_edit_f::beginUser() {
    // The counter is synced before a number is drawn from it for the new row's user_id; last_login
    // starts at the current time.
    SyncUserCounter();
    zev_user_cds.Insert();
    zev_user_cds.FieldByName(QStringLiteral("user_id"))
        .SetValue(QString::number(ArchiveGetSerialNumber(QStringLiteral("user_id"))));
    zev_user_cds.FieldByName(QStringLiteral("last_login"))
        .SetValue(ClockNow().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}

void Tzev_user_edit_f::FormShow() {
    zev_user_type_cds.SetData(ArchiveGetDataSet(QStringLiteral("select * from zev_user_type")));
    user_type_id->clear();
    // Column 1 gives the shown text and column 0 the item data, which setEditValue and the
    // activated handler treat as the stored type id.
    for (int r = 0; r < zev_user_type_cds.RecordCount(); ++r)
        user_type_id->addItem(zev_user_type_cds.ValueAt(r, 1).toString(),
                              zev_user_type_cds.ValueAt(r, 0).toString());
    zev_user_cds.SetData(ArchiveGetDataSet(UserRowSql(), {userId()}));
    // No row for userId() means a new user. An existing row goes straight into Edit and the
    // password field is cleared, so an empty field at save keeps the stored password untouched.
    if (zev_user_cds.IsEmpty()) {
        beginUser();
    } else {
        zev_user_cds.Edit();
        passweb->clear();
    }
    showFields();
}

void Tzev_user_edit_f::showEvent(QShowEvent* event) {
    TModalForm::showEvent(event);
    if (event->spontaneous())
        return;
    CentreOnMainForm(*this);
    GuardHandler([this] { FormShow(); });
}

bool Tzev_user_edit_f::takePassword() {
    if (passweb->text().isEmpty())
        return true;
    // The digest is made through the archive connection. No result stops the save, so the user can
    // type the password again.
    const std::optional<QString> digest = PasswordDigest(ArchiveConnection(), passweb->text());
    if (!digest) {
        ShowMessage(QStringLiteral("รหัสผ่านมีอักขระที่ฐานข้อมูลเก็บไม่ได้ กรุณาพิมพ์ใหม่ (the connection's character "
                                   "set cannot carry a character of the password)"));
        return false;
    }
    setField(QStringLiteral("user_password"), *digest);
    return true;
}

void Tzev_user_edit_f::cxButton1Click() {
    GuardHandler([this] {
        // Only administrators may save with an empty password field; everyone else must type one
        // on every save, even to keep the stored one.
        if (!IsAdministrator() && passweb->text().isEmpty()) {
            ShowMessage(QStringLiteral("กรอกรหัสยืนยัน !"));
            return;
        }
        ClientDataSet& ds = zev_user_cds;
        if (!takePassword())
            return;
        // Post is needed before ChangeCount counts the edit; a row already in Browse is not posted
        // again.
        if (ds.State() == DataSetState::Edit || ds.State() == DataSetState::Insert)
            ds.Post();
        // Nothing is sent when there are no changes. A failed save returns before close, so the
        // screen stays open.
        if (ds.ChangeCount() > 0 && !SaveChanges(DataStore::Archive, zev_user_cds, UserRowSql(), {userId()}))
            return;
        close();
    });
}

void Tzev_user_edit_f::cxButton2Click() { close(); }

void Tzev_user_edit_f::cxButton3Click() {
    GuardHandler([this] {
        if (MessageDlg(QStringLiteral("Confirm Delete !"), MsgDlgType::Error, mbOK | mbCancel) != mrOk)
            return;
        ClientDataSet& ds = zev_user_cds;
        // A new row still in Insert is deleted as it stands; a loaded row is deleted only when the
        // data set has one, so an empty data set skips the delete.
        if (ds.State() == DataSetState::Insert || !ds.IsEmpty())
            ds.Delete();
        if (ds.ChangeCount() > 0 && !SaveChanges(DataStore::Archive, zev_user_cds, UserRowSql(), {userId()}))
            return;
        close();
    });
}
