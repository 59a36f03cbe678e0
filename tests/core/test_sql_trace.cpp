/*
 * Tests the SQL trace window and the statement log. The first fixture routes the data module's
 * monitor hook into the trace window and fixes the clock. Each statement the archive connection
 * runs then adds a row on top with a moment, a type, an elapsed time and its text; the copy,
 * export and colour tests work on these rows. Replay tests open a statement file through a
 * scripted file dialog and run it in passes until Escape is held, reported either by a probe or by
 * a real key press. The last tests check which statements the log rules keep, and that succeeded
 * archive statements reach replicate_log once with the computer's name.
 */
#include "core/DebugSQLu.h"
#include "core/data_routines.h"
#include "core/schema_check.h"
#include "core/statement_log.h"
#include "platform/db/charset_codec.h"
#include "platform/db/db_error.h"
#include "platform/os/app_paths.h"
#include "platform/os/clock.h"
#include "tests/core/core_fixture.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/modal_script.h"
#include "tests/support/test_env.h"
#include "tests/support/test_files.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>

namespace {

const QDateTime kMoment{QDate(2024, 3, 5), QTime(9, 8, 7, 65)};

class SqlTraceTest : public CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        // Every statement the data module traces now lands in the window.
        dm->OnMonitorTrace = ZSQLMonitorTrace;
        // Every timestamp taken is kMoment, so the moment column can be compared exactly.
        SetClock([] { return kMoment; });
        window = new TDebugSQLF;
        window->show();
    }
    void TearDown() override {
        // The window goes before the clock is reset and before the base fixture tears the database
        // down.
        delete window;
        SetClock({});
        CoreDbTest::TearDown();
    }
    // Reads one column of every top-level row from top to bottom, which is newest first.
    QStringList Column(int column) const {
        QStringList texts;
        for (int i = 0; i < window->cxTreeList1->topLevelItemCount(); ++i)
            texts.append(window->cxTreeList1->topLevelItem(i)->text(column));
        return texts;
    }
    TDebugSQLF* window = nullptr;
};

TEST_F(SqlTraceTest, RowsGoOnTopWithTheMomentTypeAndElapsedTime) {
    EXPECT_EQ(window->windowTitle(), "DebugSQLF");
    EXPECT_EQ(window->cxTreeList1->headerItem()->text(3), "SQL Text");
    archive->Open(QStringLiteral("select 1"));
    archive->Open(QStringLiteral("select 2"));
    archive->Execute(QStringLiteral("create table `replicate_log` (event_id int)"));
    archive->Open(QStringLiteral("select * from `replicate_log` "));
    // Only the two selects are shown, newest on top; the create and the select on replicate_log
    // add no row.
    EXPECT_EQ(Column(3), (QStringList{"select 2", "select 1"}));
    EXPECT_EQ(Column(0), QStringList(2, QStringLiteral("670305 09:08:07.065")));
    EXPECT_EQ(Column(1), QStringList(2, QStringLiteral("SQL")));
    for (const QString& elapsed : Column(2))
        EXPECT_TRUE(elapsed.startsWith(QStringLiteral("฿"))) << elapsed.toStdString();

    // Only the statement column takes edits.
    for (int column = 0; column < 4; ++column) {
        const QModelIndex cell = window->cxTreeList1->model()->index(0, column);
        // Asks the delegate for an editor on row 0 in each column; only column 3 may yield one.
        std::unique_ptr<QWidget> editor(window->cxTreeList1->itemDelegate()->createEditor(window, {}, cell));
        EXPECT_EQ(editor != nullptr, column == 3) << column;
    }
}

TEST_F(SqlTraceTest, CopyNeedsAFocusedRow) {
    window->AddSQL("a1", "SQL", "฿1", "select a");
    window->AddSQL("b1", "SQL", "฿2", "select b");
    QApplication::clipboard()->setText(QStringLiteral("before"));
    // With no current row the copy leaves the clipboard untouched, even though rows exist.
    window->CopytoClipboard1Click();
    EXPECT_EQ(QApplication::clipboard()->text(), "before");
    window->cxTreeList1->setCurrentItem(window->cxTreeList1->topLevelItem(1));
    window->cxTreeList1->topLevelItem(0)->setSelected(true);
    window->CopytoClipboard1Click();
    // Row 1 is current and row 0 selected; both are copied in list order, with tab-separated
    // columns and newline-separated rows.
    EXPECT_EQ(QApplication::clipboard()->text(), "b1\tSQL\t฿2\tselect b\na1\tSQL\t฿1\tselect a");
}

