/*
 * Drives the cut-lottery list screen through its gun edit, its delay timer, its day list and a
 * grid double click, and checks the ticket fields each opened record screen is handed and the row
 * a save leaves. Record screens are caught by Modals().expect, which reads the handed fields and
 * answers cancel, so nothing is saved unless a test clicks the save button itself. Scan goes
 * through the real keystrokes and the 500 ms timer, while the other tests call Timer1Timer
 * directly to skip the wait. The database, the archive connection, CutRows, Modals and Dialogs
 * come from the CutLoterryDbTest fixture.
 */
#include "archive/register_screens.h"
#include "archive/zev_cut_loterry_edit_u.h"
#include "archive/zev_cut_loterry_u.h"
#include "platform/os/clock.h"
#include "tests/archive/cut_loterry_fixture.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/modal_script.h"

#include <QTest>

namespace {

// The ticket fields handed to a record screen, as "number|installment|set|year|visit".
QString HandedTicket(QDialog& screen) {
    // A reference dynamic_cast throws std::bad_cast when the opened dialog is some other screen,
    // so a wrong screen fails the test instead of being read.
    auto& record = dynamic_cast<Tzev_cut_loterry_edit_f&>(screen);
    return QStringList{record.floterry_number, record.finstallment, record.fset_no, record.fyear_2digit,
                       record.fvisit_opd_id}
        .join(QLatin1Char('|'));
}

class CutLoterryScreenTest : public CutLoterryDbTest {
protected:
    void SetUp() override {
        CutLoterryDbTest::SetUp();
        // Built after the fixture's setup, so the screen starts on the prepared database; TearDown
        // destroys it before the fixture's own teardown, in the reverse order.
        screen = std::make_unique<Tzev_cut_loterry_f>();
        screen->show();
    }
    void TearDown() override {
        screen.reset();
        CutLoterryDbTest::TearDown();
    }

    // Types the text into the gun edit and waits for the lookup; the record screens it opens (one
    // when expected) give the ticket each was handed.
    QStringList Scan(const QString& text, bool recordExpected) {
        QStringList handed;
        // The expectation is registered before any key is typed, because the record screen opens
        // from the timer, after this method has started waiting.
        if (recordExpected)
            Modals().expect(QStringLiteral("Tzev_cut_loterry_edit_f"), [&](QDialog& record) {
                handed.append(HandedTicket(record));
                // Cancel closes the record screen without saving.
                return int(mrCancel);
            });
        QTest::keyClicks(screen->loterry_number_is, text);
        QTest::keyClick(screen->loterry_number_is, Qt::Key_Return); // the gun's suffix
        // Straight after Return the screen must still be open, the timer running and no record
        // screen opened: the lookup waits for the timer.
        EXPECT_TRUE(screen->isVisible());
        EXPECT_TRUE(screen->Timer1->isActive());
        EXPECT_TRUE(handed.isEmpty()); // nothing before the delay
        // Allows up to 5000 ms for a 500 ms timer to fire, stop and finish the lookup.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !screen->Timer1->isActive(); }, 5000));
        return handed;
    }

    // The display text of one grid column for every model row, in row order.
    QStringList ColumnTexts(int column) const {
        QStringList texts;
        for (int row = 0; row < screen->cxGrid1->Model()->rowCount(); ++row)
            texts.append(screen->cxGrid1->Model()->DisplayText(row, column));
        return texts;
    }

    std::unique_ptr<Tzev_cut_loterry_f> screen;
};

// The number is taken from after the ninth character and the visit id from the captured ticket, so
// "64-01-23-123456" is handed "123456|01|23|64|501".
TEST_F(CutLoterryScreenTest, ScanLooksUpTheCapturedTicket) {
    struct Case {
        const char* text;
        const char* handed; // empty: no record screen
    };
    const Case cases[] = {
        {"64-01-23-123456", "123456|01|23|64|501"},
        {"65-16-07-654321", "654321|16|07|65|502"},
        {"66-02-", "|02||66|503"},    // a short text: no number, no set
        {"64-01-23-999999", nullptr}, // not captured: nothing opens, nothing is said
    };
    EXPECT_FALSE(screen->Timer1->isActive());
    // Idle until the first scan, with a 500 ms delay.
    EXPECT_EQ(screen->Timer1->interval(), 500);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QStringList handed = Scan(QString::fromUtf8(c.text), c.handed != nullptr);
        EXPECT_EQ(handed, c.handed ? QStringList{QString::fromUtf8(c.handed)} : QStringList());
        // The gun edit is emptied after every lookup, found or not.
        EXPECT_EQ(screen->loterry_number_is->text(), QString()); // ready for the next scan
        EXPECT_FALSE(screen->Timer1->isActive());
    }
    // No case, not even the uncaptured ticket, brings up a message box.
    EXPECT_TRUE(Dialogs().texts().isEmpty());
}

