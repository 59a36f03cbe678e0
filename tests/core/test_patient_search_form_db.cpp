/*
 * Runs the patient search window against a real archive and a second hospital database reached
 * through dm->DSDBConnection. FinderDb fills both databases, sets HnLength to 6 and fixes the
 * clock, and resets those globals on tear down. Typing into SimpleSearChEdit starts a search whose
 * rows land in SimpleSearchQuery and the grid. The tests cover the listed rows and their order,
 * the limit and the sent statement, skipping the card lookup while the hospital connection is
 * closed, and search errors. They also cover the arrow keys, the age and citizen ID labels, what
 * ShowPatientSearch and FindPatientToEdit hand back, and typing queued faster than it is handled.
 */
#include "core/PatientSearchU.h"
#include "core/schema_check_connection.h"
#include "core/schema_sql.h"
#include "platform/db/sql_script.h"
#include "platform/os/clock.h"
#include "tests/core/core_fixture.h"
#include "tests/core/dialog_driver.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/hospital_tables.h"
#include "tests/support/mariadb_client.h"
#include "tests/support/modal_script.h"
#include "tests/support/queued_input.h"

#include <QTest>

namespace {

// Archive patients in zev_patient of the test's database; the hospital's patient and ptcardno in a
// database of its own behind DSDBConnection. Today is 31 January 2021 (Buddhist year 2564), HnLength 6.
class FinderDb : public CoreDbTest {
protected:
    void SetUp() override {
        // The base fixture runs first, since the archive connection it provides is used by every
        // later step.
        CoreDbTest::SetUp();
        ConnectionSchemaDatabase script(*archive);
        RunSqlScript(script, EmptySchemaScript(QStringLiteral("4b4d9529148d8d9440d7e20c78287f69")));
        RunSqlScript(script, ExpectedTablesScript());
        // Patient 7 has a citizen ID as its first name, so a card hit and a name hit can be told
        // apart.
        archive->Execute("insert into zev_patient (patient_id, hn, fname, lname) values "
                         "(1, '000123', 'สมชาย', 'ขยัน'), (2, '640123', 'สมชาย', 'กล้า'), "
                         "(3, '450123', 'สมศรี', 'กล้า'), (4, '440123', 'สมหญิง', 'กล้า'), "
                         "(5, '123456', 'บุญมี', 'ใจดี'), (6, '630777', 'อนันต์', 'ศรีสุข'), "
                         "(7, '900001', '1101700230074', 'เลขบัตร')");
        hisDatabase = TestDatabaseName(QStringLiteral("his"));
        // The hospital database is dropped first, so rows left by an earlier run cannot add to the
        // lists.
        archive->Execute("DROP DATABASE IF EXISTS `" + hisDatabase + "`");
        archive->Execute("CREATE DATABASE `" + hisDatabase + "` CHARACTER SET tis620");
        Connection& his = *dm->DSDBConnection;
        // The connection is closed before Database changes, so Connect() opens the new database.
        his.Disconnect();
        his.Database = hisDatabase;
        his.Connect();
        CreateHospitalTables(his);
        // 123456 has a birthday for the age label; 630777 has none.
        his.Execute("insert into patient (hn, pname, fname, lname, birthday, fathername, mathername) values "
                    "('123456', 'นาย', 'บุญมี', 'ใจดี', '1990-05-15', null, null), "
                    "('630777', 'นาย', 'อนันต์', 'ศรีสุข', null, null, null)");
        // 123456 has two card rows; the CID label later shows its '01' number.
        his.Execute("insert into ptcardno values ('630777', '1-1017-00230-07-4', '01'), "
                    "('123456', '1-2345-67890-12-1', '01'), ('123456', 'P1234567', '02')");
        HnLength = 6;
        // The clock is fixed at 9:00 on 31 January 2021; the age and the HN year-prefix
        // expectations depend on it.
        SetClock([] { return QDateTime(QDate(2021, 1, 31), QTime(9, 0)); });
    }

    void TearDown() override {
        HnLength = 0;
        SetClock({});
        // The hospital database is dropped through the archive, and only while the archive is
        // still connected; the base tear down comes last.
        if (archive && archive->Connected())
            archive->Execute("DROP DATABASE IF EXISTS `" + hisDatabase + "`");
        CoreDbTest::TearDown();
    }