TEST_F(SqlTraceTest, ExportWritesTheOldestFirstOnOneLineEach) {
    const QString file = GetTempFolder() + "transact.txt";
    Dialogs().acceptMessages();
    // With no rows the export writes no file and shows no message.
    window->ExporttoFile1Click();
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(Dialogs().texts().isEmpty());

    window->AddSQL("", "", "", "A");
    window->AddSQL("", "", "", "update x\r\n set y = 'ไทย'\n where z");
    window->AddSQL("", "", "", "C");
    window->ExporttoFile1Click();
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(CharsetCodec::ForName("tis620").decode(written.readAll()),
              "A\r\nupdate x set y = 'ไทย' where z\r\nC\r\n");
    // A single message names the file written.
    EXPECT_EQ(Dialogs().texts(), QStringList{"Save to " + GetTempFolder() + "transact.txt"});
}

// The replay on the data module's scratch dataset, whose query's connection reaches the test's
// database; the Escape key is "held" from the given check of a line's end on.
class SqlReplayTest : public SqlTraceTest {
protected:
    void SetUp() override {
        SqlTraceTest::SetUp();
        // The scratch connection reaches the test's database, so replayed statements change table
        // t.
        UseTestServer(dm->ZConnection1, database);
        dm->ZConnection1.Connect();
        archive->Execute(QStringLiteral("create table t (a int, b varchar(20))"));
    }
    void TearDown() override {
        SetEscapeHeldProbe({});
        SqlTraceTest::TearDown();
    }
    void holdEscapeAtCheck(int check) {
        // Records the title at each check and reports Escape held from the given check on; the
        // title shows the replay's progress.
        SetEscapeHeldProbe([this, check] {
            captions.append(window->windowTitle());
            return captions.size() >= check;
        });
    }
    void replay(const QString& text) {
        const QString file = TestHome() + "/transact.txt";
        // Writes the text in tis620, which the scripted dialog then selects and accepts before the
        // replay starts.
        writeFile(file, CharsetCodec::ForName("tis620").encode(text));
        Modals().expect(QStringLiteral("QFileDialog"), [file](QDialog& open) {
            dynamic_cast<QFileDialog&>(open).selectFile(file);
            return int(QDialog::Accepted);
        });
        window->RunTrace1Click();
    }
    QStringList rows() const {
        QStringList lines;
        // Sorting by a then b lists the duplicates left by repeated passes in a fixed order.
        for (const Row& row : archive->Open(QStringLiteral("select a, b from t order by a, b")).rows)
            lines.append(row[0].toString() + "|" + row[1].toString());
        return lines;
    }
    QStringList captions;
};

// In each pass the title counts the insert, update and delete lines, the failing insert on a
// missing table included; select, create, blank, lock and replace lines leave it unchanged, and
// table u is never created.
const QString kTransactions = QStringLiteral("select * from t\r\n"
                                             "INSERT INTO t (a, b) VALUES (1, 'ก')\r\n"
                                             "  update t set b = 'ข' where a = 1\r\n"
                                             "delete from t where a = 2\r\n"
                                             "insert into t values (2, \"two\")\r\n"
                                             "insert into missing values (1)\r\n"
                                             "create table u (a int)\r\n"
                                             "\r\n"
                                             "lock tables t write\r\n"
                                             "replace into t values (3, 'x')\r\n");

