/*
 * Tests the login dialog against an archive built from the empty-schema script plus two extra
 * users, with the main form's data module connected to that archive. logIn types the values,
 * clicks OK and collects each statement executed during the click through a statement-monitor
 * subscription, which shows that only a digest is sent. A service code typed as both user and
 * password opens the restore screen instead of logging in. That code comes from the installation
 * settings file, with a default when the file is absent.
 */
#include "core/installation_settings.h"
#include "core/login_check.h"
#include "core/loginu.h"
#include "core/register_screens.h"
#include "core/zev_dsdmu.h"
#include "core/zev_menu_u.h"
#include "platform/db/query.h"
#include "platform/db/statement_monitor.h"
#include "platform/ui/ini_file.h"
#include "platform/ui/modal_screens.h"
#include "platform/ui/status_panels.h"
#include "tests/core/archive_schema_fixture.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/modal_script.h"
#include "tests/support/test_env.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QString kRestore = QStringLiteral("TRestoreMySQL_f");

void clearUser() {
    CurrentUserName.clear();
    CurrentUserTypeId.clear();
    CurrentUserTypeName.clear();
}

// The restore screen stands in as a plain dialog named after its class.
void registerRestoreScreen() {
    // Registered under kRestore, so a Modals().expect on "QDialog" matches it and its object name
    // shows which screen opened.
    RegisterScreen(kRestore, [](QWidget* parent) {
        auto screen = std::make_unique<QDialog>(parent);
        screen->setObjectName(kRestore);
        return screen;
    });
}

void setServiceCode(const char* value) {
    // Removing the file first makes nullptr mean there is no settings file at all, so ServiceCode
    // falls back to its default.
    QFile::remove(InstallationSettingsFile());
    if (value)
        IniFile(InstallationSettingsFile()).writeString("INSTALLATION", "ServiceCode", value);
}

// The archive made by the empty-schema script, with the main form's data module connected to it.
class Login : public testing::Test {
protected:
    void SetUp() override {
        clearUser();
        TestSession& s = archive.session();
        CreateArchive(s);
        // 'thai' stores the md5 of a Thai password, so the match depends on how the text is
        // encoded to bytes. 'upper' stores its digest in upper case, and its case expects a
        // refusal with focus on the password field.
        s.execute("insert into zev_user (user_id, user_name, user_password, user_type_id) values "
                  "('2', 'thai', md5('รหัสผ่าน'), 2), ('3', 'upper', upper(md5('pw')), 1)");
        // Points the data module's connection at this archive so the login dialog queries these
        // rows.
        UseTestServer(*zev_dsdm->zev_Connection, archive.name());
        zev_dsdm->zev_Connection->Connect();
    }
    void TearDown() override {
        clearUser();
        ClearScreenRegistry();
    }

    // Types the values, clicks OK and returns the statements the archive session was sent.
    QStringList logIn(TloginF& login, const QString& user, const QString& password) {
        login.UserNameEdit->setText(user);
        login.PasswordEdit->setText(password);
        // Focus moves to OK before the click, so the later focus checks show where the dialog
        // itself put the focus after a refusal.
        login.OKButton->setFocus();
        QStringList sent;
        // Keeps only Execute events, and only those sent while the click is handled.
        MonitorSubscription listen([&](const MonitorEvent& e) {
            if (e.kind == MonitorEventKind::Execute)
                sent.append(e.message);
        });
        login.OKButton->click();
        return sent;
    }

    TestDatabase archive;
    Tzev_menu_f menu;
};

} // namespace

