/*
 * Tests the record screen for a cut of lottery ticket 501 against a CutLoterryDbTest database and
 * a fixed clock. Open() hands the screen the ticket fields and the visit id, parents it to a 1300
 * by 800 main window, and shows it. The screen then either starts a new cut, drawing the next
 * number from the counter, or loads the ticket's existing cut. cxButton1 saves and closes,
 * cxButton2 closes without saving, and cxButton3 deletes after a confirmation; CutRows() reads
 * every row back as fields joined by |.
 */
#include "archive/zev_cut_loterry_edit_u.h"
#include "platform/os/clock.h"
#include "tests/archive/cut_loterry_fixture.h"
#include "tests/support/dialog_recorder.h"

#include <QTest>

namespace {

// The captured ticket 501 of the fixture.
const QString kTicketLine = QStringLiteral("501|123456|01|23|64");
// A cut of ticket 501 made earlier by another user.
const QString kEarlierCut = QStringLiteral("insert into zev_cut_loterry values (7, 501, '123456', '01', "
                                           "'23', '64', '2024-03-01', 'first', 'ก', '02',"
                                           " NULL, '2024-03-01 08:00:00')");

class CutLoterryEditTest : public CutLoterryDbTest {
protected:
    void SetUp() override {
        CutLoterryDbTest::SetUp();
        main.resize(1300, 800);
    }

