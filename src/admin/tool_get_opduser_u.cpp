/*
 * Lists the hospital system's active officers with running numbers and imports into zev_user each
 * login name the archive lacks. FormShow loads the user types first so the TYPE column can look up
 * their names, then loads the officers. Import walks every officer row and inserts a type 2 user
 * with a fresh user_id, an empty password and a zevviewer_status from provider_type, saving each
 * user through ArchiveUpdateDelta. Names already in zev_user are left untouched. Any refusal lists
 * the names and the archive's texts and keeps the screen open; otherwise the screen closes.
 */
#include "admin/tool_get_opduser_u.h"

#include "admin/admin_form_parts.h"
#include "admin/row_numbers.h"
#include "core/data_routines.h"
#include "core/form_parts.h"
#include "core/screen_names.h"
#include "core/screen_placement.h"
#include "platform/os/clock.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/modal_screens.h"

#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

const QString kUserByName = QStringLiteral("select * from zev_user where user_name = :user_name");

} // namespace

// Takes officers whose officer_active is null or Y. The left joins keep officers without a doctor
// or provider type, and their provider columns come back null. user_type_id is the text 2 for
// every row.
QString ActiveOfficersSql() {
    return QStringLiteral(
        "select o.officer_login_name as user_name, o.officer_login_password_md5 as user_password,"
        " '2' as user_type_id, o.officer_name as user_note, curdate() as last_login,"
        " d.provider_type_code, p.provider_type_name"
        " from officer o"
        " left outer join doctor d on d.code = o.officer_doctor_code"
        " left outer join provider_type p on p.provider_type_code = d.provider_type_code"
        " where o.officer_active is null or o.officer_active = 'Y'");
}

Ttool_get_opduser_f::Ttool_get_opduser_f(QWidget* parent) : TModalForm(parent) { setupUi(); }

void Ttool_get_opduser_f::setupUi() {
    setObjectName(QStringLiteral("tool_get_opduser_f"));
    setWindowTitle(QStringLiteral("tool_get_opduser_f"));
    resize(800, 560);
    cxLabel1 = NewLabel("cxLabel1", QStringLiteral("Tool ดึง user จาก Vizor"), this);
    setupGrid();
    cxButton1 = NewButton("cxButton1", QStringLiteral("ดึงข้อมูล(เฉพาะข้อมูลใหม่)"), this);
    cxButton2 = NewButton("cxButton2", QStringLiteral("ยกเลิก"), this);
    cxButton3 = NewButton("cxButton3", QStringLiteral("Map กลุ่ม provider_type"), this);
    connect(cxButton1, &QPushButton::clicked, this, &Ttool_get_opduser_f::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &Ttool_get_opduser_f::cxButton2Click);
    connect(cxButton3, &QPushButton::clicked, this, &Ttool_get_opduser_f::cxButton3Click);
    auto* buttons = NewButtonRow({cxButton3}, {cxButton1, cxButton2});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cxLabel1);
    layout->addWidget(cxGrid1, 1);
    layout->addLayout(buttons);
}

void Ttool_get_opduser_f::setupGrid() {
    cxGrid1 = new DataGrid(this, QStringLiteral("cxGrid1"));
    cxGrid1->View()->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1->View()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // TYPE shows user_type_name from zev_user_type_cds for each row's user_type_id, which is why
    // FormShow loads that dataset before the officers.
    GridColumn type = AsLookup(ViewColumn("user_type_id", QStringLiteral("TYPE"), 100), &zev_user_type_cds,
                               QStringLiteral("user_type_id"), QStringLiteral("user_type_name"));
    // ID shows row_no, the running number that WithRowNumbers adds, not a database id.
    cxGrid1->SetColumns({ViewColumn("row_no", QStringLiteral("ID"), 50),
                         ViewColumn("user_name", QStringLiteral("USER"), 150), type,
                         ViewColumn("provider_type_name", QStringLiteral("provider_type_name"), 160),
                         ViewColumn("user_note", QStringLiteral("หมายเหตุ"), 240)});
    cxGrid1->SetDataSet(&opduser_cds);
}

