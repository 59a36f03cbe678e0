/*
 * User administration on two tabs. The first is a searchable grid of zev_user rows, with buttons
 * that open the user editor, the history and other screens. The second is a settings tab that
 * reads and writes system variables, including a replica database connection. FormShow reloads the
 * user types, the users and the settings; it runs on each show requested by the program, after
 * opening the editor and after opening the hospital user tool. The settings widgets carry the
 * system variable names as their object names, so loadSettings and cxButton8Click reach each
 * variable through its widget.
 */
#include "admin/zev_user_u.h"

#include "admin/admin_form_parts.h"
#include "admin/user_counter.h"
#include "admin/viewer_rights.h"
#include "core/data_routines.h"
#include "core/form_parts.h"
#include "core/screen_names.h"
#include "core/screen_placement.h"
#include "core/screen_value.h"
#include "platform/crypto/password_cipher.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/modal_screens.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// The stored value of a checked switch. loadSettings treats every other value, including an empty
// one, as unchecked.
const QString kYes = QStringLiteral("Y");

// Writes Y or N, the pair that loadSettings reads back.
QString switchValue(const QCheckBox* box) { return box->isChecked() ? kYes : QStringLiteral("N"); }

} // namespace

Tzev_user_f::Tzev_user_f(QWidget* parent)
    : TModalForm(parent,
                 Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint) {
    setupUi();
    // The viewer rights table is loaded once, only for the grid's rights lookup column; FormShow
    // does not reload it.
    GuardHandler([this] { ZEVViewer_status_cds.SetData(ArchiveGetDataSet(ViewerRightsSql())); });
}

void Tzev_user_f::setupUi() {
    setObjectName(QStringLiteral("zev_user_f"));
    setWindowTitle(QStringLiteral("ทะเบียนผู้ใช้งาน"));
    resize(900, 600);
    cxPageControl1 = Named<QTabWidget>("cxPageControl1", this);
    cxPageControl1->addTab(newUsersTab(), QStringLiteral("กำหนดผู้ใช้งาน"));
    cxPageControl1->addTab(newSettingsTab(), QStringLiteral("ตั้งค่าระบบ"));
    (new QVBoxLayout(this))->addWidget(cxPageControl1);
    PopupMenu1 = WithName(new QMenu(this), "PopupMenu1");
    N1 = NewMenuItem(PopupMenu1, "N1", QStringLiteral("** ปรับปรุงตาม Map กลุ่ม officer_group"));
    connect(N1, &QAction::triggered, this, &Tzev_user_f::N1Click);
}

QWidget* Tzev_user_f::newUsersTab() {
    cxTabSheet1 = Named<QWidget>("cxTabSheet1", this);
    search_txt = Named<QLineEdit>("search_txt", cxTabSheet1);
    connect(search_txt, &QLineEdit::textChanged, this, &Tzev_user_f::search_txtPropertiesChange);
    cxButton7 = NewButton("cxButton7", QStringLiteral("Tool ดึง user จาก Vizor"), cxTabSheet1);
    // The hospital user tool button is both hidden and disabled.
    cxButton7->setVisible(false);
    cxButton7->setEnabled(false);
    connect(cxButton7, &QPushButton::clicked, this, &Tzev_user_f::cxButton7Click);
    auto* header = new QHBoxLayout;
    header->addWidget(NewLabel("cxLabel1", QStringLiteral("ค้นหา"), cxTabSheet1));
    header->addWidget(search_txt, 1);
    header->addWidget(cxButton7);
    setupGrid();
    Panel_help = Named<QWidget>("Panel_help", cxTabSheet1);
    help_tip = NewLabel("help_tip", QString(), Panel_help);
    help_tip->setVisible(false);
    Panel_help->setMinimumHeight(60);
    // The help panel stays hidden until the help button shows it.
    Panel_help->setVisible(false);
    auto* layout = new QVBoxLayout(cxTabSheet1);
    layout->addLayout(header);
    layout->addWidget(cxGrid1, 1);
    layout->addWidget(newButtons(cxTabSheet1));
    layout->addWidget(Panel_help);
    return cxTabSheet1;
}