// Two expectations are queued and two scans are looked up back to back; each record screen must
// get only its own ticket, so the edit cannot carry text from the first scan into the second.
TEST_F(CutLoterryScreenTest, SecondScanIsLookedUpAlone) {
    QStringList handed;
    for (int n = 0; n < 2; ++n)
        Modals().expect(QStringLiteral("Tzev_cut_loterry_edit_f"), [&](QDialog& record) {
            handed.append(HandedTicket(record));
            return int(mrCancel);
        });
    QTest::keyClicks(screen->loterry_number_is, QStringLiteral("64-01-23-123456"));
    screen->Timer1Timer();
    QTest::keyClicks(screen->loterry_number_is, QStringLiteral("65-16-07-654321"));
    screen->Timer1Timer();
    EXPECT_EQ(handed, (QStringList{"123456|01|23|64|501", "654321|16|07|65|502"}));
    EXPECT_FALSE(screen->Timer1->isActive());

    // An empty gun text looks nothing up.
    screen->Timer1Timer();
    // The call with an empty edit opens no third screen.
    EXPECT_EQ(Modals().opened().size(), 2);
}

// Here the record screen is shown, given a customer name and saved with cxButton1, which also
// closes it; the cut row must then hold the visit, the ticket fields, the staff, the typed
// customer, two NULL columns and the clock's time.
TEST_F(CutLoterryScreenTest, ScannedTicketSavesItsCut) {
    Modals().expect(QStringLiteral("Tzev_cut_loterry_edit_f"), [](QDialog& dialog) {
        auto& record = dynamic_cast<Tzev_cut_loterry_edit_f&>(dialog);
        record.show();
        TypeInto(record.customer_show, QStringLiteral("ลูกค้า"));
        QTest::mouseClick(record.cxButton1, Qt::LeftButton);
        EXPECT_FALSE(record.isVisible());
        // The dialog's own result goes back to the list screen as the modal answer.
        return record.result();
    });
    QTest::keyClicks(screen->loterry_number_is, QStringLiteral("65-16-07-654321"));
    screen->Timer1Timer();
    EXPECT_EQ(CutRows(),
              QStringList{"42|502|654321|16|07|65|2024-03-15|สมศรี|ลูกค้า|NULL|NULL|2024-03-15 10:20:30"});
}

// Three cuts on two days: each case sets the day and clicks cxButton2 to reload, then checks ids
// in column 0, customers in column 6 and a footer holding the row count, "0" for a day without
// cuts.
TEST_F(CutLoterryScreenTest, DayListAndDoubleClick) {
    archive->Execute(QStringLiteral(
        "insert into zev_cut_loterry (cut_loterry_id, visit_opd_id, loterry_number, installment, set_no,"
        " year_2digit, cut_date, staff, customer) values"
        " (3, 501, '123456', '01', '23', '64', '2024-03-15', 'a', 'นายหนึ่ง'),"
        " (4, 502, '654321', '16', '07', '65', '2024-03-14', 'b', 'นายสอง'),"
        " (5, 503, '', '02', '', '66', '2024-03-15', 'c', 'นายสาม')"));
    EXPECT_EQ(screen->date_now->date(), kNow.date());
    struct Case {
        QDate day;
        QStringList ids;
        QStringList customers;
    };
    const Case cases[] = {
        {kNow.date(), {"3", "5"}, {"นายหนึ่ง", "นายสาม"}},
        {QDate(2024, 3, 14), {"4"}, {"นายสอง"}},
        {QDate(2024, 3, 13), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString());
        screen->date_now->setDate(c.day);
        QTest::mouseClick(screen->cxButton2, Qt::LeftButton);
        EXPECT_EQ(ColumnTexts(0), c.ids);
        EXPECT_EQ(ColumnTexts(6), c.customers);
        EXPECT_EQ(screen->cxGrid1->FooterText(), QString::number(c.ids.size()));
    }
    // No rows: a double click opens nothing.
    screen->cxGrid1DBTableView1DblClick();

    screen->date_now->setDate(kNow.date());
    // Reloads kNow's day, listing cuts 3 and 5; row 1 is cut 5, whose empty number and set give
    // "|02||66|503".
    QTest::mouseClick(screen->cxButton2, Qt::LeftButton);
    QStringList handed;
    Modals().expect(QStringLiteral("Tzev_cut_loterry_edit_f"), [&](QDialog& record) {
        handed.append(HandedTicket(record));
        return int(mrCancel);
    });
    QTableView* view = screen->cxGrid1->View();
    const QRect cell = view->visualRect(view->model()->index(1, 2));
    // A double click is a press and release followed by the double-click event.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(handed, QStringList{"|02||66|503"});
}

// Parented to a 1300 by 800 main widget, the screen opens at 905 by 676, centred within 4 pixels,
// and on ClockNow's day.
TEST(CutLoterryScreens, OpensCentredOnTheMainForm) {
    QWidget main;
    main.resize(1300, 800);
    Tzev_cut_loterry_f screen(&main);
    screen.show();
    EXPECT_EQ(screen.size(), QSize(905, 676));
    EXPECT_LE((screen.geometry().center() - main.geometry().center()).manhattanLength(), 4);
    EXPECT_EQ(screen.date_now->date(), ClockNow().date());
}

TEST(CutLoterryScreens, RegisteredByName) {
    // Registration must come before CreateScreen; each name must yield an object of exactly that
    // class.
    RegisterArchiveScreens();
    for (const char* name : {"Tzev_cut_loterry_f", "Tzev_cut_loterry_edit_f"}) {
        const auto screen = CreateScreen(QLatin1String(name), nullptr);
        // ASSERT ends the case before a null screen would be used.
        ASSERT_TRUE(screen) << name;
        EXPECT_STREQ(screen->metaObject()->className(), name);
    }
}

} // namespace
