/*
 * Tests the connection settings screen TConnecting_F while the main form and its data module
 * exist. It covers the components and their texts, loading the settings file, revealing the
 * empty-schema button with F1, the connect button, a settings file that cannot be written, the
 * empty-schema button, the close button and the folder picker. The fixture aims the module's
 * settings file at the temporary folder and owns a test database. Cases remove that file first so
 * each screen starts from a known state. Dialog answers must be queued on the recorder or modal
 * script before the action that shows the dialog.
 */
#include "core/Connecting_u.h"
#include "core/installation_settings.h"
#include "core/security_settings.h"
#include "core/zev_dsdmu.h"
#include "core/zev_menu_u.h"
#include "platform/crypto/password_cipher.h"
#include "platform/os/app_paths.h"
#include "platform/ui/ini_file.h"
#include "tests/core/archive_schema_fixture.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/modal_script.h"
#include "tests/support/test_env.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// This is the warning text of the confirmation asked before the empty-schema script runs.
const QString kConfirm = QStringLiteral("โปรดยืนยัน (หากมีข้อมูลอยู่จะถูกลบ)!");

// Looks for the named child among line edits, spin boxes, labels and buttons, in that order, and
// returns the text it shows. A spin box gives its value as digits, and an unknown name fails the
// test and returns an empty string.
QString text(const QWidget& screen, const char* name) {
    const QString objectName = QString::fromLatin1(name);
    if (const auto* edit = screen.findChild<QLineEdit*>(objectName))
        return edit->text();
    if (const auto* spin = screen.findChild<QSpinBox*>(objectName))
        return QString::number(spin->value());
    if (const auto* label = screen.findChild<QLabel*>(objectName))
        return label->text();
    if (const auto* button = screen.findChild<QPushButton*>(objectName))
        return button->text();
    ADD_FAILURE() << "no component " << name;
    return {};
}

// A missing child, or one of another type, gives null.
QLineEdit* edit(const QWidget& screen, const char* name) {
    return screen.findChild<QLineEdit*>(QString::fromLatin1(name));
}

QPushButton* button(const QWidget& screen, const char* name) {
    return screen.findChild<QPushButton*>(QString::fromLatin1(name));
}

// The main form with its data module, the settings file in the temporary folder and a database of
// the test's own on the primary server.
class Connecting : public testing::Test {
protected:
    // Every screen reads and writes zev_ini_file, so it is aimed at the temporary file before each
    // test.
    void SetUp() override { zev_dsdm->zev_ini_file = iniFile; }

    void connect(Connection& c) {
        UseTestServer(c, database.name());
        c.Connect();
    }
    // Counts only the tables of the test's own database.
    int tableCount() {
        return database.session()
            .value("select count(*) from information_schema.tables where table_schema=database()")
            .toInt();
    }

    TestDatabase database;
    Tzev_menu_f menu;
    const QString iniFile = GetTempFolder() + "ZEVDB-Loterry-Excel.ini";
};

} // namespace

TEST_F(Connecting, ComponentsAndTheirTextsWithoutASettingsFile) {
    TConnecting_F screen;
    EXPECT_EQ(screen.windowTitle(), "Connection Setting");
    // The screen stays on top and shows neither a close button nor a system menu, so it is left
    // only through its own buttons.
    EXPECT_TRUE(screen.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(screen.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint));
    // With no settings file the boxes show the screen's built-in defaults, including the user zev
    // and a BACKUP folder inside the temporary folder.
    const struct {
        const char* name;
        QString text;
    } components[] = {
        {"JvNavPanelHeader2", "Connection Setting"},
        {"Label1", "HOST"},
        {"host", "127.0.0.1"},
        {"Label5", "DB"},
        {"db", "zev_loterry"},
        {"Label6", "User"},
        {"user", "zev"},
        {"Label7", "Pass"},
        {"password", ""},
        {"Label2", "PORT"},
        {"port", "3306"},
        {"Label8", "โฟรเดอร์ Backup"},
        {"patchBACKUP", GetTempFolder() + "BACKUP"},
        {"cxButton1", "เชื่อมต่อ"},
        {"cxButton3", "สร้างตารางเปล่า"},
        {"cxButton2", "Close"},
    };
    for (const auto& c : components)
        EXPECT_EQ(text(screen, c.name), c.text) << c.name;
    EXPECT_EQ(edit(screen, "password")->echoMode(), QLineEdit::Password);
    // The empty-schema button starts hidden and disabled; only F1 reveals it.
    EXPECT_FALSE(button(screen, "cxButton3")->isEnabled());
    EXPECT_TRUE(button(screen, "cxButton3")->isHidden());
}

