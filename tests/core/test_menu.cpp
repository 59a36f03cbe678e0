/*
 * Tests the main menu form: its navigation groups, status bar panels and timers, and the screens
 * its items open. Screens of other units are replaced by FakeScreen entries in the screen
 * registry. expectScreen queues a modal handler that records which class each fake stands for, and
 * an item whose screen is not registered opens nothing. The fixture resets the user type and the
 * settings-click count before each test and clears the registry after, because these are
 * process-wide. Timer1Timer applies the user type and checks the backup folder.
 */
#include "core/connection_settings_opener.h"
#include "core/work_folders.h"
#include "core/zev_dsdmu.h"
#include "core/zev_menu_u.h"
#include "platform/os/app_paths.h"
#include "platform/os/keyboard_layout.h"
#include "platform/ui/modal_screens.h"
#include "platform/ui/nav_bar.h"
#include "platform/ui/status_panels.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/modal_script.h"
#include "tests/support/test_files.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Stands for a screen of another unit; its object name is the class it stands for.
class FakeScreen : public QDialog, public ConnectionSettingsOpener {
    Q_OBJECT
public:
    // The object name carries the class the fake stands for, since modal handlers match on the C++
    // class FakeScreen.
    FakeScreen(const QString& name, QWidget* parent) : QDialog(parent) { setObjectName(name); }
    // Counts calls so tests can see that the menu asked a created screen for the connection
    // settings.
    void OpenConnectionSettings() override { ++settingsClicks; }

public:
    // Static so the count outlives the screen object; reset in the fixture's SetUp.
    static inline int settingsClicks = 0;
};

// The review screen lists the ticket files of the lottery work folder when it is created.
class FakeReviewScreen : public FakeScreen {
    Q_OBJECT
public:
    explicit FakeReviewScreen(QWidget* parent) : FakeScreen(QStringLiteral("Tsummary_loterry_f"), parent) {
        auto* list = new QListWidget(this);
        list->setObjectName(QStringLiteral("FileListBox1"));
        // Lists the folder's *.tif files once, when the screen is constructed.
        list->addItems(QDir(LotteryWorkFolder()).entryList({QStringLiteral("*.tif")}, QDir::Files));
    }
};

// The name is captured by value, so each fake built by the registry carries the class it was
// registered under.
void registerFake(const QString& className) {
    RegisterScreen(className,
                   [className](QWidget* parent) { return std::make_unique<FakeScreen>(className, parent); });
}

// Expects the next modal screen to be a fake and records which screen it stands for.
void expectScreen(QStringList* opened) {
    // Matches on the fake's own class name and answers mrOk.
    Modals().expect(QStringLiteral("FakeScreen"), [opened](QDialog& screen) {
        opened->append(screen.objectName());
        return int(mrOk);
    });
}

// Leaves out hidden items, so group 0 shows three captions even though it holds many more items.
QStringList visibleCaptions(const Tzev_menu_f& menu, int group) {
    QStringList captions;
    for (const NavBarItem* item : menu.dxNavBar1->groups().at(group)->items())
        if (!item->isHidden())
            captions.append(item->text());
    return captions;
}

const QString kSeparator = QStringLiteral("----------------------");

class MainMenu : public testing::Test {
protected:
    void SetUp() override {
        CurrentUserTypeId.clear();
        CurrentUserTypeName.clear();
        FakeScreen::settingsClicks = 0;
    }
    void TearDown() override { ClearScreenRegistry(); }
};

} // namespace