void Tzev_user_f::setupGrid() {
    cxGrid1 = new DataGrid(cxTabSheet1, QStringLiteral("cxGrid1"));
    cxGrid1->View()->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1->View()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1->View()->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Both lookup columns show names instead of codes. The type comes from zev_user_type_cds
    // matched on user_type_id, and the viewer right comes from ZEVViewer_status_cds matched on id.
    GridColumn type = AsLookup(ViewColumn("user_type_id", QStringLiteral("TYPE"), 100), &zev_user_type_cds,
                               QStringLiteral("user_type_id"), QStringLiteral("user_type_name"));
    GridColumn right = AsLookup(ViewColumn("zevviewer_status", QStringLiteral("สิทธิใน ZEVViewer"), 260),
                                &ZEVViewer_status_cds, QStringLiteral("id"), QStringLiteral("NAME"));
    cxGrid1->SetColumns({ViewColumn("user_id", QStringLiteral("ID"), 60),
                         ViewColumn("user_name", QStringLiteral("USER"), 160), type, right,
                         ViewColumn("user_note", QStringLiteral("หมายเหตุ"), 240)});
    cxGrid1->SetDataSet(&zev_user_cds);
}

QWidget* Tzev_user_f::newButtons(QWidget* parent) {
    auto* panel = new QWidget(parent);
    cxButton1 = NewButton("cxButton1", QStringLiteral("เพิ่มผู้ใช้งานใหม่"), panel);
    cxButton2 = NewButton("cxButton2", QStringLiteral("แก้ไขผู้ใช้งาน"), panel);
    cxButton3 = NewButton("cxButton3", QStringLiteral("ประวัติการใช้งาน"), panel);
    cxButton4 = NewButton("cxButton4", QStringLiteral("รายการรออนุมัติ"), panel);
    // cxButton4 is created and connected but not shown.
    cxButton4->setVisible(false);
    cxButton5 = NewButton("cxButton5", QStringLiteral("ปิดหน้าจอ"), panel);
    cxButton6 = NewButton("cxButton6", QStringLiteral("Helps"), panel);
    connect(cxButton1, &QPushButton::clicked, this, &Tzev_user_f::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &Tzev_user_f::cxButton2Click);
    connect(cxButton3, &QPushButton::clicked, this, &Tzev_user_f::cxButton3Click);
    connect(cxButton4, &QPushButton::clicked, this, &Tzev_user_f::cxButton4Click);
    connect(cxButton5, &QPushButton::clicked, this, &Tzev_user_f::cxButton5Click);
    connect(cxButton6, &QPushButton::clicked, this, &Tzev_user_f::cxButton6Click);
    NewButtonRow({cxButton1, cxButton2, cxButton3, cxButton4}, {cxButton6, cxButton5}, panel);
    return panel;
}

QWidget* Tzev_user_f::newBypassBox(QWidget* parent, const char* name, const QString& caption,
                                   QCheckBox*& box) {
    auto* panel = WithName(new QWidget(parent), name);
    box = new QCheckBox(QStringLiteral("ใช่ / ไม่"), panel);
    // The check box's object name is the panel's name without its last four characters; for
    // example, bypassDoctor_box becomes bypassDoctor. That name is the system variable key used by
    // loadSettings and cxButton8Click.
    box->setObjectName(QString::fromLatin1(name).chopped(4));
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(new QLabel(caption, panel));
    layout->addWidget(box);
    // The panels start hidden, but their boxes are still loaded and saved with the other settings.
    panel->setVisible(false);
    return panel;
}

