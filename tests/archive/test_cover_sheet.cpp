/*
 * Tests the cover-sheet marks that hide a visit: the dialog that sets or clears the mark on a
 * visit's single zev_cover_sheet row, the server-wide named lock taken around that write, and the
 * register screen that lists the marks of OPD visits in a date range. Each fixture first takes an
 * exclusive file lock for the test server's port, so that tests using the named lock from
 * different processes run one after another. SetUp then seeds one patient, one admission and four
 * OPD visits. The register fixture adds five marks, fixes the clock at 2024-03-05 12:00 and opens
 * the screen.
 */
#include "archive/cover_sheet_marks.h"
#include "archive/visit_cover_sheet_u.h"
#include "archive/zev_cover_sheet_u.h"
#include "core/data_routines.h"
#include "core/screen_names.h"
#include "platform/os/clock.h"
#include "platform/ui/data_grid.h"
#include "tests/archive/archive_db_fixture.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/mariadb_client.h"
#include "tests/support/modal_script.h"
#include "tests/support/qstring_print.h"
#include "tests/support/queued_input.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {

const QString An = QStringLiteral("670000001");
const QString Hn = QStringLiteral("1001");
// A second moment, one day after kNow, so an update shows a changed time and user on the same row.
const QDateTime Later{QDate(2024, 3, 16), QTime(8, 0, 0)};

// The marks' lock is one for the whole server, whatever the database: the tests that take it on
// the same test server run one at a time, across the test processes.
class ServerLockTurn {
public:
    ServerLockTurn() {
        // The port is part of the file name, so tests against different servers do not wait for
        // each other.
        const QString path = QDir::temp().filePath(
            QStringLiteral("quoralis-cover-sheet-%1.lock").arg(TestDatabaseServer().port));
        // If the file cannot be opened, m_fd stays negative and the test runs without taking a
        // turn.
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_EX);
    }
    ~ServerLockTurn() {
        // Closing the descriptor releases the flock, which ends this test's turn.
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Copying is disabled because two copies would close the same descriptor.
    ServerLockTurn(const ServerLockTurn&) = delete;
    ServerLockTurn& operator=(const ServerLockTurn&) = delete;

private:
    int m_fd = -1;
};

class CoverSheetTest : public ArchiveDbTest {
protected:
    void SetUp() override {
        // The turn is taken before the base SetUp and is held until the fixture object is
        // destroyed, so it covers the whole test, TearDown included.
        turn = std::make_unique<ServerLockTurn>();
        ArchiveDbTest::SetUp();
        // Registering the dialog under this screen name is what lets the register screen's edit
        // button open it (see EditOpensTheVisitDialogAndListsAgain).
        RegisterScreenClass<Tvisit_cover_sheet_f>(ScreenName::ConfidentialVisitEdit);
        archive->Execute(QStringLiteral("insert into zev_patient (patient_id, hn, pname, fname, lname) "
                                        "values (1, '1001', 'นาย', 'สมชาย', 'ใจดี')"));
        // The admission's dchdate equals openDialog's default date.
        archive->Execute(
            QStringLiteral("insert into zev_visit_ipd (visit_ipd_id, an, hn, spclty, category_id, "
                           "dchdate) values (1, '670000001', '1001', '01', '01', '2021-03-05')"));
        // Four OPD visits: three in early March 2024, one of them with spclty '02', and one on
        // 2024-02-29, which the register's March ranges never include.
        archive->Execute(
            QStringLiteral("insert into zev_visit_opd (visit_opd_id, vn, hn, spclty, vstdate) values "
                           "(1, '640301080000', '1001', '01', '2024-03-01'), (2, '640305080000', '1001', "
                           "'02', '2024-03-05'), "
                           "(3, '640306080000', '1001', '01', '2024-03-06'), (4, '640229080000', '1001', "
                           "'01', '2024-02-29')"));
    }