TEST_F(MainMenu, CaptionAndLoginTimerOpeningTheCaptureScreenOnce) {
    registerFake(QStringLiteral("Tscanner_loterry_f"));
    QStringList opened;
    expectScreen(&opened);
    Tzev_menu_f menu;
    ASSERT_NE(zev_dsdm, nullptr);
    EXPECT_FALSE(ReplicationLogActive);
    EXPECT_EQ(menu.windowTitle(), "Quoralis : Version");
    // The login timer stays idle until the form is shown.
    EXPECT_FALSE(menu.LoginTimer->isActive());

    menu.show();
    // Showing the form adds the version to the title, sets the temp-folder ini path, asks for an
    // English keyboard and starts the login timer.
    EXPECT_EQ(menu.windowTitle(), " Quoralis : Version : 1640728");
    EXPECT_EQ(zev_dsdm->zev_ini_file, GetTempFolder() + "ZEVDB-Loterry-Excel.ini");
    EXPECT_EQ(LastKeyboardLanguageRequest(), KeyboardLanguage::English);
    EXPECT_TRUE(menu.LoginTimer->isActive());
    // The timer's interval is 100 ms, so nothing is open at 30 ms. By about 530 ms the timer has
    // fired, opened the capture screen once and stopped itself.
    QTest::qWait(30);
    EXPECT_TRUE(opened.isEmpty());
    QTest::qWait(500);
    EXPECT_EQ(opened, QStringList{"Tscanner_loterry_f"});
    EXPECT_FALSE(menu.LoginTimer->isActive());
    EXPECT_EQ(visibleCaptions(menu, 0),
              QStringList({"นำเข้า Scanner สลากกินแบ่ง", "แสดงข้อมูล สลากกินแบ่ง", kSeparator}));
}

TEST_F(MainMenu, LoginTimerOpensNothingWhileNoCaptureScreenIsRegistered) {
    Tzev_menu_f menu;
    menu.show();
    // Waits up to 30 s. Without a registered capture screen the timer still stops, and no modal
    // opens.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !menu.LoginTimer->isActive(); }, 30000));
    QTest::qWait(100);
    EXPECT_TRUE(Modals().opened().isEmpty());
}

TEST_F(MainMenu, MenuStatusBarAndTimersOfThisEdition) {
    Tzev_menu_f menu;
    const auto& groups = menu.dxNavBar1->groups();
    ASSERT_EQ(groups.size(), 3);
    struct GroupCase {
        const char* name;
        const char* caption;
        bool visible;
        QStringList items;
    };
    const GroupCase groupCases[] = {
        {"dxNavBar1Group_import",
         "เมนูหลัก",
         true,
         {"นำเข้า Scanner สลากกินแบ่ง", "แสดงข้อมูล สลากกินแบ่ง", kSeparator}},
        {"dxNavBar1Group1", "Logout", false, {}},
        {"dxNavBar1Group_exit", "exit", true, {"exit"}},
    };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(groups.at(i)->objectName(), groupCases[i].name);
        EXPECT_EQ(groups.at(i)->caption(), QString::fromUtf8(groupCases[i].caption));
        EXPECT_EQ(!groups.at(i)->isHidden(), groupCases[i].visible);
        EXPECT_EQ(visibleCaptions(menu, i), groupCases[i].items) << groupCases[i].name;
    }
    // Group 0 holds 31 items, but only three are visible before a user type is applied.
    EXPECT_EQ(groups.at(0)->items().size(), 31);
    EXPECT_EQ(menu.dxNavBar1->activeGroupIndex(), 0);
    EXPECT_FALSE(menu.dxNavBar1->item("dxNavBar1Item_line")->isEnabled());
    EXPECT_TRUE(menu.dxNavBar1->item("dxNavBar1Item_view_opd")->isEnabled());
    EXPECT_FALSE(menu.dxNavBar1->item("dxNavBar1Item8")->isEnabled());
    EXPECT_EQ(menu.dxNavBar1->item("dxNavBar1Item8")->text(), "ชนิดเอกสาร ");
    EXPECT_EQ(menu.dxNavBar1->width(), 225);

    const int widths[] = {70, 120, 40, 100, 100, 150};
    const char* texts[] = {"Host/DB", "", "User :", "", "ComputerName :", ""};
    ASSERT_EQ(menu.StatusBar1->panelCount(), 6);
    // Each panel must be at least its design width and wide enough for its fixed label.
    for (int i = 0; i < 6; ++i) {
        const QLabel* panel = menu.StatusBar1->panel(i);
        EXPECT_GE(panel->maximumWidth(), widths[i]);
        EXPECT_GE(panel->contentsRect().width(), panel->fontMetrics().horizontalAdvance(texts[i]))
            << texts[i];
        EXPECT_EQ(menu.StatusBar1->panelText(i), texts[i]);
    }
    EXPECT_EQ(menu.ProgressBar1->maximumWidth(), 114);

    struct TimerCase {
        QTimer* timer;
        const char* name;
        int interval;
    };
    // Every timer has this interval but none runs on a form that was never shown.
    const TimerCase timers[] = {
        {menu.LoginTimer, "LoginTimer", 100},   {menu.CloseTimer, "CloseTimer", 50},
        {menu.recheck, "recheck", 300},         {menu.Timer1, "Timer1", 100},
        {menu.Timer_start, "Timer_start", 100}, {menu.Timer_close, "Timer_close", 500},
    };
    for (const auto& t : timers) {
        EXPECT_EQ(t.timer->objectName(), t.name);
        EXPECT_EQ(t.timer->interval(), t.interval) << t.name;
        EXPECT_FALSE(t.timer->isActive()) << t.name;
    }
}