    // The statements sent to a connection while the body runs.
    QStringList SentTo(const QString& connection, const std::function<void()>& body) const {
        QStringList sent;
        // The subscription lasts only until SentTo returns, so it collects just the Execute events
        // of the named connection raised by body.
        MonitorSubscription listen([&](const MonitorEvent& e) {
            if (e.kind == MonitorEventKind::Execute && e.connectionName == connection)
                sent.append(e.message);
        });
        body();
        return sent;
    }

    QString hisDatabase;
};

QStringList listed(TPatientSearchForm& form) {
    QStringList rows;
    ClientDataSet& list = form.SimpleSearchQuery;
    EXPECT_TRUE(list.Active());
    // The loop also checks Active(), so an inactive dataset yields an empty list after the failed
    // expectation instead of its rows being read.
    for (int r = 0; list.Active() && r < list.RecordCount(); ++r)
        rows.append(list.ValueAt(r, 0).toString() + "|" + list.ValueAt(r, 1).toString() + "|" +
                    list.ValueAt(r, 2).toString());
    // The grid must show as many rows as the dataset holds.
    EXPECT_EQ(form.DBGrid->Model()->rowCount(), rows.size());
    return rows;
}

} // namespace

TEST_F(FinderDb, ListsThePatientsInNameOrder) {
    // Each setText runs a new search on the same form. A card number found at the hospital lists
    // only its HN, so patient 7, whose first name is that number, is not listed.
    const struct {
        const char* typed;
        QStringList rows;
    } cases[] = {
        {"123", {"640123|สมชาย  กล้า|640123", "000123|สมชาย  ขยัน|000123", "450123|สมศรี  กล้า|450123"}},
        {"123456", {"123456|บุญมี  ใจดี|123456"}},
        {"สมชาย ข", {"000123|สมชาย  ขยัน|000123"}},
        {" กล้า", {"640123|สมชาย  กล้า|640123", "450123|สมศรี  กล้า|450123", "440123|สมหญิง  กล้า|440123"}},
        {"1101700230074", {"630777|อนันต์  ศรีสุข|630777"}}, // by the card, whatever the name
        {"1101700230075", {}},
        {"a' or '1'='1", {}},
        {"", {}},
    };
    TPatientSearchForm form;
    for (const auto& c : cases) {
        form.SimpleSearChEdit->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(listed(form), c.rows) << c.typed;
    }
    // No case, including the one full of quotes, may raise a message.
    EXPECT_TRUE(Dialogs().texts().isEmpty());
}

TEST_F(FinderDb, KeepsWithinTheLimitAndItsStatement) {
    TPatientSearchForm form;
    form.LimitEdit->setValue(2);
    QStringList sent;
    // Three patients match " กล้า", but a limit of 2 lists only the first two in name order, with
    // one statement sent.
    sent = SentTo("zev_Connection", [&] { form.SimpleSearChEdit->setText(" กล้า"); });
    EXPECT_EQ(listed(form), QStringList({"640123|สมชาย  กล้า|640123", "450123|สมศรี  กล้า|450123"}));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].endsWith(" order by fname, lname limit 2")) << sent[0].toStdString();
    // The sent text shows the value inline with its trailing %, while SqlText below keeps the
    // :fname and :lname parameters and has no limit.
    EXPECT_TRUE(sent[0].contains("lname like 'กล้า%' escape '!'")) << sent[0].toStdString();
    EXPECT_EQ(form.SqlText, "select hn as code, concat(fname, '  ', lname) as ptname, hn from zev_patient "
                            "where fname like :fname escape '!' and lname like :lname escape '!' "
                            "order by fname, lname");
}

TEST_F(FinderDb, SkipsTheCardStepWhileTheHospitalIsClosed) {
    // With the hospital connection closed, nothing is sent to it and the typed number is searched
    // as a name, which finds patient 7.
    dm->DSDBConnection->Disconnect();
    TPatientSearchForm form;
    const QStringList sent =
        SentTo("DSDBConnection", [&] { form.SimpleSearChEdit->setText("1101700230074"); });
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(listed(form), QStringList({"900001|1101700230074  เลขบัตร|900001"}));
    EXPECT_TRUE(Dialogs().texts().isEmpty());
}