void Ttool_get_opduser_f::FormShow() {
    zev_user_type_cds.SetData(ArchiveGetDataSet(QStringLiteral("select * from zev_user_type")));
    opduser_cds.SetData(WithRowNumbers(HisGetDataSet(ActiveOfficersSql())));
}

void Ttool_get_opduser_f::showEvent(QShowEvent* event) {
    TModalForm::showEvent(event);
    // A spontaneous show from the window system does not reload the lists; only a show that the
    // program triggers does.
    if (event->spontaneous())
        return;
    CentreOnMainForm(*this);
    GuardHandler([this] { FormShow(); });
}

bool Ttool_get_opduser_f::importCurrentOfficer(QStringList& errors) {
    const QString name = opduser_cds.FieldByName(QStringLiteral("user_name")).AsString();
    ClientDataSet user;
    user.SetData(ArchiveGetDataSet(kUserByName, {name}));
    // An existing user of that name counts as done, with no update and no error.
    if (!user.IsEmpty())
        return true;
    // The provider type's kav_guid for the officer's provider_type_code; when there is none, the
    // value is empty and stored as an empty status.
    const DbValue right = ArchiveGetSqlValue(
        QStringLiteral("select kav_guid from provider_type where provider_type_code = :code"),
        {opduser_cds.FieldByName(QStringLiteral("provider_type_code")).Value()});
    user.Insert();
    // The new user_id comes from ArchiveGetSerialNumber and is stored as text.
    user.FieldByName(QStringLiteral("user_id"))
        .SetValue(QString::number(ArchiveGetSerialNumber(QStringLiteral("user_id"))));
    user.FieldByName(QStringLiteral("user_name")).SetValue(name);
    user.FieldByName(QStringLiteral("user_password")).SetValue(QString());
    user.FieldByName(QStringLiteral("user_type_id")).SetValue(QStringLiteral("2"));
    user.FieldByName(QStringLiteral("user_note"))
        .SetValue(opduser_cds.FieldByName(QStringLiteral("user_note")).Value());
    // last_login is the time of the import, not the curdate() from the officer query.
    user.FieldByName(QStringLiteral("last_login")).SetValue(ClockNow());
    user.FieldByName(QStringLiteral("zevviewer_status"))
        .SetValue(right.isEmpty() ? QString() : right.toString());
    user.Post();
    QStringList refusals;
    // Saved means ArchiveUpdateDelta reported no refused rows; the row is looked up again by
    // user_name.
    const bool saved = ArchiveUpdateDelta(user.GetDelta(), kUserByName, {name}, &refusals) == 0;
    errors.append(refusals);
    return saved;
}

void Ttool_get_opduser_f::cxButton1Click() {
    GuardHandler([this] {
        QStringList refused;
        QStringList errors;
        // The loop moves the officer dataset's cursor, which importCurrentOfficer reads.
        for (opduser_cds.First(); !opduser_cds.Eof(); opduser_cds.Next())
            if (!importCurrentOfficer(errors))
                refused.append(opduser_cds.FieldByName(QStringLiteral("user_name")).AsString());
        // Any refusal keeps the screen open with the names, e.g. a, b, then the archive's texts
        // one per line; users saved earlier in the loop stay saved.
        if (!refused.isEmpty()) {
            ShowErrorBox(QStringLiteral("เพิ่มผู้ใช้งานไม่ได้ : ") + refused.join(QStringLiteral(", ")) + "\n" +
                         errors.join(QLatin1Char('\n')));
            return;
        }
        close();
    });
}

void Ttool_get_opduser_f::cxButton2Click() { close(); }

void Ttool_get_opduser_f::cxButton3Click() {
    // Opens the OfficerGroups screen; the officer list is not reloaded afterwards.
    GuardHandler([this] { OpenScreen(ScreenName::OfficerGroups, this); });
}