TEST_F(MainMenu, UserTypeSetsTheMenu) {
    struct Case {
        const char* type;
        QStringList visible;
    };
    const QString lotteryIn = "นำเข้า Scanner สลากกินแบ่ง";
    const QString lotteryView = "แสดงข้อมูล สลากกินแบ่ง";
    // Type 1 sees five extra items, type 2 two of them and type 3 only the change log. Any other
    // number, such as 7, sees none of them.
    const Case cases[] = {
        {"1",
         {lotteryIn, lotteryView, kSeparator, "สำรองข้อมูล", "นำเข้าข้อมูล", "การตั้งค่า / กำหนดผู้ใช้งาน", "ชนิดเอกสาร ",
          "Change log การพัฒนา"}},
        {"2", {lotteryIn, lotteryView, kSeparator, "ชนิดเอกสาร ", "Change log การพัฒนา"}},
        {"3", {lotteryIn, lotteryView, kSeparator, "Change log การพัฒนา"}},
        {"7", {lotteryIn, lotteryView, kSeparator}},
    };
    for (const auto& c : cases) {
        Tzev_menu_f menu;
        // A backup folder is set so Timer1Timer doesn't warn. Three items are made visible first,
        // so the check also shows Timer1Timer hides what a type may not see.
        menu.patchBackup = "/backup";
        for (const char* item : {"dxNavBar1Item3", "dxNavBar1Item12", "dxNavBar1Item18"})
            menu.dxNavBar1->item(item)->setVisible(true);
        CurrentUserTypeId = c.type;
        ComputerHostName = "ws1";
        ComputerHostAddress = "10.1.2.3";
        menu.Timer1->start();
        menu.Timer1Timer();
        // Timer1Timer stops its own timer and starts Timer_start.
        EXPECT_FALSE(menu.Timer1->isActive());
        EXPECT_TRUE(menu.Timer_start->isActive());
        EXPECT_EQ(visibleCaptions(menu, 0), c.visible) << "type " << c.type;
        // Panel 5 joins the host name and address with " | ".
        EXPECT_EQ(menu.StatusBar1->panelText(5), "ws1 | 10.1.2.3");
        EXPECT_EQ(menu.StatusBar1->panelText(1), "/");
    }
    EXPECT_TRUE(Dialogs().texts().isEmpty());
}