TEST_F(Connecting, LoadsTheSettingsFileWithItsOwnDefaults) {
    struct Case {
        const char* name;
        const char* file;  // nullptr: written by WriteSecuritySettings
        QStringList boxes; // host, db, user, password, port, patchBACKUP
    };
    // Once a file exists, missing keys fall back to other defaults: the user becomes kq and the
    // backup folder is empty. A PASSWORD that cannot be deciphered loads as an empty box.
    const Case cases[] = {
        {"saved settings",
         nullptr,
         {"10.1.1.9", "zev_archive", "scanner", "ลับ secret", "3310", "/srv/backup"}},
        {"a section without keys", "[SECURITY]\n", {"127.0.0.1", "zev_loterry", "kq", "", "3306", ""}},
        {"a password that is not enciphered",
         "[SECURITY]\nPASSWORD=clear\n",
         {"127.0.0.1", "zev_loterry", "kq", "", "3306", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(iniFile);
        if (c.file) {
            QFile file(iniFile);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.file);
        } else {
            // The values are given in the order host, user, database, password, port, folder,
            // while the boxes list the database before the user.
            WriteSecuritySettings(iniFile,
                                  {"10.1.1.9", "scanner", "zev_archive", "ลับ secret", 3310, "/srv/backup"});
        }
        TConnecting_F screen;
        EXPECT_EQ(QStringList({text(screen, "host"), text(screen, "db"), text(screen, "user"),
                               text(screen, "password"), text(screen, "port"), text(screen, "patchBACKUP")}),
                  c.boxes);
    }
}

TEST_F(Connecting, F1ShowsTheEmptySchemaButtonEnabledOnlyWhileConnected) {
    struct Case {
        Qt::KeyboardModifiers modifiers;
        bool connected;
    };
    // A plain key with the same modifiers leaves the button hidden, and F1 reveals it whatever
    // modifiers are held. Whether it is enabled follows the archive connection, which only the
    // last case opens.
    const Case cases[] = {
        {Qt::NoModifier, false},
        {Qt::ShiftModifier, false},
        {Qt::ControlModifier | Qt::AltModifier, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.modifiers));
        // Only the last case connects, because the connection stays open afterwards.
        if (c.connected)
            connect(*zev_dsdm->zev_Connection);
        TConnecting_F screen;
        screen.show();
        QPushButton* create = button(screen, "cxButton3");
        QTest::keyClick(edit(screen, "db"), Qt::Key_A, c.modifiers);
        EXPECT_TRUE(create->isHidden());
        QTest::keyClick(edit(screen, "host"), Qt::Key_F1, c.modifiers);
        EXPECT_FALSE(create->isHidden());
        EXPECT_EQ(create->isEnabled(), c.connected);
    }
}