    // The fields are set before show(), because the dialog looks up the visit when it is shown.
    // With admission true, vn is taken as an AN.
    std::unique_ptr<Tvisit_cover_sheet_f> openDialog(bool admission, const QString& vn, const QString& hn,
                                                     const QDate& date = QDate(2021, 3, 5)) {
        auto dialog = std::make_unique<Tvisit_cover_sheet_f>();
        dialog->mode_an = admission;
        dialog->fvn = vn;
        dialog->fhn = hn;
        dialog->fspclty = QStringLiteral("01");
        dialog->fvstdate = date;
        dialog->show();
        return dialog;
    }

    QStringList marks() const {
        // last_update is cut to the minute, so the expected rows can be written from the clock's
        // time.
        return Rows(QStringLiteral("select cover_sheet_id, vn, hn, spclty, active, user_id, "
                                   "date_format(last_update, '%Y-%m-%d %H:%i') from zev_cover_sheet "
                                   "order by cover_sheet_id"));
    }

    QStringList labels(const Tvisit_cover_sheet_f& dialog) const {
        // The labels in display order: HN, VN or AN, patient name, date and specialty.
        return {dialog.hn_show->text(), dialog.vn_an_show->text(), dialog.ptname_show->text(),
                dialog.vstdate_show->text(), dialog.spclty_show->text()};
    }

    std::unique_ptr<ServerLockTurn> turn;
};

TEST_F(CoverSheetTest, DateShowsTheLongMonthNameAndTheBuddhistYear) {
    // The day is zero-padded and the year is the Buddhist year, which is 543 more than the
    // Gregorian one: 2021 gives 2564 and 2024 gives 2567.
    EXPECT_EQ(CoverSheetDateText(QDate(2021, 3, 5)), QStringLiteral("05 มีนาคม 2564"));
    EXPECT_EQ(CoverSheetDateText(QDate(2024, 12, 31)), QStringLiteral("31 ธันวาคม 2567"));
}

TEST_F(CoverSheetTest, DialogShowsTheVisitOrKeepsThePlaceholders) {
    // The placeholders stay when no visit matches, either an AN looked up as an OPD visit or an
    // unknown AN looked up as an admission; the VN/AN label uses "--".
    const QStringList placeholders = {"---", "--", "---", "---", "---"};
    struct Case {
        bool admission;
        QString vn;
        QStringList shown;
    };
    const Case cases[] = {
        {true, An, {Hn, An, "นายสมชาย ใจดี", "05 มีนาคม 2564", "ประเภท1"}},
        {false, "640301080000", {Hn, "640301080000", "นายสมชาย ใจดี", "05 มีนาคม 2564", "ประเภท1"}},
        {false, An, placeholders},
        {true, "999", placeholders},
    };
    for (const Case& c : cases) {
        auto dialog = openDialog(c.admission, c.vn, Hn);
        EXPECT_EQ(labels(*dialog), c.shown) << c.vn.toStdString();
    }
}