QWidget* Tzev_user_f::newSettingsTab() {
    cxTabSheet2 = Named<QWidget>("cxTabSheet2", this);
    cxGroupBox1 = WithName(new QGroupBox(QStringLiteral("กำหนดค่าเริ่มต้น"), cxTabSheet2), "cxGroupBox1");
    auto* defaults = new QVBoxLayout(cxGroupBox1);
    bypassDoctor_box =
        newBypassBox(cxGroupBox1, "bypassDoctor_box",
                     QStringLiteral("- กำหนดให้สิทธิแพทย์ (Access_DOCTOR) ดูภาพเลยไม่ต้อง รออนุมัติ"), bypassDoctor);
    bypassSignature_box = newBypassBox(
        cxGroupBox1, "bypassSignature_box",
        QStringLiteral("- กำหนดให้ตรวจสอบ ลายนิ้วมือแพทย์ ก่อนบันทึก OPDCARD(print server)"), bypassSignature);
    bypassLogin_box = newBypassBox(cxGroupBox1, "bypassLogin_box",
                                   QStringLiteral("- กำหนดให้ไม่ต้อง Login ก่อนใช้งาน "), bypassLogin);
    for (QWidget* box : {bypassDoctor_box, bypassSignature_box, bypassLogin_box})
        defaults->addWidget(box);
    cxButton8 = NewButton("cxButton8", QStringLiteral("บันทึก"), cxTabSheet2);
    connect(cxButton8, &QPushButton::clicked, this, &Tzev_user_f::cxButton8Click);
    auto* layout = new QVBoxLayout(cxTabSheet2);
    layout->addWidget(cxGroupBox1);
    layout->addWidget(newReplicaBox(cxTabSheet2));
    layout->addStretch();
    layout->addWidget(cxButton8, 0, Qt::AlignLeft);
    return cxTabSheet2;
}

QGroupBox* Tzev_user_f::newReplicaBox(QWidget* parent) {
    cxGroupBox2 = WithName(new QGroupBox(QStringLiteral("กำหนดฐานสำรอง ( slave )"), parent), "cxGroupBox2");
    // The object names of this check box and of the four plain edits below double as system
    // variable names.
    db_slave_active =
        WithName(new QCheckBox(QStringLiteral("เปิดใช้งานระบบบันทึกฐานสำรอง (นำเข้าพร้อมกัน)"), cxGroupBox2),
                 "db_slave_active");
    ip_slave = Named<QLineEdit>("ip_slave", cxGroupBox2);
    database_slave = Named<QLineEdit>("database_slave", cxGroupBox2);
    port_slave = Named<QLineEdit>("port_slave", cxGroupBox2);
    username_slave = Named<QLineEdit>("username_slave", cxGroupBox2);
    password_slave = Named<QLineEdit>("password_slave", cxGroupBox2);
    password_slave->setEchoMode(QLineEdit::Password);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("ip server"), ip_slave);
    form->addRow(QStringLiteral("database"), database_slave);
    form->addRow(QStringLiteral("port"), port_slave);
    form->addRow(QStringLiteral("username"), username_slave);
    form->addRow(QStringLiteral("password"), password_slave);
    auto* layout = new QVBoxLayout(cxGroupBox2);
    layout->addWidget(db_slave_active);
    layout->addWidget(NewLabel("cxLabel10", QStringLiteral("ฐานสำรอง"), cxGroupBox2));
    layout->addLayout(form);
    return cxGroupBox2;
}

void Tzev_user_f::loadSettings() {
    // A box is checked only when its stored value is exactly Y.
    for (QCheckBox* box : {bypassDoctor, bypassSignature, bypassLogin, db_slave_active})
        box->setChecked(GetSysVar(box->objectName()) == kYes);
    for (QLineEdit* edit : {ip_slave, database_slave, port_slave, username_slave})
        edit->setText(GetSysVar(edit->objectName()));
    // The replica password is kept out of the plain-text loop. It is stored enciphered and read
    // back through ReadStoredPassword, with the same key phrase that EncipherPassword uses on
    // save.
    password_slave->setText(
        ReadStoredPassword(GetSysVar(QStringLiteral("password_slave")), PasswordKeyPhrase()));
}

// Reloading zev_user replaces any search filter. loadSettings overwrites any changes on the
// settings tab that were not yet saved.
void Tzev_user_f::FormShow() {
    zev_user_type_cds.SetData(ArchiveGetDataSet(QStringLiteral("select * from zev_user_type")));
    zev_user_cds.SetData(ArchiveGetDataSet(QStringLiteral("select * from zev_user")));
    loadSettings();
}

void Tzev_user_f::showEvent(QShowEvent* event) {
    TModalForm::showEvent(event);
    // Only shows requested by the program recentre and reload the form; shows from the window
    // system, such as a restore, do not.
    if (event->spontaneous())
        return;
    CentreOnMainForm(*this);
    GuardHandler([this] { FormShow(); });
}

