/*
 * Drives the master/replica check screen against two live databases: archive as the master and
 * replica as the slave, both from the ReplicaDbTest fixture. The check button counts the rows of
 * each listed table on both sides into table_list_cds. The single-table transfer acts on that
 * dataset's current record, and the chosen-tables transfer acts on the rows ticked in the grid.
 * Dialogs() records each message text and supplies queued answers, so tests clear it, queue mrOk
 * or mrCancel, then compare the texts. Results are judged on the replica by counts, checksums or
 * sorted rows.
 */
#include "admin/Replication_U.h"
#include "admin/check_record_master_slave_u.h"
#include "admin/register_screens.h"
#include "admin/replica_table_append.h"
#include "platform/crypto/password_cipher.h"
#include "platform/os/app_paths.h"
#include "tests/admin/replica_fixture.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/mariadb_client.h"
#include "tests/support/modal_script.h"
#include "tests/support/qstring_print.h"
#include "tests/support/test_files.h"
#include "tests/support/widget_parts.h"

#include <QFile>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

class MasterReplicaCheckTest : public ReplicaDbTest {
protected:
    void SetUp() override {
        ReplicaDbTest::SetUp();
        // Called before any screen is made, because showing the screen writes
        // table_for_all_new.cds into the app data folder, as the first test checks.
        InitAppPaths();
        Dialogs().acceptMessages();
    }
    // A check screen on the test's replica, as the replication screen opens it.
    std::unique_ptr<Tcheck_record_master_slave_f> Screen() {
        // All setters run before FormShow, because the header FormShow builds names the replica's
        // host and database.
        auto screen = std::make_unique<Tcheck_record_master_slave_f>();
        const ReplicaRow r = Replica();
        screen->setSlaveHost(r.host);
        screen->setSlaveUser(r.username);
        screen->setSlavePassword(r.password);
        screen->setSlaveDatabase(r.database);
        screen->setSlaveCharset(QStringLiteral("tis620"));
        screen->setSlaveUnicode(true);
        screen->FormShow();
        return screen;
    }
    static void Both(Connection& a, Connection& b, const QString& sql) {
        a.Execute(sql);
        b.Execute(sql);
    }
    // table_name|master_count|slave_count|status|note of every list row, by table name.
    static QStringList ListLines(Tcheck_record_master_slave_f& s) {
        // Walks table_list_cds from First to Eof, so afterwards the dataset stands past its last
        // record and SelectTable is needed before a single-table transfer. Sorting makes the
        // result independent of counting order, e.g. "same|2|2|1|ok".
        QStringList lines;
        ClientDataSet& ds = s.table_list_cds;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            QStringList cells;
            for (const char* f : {"table_name", "master_count", "slave_count", "status", "note"})
                cells.append(ds.FieldByName(QLatin1String(f)).AsString().trimmed());
            lines.append(cells.join('|'));
        }
        lines.sort();
        return lines;
    }
    static void SelectTable(Tcheck_record_master_slave_f& s, const QString& table) {
        // Locate makes the table the dataset's current record, which the single-table transfer
        // acts on. A failed ASSERT here returns only from this helper; the calling test goes on.
        ASSERT_TRUE(s.table_list_cds.Locate(QStringLiteral("table_name"), {table}));
    }
    // The grid row that shows the table.
    static int RowOf(QTableView& view, const QString& table) {
        // Column 2 holds the table name.
        for (int row = 0; row < view.model()->rowCount(); ++row)
            if (view.model()->index(row, 2).data().toString() == table)
                return row;
        // On a miss the failure is recorded and row 0 is returned, so callers still get a valid
        // index.
        ADD_FAILURE() << "no row " << table.toStdString();
        return 0;
    }
    // A click on the table's box in "เลือก".
    static void Tick(QTableView& view, const QString& table) {
        // Column 1 is the choice box. scrollTo brings the row into view so the point from
        // CheckBoxCentre lands on the box.
        const QModelIndex cell = view.model()->index(RowOf(view, table), 1);
        view.scrollTo(cell);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, CheckBoxCentre(view, cell));
    }
    // The screen shown on its grid's tab.
    static void ShowGrid(Tcheck_record_master_slave_f& screen) {
        // The window must be exposed before clicks reach it; tab 0 holds the grid.
        screen.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
        QTabBar* tabs = screen.cxPageControl1->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    }
    QStringList ReplicaTables() const { return ClientRows("replica", replicaDatabase, "show tables"); }
    void ExpectSame(const QString& table) {
        // The trace adds the table name to any failing count or checksum comparison.
        SCOPED_TRACE(table.toStdString());
        const QString count = "select count(*) from `" + table + "`";
        EXPECT_EQ(Lines(*replica, count), Lines(*archive, count));
        EXPECT_EQ(Checksum(*replica, table), Checksum(*archive, table));
    }
};

