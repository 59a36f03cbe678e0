/*
 * Drives the register of requests to view documents, and its approval dialog, against two
 * databases. The archive holds zev_user_request, and a separate hospital database supplies the
 * requesters' full names through the hospital connection. Tests search by day and status and open
 * the approval for the chosen row through a scripted modal. They then check which rows change, how
 * the day limit and its remember box persist, the bounds of the dialog's controls, and how server
 * refusals surface while the dialog stays open.
 */
#include "admin/user_request_approve_u.h"
#include "admin/user_request_u.h"
#include "admin/zev_user_u.h"
#include "platform/os/app_paths.h"
#include "platform/ui/ini_file.h"
#include "tests/admin/admin_fixture.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/hospital_tables.h"
#include "tests/support/modal_script.h"
#include "tests/support/test_env.h"

#include <QFile>
#include <QTest>

namespace {

// View requests of 14 to 16 March 2024 by two hospital users; today is the 15th.
class UserRequestsTest : public AdminDbTest {
protected:
    // The hospital database is created fresh and the hospital connection pointed at it before its
    // tables are made, so opduser names come from there and not from the archive.
    void SetUp() override {
        AdminDbTest::SetUp();
        hisDatabase = TestDatabaseName(QStringLiteral("his"));
        RecreateTestDatabase(hisDatabase);
        UseTestServer(*dm->DSDBConnection, hisDatabase);
        dm->DSDBConnection->Connect();
        CreateHospitalTables(*dm->DSDBConnection);
        dm->DSDBConnection->Execute(
            QStringLiteral("insert into opduser values ('somchai', 'สมชาย ใจดี'), ('somsri', 'สมศรี มีสุข')"));
        // Request 1, at midnight, and request 4, later the same day, share user and HN. Request 5
        // is on the day before, and request 6 on the day after with an empty HN. Only request 3
        // starts approved.
        archive->Execute(QStringLiteral(
            "insert into zev_user_request values"
            " (1, 'somchai', '1', '000001', 'v1', NULL, NULL, '2024-03-15 00:00:00', 'N', 'pc1'),"
            " (2, 'somsri', '3', '000002', 'v2', NULL, NULL, '2024-03-15 14:30:00', 'N', 'pc2'),"
            " (3, 'somchai', '5', '000003', 'v3', NULL, NULL, '2024-03-15 09:00:00', 'Y', 'pc1'),"
            " (4, 'somchai', '1', '000001', 'v4', NULL, NULL, '2024-03-15 16:00:00', 'N', 'pc1'),"
            " (5, 'somchai', '1', '000009', 'v5', NULL, NULL, '2024-03-14 10:00:00', 'N', 'pc1'),"
            " (6, 'somsri', '1', '', 'v6', NULL, NULL, '2024-03-16 08:00:00', 'N', 'pc2')"));
    }
    void TearDown() override {
        // The drop runs on the archive session, so it is skipped when that session is gone.
        if (archive && archive->Connected())
            archive->Execute("DROP DATABASE IF EXISTS `" + hisDatabase + "`");
        AdminDbTest::TearDown();
    }

    std::unique_ptr<Tuser_request_f> OpenRegister() {
        auto screen = std::make_unique<Tuser_request_f>();
        screen->show();
        return screen;
    }
    // The ids of the listed requests, in order.
    static QStringList Listed(Tuser_request_f& screen) {
        QStringList ids;
        // Reads the dataset behind the grid, not the grid itself, locating user_request_id by its
        // position in the field definitions.
        for (int r = 0; r < screen.zev_user_request_cds.RecordCount(); ++r)
            ids.append(screen.zev_user_request_cds
                           .ValueAt(r, IndexOfField(screen.zev_user_request_cds.FieldDefinitions(),
                                                    "user_request_id"))
                           .toString());
        return ids;
    }
    static void Choose(Tuser_request_f& screen, int row) {
        // Moves the grid's current row, which is the request the approve button acts on.
        screen.cxGrid1->View()->setCurrentIndex(screen.cxGrid1->Model()->index(row, 0));
    }
    // The approval that the register opens: the body drives it once it shows.
    void ExpectApproval(std::function<void(Tuser_request_approve_f&)> body) {
        Modals().expect(QStringLiteral("Tuser_request_approve_f"), [body](QDialog& dialog) {
            auto& approval = dynamic_cast<Tuser_request_approve_f&>(dialog);
            approval.show();
            body(approval);
            // A body that leaves the dialog open is closed here, so the modal ends with a result
            // instead of blocking.
            if (approval.isVisible())
                approval.close();
            return approval.result();
        });
    }
    QStringList Requests() const {
        // Each row reads id|day_limit|status, ordered by id, so the whole table can be compared
        // before and after.
        return Rows(QStringLiteral(
            "select user_request_id, day_limit, request_status from zev_user_request order by 1"));
    }
    QString SettingsText() const {
        QFile file(GetTempFolder() + QStringLiteral("user_request_approve_f.INI"));
        // "none" marks a settings file that is missing or cannot be opened.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("none");
    }