TEST_F(MainMenu, NonNumericUserTypeStopsWithTheConversionError) {
    for (const char* type : {"abc", ""}) {
        Dialogs().clear();
        Dialogs().acceptMessages();
        Tzev_menu_f menu;
        CurrentUserTypeId = type;
        menu.Timer1Timer();
        // An empty or non-numeric type shows the integer conversion error in an error box. It
        // leaves Timer_start idle and the menu at its three base items.
        EXPECT_EQ(Dialogs().texts(), QStringList{QString("'%1' is not a valid integer value").arg(type)});
        EXPECT_EQ(Dialogs().requests().at(0).kind, DialogKind::ErrorBox);
        EXPECT_FALSE(menu.Timer_start->isActive());
        EXPECT_EQ(visibleCaptions(menu, 0).size(), 3);
    }
}

TEST_F(MainMenu, MissingBackupFolderOpensTheConnectionSettings) {
    registerFake(QStringLiteral("TloginF"));
    Dialogs().acceptMessages();
    Tzev_menu_f menu;
    CurrentUserTypeId = "1";
    // With no backup folder, an administrator gets the warning. The menu then calls
    // OpenConnectionSettings on the login screen it creates, without running it as a modal.
    menu.Timer1Timer();
    EXPECT_EQ(Dialogs().texts(), QStringList{"ยังไม่ได้กำหนด โฟรเดอร์ Backup !"});
    EXPECT_EQ(FakeScreen::settingsClicks, 1);
    EXPECT_TRUE(Modals().opened().isEmpty());
}

TEST_F(MainMenu, ReviewItemDeletesOldFilesThenNeedsTicketFiles) {
    RegisterScreen("Tsummary_loterry_f",
                   [](QWidget* parent) { return std::make_unique<FakeReviewScreen>(parent); });
    struct Case {
        QStringList files;
        bool opens;
        QStringList left;
    };
    // Files ending in _old.tif, in any letter case, are deleted. The review opens only if a tif
    // file remains; otherwise 'No Data !' is shown, even when a non-tif file stays.
    const Case cases[] = {
        {{"1_old.tif", "2_OLD.TIF"}, false, {}},
        {{"a.tif", "a_old.tif", "b.TIF"}, true, {"a.tif", "b.TIF"}},
        {{"notes.txt"}, false, {"notes.txt"}},
        {{}, false, {}},
    };
    Tzev_menu_f menu;
    for (const auto& c : cases) {
        // Rebuilt on each case so only that case's files are present.
        QDir(LotteryWorkFolder()).removeRecursively();
        QDir().mkpath(LotteryWorkFolder());
        for (const QString& name : c.files)
            touch(LotteryWorkFolder() + name);
        Dialogs().clear();
        Dialogs().acceptMessages();
        QStringList opened;
        if (c.opens)
            Modals().expect("FakeReviewScreen", [&](QDialog& screen) {
                opened.append(screen.objectName());
                return int(mrOk);
            });
        menu.dxNavBar1->item("dxNavBar1Item_view_opd")->click();
        EXPECT_EQ(QDir(LotteryWorkFolder()).entryList(QDir::Files, QDir::Name), c.left)
            << c.files.join(',').toStdString();
        EXPECT_EQ(opened.size(), c.opens ? 1 : 0);
        EXPECT_EQ(Dialogs().texts(), c.opens ? QStringList() : QStringList{"No Data !"});
    }
}

TEST_F(MainMenu, ReviewItemDoesNothingWithoutTheReviewScreen) {
    QDir().mkpath(LotteryWorkFolder());
    touch(LotteryWorkFolder() + "1_old.tif");
    Tzev_menu_f menu;
    // With the review screen unregistered, the click neither deletes old files nor shows 'No Data
    // !'.
    menu.dxNavBar1->item("dxNavBar1Item_view_opd")->click();
    EXPECT_TRUE(QFile::exists(LotteryWorkFolder() + "1_old.tif"));
    EXPECT_TRUE(Dialogs().texts().isEmpty());
}