TEST_F(Connecting, ConnectChecksTheHostSavesAndOpensTheArchive) {
    const TestServer server = TestDatabaseServer();
    struct Case {
        const char* name;
        QString host;
        QString password;
        QString message; // start of the one message shown; empty: none
        bool saved;
        bool connected;
    };
    // An empty host or one that does not answer stops before saving. A name that resolves and
    // answers saves and connects. A wrong password still saves the file and closes the screen, but
    // leaves both connections closed.
    const Case cases[] = {
        {"empty host box", "", server.password, "Not Connect ZEVDB !..", false, false},
        {"address without an answer", "192.0.2.1", server.password, "Not Connect ZEVDB !..", false, false},
        {"host name, resolved and pinged", "localhost", server.password, {}, true, true},
        {"wrong password", "127.0.0.1", "not-it",
         "Connect Error " + database.name() + " !!!\rAccess denied for user", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(iniFile);
        // Both connections and the menu's backup path are reset so that each case shows only its
        // own effects.
        zev_dsdm->zev_Connection->Disconnect();
        zev_dsdm->zev_MyConnection.Disconnect();
        menu.patchBackup.clear();
        Dialogs().clear();
        Dialogs().acceptMessages();
        TConnecting_F screen;
        screen.show();
        edit(screen, "host")->setText(c.host);
        edit(screen, "db")->setText(database.name());
        edit(screen, "user")->setText(server.user);
        edit(screen, "password")->setText(c.password);
        screen.findChild<QSpinBox*>("port")->setValue(server.port);
        edit(screen, "patchBACKUP")->setText("/srv/backup/ไทย");
        button(screen, "cxButton1")->click();

        const QStringList shown = Dialogs().texts();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
        } else {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_TRUE(shown[0].startsWith(c.message)) << shown[0].toStdString();
        }
        EXPECT_EQ(QFile::exists(iniFile), c.saved);
        // The screen closes exactly when the settings were saved, even if the connection fails
        // afterwards.
        EXPECT_EQ(screen.isVisible(), !c.saved);
        EXPECT_EQ(zev_dsdm->zev_Connection->Connected(), c.connected);
        EXPECT_EQ(zev_dsdm->zev_MyConnection.Connected(), c.connected);
        if (!c.saved)
            continue;
        const SecurityValues stored = ReadSecuritySettings(iniFile, CheckConnectionDefaults);
        EXPECT_EQ(QStringList({stored.dbServer, stored.dbName, stored.userName, stored.password,
                               QString::number(stored.dbPort), stored.patchBackup}),
                  QStringList({c.host, database.name(), server.user, c.password, QString::number(server.port),
                               "/srv/backup/ไทย"}));
        // The file must hold the password enciphered with the default key phrase, not the text
        // that was typed.
        EXPECT_EQ(IniFile(iniFile).readString("SECURITY", "PASSWORD"),
                  EncipherPassword(c.password, DefaultPasswordKeyPhrase()));
        // Saving also hands the backup folder to the main form.
        EXPECT_EQ(menu.patchBackup, "/srv/backup/ไทย");
    }
}

TEST_F(Connecting, UnwritableSettingsFileKeepsTheScreenOpen) {
    // A plain file stands where a folder is expected, so writing the settings file beneath it
    // fails.
    const QString blocker = GetTempFolder() + "not-a-folder";
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    zev_dsdm->zev_ini_file = blocker + "/ZEVDB-Loterry-Excel.ini";
    Dialogs().acceptMessages();
    TConnecting_F screen;
    screen.show();
    screen.findChild<QSpinBox*>("port")->setValue(TestDatabaseServer().port);
    button(screen, "cxButton1")->click();
    // Exactly one dialog must appear, an error box, and the screen stays open with the archive
    // still closed.
    ASSERT_EQ(Dialogs().requests().size(), 1) << Dialogs().texts().join('|').toStdString();
    EXPECT_EQ(Dialogs().requests().at(0).kind, DialogKind::ErrorBox);
    EXPECT_TRUE(screen.isVisible());
    EXPECT_FALSE(zev_dsdm->zev_Connection->Connected());
}