TEST_F(SqlReplayTest, RunsTheFileOverAndOverUntilEscapeIsHeld) {
    // Each pass has eleven checks, ten lines plus its end, so check 22 closes the second pass.
    holdEscapeAtCheck(22);
    window->AddSQL("", "", "", "before the replay");
    QElapsedTimer elapsed;
    elapsed.start();
    replay(kTransactions);
    // The replay paces its checks, so these checks take at least 20 × 50 = 1000 ms.
    EXPECT_GE(elapsed.elapsed(), 20 * 50);
    // Two passes: the second inserts (1, 'ก') again, which its update changes too.
    EXPECT_EQ(rows(), (QStringList{"1|ข", "1|ข", "2|two"}));
    EXPECT_TRUE(archive->Open(QStringLiteral("show tables like 'u'")).rows.empty());
    // A check after each line and one at the end of each pass.
    const QStringList pass = {"0", "1", "2", "3", "4", "5", "5", "5", "5", "5", "5"};
    EXPECT_EQ(captions, pass + pass);
    // Each pass starts on an empty list; the second pass's statements are those it shows.
    QStringList shown = Column(3);
    EXPECT_FALSE(shown.contains("before the replay"));
    EXPECT_EQ(shown.filter("INSERT INTO t (a, b) VALUES (1, 'ก')").size(), 1);
    EXPECT_TRUE(shown.filter("replace").isEmpty());
    EXPECT_TRUE(shown.filter("lock tables").isEmpty());
}

TEST_F(SqlReplayTest, EscapeInAPassEndsIt) {
    // Held at the second check, just after the insert, so the update never runs.
    holdEscapeAtCheck(2);
    replay(kTransactions);
    EXPECT_EQ(rows(), QStringList{"1|ก"});
    EXPECT_EQ(captions, (QStringList{"0", "1"}));
}

// Without a probe the replay watches the key itself: a press that arrives during the first line.
TEST_F(SqlReplayTest, AnEscapePressStopsTheReplayAndLeavesTheWindowOpen) {
    QCoreApplication::postEvent(window->cxTreeList1, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, {}));
    replay(kTransactions);
    EXPECT_TRUE(rows().isEmpty());
    // The title stops at the first check's value, and Escape does not close the window.
    EXPECT_EQ(window->windowTitle(), "0");
    EXPECT_TRUE(window->isVisible());
}

TEST_F(SqlReplayTest, CancelledOpenDialogReplaysNothing) {
    holdEscapeAtCheck(1);
    // The rejected dialog ends the click before any check, so the title keeps the window's own
    // name.
    Modals().expect(QStringLiteral("QFileDialog"), [](QDialog&) { return int(QDialog::Rejected); });
    window->RunTrace1Click();
    EXPECT_TRUE(captions.isEmpty());
    EXPECT_EQ(window->windowTitle(), "DebugSQLF");
}