TEST_F(MainMenu, InpatientItemsNeedTheHospitalConnection) {
    registerFake("Tscanner_menu_ipd_f");
    registerFake("Tpreview_scan_ipd_f");
    Dialogs().acceptMessages();
    Tzev_menu_f menu;
    menu.dxNavBar1->item("dxNavBar1Item_import_ipd")->click();
    menu.dxNavBar1->item("dxNavBar1Item_view_ipd")->click();
    // Without the hospital connection, both inpatient items show a plain message, and neither
    // registered screen opens.
    EXPECT_EQ(Dialogs().texts(), QStringList({"Not Connected Vizor !", "Not Connected Vizor !"}));
    EXPECT_EQ(Dialogs().requests().at(0).kind, DialogKind::Message);
    EXPECT_TRUE(Modals().opened().isEmpty());
}

TEST_F(MainMenu, ConfidentialVisitRegisterOnlyForAdministrators) {
    registerFake("Tzev_cover_sheet_f");
    Tzev_menu_f menu;
    CurrentUserTypeId = "2";
    CurrentUserTypeName = "ผู้ใช้ทั่วไป";
    Dialogs().answer(mrOk);
    menu.dxNavBar1->item("dxNavBar1Item14")->click();
    ASSERT_EQ(Dialogs().requests().size(), 1);
    const DialogRequest& box = Dialogs().requests().at(0);
    // The denial joins 'Access denied' and the user type name with a carriage return, in an error
    // box with only OK.
    EXPECT_EQ(box.text, "Access denied\rผู้ใช้ทั่วไป");
    EXPECT_EQ(box.type, MsgDlgType::Error);
    EXPECT_EQ(box.buttons, MsgDlgButtons(mbOK));
    EXPECT_TRUE(Modals().opened().isEmpty());

    // Once the type is 1, the same item opens its screen.
    CurrentUserTypeId = "1";
    QStringList opened;
    expectScreen(&opened);
    menu.dxNavBar1->item("dxNavBar1Item14")->click();
    EXPECT_EQ(opened, QStringList{"Tzev_cover_sheet_f"});
}

TEST_F(MainMenu, ItemsOpenTheirRegisteredScreens) {
    registerFake("TBackupMySql_f");
    registerFake("Tscanner_loterry_f");
    Tzev_menu_f menu;
    QStringList opened;
    expectScreen(&opened);
    expectScreen(&opened);
    menu.dxNavBar1->item("dxNavBar1Item2")->click();
    menu.dxNavBar1->item("dxNavBar1Item9")->click(); // its screen is not registered
    // Clicking the Logout group header opens the capture screen, the second entry recorded.
    menu.dxNavBar1->groups().at(1)->header()->click();
    EXPECT_EQ(opened, QStringList({"TBackupMySql_f", "Tscanner_loterry_f"}));
}

TEST_F(MainMenu, GroupClicksAndClosing) {
    Tzev_menu_f menu;
    // The export handler selects group 2. Clicking group 0's header makes it active again and
    // switches it off small images.
    menu.dxNavBar1Group_exportClick();
    EXPECT_EQ(menu.dxNavBar1->activeGroupIndex(), 2);
    EXPECT_TRUE(menu.dxNavBar1->groups().at(0)->smallImages());
    menu.dxNavBar1->groups().at(0)->header()->click();
    EXPECT_EQ(menu.dxNavBar1->activeGroupIndex(), 0);
    EXPECT_FALSE(menu.dxNavBar1->groups().at(0)->smallImages());

    menu.show();
    ASSERT_NE(zev_dsdm, nullptr);
    // The exit item hides the menu and clears the global data module.
    menu.dxNavBar1->item("dxNavBar1Item_exit")->click();
    EXPECT_FALSE(menu.isVisible());
    EXPECT_EQ(zev_dsdm, nullptr);

    Tzev_menu_f second;
    second.show();
    // Timer_close (500 ms) also closes the form and stops itself, leaving no data module.
    second.Timer_close->start();
    QTest::qWait(700);
    EXPECT_FALSE(second.isVisible());
    EXPECT_FALSE(second.Timer_close->isActive());
    EXPECT_EQ(zev_dsdm, nullptr);
}

#include "test_menu.moc"