TEST_F(CoverSheetTest, MarksAreSetUpdatedAndClearedInOneRow) {
    struct Step {
        const char* name;
        bool admission;
        QString vn;
        bool set;
        std::optional<int> answer; // the clearing question's answer
        QString user;
        QDateTime now;
        QStringList rows;
        bool dialogOpen;
    };
    // With kNow, the last_update column formats as 2024-03-15 10:20.
    const QString markedA = "1|" + An + "|1001|01|Y|สมศรี|2024-03-15 10:20";
    // The steps run against one database in this order. Clearing a visit that was never marked
    // asks the question but writes no row. Marking twice leaves one unchanged row. Cancelling the
    // question writes nothing and keeps the dialog open. Clearing updates row 1 to N with the new
    // user and time. An unknown VN is still marked, in a new row 2.
    const Step steps[] = {
        {"never-marked visit cleared", true, An, false, mrOk, "สมศรี", kNow, {}, false},
        {"admission marked", true, An, true, {}, "สมศรี", kNow, {markedA}, false},
        {"marked again", true, An, true, {}, "สมศรี", kNow, {markedA}, false},
        {"question cancelled", true, An, false, mrCancel, "มานี", Later, {markedA}, true},
        {"cleared",
         true,
         An,
         false,
         mrOk,
         "มานี",
         Later,
         {"1|" + An + "|1001|01|N|มานี|2024-03-16 08:00"},
         false},
        {"unknown visit marked",
         false,
         "999",
         true,
         {},
         "มานี",
         Later,
         {"1|" + An + "|1001|01|N|มานี|2024-03-16 08:00", "2|999|1001|01|Y|มานี|2024-03-16 08:00"},
         false},
    };
    for (const Step& s : steps) {
        CurrentUserName = s.user;
        SetClock([now = s.now] { return now; });
        auto dialog = openDialog(s.admission, s.vn, Hn);
        // The answer is queued before the click, because the question is a modal shown inside the
        // click.
        if (s.answer)
            Dialogs().answer(*s.answer);
        (s.set ? dialog->cxButton2 : dialog->cxButton1)->click();
        EXPECT_EQ(marks(), s.rows) << s.name;
        EXPECT_EQ(dialog->isVisible(), s.dialogOpen) << s.name;
        // Only the clearing steps show a message, and that message is the confirmation question.
        EXPECT_EQ(Dialogs().texts(), s.answer ? QStringList{"ยืนยันการยกเลิกปกปิด !!"} : QStringList()) << s.name;
        Dialogs().clear();
    }
}

TEST_F(CoverSheetTest, TwoWorkstationsMarkingOneVisitLeaveOneRow) {
    // The other session takes the lock with a zero timeout and must get it (1), so the first
    // workstation has to wait.
    const std::unique_ptr<Connection> other = OtherSession();
    ASSERT_EQ(
        other->Open(QStringLiteral("select get_lock('zev_cover_sheet', 0)")).rows.front().front().toInt(), 1);
    MarkOutcome outcome{};
    // The first workstation runs on its own thread with its own session. Its serial numbers come
    // from a second connection, counter.
    std::thread first([&] {
        Connection session(QStringLiteral("first"), false);
        UseTestServer(session, database);
        session.Connect();
        Connection counter(QStringLiteral("counter"), false);
        UseTestServer(counter, database);
        counter.Connect();
        outcome =
            ChangeCoverSheetMark(session, {An, Hn, QStringLiteral("01")}, MarkChange::Set,
                                 {QStringLiteral("first"), kNow, [&] {
                                      return GetSerialNumberOn(counter, QStringLiteral("cover_sheet_id"));
                                  }});
    });
    QElapsedTimer waited;
    waited.start();
    // The loop polls the process list, for up to 5 seconds, until the thread's get_lock call
    // appears as waiting, so the insert below happens while the first workstation waits.
    while (other->Open(QStringLiteral("select count(*) from information_schema.processlist "
                                      "where info like 'select get_lock%' and id <> connection_id()"))
                   .rows.front()
                   .front()
                   .toInt() == 0 &&
           waited.elapsed() < 5000)
        QThread::msleep(20);
    // The other workstation, holding the lock, inserts its mark first.
    other->Execute(
        QStringLiteral("insert into zev_cover_sheet (cover_sheet_id, vn, hn, spclty, active, user_id) "
                       "values (7, '670000001', '1001', '01', 'Y', 'other')"));
    // Releasing the lock lets the first workstation go on. It then finds row 7 and updates it to
    // its own user and time instead of inserting a second row.
    other->Open(QStringLiteral("select release_lock('zev_cover_sheet')"));
    first.join();
    EXPECT_EQ(outcome, MarkOutcome::Written);
    EXPECT_EQ(marks(), QStringList{"7|" + An + "|1001|01|Y|first|2024-03-15 10:20"});
    // After join, the lock is free again, so the first workstation released it.
    EXPECT_EQ(
        other->Open(QStringLiteral("select is_free_lock('zev_cover_sheet')")).rows.front().front().toInt(),
        1);
}