void Tzev_user_f::search_txtPropertiesChange() {
    // An empty box returns early, so clearing the search leaves the last filtered list in place
    // until the next FormShow.
    if (search_txt->text().isEmpty())
        return;
    GuardHandler([this] {
        // The text is matched anywhere in the name: typing abc queries user_name like %abc%.
        zev_user_cds.SetData(
            ArchiveGetDataSet(QStringLiteral("select * from zev_user where user_name like :name"),
                              {"%" + search_txt->text() + "%"}));
    });
}

// The editor gets the id through its fuser_id property before it opens. The lists are reloaded
// afterwards through FormShow.
void Tzev_user_f::openEditor(int userId) {
    std::unique_ptr<QDialog> editor = CreateScreen(ScreenName::UserEdit, this);
    SetScreenValue(*editor, "fuser_id", userId);
    OpenScreen(std::move(editor));
    FormShow();
}

void Tzev_user_f::cxButton1Click() {
    GuardHandler([this] {
        // SyncUserCounter is called before the user_id serial is taken. That serial becomes the
        // new user's id, and the editor starts a new row for an id that no user has.
        SyncUserCounter();
        openEditor(int(ArchiveGetSerialNumber(QStringLiteral("user_id"))));
    });
}

void Tzev_user_f::cxButton2Click() {
    GuardHandler([this] {
        // With no users there is no row to edit, so nothing opens.
        if (zev_user_cds.IsEmpty())
            return;
        // FollowCurrentRow is called before the field is read, and the id is then read from the
        // dataset's current row.
        FollowCurrentRow(*cxGrid1, zev_user_cds);
        openEditor(int(zev_user_cds.FieldByName(QStringLiteral("user_id")).AsInteger()));
    });
}

void Tzev_user_f::cxButton3Click() {
    GuardHandler([this] {
        std::unique_ptr<QDialog> history = CreateScreen(ScreenName::UserHistory, this);
        // CreateScreen can return null; in that case nothing opens.
        if (!history)
            return;
        FollowCurrentRow(*cxGrid1, zev_user_cds);
        // An empty user list passes an empty name, which leaves the history form's first picker
        // blank.
        SetScreenValue(*history, "user_name",
                       zev_user_cds.IsEmpty()
                           ? QString()
                           : zev_user_cds.FieldByName(QStringLiteral("user_name")).AsString());
        OpenScreen(std::move(history));
    });
}

void Tzev_user_f::cxButton4Click() {
    GuardHandler([this] { OpenScreen(ScreenName::UserRequests, this); });
}

void Tzev_user_f::cxButton5Click() { close(); }

void Tzev_user_f::cxButton6Click() { Panel_help->setVisible(true); }

void Tzev_user_f::cxButton7Click() {
    GuardHandler([this] {
        // The lists and settings are reloaded through FormShow after the tool is opened.
        OpenScreen(ScreenName::HospitalUsers, this);
        FormShow();
    });
}

void Tzev_user_f::cxButton8Click() {
    GuardHandler([this] {
        // Each switch and the four plain edits are written under their object names. The password
        // is written enciphered, as loadSettings expects.
        for (QCheckBox* box : {bypassDoctor, bypassSignature, bypassLogin, db_slave_active})
            SetSysVar(box->objectName(), switchValue(box));
        for (QLineEdit* edit : {ip_slave, database_slave, port_slave, username_slave})
            SetSysVar(edit->objectName(), edit->text());
        SetSysVar(QStringLiteral("password_slave"),
                  EncipherPassword(password_slave->text(), PasswordKeyPhrase()));
        // The message appears only when the replica switch is on. The form closes after saving in
        // either case.
        if (db_slave_active->isChecked())
            ShowMessage(QStringLiteral("กรุณาปิดโปรแกรม เริ่มใช้ใหม่ !"));
        close();
    });
}

void Tzev_user_f::N1Click() {
    GuardHandler([this] {
        ClientDataSet& ds = zev_user_cds;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            ds.Edit();
            ds.Cancel();
        }
    });
}