    QWidget main; // the opener's window
    // The record screen of ticket 501, shown as its opener shows it.
    std::unique_ptr<Tzev_cut_loterry_edit_f> Open() {
        // The values must be in place before show(), since the tests read them back from the
        // editors right after Open returns.
        auto screen = std::make_unique<Tzev_cut_loterry_edit_f>(&main);
        screen->floterry_number = QStringLiteral("123456");
        screen->finstallment = QStringLiteral("01");
        screen->fset_no = QStringLiteral("23");
        screen->fyear_2digit = QStringLiteral("64");
        screen->fvisit_opd_id = QStringLiteral("501");
        screen->show();
        return screen;
    }
};

// A new cut takes number 42, one past the counter's 41. The row is saved with the fixed clock's
// date and time, the fixture's staff name, and the typed customer, phone and memo, in that column
// order. The screen opens at 484 by 374 and is centred on main within 4 pixels.
TEST_F(CutLoterryEditTest, NewCutTakesTheCounterAndTheTicket) {
    auto screen = Open();
    EXPECT_EQ(screen->loterry_number->text(), "123456");
    EXPECT_EQ(screen->installment->text(), "01");
    EXPECT_EQ(screen->set_no->text(), "23");
    EXPECT_EQ(screen->year_2digit->text(), "64");
    EXPECT_TRUE(screen->loterry_number->isReadOnly());
    EXPECT_EQ(screen->cut_date_show->date(), kNow.date());
    EXPECT_EQ(LastCutNumber(), 42);
    EXPECT_EQ(screen->size(), QSize(484, 374));
    EXPECT_LE((screen->geometry().center() - main.geometry().center()).manhattanLength(), 4);

    TypeInto(screen->customer_show, QStringLiteral("นายทดสอบ ใจดี"));
    TypeInto(screen->cxDBTextEdit2, QStringLiteral("0812345678"));
    screen->cxDBMemo1->setPlainText(QStringLiteral("จองไว้สองใบ"));
    QTest::mouseClick(screen->cxButton1, Qt::LeftButton);

    EXPECT_FALSE(screen->isVisible());
    EXPECT_EQ(CutRows(),
              QStringList{"42|" + kTicketLine +
                          "|2024-03-15|สมศรี|นายทดสอบ ใจดี|0812345678|จองไว้สองใบ|2024-03-15 10:20:30"});
    EXPECT_TRUE(Dialogs().texts().isEmpty());
}

// The ticket's existing cut is loaded instead of a new one. Saving updates row 7, keeps its cut
// date and original staff, and stamps the clock's time.
TEST_F(CutLoterryEditTest, AnotherOpeningEditsTheRowAndRenewsTheTime) {
    archive->Execute(kEarlierCut);
    auto screen = Open();
    EXPECT_EQ(screen->customer_show->text(), "ก");
    EXPECT_EQ(screen->cxDBTextEdit2->text(), "02");
    EXPECT_EQ(screen->cut_date_show->date(), QDate(2024, 3, 1));
    TypeInto(screen->customer_show, QStringLiteral("ข"));
    QTest::mouseClick(screen->cxButton1, Qt::LeftButton);
    EXPECT_FALSE(screen->isVisible());
    EXPECT_EQ(CutRows(), QStringList{"7|" + kTicketLine + "|2024-03-01|first|ข|02|NULL|2024-03-15 10:20:30"});

    // Saved unchanged, only the time of the last save moves.
    SetClock([] { return kNow.addSecs(3600); });
    // With the clock moved one hour, saving again changes only the time, from 10:20:30 to
    // 11:20:30, so the time is taken from the clock at each save.
    screen = Open();
    QTest::mouseClick(screen->cxButton1, Qt::LeftButton);
    EXPECT_EQ(CutRows(), QStringList{"7|" + kTicketLine + "|2024-03-01|first|ข|02|NULL|2024-03-15 11:20:30"});
    EXPECT_EQ(LastCutNumber(), 41); // no number drawn for an existing cut
}

// For a new cut, and for a loaded one whose customer is cleared, saving with no customer shows one
// message, keeps the screen open and writes nothing. Typing a customer then saves from the same
// screen.
TEST_F(CutLoterryEditTest, CustomerIsRequired) {
    struct Case {
        const char* name;
        bool earlierCut;
    };
    for (const Case& c : {Case{"new cut", false}, Case{"customer cleared", true}}) {
        SCOPED_TRACE(c.name);
        archive->Execute(QStringLiteral("delete from zev_cut_loterry"));
        if (c.earlierCut)
            archive->Execute(kEarlierCut);
        const QStringList before = CutRows();
        Dialogs().clear();
        Dialogs().acceptMessages();
        auto screen = Open();
        screen->customer_show->selectAll();
        QTest::keyClick(screen->customer_show, Qt::Key_Backspace);
        QTest::mouseClick(screen->cxButton1, Qt::LeftButton);
        EXPECT_EQ(Dialogs().texts(), QStringList{"กรุณากรอกข้อมูลลูกค้า ?"});
        EXPECT_TRUE(screen->isVisible());
        EXPECT_EQ(CutRows(), before);

        TypeInto(screen->customer_show, QStringLiteral("ค"));
        QTest::mouseClick(screen->cxButton1, Qt::LeftButton);
        EXPECT_FALSE(screen->isVisible());
        ASSERT_EQ(CutRows().size(), 1);
        // Field 8 of the row is the customer, counting the id as field 0.
        EXPECT_EQ(CutRows().front().section('|', 8, 8), "ค");
    }
}

// Row 8, a cut of another ticket, must survive every case. The confirmation is a Warning with OK
// and Cancel. OK deletes the saved cut and closes the screen, and Cancel keeps both rows and the
// screen. For a cut never saved, OK writes no row, even with a customer typed, and closes the
// screen.
TEST_F(CutLoterryEditTest, DeleteAsksAndRemovesOnlyASavedCut) {
    const QString otherCut = QStringLiteral("insert into zev_cut_loterry (cut_loterry_id, loterry_number, "
                                            "installment, set_no, year_2digit) values"
                                            " (8, '654321', '16', '07', '65')");
    // The fields that otherCut leaves out read back as NULL.
    const QString otherLine = QStringLiteral("8|NULL|654321|16|07|65|NULL|NULL|NULL|NULL|NULL|NULL");
    const QString earlierLine = "7|" + kTicketLine + "|2024-03-01|first|ก|02|NULL|2024-03-01 08:00:00";
    struct Case {
        const char* name;
        bool earlierCut;
        int answer;
        QStringList rowsAfter;
        bool open;
    };
    const Case cases[] = {
        {"saved cut, OK", true, mrOk, {otherLine}, false},
        {"saved cut, Cancel", true, mrCancel, {earlierLine, otherLine}, true},
        {"never saved, OK", false, mrOk, {otherLine}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        archive->Execute(QStringLiteral("delete from zev_cut_loterry"));
        archive->Execute(otherCut);
        if (c.earlierCut)
            archive->Execute(kEarlierCut);
        Dialogs().clear();
        auto screen = Open();
        TypeInto(screen->customer_show, QStringLiteral("ง"));
        Dialogs().answer(c.answer);
        QTest::mouseClick(screen->cxButton3, Qt::LeftButton);
        ASSERT_EQ(Dialogs().requests().size(), 1);
        EXPECT_EQ(Dialogs().requests()[0].text, "ยืนยันการลบ !!");
        EXPECT_EQ(Dialogs().requests()[0].type, MsgDlgType::Warning);
        EXPECT_EQ(Dialogs().requests()[0].buttons, mbOK | mbCancel);
        EXPECT_EQ(CutRows(), c.rowsAfter);
        EXPECT_EQ(screen->isVisible(), c.open);
    }
}

// cxButton2 closes without saving, so both the typed customer and the memo are lost and the rows
// stay as before.
TEST_F(CutLoterryEditTest, CloseDropsTheChanges) {
    archive->Execute(kEarlierCut);
    const QStringList before = CutRows();
    auto screen = Open();
    TypeInto(screen->customer_show, QStringLiteral("จ"));
    screen->cxDBMemo1->setPlainText(QStringLiteral("ไม่บันทึก"));
    QTest::mouseClick(screen->cxButton2, Qt::LeftButton);
    EXPECT_FALSE(screen->isVisible());
    EXPECT_EQ(CutRows(), before);
}

// A second session blocks the save while the screen is open, either with a trigger that rejects
// inserts with sqlstate 45000 or by deleting the loaded row 7. Either way, the save shows one
// error box containing the expected text, the screen stays open and the rows are untouched. After
// the undo, clicking save on the same screen saves the cut.
TEST_F(CutLoterryEditTest, RefusedSaveShowsTheErrorAndStaysOpen) {
    struct Case {
        const char* name;
        bool earlierCut;
        const char* refuse; // run while the screen is open
        const char* error;
        const char* undo;
    };
    const Case cases[] = {
        {"insert refused by the server", false,
         "create trigger no_cut before insert on zev_cut_loterry for each row"
         " signal sqlstate '45000' set message_text = 'stock is closed'",
         "stock is closed", "drop trigger no_cut"},
        {"row removed by another workstation", true, "delete from zev_cut_loterry",
         "Record not found or changed by another user",
         "insert into zev_cut_loterry values (7, 501, '123456', '01', '23', '64', '2024-03-01', 'first', 'ก',"
         " '02', NULL, '2024-03-01 08:00:00')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        archive->Execute(QStringLiteral("delete from zev_cut_loterry"));
        if (c.earlierCut)
            archive->Execute(kEarlierCut);
        Dialogs().clear();
        auto screen = Open();
        TypeInto(screen->customer_show, QStringLiteral("ฉ"));
        const auto other = OtherSession();
        other->Execute(QString::fromUtf8(c.refuse));
        const QStringList before = CutRows();
        Dialogs().acceptMessages();
        QTest::mouseClick(screen->cxButton1, Qt::LeftButton);
        ASSERT_EQ(Dialogs().requests().size(), 1);
        EXPECT_EQ(Dialogs().requests()[0].kind, DialogKind::ErrorBox);
        EXPECT_TRUE(Dialogs().requests()[0].text.contains(QString::fromUtf8(c.error)))
            << Dialogs().requests()[0].text.toStdString();
        EXPECT_TRUE(screen->isVisible());
        EXPECT_EQ(CutRows(), before);

        // Once the server accepts it, the same screen saves the cut.
        other->Execute(QString::fromUtf8(c.undo));
        QTest::mouseClick(screen->cxButton1, Qt::LeftButton);
        EXPECT_FALSE(screen->isVisible());
        ASSERT_EQ(CutRows().size(), 1);
        EXPECT_EQ(CutRows().front().section('|', 8, 8), "ฉ");
    }
}

} // namespace