TEST_F(CoverSheetTest, MarkIsNotWrittenWhileTheLockIsHeldElsewhere) {
    const std::unique_ptr<Connection> other = OtherSession();
    // While this session holds the lock, the dialog's own wait fails. Its message quotes the
    // GET_LOCK statement with the 10-second timeout, nothing is written and the dialog stays open.
    other->Open(QStringLiteral("select get_lock('zev_cover_sheet', 0)"));
    auto dialog = openDialog(true, An, Hn);
    // Messages are accepted automatically, so the failure message does not block the click.
    Dialogs().acceptMessages();
    dialog->cxButton2->click();
    EXPECT_TRUE(marks().isEmpty());
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_EQ(Dialogs().texts().size(), 1);
    EXPECT_TRUE(Dialogs().texts().front().contains(QStringLiteral("GET_LOCK('zev_cover_sheet', 10)")));
}

class CoverSheetRegister : public CoverSheetTest {
protected:
    void SetUp() override {
        CoverSheetTest::SetUp();
        archive->Execute(QStringLiteral("insert into zev_cover_sheet (cover_sheet_id, vn, hn, spclty, "
                                        "active, user_id, last_update) values "
                                        "(1, '640301080000', '1001', '01', 'Y', 'a', '2024-03-01 09:00:00'), "
                                        "(2, '640305080000', '1001', '02', 'N', 'b', '2024-03-05 09:00:00'), "
                                        "(3, '640306080000', '1001', '01', 'Y', 'c', '2024-03-06 09:00:00'), "
                                        "(4, '640229080000', '1001', '01', 'Y', 'd', '2024-02-29 09:00:00'), "
                                        "(5, '670000001', '1001', '01', 'Y', 'e', '2024-03-05 09:00:00')"));
        // With the clock at 2024-03-05, the screen's first range is that single day, which covers
        // only the OPD visit behind mark 2.
        SetClock([] { return QDateTime(QDate(2024, 3, 5), QTime(12, 0)); });
        screen = std::make_unique<Tzev_cover_sheet_f>();
        screen->show();
    }

    // Each listed row is rendered as "id:specialty text:active", from grid columns 0, 3 and 4.
    QStringList listed() {
        QStringList ids;
        for (int row = 0; row < screen->zev_cover_sheet_cds.RecordCount(); ++row)
            ids.append(screen->cxGrid1->Model()->DisplayText(row, 0) + ':' +
                       screen->cxGrid1->Model()->DisplayText(row, 3) + ':' +
                       screen->cxGrid1->Model()->DisplayText(row, 4));
        return ids;
    }

    std::unique_ptr<Tzev_cover_sheet_f> screen;
};

TEST_F(CoverSheetRegister, ListsTheVisitMarksOfTheRangeAndRelistsOnADateChange) {
    // Widening the range to 03-01..03-05 adds mark 1, then to 03-01..03-06 adds mark 3. Mark 4,
    // dated 02-29, stays out.
    EXPECT_EQ(listed(), QStringList{"2:ประเภท2:N"});
    screen->vstdate1->setDate(QDate(2024, 3, 1));
    EXPECT_EQ(listed(), (QStringList{"1:ประเภท1:Y", "2:ประเภท2:N"}));
    screen->vstdate2->setDate(QDate(2024, 3, 6));
    EXPECT_EQ(listed(), (QStringList{"1:ประเภท1:Y", "2:ประเภท2:N", "3:ประเภท1:Y"}));
}