TEST_F(MasterReplicaCheckTest, CheckCountsEveryTableOnBothSides) {
    // a_b exists only on the master and axb only on the replica; the names differ only at the
    // underscore. a_b is listed with 0 replica rows and the missing-table note, and axb, which the
    // master lacks, is not listed at all. empty_both gets status 0, while same, with 2 rows on
    // each side, gets 1.
    Both(*archive, *replica, "create table empty_both (id int primary key)");
    Both(*archive, *replica, "create table same (id int primary key)");
    Both(*archive, *replica, "insert into same values (1), (2)");
    archive->Execute("create table a_b (id int primary key)");
    archive->Execute("insert into a_b values (1)");
    replica->Execute("create table axb (id int primary key)");
    replica->Execute("insert into axb values (1)");
    auto screen = Screen();
    EXPECT_EQ(screen->JvNavPanelHeader1->text(),
              "Master = " + dm->zev_MyConnection.HostName + " DB = " + database +
                  "  เทียบกับ Slave  = " + Replica().host + " DB = " + replicaDatabase);
    // The cache file exists as soon as FormShow has run, before any check.
    EXPECT_TRUE(QFile::exists(AppDataFile("table_for_all_new.cds")));
    screen->cxButton1Click();
    EXPECT_EQ(Dialogs().texts(), QStringList{"Check Success ..."});
    EXPECT_EQ(ListLines(*screen),
              (QStringList{"a_b|1|0|0|ไม่มีตารางนี้", "empty_both|0|0|0|ok", "same|2|2|1|ok"}));
}

