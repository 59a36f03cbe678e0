/*
 * Tests the user register, its user editor, the system settings page, the officer import tool and
 * the provider map against the archive, plus a separate hospital database for the import. The
 * UsersTest fixture sets the current user type to 1 and clears zev_user. It offers helpers to seed
 * users, open the register or an editor for one id, script the editor when the register opens it
 * as a modal, and ask the server for an MD5 digest. OfficerImportTest adds the hospital officer,
 * doctor and provider tables, the archive provider map, an admin user and the user_id serial.
 */
#include "admin/officer_group_u.h"
#include "admin/tool_get_opduser_u.h"
#include "admin/zev_user_edit_u.h"
#include "admin/zev_user_u.h"
#include "core/data_routines.h"
#include "core/screen_names.h"
#include "platform/crypto/password_cipher.h"
#include "tests/admin/admin_fixture.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/mariadb_client.h"
#include "tests/support/modal_script.h"
#include "tests/support/test_env.h"

#include <QRadioButton>
#include <QTest>

namespace {

class UsersTest : public AdminDbTest {
protected:
    void SetUp() override {
        AdminDbTest::SetUp();
        // Type 1 is the one the refusal cases treat as administrator; tests that need another type
        // set CurrentUserTypeId themselves.
        CurrentUserTypeId = QStringLiteral("1");
        archive->Execute(QStringLiteral("delete from zev_user"));
    }