TEST_F(CoverSheetRegister, DateKeysFasterThanTheListListTheMarksOfTheLastRange) {
    const struct {
        QDateEdit* date;
        Qt::Key key;
        int presses;
        const char* from;
        const char* to;
    } steps[] = {{screen->vstdate2, Qt::Key_Up, 1, "2024-03-05", "2024-03-06"},
                 {screen->vstdate1, Qt::Key_Down, 4, "2024-03-01", "2024-03-06"}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.from);
        s.date->setFocus();
        s.date->setCurrentSection(QDateTimeEdit::DaySection);
        QueueKeyPresses(*screen, s.key, s.presses);
        LetQueuedInputRun();
        QStringList ids;
        for (int row = 0; row < screen->zev_cover_sheet_cds.RecordCount(); ++row)
            ids.append(screen->cxGrid1->Model()->DisplayText(row, 0));
        // The expected ids come from the same join, run directly on a separate client for the
        // final range.
        EXPECT_EQ(ids, ClientRows(QStringLiteral("primary"), database,
                                  QStringLiteral("select c.cover_sheet_id from zev_cover_sheet c join "
                                                 "zev_visit_opd o on o.vn = c.vn and o.hn = c.hn and "
                                                 "o.spclty = c.spclty where o.vstdate between '%1' and '%2' "
                                                 "order by c.cover_sheet_id")
                                      .arg(QLatin1String(s.from), QLatin1String(s.to))));
    }
}

TEST_F(CoverSheetRegister, EditOpensTheVisitDialogAndListsAgain) {
    QVariantList seen;
    // The handler records the dialog's inputs, then activates mark 2, so the relist after the
    // dialog closes must show Y.
    Modals().expect(QStringLiteral("Tvisit_cover_sheet_f"), [&](QDialog& dialog) {
        for (const char* name : {"mode_an", "fvn", "fhn", "fspclty", "fvstdate"})
            seen.append(dialog.property(name));
        archive->Execute(QStringLiteral("update zev_cover_sheet set active = 'Y' where cover_sheet_id = 2"));
        return int(mrOk);
    });
    screen->cxButton2->click();
    // The only row listed is mark 2: an OPD visit with spclty 02 on the clock's date.
    EXPECT_EQ(seen, (QVariantList{false, "640305080000", "1001", "02", QDate(2024, 3, 5)}));
    EXPECT_EQ(listed(), QStringList{"2:ประเภท2:Y"});
}

TEST_F(CoverSheetRegister, AfterARelistTheHighlightedRowIsTheOneEdited) {
    // The range 03-01..03-06 lists marks 1, 2 and 3. Clicking grid row 2 selects mark 3, and the
    // Down key then shrinks the range to end on 03-05, which drops that row.
    screen->vstdate1->setDate(QDate(2024, 3, 1));
    screen->vstdate2->setDate(QDate(2024, 3, 6));
    QTableView* view = screen->cxGrid1->View();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(2, 1)).center());
    screen->vstdate2->setFocus();
    screen->vstdate2->setCurrentSection(QDateTimeEdit::DaySection);
    QTest::keyClick(screen->vstdate2, Qt::Key_Down);
    const QModelIndexList highlighted = view->selectionModel()->selectedRows();
    ASSERT_EQ(highlighted.size(), 1);
    QString edited;
    Modals().expect(QStringLiteral("Tvisit_cover_sheet_f"), [&](QDialog& dialog) {
        edited = dialog.property("fvn").toString();
        return int(mrCancel);
    });
    QTest::mouseClick(screen->cxButton2, Qt::LeftButton);
    // Column 1 holds the VN, so the dialog must open on the VN of whichever row is highlighted
    // after the relist.
    EXPECT_EQ(edited, view->model()->index(highlighted[0].row(), 1).data().toString());
}

TEST_F(CoverSheetRegister, EditWithAnEmptyListOpensNothing) {
    // No visit falls in these 2023 dates, so the list is empty.
    screen->vstdate1->setDate(QDate(2023, 1, 1));
    screen->vstdate2->setDate(QDate(2023, 1, 2));
    ASSERT_TRUE(listed().isEmpty());
    screen->cxButton2->click();
    EXPECT_TRUE(Modals().opened().isEmpty());
}

} // namespace
