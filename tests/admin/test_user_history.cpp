/*
 * Exercises the user history screen against a seeded archive. The fixture fills users, history
 * rows at both edges of today and yesterday, and OPD and IPD visits, then captures the files the
 * data grid would hand to the shell. The tests check the default date range and user picker,
 * search and spreadsheet export on each tab, and that the user register opens the history for its
 * current row.
 */
#include "admin/zev_user_history_u.h"
#include "admin/zev_user_u.h"
#include "platform/os/app_paths.h"
#include "tests/admin/admin_fixture.h"
#include "tests/support/modal_script.h"
#include "tests/support/xls_reader.h"

#include <QJsonArray>
#include <QTest>

namespace {

class UserHistoryTest : public AdminDbTest {
protected:
    void SetUp() override {
        AdminDbTest::SetUp();
        // The named user's two history rows sit at the first and last second of today. A third
        // sits at the last second of yesterday, and a fourth belongs to the other user. A day
        // filter that drops either edge, or leaks across a day or a user, changes the counts.
        for (const char* sql : {
                 "delete from zev_user",
                 "insert into zev_user (user_id, user_name) values ('1', 'admin'), ('2', 'สมชาย')",
                 "insert into zev_user_history values (1, 'สมชาย', 'ดูเอกสาร', '1', 'v1', NULL, '2024-03-15 "
                 "00:00:00', 'pc'),"
                 " (2, 'สมชาย', 'พิมพ์', '2', NULL, NULL, '2024-03-15 23:59:59', 'pc'),"
                 " (3, 'สมชาย', 'เมื่อวาน', '3', NULL, NULL, '2024-03-14 23:59:59', 'pc'),"
                 " (4, 'admin', 'อื่น', '4', NULL, NULL, '2024-03-15 12:00:00', 'pc')",
                 "insert into zev_patient (patient_id, hn, pname, fname, lname) values (1, '000001', 'นาย', "
                 "'ก', 'ข')",
                 "insert into zev_visit_opd (visit_opd_id, vn, hn, spclty, vstdate, staff) values"
                 " (10, 'v1', '000001', '01', '2024-03-15', 'admin'), (11, 'v2', '000002', '02', "
                 "'2024-03-10', 'admin')",
                 "insert into zev_visit_ipd (visit_ipd_id, an, hn, spclty, category_id, regdate, dchdate, "
                 "staff)"
                 " values (20, 'a1', '000001', '01', '01', '2024-03-01', '2024-03-15', 'admin')",
                 "insert into zev_ipd_category values ('01', 'ใบสั่งยา')",
             })
            archive->Execute(QString::fromUtf8(sql));
        // Exports hand their file to the shell. This hook records the path instead, so tests can
        // compare it, and TearDown clears it before the base teardown runs.
        SetDataGridShellOpen([this](const QString& file) { opened.append(file); });
    }
    void TearDown() override {
        SetDataGridShellOpen({});
        AdminDbTest::TearDown();
    }
    // Paths passed to the shell hook, in call order.
    QStringList opened;
};

TEST_F(UserHistoryTest, OpensForTheUserOfTheRegister) {
    auto screen = std::make_unique<Tzev_user_history_f>();
    // Set before show so the screen can preselect this user in the first tab's picker.
    screen->user_name = QStringLiteral("สมชาย");
    screen->show();
    // Every tab starts with both from and to on today's date.
    for (const auto& tab : screen->tabs) {
        EXPECT_EQ(tab.from->date(), kNow.date());
        EXPECT_EQ(tab.to->date(), kNow.date());
    }
    EXPECT_EQ(screen->tabs[0].picker->currentText(), "สมชาย");
    // The picker lists both users of zev_user.
    EXPECT_EQ(screen->tabs[0].picker->count(), 2);
    DataGridModel* views = screen->tabs[0].grid->Model();
    ASSERT_EQ(views->rowCount(), 2); // both ends of today, not yesterday, not the other user
    // Column 2 carries the action text, and rows come in time order with the start of day first.
    EXPECT_EQ(views->DisplayText(0, 2), "ดูเอกสาร");
    EXPECT_EQ(views->DisplayText(1, 2), "พิมพ์");
}

TEST_F(UserHistoryTest, SearchesByPickerAndDatesAndExportsEachTab) {
    auto screen = std::make_unique<Tzev_user_history_f>();
    screen->show();
    struct Case {
        int tab;
        QDate from;
        int rows;
        const char* file;
        QString lookup; // the text of the first row's lookup column
        int lookupColumn;
    };
    // Tab 1 starts its range earlier so both admin OPD visits are listed, including the one before
    // today. Tab 2 lists the admission with from set to today, although it was registered earlier.
    const Case cases[] = {
        {0, kNow.date(), 1, "export.xls", "admin", 1},
        {1, QDate(2024, 3, 1), 2, "export2.xls", "ประเภท1", 4},
        {2, kNow.date(), 1, "export3.xls", "ใบสั่งยา", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        auto& tab = screen->tabs[size_t(c.tab)];
        // Typing into the picker's edit text is enough to choose the user for that tab's search.
        tab.picker->setEditText(QStringLiteral("admin"));
        tab.from->setDate(c.from);
        QTest::mouseClick(tab.search, Qt::LeftButton);
        ASSERT_EQ(tab.grid->Model()->rowCount(), c.rows);
        EXPECT_EQ(tab.grid->Model()->DisplayText(0, c.lookupColumn), c.lookup);
        // Each tab exports to its own file name in the temporary folder. The reader counts one
        // header row on top of the data rows.
        QTest::mouseClick(tab.exportButton, Qt::LeftButton);
        const QString file = GetTempFolder() + QString::fromUtf8(c.file);
        ASSERT_FALSE(opened.isEmpty());
        EXPECT_EQ(opened.back(), file);
        EXPECT_EQ(ReadXlsWithXlrd(file)["rows"].toArray().size(), c.rows + 1);
    }
    // The last picker choice is written back into user_name.
    EXPECT_EQ(screen->user_name, "admin");
}

TEST_F(UserHistoryTest, RegisterOpensTheHistoryOfTheCurrentUser) {
    auto users = std::make_unique<Tzev_user_f>();
    users->show();
    // Row 1 is the second user, so the history must follow the current row rather than the first.
    users->cxGrid1->View()->setCurrentIndex(users->cxGrid1->Model()->index(1, 0));
    QString shown;
    // Runs when the history dialog would open modally: it shows the dialog, reads what the picker
    // preselected and cancels.
    Modals().expect(QStringLiteral("Tzev_user_history_f"), [&](QDialog& dialog) {
        auto& history = dynamic_cast<Tzev_user_history_f&>(dialog);
        history.show();
        shown = history.tabs[0].picker->currentText();
        return int(mrCancel);
    });
    QTest::mouseClick(users->cxButton3, Qt::LeftButton);
    EXPECT_EQ(shown, "สมชาย");
}

} // namespace