TEST_F(FinderDb, ShowsASearchErrorAndLeavesTheListEmpty) {
    TPatientSearchForm form;
    // The first search succeeds; dropping the table afterwards makes the next one fail.
    form.SimpleSearChEdit->setText("123456");
    archive->Execute("drop table zev_patient");
    // Messages are accepted, so the error box is recorded without waiting for a user.
    Dialogs().acceptMessages();
    form.SimpleSearChEdit->setText("12345");
    ASSERT_EQ(Dialogs().requests().size(), 1);
    EXPECT_EQ(Dialogs().requests()[0].kind, DialogKind::ErrorBox);
    EXPECT_TRUE(Dialogs().requests()[0].text.contains("zev_patient"));
    EXPECT_FALSE(form.SimpleSearchQuery.Active());
    EXPECT_EQ(form.DBGrid->Model()->rowCount(), 0);
}

TEST_F(FinderDb, ArrowKeysMoveTheListAndKeepTheText) {
    TPatientSearchForm form;
    form.SimpleSearChEdit->setText(" กล้า");
    // Down and Up move the current row and stop at the last and first rows. The text stays the
    // same, and the cursor, set to 0 before each key, ends at 5, the end of " กล้า".
    const struct {
        Qt::Key key;
        const char* hn;
    } steps[] = {{Qt::Key_Down, "450123"}, {Qt::Key_Down, "440123"}, {Qt::Key_Down, "440123"},
                 {Qt::Key_Up, "450123"},   {Qt::Key_Up, "640123"},   {Qt::Key_Up, "640123"}};
    for (const auto& s : steps) {
        form.SimpleSearChEdit->setCursorPosition(0);
        QTest::keyClick(form.SimpleSearChEdit, s.key);
        EXPECT_EQ(form.SimpleSearchQuery.FieldByName("hn").AsString(), s.hn);
        EXPECT_EQ(form.SimpleSearChEdit->text(), " กล้า");
        EXPECT_EQ(form.SimpleSearChEdit->cursorPosition(), 5);
    }
}

TEST_F(FinderDb, AKeyShowsAgeAndCitizenIdOfTheRow) {
    TPatientSearchForm form;
    form.SimpleSearChEdit->setText("123456");
    // Born 1990-05-15 with today 2021-01-31 gives 30 years to 2020-05-15, 8 months to 2021-01-15,
    // then 16 days. The birthday is shown with the Buddhist year 1990 + 543 = 2533, followed by
    // the card number.
    QTest::keyClick(form.SimpleSearChEdit, Qt::Key_End);
    EXPECT_EQ(form.StatusLabel->text(), "30 ปี 8 เดือน 16 วัน");
    EXPECT_EQ(form.CIDLabel->text(), "15-05-2533 : 1-2345-67890-12-1");

    // No birthday at the hospital, then no hospital at all: the labels stay as they were.
    for (const char* typed : {"630777", "123456"}) {
        if (QByteArray(typed) == "123456")
            dm->DSDBConnection->Disconnect();
        form.SimpleSearChEdit->setText(typed);
        // The label is set after the search, so only the key press could change it.
        form.StatusLabel->setText("before");
        QTest::keyClick(form.SimpleSearChEdit, Qt::Key_End);
        EXPECT_EQ(form.StatusLabel->text(), "before") << typed;
        // CIDLabel is cleared in both cases, even though 630777 has a card number.
        EXPECT_EQ(form.CIDLabel->text(), "") << typed;
    }
    EXPECT_TRUE(Dialogs().texts().isEmpty());
}

TEST_F(FinderDb, ShowPatientSearchReturnsAFullHnOnOk) {
    // Return accepts on its own, and Down then OK takes the second row, 450123. With no matching
    // row the typed 654321 comes back. The shorter 12345 gives an empty string, as do either
    // cancel and an HnLength of 0.
    const struct {
        const char* typed;
        QList<Qt::Key> keys;
        const char* button; // nullptr: the keys end it
        int hnLength;
        const char* result;
    } cases[] = {
        {"123456", {Qt::Key_Return}, nullptr, 6, "123456"},
        {"123456", {}, "Office97Button1", 6, "123456"},
        {" กล้า", {Qt::Key_Down}, "Office97Button1", 6, "450123"},
        {"654321", {}, "Office97Button1", 6, "654321"}, // no row: the typed text
        {"12345", {}, "Office97Button1", 6, ""},
        {"123456", {}, "Office97Button2", 6, ""},
        {"123456", {Qt::Key_Escape}, nullptr, 6, ""},
        {"123456", {}, "Office97Button1", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed + std::string(" ") + (c.button ? c.button : "keys"));
        HnLength = c.hnLength;
        Modals().expect("TPatientSearchForm", [&](QDialog& screen) {
            auto& finder = static_cast<TPatientSearchForm&>(screen);
            finder.show();
            finder.SimpleSearChEdit->setText(QString::fromUtf8(c.typed));
            for (const Qt::Key key : c.keys)
                QTest::keyClick(finder.SimpleSearChEdit, key);
            // When the keys close the dialog, its result is taken as it stands.
            return c.button ? EndDialog(screen, {CloseBy::Button, c.button}) : screen.result();
        });
        EXPECT_EQ(ShowPatientSearch(), QString::fromUtf8(c.result));
    }
}