TEST_F(Connecting, EmptySchemaButtonAsksThenRunsTheScriptOnTheArchive) {
    // Only zev_MyConnection is opened on the test database; the table count afterwards shows where
    // the script ran.
    connect(zev_dsdm->zev_MyConnection);
    struct Case {
        const char* name;
        const char* digest; // the installation's setting; nullptr: not set
        int answer;
        QString result; // start of the message after the confirmation; empty: none
        bool errorBox;
        int tables;
    };
    // The first queued answer is for the confirmation, and a second is queued only when a result
    // message is expected. Without a digest the confirmation still appears and an error box
    // follows. Cancel leaves 0 tables, the first OK creates 20, and the second OK reports the
    // duplicate seed and keeps 20.
    const Case cases[] = {
        {"no administrator digest set", nullptr, mrOk,
         "the administrator password digest must be 32 lower-case hexadecimal digits", true, 0},
        {"cancelled", "4b4d9529148d8d9440d7e20c78287f69", mrCancel, {}, false, 0},
        {"empty database", "4b4d9529148d8d9440d7e20c78287f69", mrOk, "done..", false, 20},
        {"second run", "4b4d9529148d8d9440d7e20c78287f69", mrOk,
         "มีฐานเดิมอยู่แล้ว ไม่สามารถ Execute ได้ !!!\rDuplicate entry '01'", false, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The installation file is removed, so in the first case no digest is set at all.
        QFile::remove(InstallationSettingsFile());
        if (c.digest)
            IniFile(InstallationSettingsFile()).writeString("INSTALLATION", "AdminPasswordMd5", c.digest);
        Dialogs().clear();
        Dialogs().answer(c.answer);
        if (!c.result.isEmpty())
            Dialogs().answer(mrOk);
        TConnecting_F screen;
        // cxButton3Click is called directly, so the button's hidden and disabled state cannot stop
        // it.
        screen.cxButton3Click();
        const QList<DialogRequest>& boxes = Dialogs().requests();
        ASSERT_EQ(boxes.size(), c.result.isEmpty() ? 1 : 2);
        EXPECT_EQ(boxes[0].text, kConfirm);
        EXPECT_EQ(boxes[0].type, MsgDlgType::Warning);
        EXPECT_EQ(boxes[0].buttons, MsgDlgButtons(mbOK | mbCancel));
        if (!c.result.isEmpty()) {
            EXPECT_TRUE(boxes[1].text.startsWith(c.result)) << boxes[1].text.toStdString();
            EXPECT_EQ(boxes[1].kind, c.errorBox ? DialogKind::ErrorBox : DialogKind::Message);
        }
        EXPECT_EQ(tableCount(), c.tables);
    }
    // After both runs zev_user still holds the single seed row with the configured digest, which
    // shows the second run added nothing.
    EXPECT_EQ(database.session().lines("select user_name, user_password from zev_user"),
              QStringList{"demo|4b4d9529148d8d9440d7e20c78287f69"});
}

TEST_F(Connecting, CloseButtonClosesTheScreen) {
    TConnecting_F screen;
    screen.show();
    button(screen, "cxButton2")->click();
    EXPECT_FALSE(screen.isVisible());
    // Closing must not write the settings file.
    EXPECT_FALSE(QFile::exists(iniFile));
}

TEST_F(Connecting, FolderButtonTakesTheChosenFolderAndKeepsTheTextOnCancel) {
    const QString chosen = GetTempFolder() + "chosen";
    const QString kept = GetTempFolder() + "kept";
    QDir().mkpath(chosen);
    QDir().mkpath(kept);
    const struct {
        const char* name;
        int result;
        QString after;
    } cases[] = {
        {"chosen", QDialog::Accepted, chosen},
        {"cancelled", QDialog::Rejected, kept},
    };
    for (const auto& c : cases) {
        TConnecting_F screen;
        edit(screen, "patchBACKUP")->setText(kept);
        QString startFolder;
        // The expectation answers the next QFileDialog: it records the folder the dialog starts
        // in, checks its title and directory mode, selects chosen and returns the case's result.
        Modals().expect(QStringLiteral("QFileDialog"), [&](QDialog& dialog) {
            auto& folders = dynamic_cast<QFileDialog&>(dialog);
            startFolder = folders.directory().absolutePath();
            EXPECT_EQ(folders.windowTitle(), "โฟรเดอร์ Backup");
            EXPECT_EQ(folders.fileMode(), QFileDialog::Directory);
            folders.selectFile(chosen);
            return c.result;
        });
        // The folder picker is opened through the first action on the patchBACKUP box.
        edit(screen, "patchBACKUP")->actions().first()->trigger();
        // The dialog must start in the folder typed in the box. On Rejected the box keeps its text
        // even though chosen was selected.
        EXPECT_EQ(QDir(startFolder), QDir(kept)) << c.name;
        EXPECT_EQ(text(screen, "patchBACKUP"), c.after) << c.name;
    }
}