    QString hisDatabase;
    // The seeded table in the same id|day_limit|status form, for tests where nothing may change.
    const QStringList before{"1|1|N", "2|3|N", "3|5|Y", "4|1|N", "5|1|N", "6|1|N"};
};

TEST_F(UserRequestsTest, ListsTheChosenDaysRequestsByStatusWhateverTheirTime) {
    auto screen = OpenRegister();
    EXPECT_EQ(screen->windowTitle(), "ทะเบียนรออนุมัติการดูเอกสาร");
    EXPECT_EQ(screen->date_request->date(), kNow.date());
    EXPECT_TRUE(screen->cxCheckBox1->isChecked());
    EXPECT_EQ(screen->cxGrid1->Model()->rowCount(), 0); // no search on show
    struct Step {
        QDate day;
        bool waiting;
        QStringList ids;
    };
    // Today's waiting list includes the midnight request and lists ids 1, 2, 4. Today's approved
    // list holds only 3. The day before has one waiting request and no approved one, and the next
    // day's request never shows.
    const Step steps[] = {
        {kNow.date(), true, {"1", "2", "4"}},
        {kNow.date(), false, {"3"}},
        {QDate(2024, 3, 14), true, {"5"}},
        {QDate(2024, 3, 14), false, {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.day.toString().toStdString() + (s.waiting ? " N" : " Y"));
        screen->date_request->setDate(s.day);
        screen->cxCheckBox1->setChecked(s.waiting);
        QTest::mouseClick(screen->cxButton1, Qt::LeftButton);
        EXPECT_EQ(Listed(*screen), s.ids);
        // The footer shows the count of listed rows.
        EXPECT_EQ(screen->cxGrid1->FooterText(), QString::number(s.ids.size()));
    }
    screen->date_request->setDate(kNow.date());
    screen->cxCheckBox1->setChecked(true);
    QTest::mouseClick(screen->cxButton1, Qt::LeftButton);
    DataGridModel* model = screen->cxGrid1->Model();
    // The second listed row is request 2. The requester column shows the full name from the
    // hospital opduser table, the NULL column shows empty, and the timestamp shows as
    // day/month/year with the time.
    const QStringList second{"2", "สมศรี มีสุข", "3", "000002", "v2", "", "15/03/2024 14:30:00", "N", "pc2"};
    for (int column = 0; column < model->columnCount(); ++column)
        EXPECT_EQ(model->DisplayText(1, column), second[column]) << column;
    EXPECT_EQ(model->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "ผู้ขอดู");
}

TEST_F(UserRequestsTest, TheUserRegisterOpensItOnlyWithTheHospitalConnection) {
    auto users = std::make_unique<Tzev_user_f>();
    users->show();
    // The handler only returns the dialog's result; it is consumed only if the register really
    // opens.
    Modals().expect(QStringLiteral("Tuser_request_f"), [](QDialog& dialog) { return dialog.result(); });
    users->cxButton4Click();
    // While the hospital connection is up, the register opens and no message appears.
    EXPECT_TRUE(Modals().pending().isEmpty());
    EXPECT_TRUE(Dialogs().requests().isEmpty());

    dm->DSDBConnection->Disconnect();
    // Messages are auto-accepted so the error box does not block.
    Dialogs().acceptMessages();
    users->cxButton4Click();
    // The count stays at the single opening from before: with the hospital connection down, only
    // an error box appears.
    EXPECT_EQ(Modals().opened().size(), 1);
    ASSERT_EQ(Dialogs().requests().size(), 1);
    EXPECT_EQ(Dialogs().requests()[0].kind, DialogKind::ErrorBox);
}

TEST_F(UserRequestsTest, ApprovalChangesOnlyTheChosenRequest) {
    struct Case {
        const char* name;
        int row; // in the day's waiting list, or -1 for the approved list
        bool approve;
        int days;
        QString shownHn;
        QString shownVn;
        QString shownUser;
        bool shownApproved;
        QStringList after;
    };
    // Row numbers map to requests as follows. In today's waiting list (1, 2, 4), row 1 is request
    // 2 and row 2 is request 4. Row -1 opens the approved list instead, whose only row is request
    // 3.
    const Case cases[] = {
        {"approve the request of 14:30",
         1,
         true,
         7,
         "000002",
         "v2",
         "somsri",
         false,
         {"1|1|N", "2|7|Y", "3|5|Y", "4|1|N", "5|1|N", "6|1|N"}},
        {"the later of two same-day requests of one user and HN",
         2,
         true,
         30,
         "000001",
         "v4",
         "somchai",
         false,
         {"1|1|N", "2|3|N", "3|5|Y", "4|30|Y", "5|1|N", "6|1|N"}},
        {"the earlier of them, refused",
         0,
         false,
         2,
         "000001",
         "v1",
         "somchai",
         false,
         {"1|2|N", "2|3|N", "3|5|Y", "4|1|N", "5|1|N", "6|1|N"}},
        {"an approved request refused",
         -1,
         false,
         4,
         "000003",
         "v3",
         "somchai",
         true,
         {"1|1|N", "2|3|N", "3|4|N", "4|1|N", "5|1|N", "6|1|N"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Requests 1 to 4 are restored before each case while 5 and 6 stay, so every case starts
        // from the seeded state.
        archive->Execute(QStringLiteral("delete from zev_user_request where user_request_id < 5"));
        archive->Execute(QStringLiteral(
            "insert into zev_user_request values"
            " (1, 'somchai', '1', '000001', 'v1', NULL, NULL, '2024-03-15 00:00:00', 'N', 'pc1'),"
            " (2, 'somsri', '3', '000002', 'v2', NULL, NULL, '2024-03-15 14:30:00', 'N', 'pc2'),"
            " (3, 'somchai', '5', '000003', 'v3', NULL, NULL, '2024-03-15 09:00:00', 'Y', 'pc1'),"
            " (4, 'somchai', '1', '000001', 'v4', NULL, NULL, '2024-03-15 16:00:00', 'N', 'pc1')"));
        auto screen = OpenRegister();
        screen->cxCheckBox1->setChecked(c.row >= 0);
        QTest::mouseClick(screen->cxButton1, Qt::LeftButton);
        // For the approved list the single row 0 is chosen.
        Choose(*screen, std::max(c.row, 0));
        ExpectApproval([&](Tuser_request_approve_f& approval) {
            EXPECT_EQ(approval.windowTitle(), "ยืนยันอนุมัติ");
            EXPECT_EQ(approval.hn_show->text(), c.shownHn);
            EXPECT_EQ(approval.vn_show->text(), c.shownVn);
            // The user box shows the login, not the full name the register lists.
            EXPECT_EQ(approval.user_show->text(), c.shownUser);
            EXPECT_TRUE(approval.hn_show->isReadOnly());
            EXPECT_EQ(approval.cxCheckBox1->isChecked(), c.shownApproved);
            // Approve and refuse are exclusive, so exactly one is ticked on open, matching the
            // stored status.
            EXPECT_NE(approval.cxCheckBox1->isChecked(), approval.cxCheckBox2->isChecked());
            approval.day_limit_show->setValue(c.days);
            (c.approve ? approval.cxCheckBox1 : approval.cxCheckBox2)->setChecked(true);
            // Saving closes the dialog.
            QTest::mouseClick(approval.cxButton1, Qt::LeftButton);
            EXPECT_FALSE(approval.isVisible());
        });
        QTest::mouseClick(screen->cxButton3, Qt::LeftButton);
        EXPECT_TRUE(Modals().pending().isEmpty());
        // Only the chosen id changes. Approving sets Y and the day limit; refusing sets N and
        // still stores the day limit. Request 1, with the same user and HN as request 4, is left
        // alone when 4 is approved.
        EXPECT_EQ(Requests(), c.after);
        // Searched again: an approved request leaves the waiting list, a refused one leaves the approved.
        EXPECT_EQ(Listed(*screen).size(), c.row >= 0 ? (c.approve ? 2 : 3) : 0);
    }
}

TEST_F(UserRequestsTest, TheDayLimitIsRememberedInTheTemporaryFolderWhileTheBoxIsTicked) {
    auto screen = OpenRegister();
    QTest::mouseClick(screen->cxButton1, Qt::LeftButton);
    // A search alone writes no settings file.
    EXPECT_EQ(SettingsText(), "none");
    struct Step {
        const char* name;
        int startsAt;
        bool remembered; // the box as the dialog shows
        int setTo;
        bool tick;
        const char* settings;
        const char* programSetting;
    };
    // The value is written to the temporary file on every close, even an unsaved one. It is read
    // back as the start value only while the remember box was left ticked; otherwise the dialog
    // starts at 1. The tick itself goes to the program's settings. So 12 is written with the box
    // cleared, and the next opening starts at 1 with the box off.
    const Step steps[] = {
        {"no settings yet", 1, true, 9, true, "[BEGIN]\nday_limit_show=9\n", "TRUE"},
        {"remembered", 9, true, 12, false, "[BEGIN]\nday_limit_show=12\n", "FALSE"},
        {"the box left unticked", 1, false, 3, false, "[BEGIN]\nday_limit_show=3\n", "FALSE"},
        {"ticked again", 1, false, 5, true, "[BEGIN]\nday_limit_show=5\n", "TRUE"},
        {"remembered again", 5, true, 5, true, "[BEGIN]\nday_limit_show=5\n", "TRUE"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        ExpectApproval([&](Tuser_request_approve_f& approval) {
            EXPECT_EQ(approval.day_limit_show->value(), s.startsAt);
            EXPECT_EQ(approval.cxCheckBox3->isChecked(), s.remembered);
            approval.day_limit_show->setValue(s.setTo);
            approval.cxCheckBox3->setChecked(s.tick);
            QTest::mouseClick(approval.cxButton2, Qt::LeftButton); // closed without saving
        });
        QTest::mouseClick(screen->cxButton3, Qt::LeftButton);
        EXPECT_EQ(SettingsText(), QString::fromUtf8(s.settings));
        // The remember box state is kept under the dialog's section, key cxCheckBox3_Checked, as
        // TRUE or FALSE.
        EXPECT_EQ(
            IniFile(AppConfigFile(QStringLiteral("Quoralis.ini")))
                .readString(QStringLiteral("user_request_approve_f"), QStringLiteral("cxCheckBox3_Checked")),
            QString::fromUtf8(s.programSetting));
    }
    // Every closing was without saving, so no request changed.
    EXPECT_EQ(Requests(), before);
}

TEST_F(UserRequestsTest, TheDialogsBoxesAndDayLimitKeepTheirBounds) {
    Tuser_request_approve_f approval;
    // The day limit starts at 1 and clamps to 1..30: setting 0 shows 1, and setting 31 shows 30.
    EXPECT_EQ(approval.day_limit_show->value(), 1);
    for (const auto& [set, shown] :
         {std::pair{0, 1}, std::pair{31, 30}, std::pair{30, 30}, std::pair{1, 1}}) {
        approval.day_limit_show->setValue(set);
        EXPECT_EQ(approval.day_limit_show->value(), shown) << set;
    }
    // Ticking or clearing either box flips the other, so the pair always disagrees while the
    // touched box keeps the state it was given.
    for (QCheckBox* box : {approval.cxCheckBox1, approval.cxCheckBox2})
        for (const bool on : {true, false, true}) {
            box->setChecked(on);
            EXPECT_NE(approval.cxCheckBox1->isChecked(), approval.cxCheckBox2->isChecked());
            EXPECT_EQ(box->isChecked(), on);
        }
    EXPECT_EQ(approval.cxCheckBox1->text(), " อนุมัติ");
    EXPECT_EQ(approval.cxCheckBox2->text(), " ไม่อนุมัติ");
}

TEST_F(UserRequestsTest, ARequestWithoutHnIsNotSaved) {
    auto screen = OpenRegister();
    screen->date_request->setDate(QDate(2024, 3, 16));
    QTest::mouseClick(screen->cxButton1, Qt::LeftButton);
    // Only request 6, the one with an empty HN, falls on that day.
    ASSERT_EQ(Listed(*screen), QStringList{"6"});
    ExpectApproval([&](Tuser_request_approve_f& approval) {
        EXPECT_EQ(approval.vn_show->text(), "v6");
        approval.cxCheckBox1->setChecked(true);
        QTest::mouseClick(approval.cxButton1, Qt::LeftButton);
        // With no HN the save is refused: the dialog stays open and the table stays as seeded.
        EXPECT_TRUE(approval.isVisible());
    });
    QTest::mouseClick(screen->cxButton3, Qt::LeftButton);
    EXPECT_EQ(Requests(), before);
}

TEST_F(UserRequestsTest, ApprovingOnAnEmptyListOpensNothingAndSearchesAgain) {
    auto screen = OpenRegister();
    screen->date_request->setDate(QDate(2024, 3, 10));
    QTest::mouseClick(screen->cxButton1, Qt::LeftButton);
    ASSERT_TRUE(Listed(*screen).isEmpty());
    // A request is added for the listed day after the search, so the shown list is stale.
    archive->Execute(QStringLiteral("insert into zev_user_request values"
                                    " (7, 'somchai', '1', '000007', 'v7', NULL, NULL, '2024-03-10 11:00:00', "
                                    "'N', 'pc1')"));
    QTest::mouseClick(screen->cxButton3, Qt::LeftButton);
    // With nothing listed no approval opens, but the register searches again and now lists the new
    // request.
    EXPECT_TRUE(Modals().opened().isEmpty());
    EXPECT_EQ(Listed(*screen), QStringList{"7"});
}

TEST_F(UserRequestsTest, ARefusedApprovalShowsTheServerTextAndStaysOpen) {
    auto screen = OpenRegister();
    QTest::mouseClick(screen->cxButton1, Qt::LeftButton);
    // A second session adds a trigger that makes every update of the table fail with a server
    // message.
    const auto other = OtherSession();
    other->Execute(QStringLiteral("create trigger no_request before update on zev_user_request for each row"
                                  " signal sqlstate '45000' set message_text = 'requests are locked'"));
    Dialogs().acceptMessages();
    ExpectApproval([&](Tuser_request_approve_f& approval) {
        approval.day_limit_show->setValue(6);
        approval.cxCheckBox1->setChecked(true);
        // The failed save shows one error box with the server text and keeps the dialog open with
        // its typed day limit.
        QTest::mouseClick(approval.cxButton1, Qt::LeftButton);
        EXPECT_TRUE(approval.isVisible());
        ASSERT_EQ(Dialogs().requests().size(), 1);
        EXPECT_EQ(Dialogs().requests()[0].kind, DialogKind::ErrorBox);
        EXPECT_TRUE(Dialogs().requests()[0].text.contains("requests are locked"));
        EXPECT_EQ(approval.day_limit_show->value(), 6);
        other->Execute(QStringLiteral("drop trigger no_request"));
        // After the trigger is dropped, the same dialog saves and closes. It stores 6 and Y on
        // request 1, the first of today's waiting list.
        QTest::mouseClick(approval.cxButton1, Qt::LeftButton);
        EXPECT_FALSE(approval.isVisible());
    });
    QTest::mouseClick(screen->cxButton3, Qt::LeftButton);
    EXPECT_EQ(Requests().front(), "1|6|Y");
}

} // namespace