TEST_F(MasterReplicaCheckTest, TransfersCopyWhatTheReplicaLacks) {
    // Each case counts, selects its table and runs the single-table transfer answered with OK. An
    // empty noteStart means the sides must end equal with status 1; otherwise the message names
    // the mismatch left and the note starts with noteStart. seq_1_to_23 gives 23 master rows; keys
    // 5 and 6 already on the replica must be skipped. With varchar(3) on the replica, 'ok' goes
    // over and 'too long' is refused, leaving 2 rows against 1. In the same-key case the replica
    // keeps its own row for key 1, so counts match but checksums don't.
    struct Case {
        const char* name;
        QStringList setup; // "m:" on the master, "r:" on the replica, else both
        QString table;
        QString message;
        QString noteStart;
    } cases[] = {
        {"empty on both sides", {"create table t (id int primary key)"}, "t", "success..", ""},
        {"missing while a look-alike exists",
         {"m:create table a_b (id int primary key, v varchar(20))",
          "m:insert into a_b values (1, 'ไทย'), (2, NULL)", "r:create table axb (id int primary key)"},
         "a_b",
         "success..",
         ""},
        {"more than ten rows, duplicates skipped",
         {"create table t (id int primary key, v varchar(20))",
          "m:insert into t select seq, concat('แถว', seq) from seq_1_to_23",
          "r:insert into t values (5, 'แถว5'), (6, 'แถว6')"},
         "t",
         "success..",
         ""},
        {"a too-long value refused",
         {"m:create table t (id int primary key, v varchar(20))",
          "r:create table t (id int primary key, v varchar(3))",
          "m:insert into t values (1, 'ok'), (2, 'too long')"},
         "t",
         "ข้อมูลใน Slave ยังไม่ตรงกับ Master ตาราง: t (master 2 แถว, slave 1 แถว)",
         "ปฏิเสธ 1 แถว:"},
        {"the replica's row of the same key holds other values",
         {"create table t (id int primary key, v varchar(20))", "m:insert into t values (1, 'ไทย')",
          "r:insert into t values (1, 'อื่น')"},
         "t",
         "ข้อมูลใน Slave ยังไม่ตรงกับ Master ตาราง: t (CHECKSUM ไม่ตรงกัน)",
         "ok"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every name used by any case is dropped on both sides, so one case's tables can't reach
        // the next.
        for (Connection* side : {archive, replica.get()})
            for (const char* t : {"t", "a_b", "axb"})
                side->Execute("drop table if exists `" + QLatin1String(t) + "`");
        // "m:" runs only on the archive and "r:" only on the replica, with the prefix cut off;
        // other lines run on both.
        for (const QString& sql : c.setup) {
            if (!sql.startsWith("r:"))
                archive->Execute(sql.startsWith("m:") ? sql.mid(2) : sql);
            if (!sql.startsWith("m:"))
                replica->Execute(sql.startsWith("r:") ? sql.mid(2) : sql);
        }
        Dialogs().clear();
        auto screen = Screen();
        screen->cxButton1Click();
        SelectTable(*screen, c.table);
        // Cleared after the check, so only the transfer's messages are compared; the queued OK
        // answers its confirmation.
        Dialogs().clear();
        Dialogs().answer(mrOk);
        screen->SlaveAppendignoreduplicate1Click();
        // The confirmation comes first, then the case's result message.
        EXPECT_EQ(Dialogs().texts(), (QStringList{"Confirm Transfer data !", c.message}));
        if (c.noteStart.isEmpty()) {
            ExpectSame(c.table);
            EXPECT_EQ(screen->table_list_cds.FieldByName("status").AsString(), "1");
        } else {
            EXPECT_TRUE(screen->table_list_cds.FieldByName("note").AsString().startsWith(c.noteStart))
                << screen->table_list_cds.FieldByName("note").AsString().toStdString();
        }
    }
}

TEST_F(MasterReplicaCheckTest, KeylessTableHoldsTheMastersRowsOnceAfterTwoTransfers) {
    // The rows have no key, and two of them are identical. After each of two transfers the replica
    // must hold the same count and checksum, so the second transfer adds nothing and the duplicate
    // pair stays exactly two.
    archive->Execute("create table k (v varchar(10), f float, b blob)");
    archive->Execute(
        "insert into k values ('ก', 1.1, 'x'), ('ก', 1.1, 'x'), (NULL, 2.5, NULL), (unhex('9FA0'), 0, '')");
    auto screen = Screen();
    screen->cxButton1Click();
    SelectTable(*screen, "k");
    for (int i = 0; i < 2; ++i) {
        Dialogs().answer(mrOk);
        screen->SlaveAppendignoreduplicate1Click();
        ExpectSame("k");
    }
    // The NULL row and one other are removed; the third transfer must put back just those without
    // doubling the rest.
    replica->Execute("delete from k where v is null");
    replica->Execute("delete from k limit 1");
    Dialogs().answer(mrOk);
    screen->SlaveAppendignoreduplicate1Click();
    ExpectSame("k");
}

TEST_F(MasterReplicaCheckTest, CancelStillRecountsTheCurrentRow) {
    Both(*archive, *replica, "create table t (id int primary key)");
    // Both transfer actions are called through member-function pointers, each on a new screen.
    for (auto transfer : {&Tcheck_record_master_slave_f::SlaveAppendignoreduplicate1Click,
                          &Tcheck_record_master_slave_f::SlaveAppendignoreduplicate2Click}) {
        auto screen = Screen();
        SelectTable(*screen, "t");
        Dialogs().clear();
        // Answering Cancel to the confirmation still shows the success message.
        Dialogs().answer(mrCancel);
        ((*screen).*transfer)();
        EXPECT_EQ(Dialogs().texts(), (QStringList{"Confirm Transfer data !", "success.."}));
        // No check was run, yet t shows 0 on both sides with status 1 and an empty note, so the
        // cancelled transfer still recounted the current row.
        EXPECT_EQ(ListLines(*screen), QStringList{"t|0|0|1|"});
    }
}

TEST_F(MasterReplicaCheckTest, ChosenTablesTransferCreatesOnlyTheTickedMissingTables) {
    // gone1 and gone2 exist only on the master; gone2 has no key and a duplicate row. short exists
    // on both sides but has a row only on the master. Only ticked missing tables may be created,
    // and short is never ticked, so it keeps 0 rows on the replica in every case.
    archive->Execute("create table gone1 (id int primary key)");
    archive->Execute("insert into gone1 values (1)");
    archive->Execute("create table gone2 (v int)");
    archive->Execute("insert into gone2 values (4), (4)");
    Both(*archive, *replica, "create table short (id int primary key)");
    archive->Execute("insert into short values (1)");
    struct Case {
        const char* name;
        QStringList ticked;
        QStringList onReplica; // the replica's tables afterwards
    } cases[] = {
        {"none ticked", {}, {"short"}},
        {"one missing table ticked", {"gone2"}, {"gone2", "short"}},
        {"both missing tables ticked", {"gone1", "gone2"}, {"gone1", "gone2", "short"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The replica's copies are dropped so each case starts with both tables missing.
        replica->Execute("drop table if exists gone1, gone2");
        auto screen = Screen();
        // The grid must be on screen for Tick's mouse clicks.
        ShowGrid(*screen);
        for (const QString& table : c.ticked)
            Tick(*screen->cxGrid1->View(), table);
        Dialogs().clear();
        Dialogs().answer(mrOk);
        // trigger() fires the action as a menu choice would.
        screen->SlaveAppendignoreduplicate2->trigger();
        EXPECT_EQ(Dialogs().texts(), (QStringList{"Confirm Transfer data !", "success.."}));
        EXPECT_EQ(ReplicaTables(), c.onReplica);
        for (const QString& table : c.ticked) {
            ExpectSame(table);
            // Each ticked table's dump file has mode 600, so only its owner can read and write it.
            EXPECT_EQ(StatMode(TableDumpFile(table)), "600") << table.toStdString();
        }
        EXPECT_EQ(ClientRows("replica", replicaDatabase, "select count(*) from short"), QStringList{"0"});
    }
}

TEST_F(MasterReplicaCheckTest, CopiesTheArchiveKeepsAsideAreNeitherListedNorTransferred) {
    // _kept1_t and replicate_log_recreate_old are neither listed nor saved in the cache file,
    // which holds t alone. cxButton3 ticks every listed row, yet the transfer creates only t on
    // the replica.
    archive->Execute("create table t (id int primary key)");
    archive->Execute("insert into t values (1)");
    archive->Execute("create table _kept1_t like t");
    archive->Execute("insert into _kept1_t values (1), (2)");
    archive->Execute("create table replicate_log_recreate_old (event_id int)");
    auto screen = Screen();
    ShowGrid(*screen);
    QTest::mouseClick(screen->cxButton1, Qt::LeftButton);
    EXPECT_EQ(ListLines(*screen), QStringList{"t|1|0|0|ไม่มีตารางนี้"});
    // Reading the saved file shows that the set-aside tables are kept out of the cache as well.
    ClientDataSet cached;
    cached.LoadFromFile(AppDataFile("table_for_all_new.cds"));
    EXPECT_EQ(cached.RecordCount(), 1);
    QTest::mouseClick(screen->cxButton3, Qt::LeftButton);
    Dialogs().clear();
    Dialogs().answer(mrOk);
    screen->SlaveAppendignoreduplicate2->trigger();
    EXPECT_EQ(Dialogs().texts(), (QStringList{"Confirm Transfer data !", "success.."}));
    EXPECT_EQ(ReplicaTables(), QStringList{"t"});
    ExpectSame("t");
}

TEST_F(MasterReplicaCheckTest, OnlyStopWorksWhileTheCheckRuns) {
    for (const char* t : {"t1", "t2", "t3"})
        Both(*archive, *replica, "create table " + QLatin1String(t) + " (id int)");
    auto screen = Screen();
    bool checked = false;
    // A zero-delay timer fires only once the event loop runs, which happens inside cxButton1Click
    // while the check works; checked proves this. During the check only cxButton2 is enabled, and
    // a reject() call must leave result() at 0. Clicking cxButton2 stops the check, so of three
    // matching tables only one ends with an ok note.
    QTimer::singleShot(0, screen.get(), [&] {
        EXPECT_FALSE(screen->cxButton1->isEnabled());
        EXPECT_FALSE(screen->ftp_bt->isEnabled());
        EXPECT_TRUE(screen->cxButton2->isEnabled());
        screen->reject();
        EXPECT_EQ(screen->result(), 0) << "closed while the check runs";
        screen->cxButton2->click();
        checked = true;
    });
    screen->cxButton1Click();
    EXPECT_TRUE(checked);
    int counted = 0;
    for (const QString& line : ListLines(*screen))
        counted += line.endsWith("|ok");
    EXPECT_EQ(counted, 1);
    // ftp_bt is enabled again once the check has stopped.
    EXPECT_TRUE(screen->ftp_bt->isEnabled());
}

TEST_F(MasterReplicaCheckTest, ReplicationScreenHandsTheReplicaOver) {
    RegisterAdminScreens();
    CreateReplicaList();
    // The stored password is enciphered with PasswordKeyPhrase(), and the check screen must
    // receive it deciphered as pw. The row gives no port, so 3306 is expected, with charset tis620
    // and unicode on.
    archive->Execute(
        "insert into replicate_slave (host, `database`, username, password) values ('/r.sock', 'rdb', "
        "'u', '" +
        EncipherPassword("pw", PasswordKeyPhrase()) + "')");
    // The expected dialog is answered with Cancel after its fields are checked; an empty pending()
    // afterwards shows it was opened.
    Modals().expect("Tcheck_record_master_slave_f", [](QDialog& d) {
        auto& check = static_cast<Tcheck_record_master_slave_f&>(d);
        EXPECT_EQ(check.slaveHost(), "/r.sock");
        EXPECT_EQ(check.slaveDatabase(), "rdb");
        EXPECT_EQ(check.slaveUser(), "u");
        EXPECT_EQ(check.slavePassword(), "pw");
        EXPECT_EQ(check.slavePort(), 3306);
        EXPECT_EQ(check.slaveCharset(), "tis620");
        EXPECT_TRUE(check.slaveUnicode());
        return int(mrCancel);
    });
    TReplication_F screen;
    screen.FormShow();
    screen.CheckRecordMasterSlave1Click();
    EXPECT_TRUE(Modals().pending().isEmpty());
}

TEST_F(MasterReplicaCheckTest, TheGridShowsWhatMatchesAndTheTransferTakesWhatIsTicked) {
    for (const char* t : {"same", "differ", "other"})
        Both(*archive, *replica, "create table " + QLatin1String(t) + " (id int primary key)");
    Both(*archive, *replica, "insert into same values (1), (2)");
    archive->Execute("insert into differ values (1), (2), (3)");
    replica->Execute("insert into differ values (1)");
    archive->Execute("insert into other values (1), (2)");
    auto screen = Screen();
    ShowGrid(*screen);
    QTableView& view = *screen->cxGrid1->View();
    const auto rowOf = [&](const char* table) { return RowOf(view, QLatin1String(table)); };
    const auto shown = [&](const char* table, int column) {
        return Qt::CheckState(view.model()->index(rowOf(table), column).data(Qt::CheckStateRole).toInt());
    };
    const auto tick = [&](const char* table) { Tick(view, QLatin1String(table)); };
    // Column 5 shows status as a check box, and column 1 is the choice box.
    const int status = 5;
    const int chosen = 1;

    // Only same matches after the check: differ has 3 rows against 1 and other 2 against 0.
    QTest::mouseClick(screen->cxButton1, Qt::LeftButton);
    EXPECT_EQ(shown("same", status), Qt::Checked);
    EXPECT_EQ(shown("differ", status), Qt::Unchecked);
    EXPECT_EQ(shown("other", status), Qt::Unchecked);
    // Ticking differ twice returns its box to unchecked; cxButton3 then ticks all three.
    tick("differ");
    EXPECT_EQ(shown("differ", chosen), Qt::Checked);
    tick("differ");
    EXPECT_EQ(shown("differ", chosen), Qt::Unchecked);
    QTest::mouseClick(screen->cxButton3, Qt::LeftButton);
    for (const char* t : {"same", "differ", "other"})
        EXPECT_EQ(shown(t, chosen), Qt::Checked) << t;
    // A click changes only its own row's box, whichever row was clicked before.
    tick("same");
    tick("other");
    tick("same");
    EXPECT_EQ(shown("same", chosen), Qt::Checked);
    EXPECT_EQ(shown("other", chosen), Qt::Unchecked);
    EXPECT_EQ(shown("differ", chosen), Qt::Checked);

    // same and differ are ticked, other is not. differ reaches 3 rows on the replica and its
    // status turns checked, while other stays empty.
    Dialogs().clear();
    Dialogs().answer(mrOk);
    screen->SlaveAppendignoreduplicate2->trigger();
    EXPECT_EQ(Dialogs().texts(), (QStringList{"Confirm Transfer data !", "success.."}));
    EXPECT_EQ(ClientRows("replica", replicaDatabase, "select count(*) from differ"), QStringList{"3"});
    EXPECT_EQ(ClientRows("replica", replicaDatabase, "select count(*) from other"), QStringList{"0"});
    EXPECT_EQ(shown("differ", status), Qt::Checked);
    EXPECT_EQ(shown("other", status), Qt::Unchecked);

    // A click on a box of the selected rows sets the box of each of them.
    const auto nameCell = [&](const char* table) {
        return view.visualRect(view.model()->index(rowOf(table), 2)).center();
    };
    // A plain click on same's name and a Ctrl-click on differ's select both rows. Ticking differ,
    // which is checked, then clears both boxes; other was already unchecked.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, nameCell("same"));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ControlModifier, nameCell("differ"));
    tick("differ");
    EXPECT_EQ(shown("same", chosen), Qt::Unchecked);
    EXPECT_EQ(shown("differ", chosen), Qt::Unchecked);
    EXPECT_EQ(shown("other", chosen), Qt::Unchecked);
}

TEST_F(MasterReplicaCheckTest, KeylessRowsThatDifferOnlyInABlobAFloatOrNullAreEachCopiedOnce) {
    // Each case runs two transfers and expects the same message both times. Where the replica
    // holds a row the master lacks, it stays. Master x'01' against replica x'02' ends with 1 row
    // against 2 once x'01' is added, and x'01', x'02' against x'01', x'03' ends with 2 against 3.
    struct Case {
        const char* name;
        QString columns;
        QStringList masterRows;
        QStringList replicaRows; // already there before the transfer
        QString message;         // after each transfer
    } cases[] = {
        {"only a blob differs",
         "v varchar(5), b blob",
         {"('ก', x'0001')", "('ก', x'0002')", "('ก', x'0002')"},
         {"('ก', x'0001')"},
         "success.."},
        {"only a float differs",
         "v varchar(5), f float, d double",
         {"('ก', 1.1, 2)", "('ก', 2.2, 2)"},
         {"('ก', 1.1, 2)"},
         "success.."},
        {"only a double differs",
         "v varchar(5), d double",
         {"('ก', 0.1)", "('ก', 0.30000000000000004)"},
         {"('ก', 0.1)"},
         "success.."},
        {"only null and empty differ",
         "v varchar(5), b blob, t text",
         {"('ก', NULL, NULL)", "('ก', '', NULL)", "('ก', NULL, '')"},
         {"('ก', '', NULL)"},
         "success.."},
        {"the replica holds a row the archive lacks",
         "v varchar(5), b blob",
         {"('ก', x'01')"},
         {"('ก', x'02')"},
         "ข้อมูลใน Slave ยังไม่ตรงกับ Master ตาราง: k (master 1 แถว, slave 2 แถว)"},
        {"the replica holds another blob in place of one",
         "v varchar(5), b blob",
         {"('ก', x'01')", "('ก', x'02')"},
         {"('ก', x'01')", "('ก', x'03')"},
         "ข้อมูลใน Slave ยังไม่ตรงกับ Master ตาราง: k (master 2 แถว, slave 3 แถว)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Both(*archive, *replica, "drop table if exists k");
        Both(*archive, *replica, "create table k (" + c.columns + ")");
        archive->Execute("insert into k values " + c.masterRows.join(", "));
        replica->Execute("insert into k values " + c.replicaRows.join(", "));
        auto screen = Screen();
        screen->cxButton1Click();
        SelectTable(*screen, "k");
        for (int transfer = 0; transfer < 2; ++transfer) {
            SCOPED_TRACE(transfer);
            Dialogs().clear();
            Dialogs().answer(mrOk);
            screen->SlaveAppendignoreduplicate1Click();
            EXPECT_EQ(Dialogs().texts(), (QStringList{"Confirm Transfer data !", c.message}));
            // Rows are compared only in the success cases, since in the others the replica keeps
            // its extra row.
            if (c.message != "success..")
                continue;
            QStringList onReplica = ClientRows("replica", replicaDatabase, "select * from k");
            QStringList onArchive = ClientRows("primary", database, "select * from k");
            // A keyless table has no row order, so both lists are sorted before comparing.
            onReplica.sort();
            onArchive.sort();
            EXPECT_EQ(onReplica, onArchive);
            EXPECT_EQ(ClientChecksum("replica", replicaDatabase, "k"),
                      ClientChecksum("primary", database, "k"));
        }
    }
}

} // namespace