    std::unique_ptr<Tzev_user_f> OpenRegister() {
        auto screen = std::make_unique<Tzev_user_f>();
        screen->show();
        return screen;
    }
    void AddUsers(int from, int to) {
        // Each seeded user gets id n, name un, password dn and type 2. When from is greater than
        // to, nothing is seeded.
        for (int id = from; id <= to; ++id)
            archive->Execute(
                QStringLiteral("insert into zev_user (user_id, user_name, user_password, user_type_id)"
                               " values ('%1', 'u%1', 'd%1', 2)")
                    .arg(id));
    }
    QString Counter() const {
        // The serial_no of the user_id counter row, or "none" when no such row exists.
        const QStringList rows = Rows(QStringLiteral("select serial_no from serial where name = 'user_id'"));
        return rows.isEmpty() ? QStringLiteral("none") : rows.front();
    }
    // The editor that the register opens: the body drives it once it shows.
    void ExpectEditor(std::function<void(Tzev_user_edit_f&)> body) {
        Modals().expect(QStringLiteral("Tzev_user_edit_f"), [body](QDialog& dialog) {
            auto& edit = dynamic_cast<Tzev_user_edit_f&>(dialog);
            edit.show();
            body(edit);
            return edit.result();
        });
    }
    std::unique_ptr<Tzev_user_edit_f> OpenEditor(int userId) {
        auto edit = std::make_unique<Tzev_user_edit_f>();
        // The id is set before show so the editor loads that user when it shows.
        edit->fuser_id = userId;
        edit->show();
        return edit;
    }
    QString ServerMd5(const QString& text) const {
        // The digest is computed by the server's md5 on a bound value, to compare against what the
        // editor stored.
        return ArchiveGetSqlValue(QStringLiteral("select md5(:t)"), {text}).toString();
    }
};

TEST_F(UsersTest, AddBringsTheCounterUpToTheHighestUser) {
    struct Case {
        const char* name;
        int users;         // users "1".."users"
        int counterBefore; // -1: no counter row
        QString newId;
        int messages; // "Error serial zev_user : "
    };
    // The new id is one past the higher of the counter and the highest user id. With users up to
    // 10 and the counter at 3 it is 11. With only user 1 and no counter row it is 2. The
    // empty-table case expects two messages with the serial error prefix.
    const Case cases[] = {
        {"users 1 to 10, counter behind", 10, 3, "11", 0},
        {"only user 1, no counter row", 1, -1, "2", 0},
        {"empty table", 0, -1, "4", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        archive->Execute(QStringLiteral("delete from zev_user"));
        archive->Execute(QStringLiteral("delete from serial where name = 'user_id'"));
        AddUsers(1, c.users);
        if (c.counterBefore >= 0)
            archive->Execute(QStringLiteral("insert into serial (name, serial_no) values ('user_id', %1)")
                                 .arg(c.counterBefore));
        // Dialogs are reset per case so the message count covers this case only.
        Dialogs().clear();
        Dialogs().acceptMessages();
        auto screen = OpenRegister();
        QString shownId;
        ExpectEditor([&](Tzev_user_edit_f& edit) {
            shownId = edit.zev_user_cds.FieldByName(QStringLiteral("user_id")).AsString();
            // A new record is stamped with the test clock as last_login.
            EXPECT_EQ(edit.zev_user_cds.FieldByName(QStringLiteral("last_login")).Value().toDateTime(), kNow);
            TypeInto(edit.user_name, QStringLiteral("ผู้ใช้ใหม่"));
            TypeInto(edit.passweb, QStringLiteral("pw"));
            QTest::mouseClick(edit.cxButton1, Qt::LeftButton);
            EXPECT_FALSE(edit.isVisible());
        });
        QTest::mouseClick(screen->cxButton1, Qt::LeftButton);
        EXPECT_EQ(shownId, c.newId);
        // The name typed in the editor is stored under the id the editor showed.
        EXPECT_EQ(Rows("select user_name from zev_user where user_id = '" + c.newId + "'"),
                  QStringList{"ผู้ใช้ใหม่"});
        EXPECT_EQ(screen->zev_user_cds.RecordCount(), c.users + 1); // reloaded
        int messages = 0;
        for (const QString& text : Dialogs().texts())
            messages += text.startsWith("Error serial zev_user : ") ? 1 : 0;
        EXPECT_EQ(messages, c.messages) << Dialogs().texts().join('\n').toStdString();
        // Besides the serial messages, no other dialog may appear.
        EXPECT_EQ(Dialogs().texts().size(), c.messages);
    }
}

TEST_F(UsersTest, EditorStoresTheDigestOfTheTypedPasswordOnly) {
    archive->Execute(
        QStringLiteral("insert into zev_user values ('5', 'somchai', 'olddigest', 2, 'เดิม', NULL, '2')"));
    const QString password = QStringLiteral("รหัสลับ๑๒3");
    QStringList sent;
    {
        // Every statement sent while the editor works is captured. The block ends both the
        // subscription and the editor before the checks.
        MonitorSubscription listen([&](const MonitorEvent& e) { sent.append(e.message); });
        auto edit = OpenEditor(5);
        EXPECT_EQ(edit->user_name->text(), "somchai");
        // The stored digest is never put back into the password box.
        EXPECT_TRUE(edit->passweb->text().isEmpty());
        EXPECT_EQ(edit->passweb->echoMode(), QLineEdit::Password);
        // The radio group preselects the user's stored zevviewer_status, 2 here.
        EXPECT_TRUE(edit->zevviewer_buttons->button(2)->isChecked());
        EXPECT_EQ(edit->user_type_id->currentText(), "staff");
        TypeInto(edit->passweb, password);
        edit->zevviewer_buttons->button(4)->click();
        QTest::mouseClick(edit->cxButton1, Qt::LeftButton);
        EXPECT_FALSE(edit->isVisible());
    }
    for (const QString& statement : sent)
        EXPECT_FALSE(statement.contains(password)) << statement.toStdString();
    // Only the server digest of the typed text is stored. The status follows the chosen button,
    // and the note stays as it was.
    EXPECT_EQ(Rows(QStringLiteral("select user_password, zevviewer_status, user_note from zev_user")),
              QStringList{ServerMd5(password) + "|4|เดิม"});
}

TEST_F(UsersTest, EditorRefusals) {
    archive->Execute(
        QStringLiteral("insert into zev_user values ('5', 'somchai', 'olddigest', 2, NULL, NULL, '1')"));
    struct Case {
        const char* name;
        const char* userType;
        QString password;
        QString message; // empty: saved
        QString digestAfter;
    };
    // An administrator may save with an empty password box, and the old digest stays. A staff user
    // must type one. A password with characters tis620 cannot encode is refused.
    const Case cases[] = {
        {"administrator, empty box", "1", QString(), QString(), "olddigest"},
        {"staff, empty box", "2", QString(), "กรอกรหัสยืนยัน !", "olddigest"},
        {"a character tis620 cannot carry", "1", QStringLiteral("pass密码"), "รหัสผ่านมีอักขระ", "olddigest"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CurrentUserTypeId = QString::fromUtf8(c.userType);
        Dialogs().clear();
        Dialogs().acceptMessages();
        auto edit = OpenEditor(5);
        TypeInto(edit->user_name, QStringLiteral("somchai2"));
        TypeInto(edit->passweb, c.password);
        QTest::mouseClick(edit->cxButton1, Qt::LeftButton);
        // A refusal keeps the editor open with the typed name and shows one message starting with
        // the expected text.
        EXPECT_EQ(edit->isVisible(), !c.message.isEmpty());
        if (!c.message.isEmpty()) {
            ASSERT_EQ(Dialogs().texts().size(), 1);
            EXPECT_TRUE(Dialogs().texts().front().startsWith(c.message))
                << Dialogs().texts().front().toStdString();
            EXPECT_EQ(edit->user_name->text(), "somchai2");
        }
        EXPECT_EQ(Rows(QStringLiteral("select user_password from zev_user")), QStringList{c.digestAfter});
        // The first case saves the changed name, so it is reset for the next case.
        archive->Execute(QStringLiteral("update zev_user set user_name = 'somchai'"));
    }
}

TEST_F(UsersTest, RefusedSaveShowsTheServerTextAndStaysOpen) {
    archive->Execute(
        QStringLiteral("insert into zev_user values ('5', 'somchai', 'olddigest', 2, NULL, NULL, '1')"));
    auto edit = OpenEditor(5);
    TypeInto(edit->user_name, QStringLiteral("สมชาย"));
    const auto other = OtherSession();
    // The trigger, created from another session, fails every update of zev_user with a server
    // message.
    other->Execute(QStringLiteral("create trigger no_user before update on zev_user for each row"
                                  " signal sqlstate '45000' set message_text = 'users are locked'"));
    Dialogs().acceptMessages();
    QTest::mouseClick(edit->cxButton1, Qt::LeftButton);
    ASSERT_EQ(Dialogs().requests().size(), 1);
    EXPECT_EQ(Dialogs().requests()[0].kind, DialogKind::ErrorBox);
    EXPECT_TRUE(Dialogs().requests()[0].text.contains("users are locked"));
    // The refused save keeps the editor open with its input.
    EXPECT_TRUE(edit->isVisible());
    other->Execute(QStringLiteral("drop trigger no_user"));
    QTest::mouseClick(edit->cxButton1, Qt::LeftButton);
    EXPECT_FALSE(edit->isVisible());
    // After the trigger is dropped, a second save stores the name.
    EXPECT_EQ(Rows(QStringLiteral("select user_name from zev_user")), QStringList{"สมชาย"});
}

TEST_F(UsersTest, DeleteAsksInTheErrorStyle) {
    archive->Execute(QStringLiteral("insert into zev_user values ('5', 'somchai', 'd', 2, NULL, NULL, '1')"));
    // Cancel comes first, so the editor stays open and the user stays. OK then closes the editor
    // and deletes the user.
    for (const int answer : {int(mrCancel), int(mrOk)}) {
        auto edit = OpenEditor(5);
        Dialogs().clear();
        Dialogs().answer(answer);
        QTest::mouseClick(edit->cxButton3, Qt::LeftButton);
        ASSERT_EQ(Dialogs().requests().size(), 1);
        EXPECT_EQ(Dialogs().requests()[0].text, "Confirm Delete !");
        // The confirmation uses the error dialog type.
        EXPECT_EQ(Dialogs().requests()[0].type, MsgDlgType::Error);
        EXPECT_EQ(edit->isVisible(), answer == mrCancel);
    }
    EXPECT_TRUE(Rows(QStringLiteral("select user_id from zev_user")).isEmpty());
}

TEST_F(UsersTest, RegisterListsSearchesAndKeepsTheRightColumnReadOnly) {
    archive->Execute(QStringLiteral(
        "insert into zev_user values ('1', 'admin', 'd', 1, 'ผู้ดูแล', NULL, '4'),"
        " ('2', 'somchai', 'd', 2, NULL, NULL, '1'), ('3', 'somsri', 'd', 2, NULL, NULL, '3')"));
    auto screen = OpenRegister();
    EXPECT_EQ(screen->windowTitle(), "ทะเบียนผู้ใช้งาน");
    EXPECT_EQ(screen->cxPageControl1->tabText(0), "กำหนดผู้ใช้งาน");
    EXPECT_EQ(screen->cxPageControl1->tabText(1), "ตั้งค่าระบบ");
    DataGridModel* model = screen->cxGrid1->Model();
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->DisplayText(0, 2), "admin");
    // Column 3 shows the text for the zevviewer_status code; rows 1 and 3 carry codes 4 and 3.
    EXPECT_EQ(model->DisplayText(0, 3), "มีสิทธิดูเอกสาร + พิมพ์ได้ (ไม่มีลายน้ำ)");
    EXPECT_EQ(model->DisplayText(2, 3), "มีสิทธิดูเอกสาร + พิมพ์ได้ (มีลายน้ำ)");
    for (int column = 0; column < model->columnCount(); ++column)
        EXPECT_FALSE(model->flags(model->index(0, column)) & Qt::ItemIsEditable) << column;
    // Buttons 4 and 7 are hidden on open, and button 7 is also disabled.
    EXPECT_FALSE(screen->cxButton4->isVisibleTo(screen.get()));
    EXPECT_FALSE(screen->cxButton7->isVisibleTo(screen.get()));
    EXPECT_FALSE(screen->cxButton7->isEnabled());

    struct Step {
        QString text;
        int rows;
    };
    // The filter applies as the text changes: "som" matches two names, "%" matches all three and
    // "chai" matches one. A text with a quote and SQL words matches nothing rather than widening
    // the list.
    for (const Step& s :
         {Step{"som", 2}, Step{"%", 3}, Step{"chai", 1}, Step{"", 1}, Step{"' or 1=1 --", 0}}) {
        screen->search_txt->setText(s.text);
        EXPECT_EQ(model->rowCount(), s.rows) << s.text.toStdString();
    }

    // Helps shows the empty panel; the pop-up item changes nothing.
    QTest::mouseClick(screen->cxButton6, Qt::LeftButton);
    EXPECT_TRUE(screen->Panel_help->isVisible());
    EXPECT_FALSE(screen->help_tip->isVisible());
    EXPECT_EQ(screen->N1->text(), "** ปรับปรุงตาม Map กลุ่ม officer_group");
    screen->N1->trigger();
    // Triggering the item leaves no pending change in the register's dataset.
    EXPECT_EQ(screen->zev_user_cds.ChangeCount(), 0);
}

TEST_F(UsersTest, SettingsAreSavedAndTheRegisterCloses) {
    for (const bool replica : {false, true}) {
        SCOPED_TRACE(replica);
        Dialogs().clear();
        Dialogs().acceptMessages();
        auto screen = OpenRegister();
        // The three bypass boxes stay hidden; bypassLogin is still set through its check box.
        EXPECT_FALSE(screen->bypassDoctor_box->isVisibleTo(screen.get()));
        EXPECT_FALSE(screen->bypassSignature_box->isVisibleTo(screen.get()));
        EXPECT_FALSE(screen->bypassLogin_box->isVisibleTo(screen.get()));
        EXPECT_EQ(screen->password_slave->echoMode(), QLineEdit::Password);
        screen->bypassLogin->setChecked(true);
        screen->db_slave_active->setChecked(replica);
        screen->ip_slave->setText(QStringLiteral("10.0.0.7"));
        screen->database_slave->setText(QStringLiteral("zev_copy"));
        screen->port_slave->setText(QStringLiteral("3307"));
        screen->username_slave->setText(QStringLiteral("repl"));
        screen->password_slave->setText(QStringLiteral("สำรอง-pw"));
        // Saving the settings closes the register. With the replica active one restart message
        // appears, otherwise none.
        QTest::mouseClick(screen->cxButton8, Qt::LeftButton);
        EXPECT_FALSE(screen->isVisible());
        EXPECT_EQ(Dialogs().texts(), replica ? QStringList{"กรุณาปิดโปรแกรม เริ่มใช้ใหม่ !"} : QStringList{});
        QStringList expected{"bypassDoctor|N",
                             "bypassLogin|Y",
                             "bypassSignature|N",
                             "database_slave|zev_copy",
                             replica ? "db_slave_active|Y" : "db_slave_active|N",
                             "ip_slave|10.0.0.7",
                             "port_slave|3307",
                             "username_slave|repl"};
        // Every setting except the password is stored as text, with flags as Y or N.
        EXPECT_EQ(Rows(QStringLiteral(
                      "select sys_name, sys_value from zev_sys_var where sys_name <> 'password_slave'"
                      " order by sys_name")),
                  expected);
        const QString stored =
            Rows(QStringLiteral("select sys_value from zev_sys_var where sys_name = 'password_slave'"))
                .front();
        // The replica password is stored enciphered with PasswordKeyPhrase, and a new register
        // shows it deciphered.
        EXPECT_NE(stored, "สำรอง-pw");
        EXPECT_EQ(DecipherPassword(stored, PasswordKeyPhrase()), "สำรอง-pw");
        EXPECT_EQ(OpenRegister()->password_slave->text(), "สำรอง-pw");
    }
}

TEST_F(UsersTest, ARefusedSettingsSaveShowsTheServerTextAndLeavesTheRegisterOpen) {
    // Each case adds a trigger from another session after the register has loaded, then changes
    // the replica flag, port and username and saves. Refusing every update keeps both old values,
    // and refusing just the port update keeps the old username too. When the username row is gone
    // and its insert is refused, the port change to 3307 is still stored.
    struct Case {
        const char* name;
        QString prepare; // run after the register shows
        QString trigger;
        QStringList kept; // the two replica settings after the save
    } cases[] = {
        {"every change refused",
         {},
         "create trigger no_setting before update on zev_sys_var for each row"
         " signal sqlstate '45000' set message_text = 'settings are locked'",
         {"port_slave|3306", "username_slave|repl"}},
        {"the replica port refused",
         {},
         "create trigger no_setting before update on zev_sys_var for each row"
         " begin if new.sys_name = 'port_slave' then"
         " signal sqlstate '45000' set message_text = 'settings are locked'; end if; end",
         {"port_slave|3306", "username_slave|repl"}},
        {"a missing setting refused",
         "delete from zev_sys_var where sys_name = 'username_slave'",
         "create trigger no_setting before insert on zev_sys_var for each row"
         " signal sqlstate '45000' set message_text = 'settings are locked'",
         {"port_slave|3307"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        archive->Execute(QStringLiteral("delete from zev_sys_var"));
        archive->Execute(
            QStringLiteral("insert into zev_sys_var (sys_name, sys_value) values ('port_slave', '3306'),"
                           " ('username_slave', 'repl')"));
        Dialogs().clear();
        Dialogs().acceptMessages();
        auto screen = OpenRegister();
        const auto other = OtherSession();
        if (!c.prepare.isEmpty())
            other->Execute(c.prepare);
        other->Execute(c.trigger);
        screen->cxPageControl1->setCurrentIndex(1);
        QTest::mouseClick(screen->db_slave_active, Qt::LeftButton);
        // Ctrl+A selects the box's text so the typed value replaces it.
        QTest::keyClick(screen->port_slave, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(screen->port_slave, QStringLiteral("3307"));
        QTest::keyClick(screen->username_slave, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(screen->username_slave, QStringLiteral("other"));
        QTest::mouseClick(screen->cxButton8, Qt::LeftButton);
        ASSERT_EQ(Dialogs().requests().size(), 1) << Dialogs().texts().join('\n').toStdString();
        EXPECT_EQ(Dialogs().requests()[0].kind, DialogKind::ErrorBox);
        EXPECT_TRUE(Dialogs().requests()[0].text.contains("settings are locked"))
            << Dialogs().requests()[0].text.toStdString();
        // A refused save leaves the register open.
        EXPECT_TRUE(screen->isVisible());
        // Read through a separate client so the values are those stored on the server.
        EXPECT_EQ(ClientRows("primary", database,
                             "select sys_name, sys_value from zev_sys_var where sys_name in ('port_slave', "
                             "'username_slave') order by sys_name"),
                  c.kept);
        // Dropped per case so the next case can create its own trigger under the same name.
        other->Execute(QStringLiteral("drop trigger no_setting"));
    }
}

TEST_F(UsersTest, ReplicaPasswordsOfEveryVersionReadBackAndSaveEnciphered) {
    const QString phrase = PasswordKeyPhrase();
    struct Case {
        QString stored;
        QString shown;
    };
    // Stored values are either enciphered with the key phrase or plain text; both show as plain
    // text in the register.
    const Case cases[] = {
        {EncipherPassword(QStringLiteral("repl#2024"), phrase), "repl#2024"},
        {EncipherPassword(QStringLiteral("รหัสสำรอง"), phrase), "รหัสสำรอง"},
        {QStringLiteral("password"), "password"},
        {QStringLiteral("12345678"), "12345678"},
        {QStringLiteral("admin123"), "admin123"},
        {QStringLiteral("รหัสเก่า"), "รหัสเก่า"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        archive->Execute(QStringLiteral("delete from zev_sys_var"));
        // Inserted with a bound value so the stored text goes in unchanged.
        ArchiveGetDataSet(
            QStringLiteral("insert into zev_sys_var (sys_name, sys_value) values ('password_slave', :v)"),
            {c.stored});
        auto screen = OpenRegister();
        EXPECT_EQ(screen->password_slave->text(), c.shown);
        QTest::mouseClick(screen->cxButton8, Qt::LeftButton);
        const QString stored =
            Rows(QStringLiteral("select sys_value from zev_sys_var where sys_name = 'password_slave'"))
                .front();
        // Saving without edits stores the enciphered form, so a plain stored password is rewritten
        // enciphered. The comparison relies on encipherment giving the same text for the same
        // input and phrase.
        EXPECT_EQ(stored, EncipherPassword(c.shown, phrase));
    }
}

class OfficerImportTest : public UsersTest {
protected:
    void SetUp() override {
        UsersTest::SetUp();
        // The hospital database is made fresh and the hospital connection pointed at it before its
        // tables are created.
        hisDatabase = TestDatabaseName(QStringLiteral("his"));
        RecreateTestDatabase(hisDatabase);
        UseTestServer(*dm->DSDBConnection, hisDatabase);
        dm->DSDBConnection->Connect();
        // The officers are an active doctor, a nurse and a clerk with NULL active, plus an officer
        // marked N. The clerk has no doctor code, so no provider type.
        for (const char* sql : {
                 "create table officer (officer_login_name varchar(50), officer_login_password_md5 "
                 "varchar(50),"
                 " officer_name varchar(100), officer_active char(1), officer_doctor_code varchar(10))",
                 "create table doctor (code varchar(10), provider_type_code varchar(10))",
                 "create table provider_type (provider_type_code varchar(10), provider_type_name "
                 "varchar(100))",
                 "insert into officer values ('dr_a', 'aaaa', 'หมอเอ', 'Y', 'D1'), ('nurse_b', 'bbbb', "
                 "'พยาบาลบี', NULL,"
                 " 'D2'), ('clerk_c', 'cccc', 'เสมียนซี', NULL, NULL), ('gone_d', 'dddd', 'ลาออก', 'N', NULL)",
                 "insert into doctor values ('D1', '01'), ('D2', '02')",
                 "insert into provider_type values ('01', 'แพทย์'), ('02', 'พยาบาล')",
             })
            dm->DSDBConnection->Execute(QString::fromUtf8(sql));
        // The archive copy of provider_type maps doctors to 4 and nurses to NULL.
        archive->Execute(
            QStringLiteral("insert into provider_type values ('01', 'แพทย์', '4'), ('02', 'พยาบาล', NULL)"));
        archive->Execute(
            QStringLiteral("insert into zev_user values ('1', 'admin', 'd', 1, NULL, NULL, '4')"));
        // The counter is at 1 and the admin user holds id 1, so imported users get ids from 2.
        archive->Execute(QStringLiteral("insert into serial (name, serial_no) values ('user_id', 1)"));
    }
    void TearDown() override {
        archive->Execute("DROP DATABASE IF EXISTS `" + hisDatabase + "`");
        UsersTest::TearDown();
    }
    QString hisDatabase;
};

TEST_F(OfficerImportTest, ImportAddsOnlyNewOfficersTwiceOver) {
    // Imported users get the next ids, an empty password, type 2, the officer name as note and the
    // status mapped from their provider type. The nurse and the clerk get an empty status.
    const QStringList expected{"1|admin|d|1|NULL|4", "2|dr_a||2|หมอเอ|4", "3|nurse_b||2|พยาบาลบี|",
                               "4|clerk_c||2|เสมียนซี|"};
    // The second run lists the same three officers yet adds no row, since they already exist.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        auto tool = std::make_unique<Ttool_get_opduser_f>();
        tool->show();
        DataGridModel* model = tool->cxGrid1->Model();
        // The officer marked N is left out, and the first column numbers rows from 1.
        ASSERT_EQ(model->rowCount(), 3);
        EXPECT_EQ(model->DisplayText(0, 0), "1");
        EXPECT_EQ(model->DisplayText(2, 0), "3");
        // Column 2 shows the type name for type 2. Column 3 shows the provider type name, empty
        // for the clerk.
        EXPECT_EQ(model->DisplayText(1, 2), "staff");
        EXPECT_EQ(model->DisplayText(1, 3), "พยาบาล");
        EXPECT_EQ(model->DisplayText(2, 3), "");
        // Importing closes the tool.
        QTest::mouseClick(tool->cxButton1, Qt::LeftButton);
        EXPECT_FALSE(tool->isVisible());
        EXPECT_EQ(Rows(QStringLiteral("select user_id, user_name, user_password, user_type_id, user_note,"
                                      " zevviewer_status from zev_user order by user_id")),
                  expected);
    }
    // The imported doctor's last_login is stamped at import.
    EXPECT_EQ(Rows(QStringLiteral("select last_login from zev_user where user_id = '2'")),
              QStringList{"2024-03-15 10:20:30"});
}

TEST_F(OfficerImportTest, RefusedUsersAreNamedAndTheToolStaysOpen) {
    const auto other = OtherSession();
    // The trigger refuses only the nurse's insert.
    other->Execute(
        QStringLiteral("create trigger no_nurse before insert on zev_user for each row"
                       " begin if new.user_name = 'nurse_b' then"
                       " signal sqlstate '45000' set message_text = 'nurse refused'; end if; end"));
    Dialogs().acceptMessages();
    auto tool = std::make_unique<Ttool_get_opduser_f>();
    tool->show();
    QTest::mouseClick(tool->cxButton1, Qt::LeftButton);
    EXPECT_TRUE(tool->isVisible());
    ASSERT_EQ(Dialogs().requests().size(), 1);
    // One message names the refused login and carries the server text, while the tool stays open.
    EXPECT_TRUE(Dialogs().requests()[0].text.startsWith("เพิ่มผู้ใช้งานไม่ได้ : nurse_b"));
    EXPECT_TRUE(Dialogs().requests()[0].text.contains("nurse refused"))
        << Dialogs().requests()[0].text.toStdString();
    // The other officers are still added, so one refusal does not stop the import.
    EXPECT_EQ(Rows(QStringLiteral("select user_name from zev_user order by user_id")),
              (QStringList{"admin", "dr_a", "clerk_c"}));
}

TEST_F(OfficerImportTest, ProviderMapSavesTheChosenRight) {
    auto map = std::make_unique<Tofficer_group_f>();
    map->show();
    DataGridModel* model = map->cxGrid1->Model();
    // The map lists the archive's two provider types, with the status text for code 4 on the
    // first.
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->DisplayText(0, 2), "มีสิทธิดูเอกสาร + พิมพ์ได้ (ไม่มีลายน้ำ)");
    // Code 2 is chosen for the second type in the editable column. Saving then closes the map and
    // stores each chosen code in kav_guid.
    EXPECT_TRUE(model->setData(model->index(1, 2), QStringLiteral("2"), Qt::EditRole));
    QTest::mouseClick(map->cxButton1, Qt::LeftButton);
    EXPECT_FALSE(map->isVisible());
    EXPECT_EQ(Rows(QStringLiteral("select provider_type_code, kav_guid from provider_type order by 1")),
              (QStringList{"01|4", "02|2"}));
}

} // namespace