// The colour follows the first word after any leading spaces, in any letter case: delete red,
// update blue, insert green, lock RGB 128, 0, 128; other text gets none.
TEST(SqlTraceColours, ByTheStatementWord) {
    struct Case {
        const char* text;
        std::optional<QColor> colour;
    };
    const Case cases[] = {{" delete from a", QColor(Qt::red)},  {"UPDATE a", QColor(Qt::blue)},
                          {"insert into a", QColor(Qt::green)}, {"lock tables a", QColor(128, 0, 128)},
                          {"select 1", std::nullopt},           {"฿12", std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(TDebugSQLF::cxTreeList1Column3CustomDrawCell(c.text), c.colour) << c.text;
}

// Insert, update, delete, alter and truncate are logged, with surrounding spaces and letter case
// ignored; select, replace and create are not.
TEST(StatementLogRules, WhichStatementsAreLogged) {
    const QString pad(40, QLatin1Char(' '));
    struct Case {
        QString statement;
        bool logged;
    };
    // A spaced " TEMPREPORT " found before position 20, counted from 1, skips the statement, while
    // the unspaced tail in "truncate table tempreport" does not. Statements on replicate_slave,
    // vn_lock, printserver, replicate_log or doctor_order_print are not logged in these cases.
    const Case cases[] = {
        {"insert into a values (1)", true},
        {"  Update a set b = 1  ", true},
        {"delete from a", true},
        {"alter table a add c int", true},
        {"truncate table tempreport", true},
        {"TRUNCATE replicate_log ", true},
        {"select * from a", false},
        {"replace into a values (1)", false},
        {"create table a (b int)", false},
        {"update tempreport set a = 1", false}, // " TEMPREPORT " at 7
        {"update a set b = 1 where c in (select tempreport )", true},
        {"delete from xxxxxx tempreport where a", false}, // at 19
        {"delete from xxxxxxx tempreport where a", true}, // at 20
        {"insert into replicate_slave values (1)", false},
        {"update vn_lock set a = 1", false},
        {"insert into printserver values (1)", false},
        {"delete from replicate_log where 1", false},
        {"update doctor_order_print set a = 1", false},
        {"insert into `replicate_log` (`event_time`,`client`,`sql`) values (current_timestamp,'pc','x')",
         false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsLoggedStatement(c.statement), c.logged) << c.statement.toStdString();
}

class StatementLogTest : public CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        // Creates the log table the hook writes into, before logging is switched on.
        archive->Execute(
            QStringLiteral("create table `replicate_log` (`event_id` int(11) NOT NULL AUTO_INCREMENT,"
                           " `event_time` datetime, `client` varchar(20), `sql` longtext,"
                           " UNIQUE KEY (`event_id`)) ENGINE=MyISAM DEFAULT CHARSET=tis620"));
        archive->Execute(QStringLiteral("create table t (a int, b varchar(20))"));
        ReplicationLogActive = true;
        DatabaseKind = QStringLiteral("MySQL");
        ComputerHostName = QStringLiteral("ws-01");
        // Logging is active with kind MySQL and host ws-01; TearDown switches all of it off again.
        dm->OnMonitorTrace = RecordStatement;
    }
    void TearDown() override {
        dm->OnMonitorTrace = nullptr;
        ReplicationLogActive = false;
        DatabaseKind.clear();
        ComputerHostName.clear();
        CoreDbTest::TearDown();
    }
    // Reads the log oldest first, as client|sql.
    QStringList Logged() const {
        QStringList lines;
        for (const Row& row :
             archive->Open(QStringLiteral("select client, `sql` from replicate_log order by event_id")).rows)
            lines.append(row[0].toString() + "|" + row[1].toString());
        return lines;
    }
};

TEST_F(StatementLogTest, SucceededArchiveStatementsAreLoggedOnce) {
    archive->Execute(QStringLiteral("  insert into t values (1, 'ก')  "));
    ArchiveGetDataSet(QStringLiteral("update t set b = :b"), {QStringLiteral("ข")});
    archive->Open(QStringLiteral("select * from t"));
    EXPECT_THROW(archive->Execute(QStringLiteral("insert into missing values (1)")), DbError);
    dm->DSDBConnection->Execute(QStringLiteral("insert into t values (2, 'hospital')"));
    // Text is trimmed and parameters are written in, as 'ข'; the select, the failed insert and the
    // statement on the other connection leave no log line.
    EXPECT_EQ(Logged(), (QStringList{"ws-01|insert into t values (1, 'ก')", "ws-01|update t set b = 'ข'"}));
}

TEST_F(StatementLogTest, OffUnlessSwitchedOnForMySql) {
    struct Case {
        bool active;
        const char* kind;
    };
    // Each case lacks one condition: logging needs the switch on and the kind exactly "MySQL", so
    // lower case does not count.
    for (const Case& c : {Case{false, "MySQL"}, Case{true, ""}, Case{true, "mysql"}}) {
        ReplicationLogActive = c.active;
        DatabaseKind = QString::fromUtf8(c.kind);
        archive->Execute(QStringLiteral("insert into t values (3, 'x')"));
    }
    EXPECT_TRUE(Logged().isEmpty());
}

TEST_F(StatementLogTest, LongHostNameIsCutAndAMissingLogIsShown) {
    ComputerHostName = QStringLiteral("workstation-with-a-30-char-nm");
    archive->Execute(QStringLiteral("delete from t"));
    // The client value keeps only the first 20 characters of the host name.
    EXPECT_EQ(Logged(), QStringList{"workstation-with-a-3|delete from t"});

    archive->Execute(QStringLiteral("drop table replicate_log"));
    Dialogs().acceptMessages();
    // With the log table dropped the statement still runs, and a single error box shows the log
    // line that failed.
    EXPECT_NO_THROW(archive->Execute(QStringLiteral("insert into t values (4, 'y')")));
    ASSERT_EQ(Dialogs().requests().size(), 1);
    EXPECT_EQ(Dialogs().requests()[0].kind, DialogKind::ErrorBox);
    EXPECT_TRUE(Dialogs().requests()[0].text.startsWith(
        "บันทึกคำสั่งลง replicate_log ไม่ได้ : insert into t values (4, 'y')"));
    // The insert stays in t even though its log line could not be written.
    EXPECT_EQ(archive->Open(QStringLiteral("select count(*) from t")).rows.front().front().toInt(), 1);
}

} // namespace