TEST_F(Login, CasesAgainstTheUserTable) {
    registerRestoreScreen();
    enum class Outcome { LoggedIn, FocusUser, FocusPassword, Restore };
    struct Case {
        const char* name;
        QString user;
        QString password;
        Outcome outcome;
        const char* typeId = "";
        const char* typeName = "";
        const char* panel = "";
    };
    // The user name match ignores letter case: DeMo logs in, CurrentUserName keeps the typed DeMo
    // and panel 3 shows the stored demo. The service code match keeps letter case, and the code
    // restores only when it is typed as both user and password.
    const Case cases[] = {
        {"right password", "demo", "demo-password", Outcome::LoggedIn, "1", "admin", "demo"},
        {"wrong password", "demo", "demo-passwort", Outcome::FocusUser},
        {"unknown user", "nobody", "demo-password", Outcome::FocusUser},
        {"upper-case stored digest", "upper", "pw", Outcome::FocusPassword},
        {"other letter case of the user name", "DeMo", "demo-password", Outcome::LoggedIn, "1", "admin",
         "demo"},
        {"Thai password", "thai", "รหัสผ่าน", Outcome::LoggedIn, "2", "staff", "thai"},
        {"service code", "pinecrest", "pinecrest", Outcome::Restore},
        {"service code as user name only", "pinecrest", "demo-password", Outcome::FocusUser},
        {"service code as password only", "demo", "pinecrest", Outcome::FocusUser},
        {"service code in another letter case", "Pinecrest", "Pinecrest", Outcome::FocusUser},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearUser();
        // Cleared on each case because a successful case writes the stored user name into panel 3.
        menu.StatusBar1->setPanelText(3, QString());
        QStringList restored;
        if (c.outcome == Outcome::Restore)
            Modals().expect("QDialog", [&](QDialog& screen) {
                restored.append(screen.objectName());
                return int(mrOk);
            });
        TloginF login;
        const QStringList sent = logIn(login, c.user, c.password);

        const bool in = c.outcome == Outcome::LoggedIn;
        // A refused login or a restore leaves the result at 0.
        EXPECT_EQ(login.result(), in ? int(mrOk) : 0);
        EXPECT_EQ(CurrentUserName, in ? c.user : QString());
        EXPECT_EQ(CurrentUserTypeId, QString::fromUtf8(c.typeId));
        EXPECT_EQ(CurrentUserTypeName, QString::fromUtf8(c.typeName));
        EXPECT_EQ(menu.StatusBar1->panelText(3), QString::fromUtf8(c.panel));
        EXPECT_EQ(restored, c.outcome == Outcome::Restore ? QStringList{kRestore} : QStringList());
        if (c.outcome == Outcome::FocusUser) {
            EXPECT_EQ(login.focusWidget(), login.UserNameEdit);
        } else if (c.outcome == Outcome::FocusPassword) {
            EXPECT_EQ(login.focusWidget(), login.PasswordEdit);
        }
        // Only the digest travels; the clear password reaches neither the server nor the monitor.
        EXPECT_EQ(sent.isEmpty(), c.outcome == Outcome::Restore);
        for (const QString& statement : sent)
            EXPECT_FALSE(c.password != c.user && statement.contains(c.password)) << statement.toStdString();
        if (!sent.isEmpty()) {
            // The first statement sent carries the digest that PasswordDigest computes for the
            // typed password.
            EXPECT_TRUE(sent.first().contains(*PasswordDigest(*zev_dsdm->zev_Connection, c.password)));
        }
        EXPECT_TRUE(Dialogs().texts().isEmpty());
    }
}

TEST_F(Login, DigestEqualsTheServersMd5OfTheSameBytes) {
    Connection& zev = *zev_dsdm->zev_Connection;
    // Includes an empty password and one with a quote, a backslash and a double quote. This checks
    // that the bound parameter and the server's md5 agree on the exact bytes.
    for (const QString& password :
         {QString("demo-password"), QString("รหัสผ่าน"), QString(), QString("ก'\\\"x")}) {
        Query md5(&zev);
        md5.SetSql("select md5(:password) as d");
        md5.SetParam("password", password);
        md5.Open();
        EXPECT_EQ(PasswordDigest(zev, password), md5.FieldByName("d").toString()) << password.toStdString();
    }
    // Also pinned to a literal digest.
    EXPECT_EQ(PasswordDigest(zev, "demo-password"), "4b9f7ab732332398d6a6d9fe0e0e95fb");
    // A character that the session's set cannot carry matches no stored digest.
    EXPECT_FALSE(PasswordDigest(zev, QString::fromUtf8("pass€")).has_value());
    TloginF login;
    // Typing such a password is refused like a wrong one, with focus on the user name.
    logIn(login, "demo", QString::fromUtf8("pass€"));
    EXPECT_EQ(login.focusWidget(), login.UserNameEdit);
    EXPECT_TRUE(CurrentUserName.isEmpty());
}