TEST_F(FinderDb, KeysTypedFasterThanTheSearchListTheRowsOfTheWholeText) {
    // A space splits the text into a first-name prefix and a last-name prefix, and a leading space
    // leaves the first name open as '%'.
    const struct {
        const char* typed;
        const char* condition;
    } cases[] = {
        {"สมช", "fname like 'สมช%'"},
        {"สมศรี ก", "fname like 'สมศรี%' and lname like 'ก%'"},
        {" ขย", "fname like '%' and lname like 'ขย%'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TPatientSearchForm form;
        form.show();
        // The keys are queued and delivered in one run. Whatever searches the partial texts
        // started, the final list must equal a direct query of the whole text at the default limit
        // of 20.
        QueueTypedText(form, QString::fromUtf8(c.typed));
        LetQueuedInputRun();
        EXPECT_EQ(form.SimpleSearChEdit->text(), QString::fromUtf8(c.typed));
        EXPECT_EQ(listed(form), ClientRows(QStringLiteral("primary"), database,
                                           QStringLiteral("select hn, concat(fname, '  ', lname), hn from "
                                                          "zev_patient where ") +
                                               QString::fromUtf8(c.condition) +
                                               QStringLiteral(" order by fname, lname limit 20")));
    }
}

TEST_F(FinderDb, EnterTypedBehindTheTextTakesARowOfItsList) {
    Modals().expect("TPatientSearchForm", [&](QDialog& screen) {
        screen.show();
        // Return is queued behind the text, so the result must be the first row for the whole
        // "สมศรี", taken from a direct query with limit 1.
        QueueTypedText(screen, QStringLiteral("สมศรี"));
        QueueKeyPresses(screen, Qt::Key_Return);
        LetQueuedInputRun();
        return screen.result();
    });
    EXPECT_EQ(ShowPatientSearch(), ClientRows(QStringLiteral("primary"), database,
                                              QStringLiteral("select hn from zev_patient where fname like "
                                                             "'สมศรี%' order by fname, lname limit 1"))
                                       .value(0));
}

namespace {

// Counts the Right key presses reaching the object it watches. It returns false, so the events
// still reach the edit.
class RightKeyCounter : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Right)
            ++count;
        return false;
    }
};

} // namespace

TEST_F(FinderDb, FindPatientToEditWritesOnlyAFullHn) {
    // Only an accepted full-length HN replaces the text, and then the cursor ends at 6, after it.
    // OK with the short 12345 leaves "old" but still sends one Right key, while cancel sends none.
    const struct {
        const char* typed;
        const char* button;
        const char* text;
        int rightKeys;
    } cases[] = {
        {"123456", "Office97Button1", "123456", 1},
        {"12345", "Office97Button1", "old", 1},
        {"123456", "Office97Button2", "old", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed + std::string(" ") + c.button);
        QLineEdit edit;
        edit.setText("old");
        edit.setCursorPosition(0);
        edit.show();
        RightKeyCounter rights;
        // The counter sees the key events that FindPatientToEdit sends to the edit.
        edit.installEventFilter(&rights);
        Modals().expect("TPatientSearchForm", [&](QDialog& screen) {
            auto& finder = static_cast<TPatientSearchForm&>(screen);
            EXPECT_EQ(finder.aParent, &edit);
            finder.show();
            finder.SimpleSearChEdit->setText(c.typed);
            return EndDialog(screen, {CloseBy::Button, c.button});
        });
        FindPatientToEdit(&edit);
        EXPECT_EQ(edit.text(), c.text);
        EXPECT_EQ(rights.count, c.rightKeys);
        if (QByteArray(c.text) == "123456") {
            EXPECT_EQ(edit.cursorPosition(), 6);
        }
    }
}