TEST_F(Login, ServiceCodeIsAnInstallationSetting) {
    registerRestoreScreen();
    struct Case {
        const char* setting; // nullptr: no installation settings file
        const char* typed;
        bool restores;
    };
    // A setting in the file replaces the default code, so the default no longer restores. An empty
    // setting with empty input restores nothing.
    const Case cases[] = {
        {nullptr, "pinecrest", true},
        {"other code", "other code", true},
        {"other code", "pinecrest", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        setServiceCode(c.setting);
        EXPECT_EQ(ServiceCode(), c.setting ? c.setting : "pinecrest");
        if (c.restores)
            Modals().expect("QDialog", [](QDialog&) { return int(mrCancel); });
        // Taken as a baseline so screens opened in earlier cases don't count.
        const qsizetype opened = Modals().opened().size();
        TloginF login;
        logIn(login, c.typed, c.typed);
        EXPECT_EQ(Modals().opened().size() - opened, c.restores ? 1 : 0);
        // Even a restore leaves the result at 0 and no user set.
        EXPECT_EQ(login.result(), 0);
        EXPECT_TRUE(CurrentUserName.isEmpty());
    }
    // Without the restore screen the code does nothing.
    setServiceCode(nullptr);
    ClearScreenRegistry();
    const qsizetype opened = Modals().opened().size();
    TloginF login;
    // No statement is sent either: the code is still recognised, and no login query runs.
    EXPECT_TRUE(logIn(login, "pinecrest", "pinecrest").isEmpty());
    EXPECT_EQ(Modals().opened().size(), opened);
    EXPECT_EQ(login.result(), 0);
}

TEST_F(Login, ClosedArchiveShowsTheErrorAndTheDialogStays) {
    // With the data module disconnected, the login shows one error box with the connection's text
    // and is not accepted.
    zev_dsdm->zev_Connection->Disconnect();
    Dialogs().acceptMessages();
    TloginF login;
    logIn(login, "demo", "demo-password");
    ASSERT_EQ(Dialogs().requests().size(), 1);
    EXPECT_EQ(Dialogs().requests().at(0).kind, DialogKind::ErrorBox);
    EXPECT_EQ(Dialogs().texts(), QStringList{"Not connected: zev_Connection"});
    EXPECT_EQ(login.result(), 0);
    EXPECT_TRUE(CurrentUserName.isEmpty());
}

TEST_F(Login, SettingsButtonOpensTheConnectionSettingsAlsoFromTheStartChain) {
    QStringList parents;
    const auto expectSettings = [&] {
        Modals().expect("TConnecting_F", [&](QDialog& screen) {
            // Records the parent's object name, empty when there is none, to show that the
            // settings screen is parented to the login dialog.
            parents.append(screen.parentWidget() ? screen.parentWidget()->objectName() : QString());
            return int(mrCancel);
        });
    };
    expectSettings();
    TloginF login;
    login.cxButton1->click();
    EXPECT_EQ(parents, QStringList{"loginF"});

    // Second path: for an administrator with no backup folder, Timer1Timer shows the warning and
    // then reaches the settings through the registered login screen, again parented to loginF.
    RegisterCoreScreens();
    expectSettings();
    Dialogs().acceptMessages();
    CurrentUserTypeId = "1";
    menu.Timer1Timer();
    EXPECT_EQ(Dialogs().texts(), QStringList{"ยังไม่ได้กำหนด โฟรเดอร์ Backup !"});
    EXPECT_EQ(parents, QStringList({"loginF", "loginF"}));
    EXPECT_EQ(Modals().opened(), QStringList({"TConnecting_F", "TConnecting_F"}));
    // Stopped so it doesn't fire after the test.
    menu.Timer_start->stop();
}

TEST(LoginDialog, CancelAndClosingWithoutALoginEndTheProgram) {
    struct Case {
        const char* name;
        const char* user; // CurrentUserName before the action
        bool cancel;      // else the dialog's close box
        bool ends;
    };
    const Case cases[] = {
        {"Cancel", "", true, true},
        {"close box", "", false, true},
        {"close box after a login", "demo", false, false},
        {"Cancel after a login", "demo", true, true},
    };
    // Turned off so closing the last window doesn't end the loop by itself; only an exit from the
    // dialog returns 0.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CurrentUserName = c.user;
        TloginF login;
        EXPECT_EQ(login.windowTitle(), "Login");
        login.show();
        // Queued so it acts once exec() is running and the dialog's exit reaches the loop.
        QTimer::singleShot(0, &login, [&] {
            if (c.cancel)
                login.CancelButton->click();
            else
                login.close();
        });
        // If the dialog doesn't end the program within 300 ms, the guard exits the loop with 7,
        // which marks 'not ended'.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
        guard.start(300);
        // The close box ends the program only while no user is logged in; Cancel ends it either
        // way.
        EXPECT_EQ(QCoreApplication::exec(), c.ends ? 0 : 7);
        EXPECT_FALSE(login.isVisible());
        EXPECT_EQ(login.result(), int(mrCancel));
    }
    QGuiApplication::setQuitOnLastWindowClosed(true);
    CurrentUserName.clear();
}
