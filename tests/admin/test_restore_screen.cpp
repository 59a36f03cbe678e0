/*
 * Exercises the restore screen TRestoreMySQL_f end to end against real servers through the
 * BackupTest fixture. Archives are built with Archive or WriteForeignArchive, checked with
 * Button1, then restored either in process with cxButton3 or through the client program with
 * Button2. Dialogs() records every dialog text and hands out the answers queued with answer(), so
 * each test queues its confirmations before the click that needs them. BrokenDumpTest feeds dumps
 * that fail in different ways while a SleepKiller ends one statement mid-run, and StubClientTest
 * puts a recording shell script in place of the client. The last test covers the backup screen.
 */
#include "admin/BackupMySql_u.h"
#include "admin/RestoreMySQL_u.h"
#include "platform/db/db_error.h"
#include "platform/os/app_paths.h"
#include "platform/os/client_option_file.h"
#include "platform/os/date_format.h"
#include "platform/os/run_process.h"
#include "tests/admin/backup_fixture.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/dump_tables.h"
#include "tests/support/foreign_archives.h"
#include "tests/support/qstring_print.h"
#include "tests/support/test_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <thread>

namespace {

// One-table dump that switches to another database with USE and inserts with INSERT DELAYED; the
// input recorded in StubClientTest shows both are rewritten away, and TargetRows reads the four
// high bytes of v back as hex to prove they pass byte for byte.
const QByteArray SmallDump =
    "USE `elsewhere`;\nDROP TABLE IF EXISTS `t`;\nCREATE TABLE `t` (id INT, v VARCHAR(9));\n"
    "INSERT DELAYED INTO `t` VALUES (1,'\xca\xc7\xd1\x80');\n";

class RestoreScreenTest : public BackupTest {
protected:
    // Runs the base setup and ArchiveOnReplica before any screen is built, so every screen in a
    // test already works against that arrangement.
    void SetUp() override {
        BackupTest::SetUp();
        ArchiveOnReplica();
        // Plain messages then go through without a queued answer, while questions still take the
        // answers queued with answer(); the broken-dump test that must answer a message turns this
        // off.
        Dialogs().acceptMessages();
    }
    // A 7z archive of one dump, as the backup writes it.
    QString Archive(const QByteArray& dump, const QString& entry = "20240105_t.sql") {
        // The dump is written into backupFolder under the entry name, so the entry inside the
        // archive keeps that name.
        const QString sql = backupFolder.filePath(entry);
        writeFile(sql, dump);
        const QString path = backupFolder.filePath(entry + ".7z");
        WriteSevenZip(path, sql);
        // Only the archive stays behind, so a restore cannot pick up the plain .sql beside it.
        QFile::remove(sql);
        return path;
    }
    // Button1 checks the chosen file; for a zip backup the check itself goes on to restore, so a
    // yes must already be queued when a zip is checked.
    void Check(const QString& file) {
        screen.BackupFileNameEdit->setText(file);
        screen.Button1->click();
    }
    // One "id|HEX" line per row of t on the restore database, so non-ASCII bytes compare exactly.
    QStringList TargetRows() { return Lines(*target, "select id, hex(v) from t"); }

    // The screen lives for the whole test, so its button state and memo carry over from one Check
    // to the next unless a test clears them.
    TRestoreMySQL_f screen;
};

// Three files the check cannot restore: a missing file, an archive with no entries, and a zip
// whose extension is upper case, which gets no message at all.
TEST_F(RestoreScreenTest, ChecksThatFindNothingToRestore) {
    WriteForeignArchive(backupFolder.filePath("empty.7z"), {}, false);
    WriteForeignArchive(backupFolder.filePath("upper.ZIP"), {{"hoeohr.sql", SmallDump}}, true);
    struct Case {
        QString file;
        QStringList messages;
    };
    const Case cases[] = {
        {backupFolder.filePath("missing.7z"), {"Invalid backup file"}},
        {backupFolder.filePath("empty.7z"), {"No backup found"}},
        {backupFolder.filePath("upper.ZIP"), {}},
    };
    for (const Case& c : cases) {
        // Re-enabling cxButton3 before each case makes the later check show that this check turned
        // it off; the invalid-file case leaves the button unchecked.
        screen.cxButton3->setEnabled(true);
        Dialogs().clear();
        Check(c.file);
        EXPECT_EQ(Dialogs().texts(), c.messages) << c.file.toStdString();
        if (!c.messages.startsWith("Invalid backup file")) {
            EXPECT_FALSE(screen.cxButton3->isEnabled()) << c.file.toStdString();
        }
    }
    // None of the three cases may have restored anything.
    EXPECT_TRUE(Lines(*target, "show tables").isEmpty());
}

// A stale hoeohr.sql left in the temporary folder must not stand in for an entry the zip lacks.
TEST_F(RestoreScreenTest, ZipBackupsRestoreOnlyTheirOwnDump) {
    writeFile(GetTempFolder() + "hoeohr.sql", "CREATE TABLE stale (id INT);\n");
    WriteForeignArchive(backupFolder.filePath("none.zip"), {{"other.sql", SmallDump}}, true);
    Dialogs().answer(mrYes);
    Check(backupFolder.filePath("none.zip"));
    // The second text follows the confirmation and names the missing entry; the run still ends
    // with its closing message and creates no table.
    EXPECT_EQ(Dialogs().texts().mid(1, 1), QStringList{"Error extract error file not found [hoeohr.sql]"});
    EXPECT_TRUE(Dialogs().texts().last().startsWith("Restore done."));
    EXPECT_TRUE(Lines(*target, "show tables").isEmpty());

    const QString dumpFile = backupFolder.filePath("dump.sql");
    const TestServer server = TestDatabaseServer();
    ClientOptionFile login(server.user, server.password, server.host, server.port);
    // The dump goes to a file and logs in through a ClientOptionFile, so no password appears on
    // the command line; texts_innodb alone is dumped in tis620.
    const ProcessEnd end =
        RunProcess(backupFolder.path(), "mariadb-dump",
                   {login.Argument(), "--default-character-set=tis620", database, "texts_innodb"},
                   {.outputFile = dumpFile, .captureErrors = true});
    ASSERT_TRUE(end.Succeeded()) << end.errorText.toStdString();
    // The entry is named in upper case, and the restore still finds it, so the entry name is
    // matched without regard to case.
    WriteForeignArchive(backupFolder.filePath("b.zip"), {{"HOEOHR.SQL", readAll(dumpFile)}}, true);
    Dialogs().clear();
    Dialogs().answer(mrYes);
    Check(backupFolder.filePath("b.zip"));
    EXPECT_EQ(Dialogs().texts().last(), "Restore done.") << screen.cxmemo1->toPlainText().toStdString();
    // The restored table must match the source table by fingerprint, not just exist.
    EXPECT_EQ(TableFingerprints(*target, {"texts_innodb"}), TableFingerprints(*source, {"texts_innodb"}));
}

// A --databases dump names the source database in CREATE DATABASE and USE lines, yet every road
// must load it into the restore database and never create a database of the source's name on the
// replica.
TEST_F(RestoreScreenTest, ADatabasesDumpRestoresIntoTheArchiveWithoutAnError) {
    const QString dumpFile = backupFolder.filePath("dump.sql");
    const TestServer server = TestDatabaseServer();
    ClientOptionFile login(server.user, server.password, server.host, server.port);
    const ProcessEnd end = RunProcess(backupFolder.path(), "mariadb-dump",
                                      {login.Argument(), "--default-character-set=tis620", "--databases",
                                       database, "--ignore-table=" + database + ".texts_view"},
                                      {.outputFile = dumpFile, .captureErrors = true});
    ASSERT_TRUE(end.Succeeded()) << end.errorText.toStdString();
    const QByteArray dump = readAll(dumpFile);
    // Guards that the dump really holds the USE line, so the test cannot pass vacuously.
    ASSERT_TRUE(dump.contains("\nUSE `" + database.toUtf8() + "`;\n"));
    const QString zip = backupFolder.filePath("b.zip");
    WriteForeignArchive(zip, {{"hoeohr.sql", dump}}, true);
    const QString sevenZip = Archive(dump, "hoeohr.sql");
    const QStringList expected = TableFingerprints(*source, tables);
    screen.show();
    // A null member pointer stands for the zip road, where Check alone restores; the cast gives
    // the braced list one element type.
    for (QPushButton* TRestoreMySQL_f::*button : {static_cast<QPushButton * TRestoreMySQL_f::*>(nullptr),
                                                  &TRestoreMySQL_f::cxButton3, &TRestoreMySQL_f::Button2}) {
        const std::string road = !button                                 ? "zip"
                                 : button == &TRestoreMySQL_f::cxButton3 ? "in-process"
                                                                         : "client";
        // Each road starts from no tables, so the fingerprints show only that road's work.
        for (const QString& table : tables)
            target->Execute("DROP TABLE IF EXISTS " + QString::fromUtf8(target->QuoteIdentifier(table)));
        screen.cxmemo1->clear();
        Dialogs().clear();
        Dialogs().answer(mrYes);
        // Zip and 7z roads use archives with the same dump, so the expected fingerprints are
        // shared.
        Check(button ? sevenZip : zip);
        if (button) {
            // The 7z roads need a second yes for the confirmation of the restore button.
            Dialogs().answer(mrYes);
            QTest::mouseClick(screen.*button, Qt::LeftButton);
        }
        EXPECT_EQ(Dialogs().texts().last(), "Restore done.") << road << "\n"
                                                             << screen.cxmemo1->toPlainText().toStdString();
        EXPECT_EQ(TableFingerprints(*target, tables), expected) << road;
        EXPECT_TRUE(
            ClientLines("replica", restoreDatabase, "SHOW DATABASES LIKE '" + database + "'").isEmpty())
            << road;
    }
}

// While one screen restores a 500-row dump, a second screen opened mid-run must neither put back
// the copy the first run set aside nor start its own restore.
TEST_F(RestoreScreenTest, ASecondScreenLeavesARunningRestoreAlone) {
    QByteArray dump = "DROP TABLE IF EXISTS `t`;\nCREATE TABLE `t` (id INT PRIMARY KEY, v VARCHAR(9));\n";
    for (int id = 1; id <= 500; ++id)
        dump += "INSERT INTO `t` VALUES (" + QByteArray::number(id) + ",'new');\n";
    const QString archive = Archive(dump);
    screen.show();
    for (QPushButton* TRestoreMySQL_f::*button : {&TRestoreMySQL_f::cxButton3, &TRestoreMySQL_f::Button2}) {
        const std::string road = button == &TRestoreMySQL_f::cxButton3 ? "in-process" : "client";
        // Each road starts from a t holding one 'old' row, which the run moves aside as a _kept
        // copy before loading.
        target->Execute("DROP TABLE IF EXISTS t");
        target->Execute("CREATE TABLE t (id INT PRIMARY KEY, v VARCHAR(9))");
        target->Execute("INSERT INTO t VALUES (1, 'old')");
        Check(archive);
        // Clearing after Check keeps the check's own dialogs out of the texts the test inspects.
        Dialogs().clear();
        Dialogs().answer(mrYes);
        QStringList copies, second;
        QTimer watch;
        // A zero-interval timer fires only while the click below keeps the event loop turning, so
        // the lambda runs during the restore.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            // Each tick refreshes copies until a _kept table appears; once second is filled the
            // lambda does nothing, so the other screen is driven exactly once.
            if (!second.isEmpty() || (copies = Lines(*target, "SHOW TABLES LIKE '%kept%'")).isEmpty())
                return;
            // Texts recorded before the second screen opens are skipped, so second holds only what
            // that screen showed.
            const qsizetype before = Dialogs().texts().size();
            TRestoreMySQL_f other;
            other.show();
            other.BackupFileNameEdit->setText(archive);
            QTest::mouseClick(other.Button1, Qt::LeftButton);
            Dialogs().answer(mrYes);
            QTest::mouseClick(other.cxButton3, Qt::LeftButton);
            // Expected: a notice on opening that another screen holds the restore lock (so copies
            // stay aside), the confirmation, and a refusal to start while the first run goes on.
            second = Dialogs().texts().mid(before);
        });
        watch.start(0);
        QTest::mouseClick(screen.*button, Qt::LeftButton);
        watch.stop();
        EXPECT_EQ(copies, QStringList{"_kept20240105093000_t"}) << road;
        ASSERT_EQ(second.size(), 3) << road << second.join('\n').toStdString();
        const QString running = "มีการนำข้อมูลเข้าฐานข้อมูล " + restoreDatabase + " อยู่ที่หน้าจออื่นหรือเครื่องอื่น ";
        EXPECT_TRUE(second[0].startsWith(running + "จึงยังไม่คืนสำเนาตารางที่พักไว้\nGET_LOCK('zev_restore:"))
            << road << second[0].toStdString();
        EXPECT_EQ(second[1], "กรุณายืนยันการนำข้อมูลมาใช้") << road;
        EXPECT_TRUE(second[2].startsWith(running + "รอให้เสร็จก่อนแล้วจึงนำข้อมูลเข้าอีกครั้ง")) << road;
        // The first run still completes: all 500 new rows and no leftover _kept table.
        EXPECT_EQ(Dialogs().texts().last(), "Restore done.")
            << road << screen.cxmemo1->toPlainText().toStdString();
        EXPECT_EQ(ClientLines("replica", restoreDatabase, "SELECT COUNT(*), MIN(v) FROM t"),
                  QStringList{"500\tnew"})
            << road;
        EXPECT_EQ(ClientLines("replica", restoreDatabase, "SHOW TABLES"), QStringList{"t"}) << road;
    }
    Dialogs().clear();
    // A fresh screen after both roads must show nothing, since no set-aside copy is left to offer
    // back.
    TRestoreMySQL_f after;
    after.show();
    EXPECT_TRUE(Dialogs().texts().isEmpty()) << Dialogs().texts().join('\n').toStdString();
}

// Entries that climb out with "..", carry an absolute path, or are a symbolic link to a file
// outside must leave nothing outside the temporary folder.
TEST_F(RestoreScreenTest, HostileEntriesLeaveNothingOutsideTheTemporaryFolder) {
    const QString outside = backupFolder.filePath("outside.sql");
    WriteForeignArchive(
        backupFolder.filePath("bad.7z"),
        {{"../up.sql", SmallDump}, {outside.toUtf8(), SmallDump}, {"link.sql", outside.toUtf8(), AE_IFLNK}},
        false);
    Check(backupFolder.filePath("bad.7z"));
    // The check still accepts the archive, so the hostile entries are met during extraction.
    ASSERT_TRUE(screen.cxButton3->isEnabled());
    Dialogs().answer(mrYes);
    screen.cxButton3->click();
    const QString memo = screen.cxmemo1->toPlainText();
    // The link entry is named in the memo rather than followed.
    EXPECT_TRUE(memo.contains("link.sql")) << memo.toStdString();
    EXPECT_FALSE(QFile::exists(outside));
    EXPECT_FALSE(QFile::exists(QDir(GetTempFolder()).filePath("../up.sql")));
    EXPECT_FALSE(QFileInfo::exists(GetTempFolder() + "link.sql"));
    EXPECT_TRUE(Dialogs().texts().last().startsWith("Restore done.\n"))
        << Dialogs().texts().join('\n').toStdString();
    // The restore still finishes and t ends with the one row from the dump.
    EXPECT_EQ(TargetRows(), QStringList{"1|CAC7D180"});
}

TEST_F(RestoreScreenTest, ARestoredFileRunsNoClientCommandOnEitherButton) {
    const QString other = TestDatabaseName("other");
    RecreateTestDatabase(other, "replica");
    const QByteArray home = TestHome().toUtf8();
    const QString archive = Archive(
        "DROP TABLE IF EXISTS `t`;\nCREATE TABLE `t` (id INT, v VARCHAR(9));\n\\! touch " + home +
        "/mark1\nINSERT INTO `t` VALUES (1,'a');\nsystem touch " + home + "/mark2\n\\u " + other.toUtf8() +
        "\nconnect " + other.toUtf8() + "\nCREATE TABLE moved (i INT);\nINSERT INTO `t` VALUES (2,'b');\n");
    screen.show();
    for (QPushButton* TRestoreMySQL_f::*button : {&TRestoreMySQL_f::cxButton3, &TRestoreMySQL_f::Button2}) {
        const std::string road = button == &TRestoreMySQL_f::cxButton3 ? "in-process" : "client";
        // The moved table left by the previous road is dropped, so the check below sees this
        // road's result.
        target->Execute("DROP TABLE IF EXISTS moved");
        screen.cxmemo1->clear();
        Dialogs().clear();
        Check(archive);
        Dialogs().answer(mrYes);
        QTest::mouseClick(screen.*button, Qt::LeftButton);
        const QString memo = screen.cxmemo1->toPlainText();
        for (const int line : {3, 5, 6, 7})
            EXPECT_TRUE(memo.contains(QString("บรรทัด %1: ไม่ทำคำสั่งของโปรแกรม client").arg(line)))
                << road << " line " << line << "\n"
                << memo.toStdString();
        // No mark file in the test home means neither shell command ran.
        EXPECT_TRUE(FolderEntries(TestHome()).filter("mark").isEmpty()) << road;
        EXPECT_TRUE(ClientLines("replica", other, "SHOW TABLES").isEmpty()) << road;
        // Lines after the refused switch still go to the restore database, so moved lands beside
        // t.
        EXPECT_EQ(ClientLines("replica", restoreDatabase, "SHOW TABLES"), (QStringList{"moved", "t"}))
            << road;
        EXPECT_EQ(ClientLines("replica", restoreDatabase, "SELECT id FROM t ORDER BY id"),
                  (QStringList{"1", "2"}))
            << road;
        // The closing message counts the four refused lines as errors.
        EXPECT_TRUE(Dialogs().texts().last().startsWith("Restore done.\nพบข้อผิดพลาด 4 รายการ")) << road;
    }
    target->Execute("DROP DATABASE `" + other + "`");
}

// Both the 7z and the zip extraction must leave the dump readable by its owner only.
TEST_F(RestoreScreenTest, ExtractedDumpsArePrivate) {
    Check(Archive(SmallDump));
    Dialogs().answer(mrYes);
    screen.cxButton3->click();
    EXPECT_EQ(StatMode(GetTempFolder() + "20240105_t.sql"), "600");
    WriteForeignArchive(backupFolder.filePath("b.zip"), {{"hoeohr.sql", SmallDump}}, true);
    Dialogs().answer(mrYes);
    Check(backupFolder.filePath("b.zip"));
    EXPECT_EQ(StatMode(GetTempFolder() + "hoeohr.sql"), "600");
}

// Tables a..d of 30 "old" rows on the restore database; their dumps hold 60 "new" rows each.
class BrokenDumpTest : public RestoreScreenTest {
protected:
    // seq_1_to_30 yields ids 1 to 30, so each of a..d holds 30 'old' rows before a run.
    void FillOldTables() {
        for (const char* t : {"a", "b", "c", "d"}) {
            target->Execute(QString("DROP TABLE IF EXISTS %1").arg(t));
            target->Execute(
                QString("CREATE TABLE %1 (id INT PRIMARY KEY, v VARCHAR(20)) ENGINE=InnoDB").arg(t));
            target->Execute(QString("INSERT INTO %1 SELECT seq, 'old' FROM seq_1_to_30").arg(t));
        }
    }
    // One INSERT per id from from to to inclusive; Rows("a", 1, 60) makes 60 statements.
    static QByteArray Rows(const QByteArray& table, int from, int to) {
        QByteArray rows;
        for (int id = from; id <= to; ++id)
            rows += "INSERT INTO `" + table + "` VALUES (" + QByteArray::number(id) + ",'new');\n";
        return rows;
    }
    static QByteArray Dump(const QByteArray& table, const QByteArray& create, const QByteArray& rows) {
        return "DROP TABLE IF EXISTS `" + table + "`;\n" + create + "\n" + rows;
    }
    // Four dumps that end differently: a is cut mid-statement, b fails at its CREATE, c is killed
    // mid-run, and d is whole.
    QString BrokenArchive() {
        const auto create = [](const QByteArray& t) {
            return "CREATE TABLE `" + t + "` (id INT PRIMARY KEY, v VARCHAR(20)) ENGINE=InnoDB;";
        };
        const QByteArray cut = Dump("a", create("a"), Rows("a", 1, 60));
        // The SLEEP between row 30 and row 31 gives SleepKiller a statement to end, leaving c with
        // half its new rows.
        const QByteArray killed =
            Dump("c", create("c"), Rows("c", 1, 30) + "SELECT SLEEP(30);\n" + Rows("c", 31, 60));
        const QString path = backupFolder.filePath("broken.7z");
        WriteForeignArchive(
            path,
            {{"a.sql", cut.left(cut.indexOf("(40,'new')") + 5)},
             {"b.sql", Dump("b", "CREATE TABLE `b` (id INT PRIMARY KEY, v VARCHAR(20) NOT_A_TYPE);",
                            Rows("b", 1, 60))},
             {"c.sql", killed},
             {"d.sql", Dump("d", create("d"), Rows("d", 1, 60))}},
            false);
        return path;
    }
    // One line per table in the order a, b, c, d, so mid(0, 3) covers the three broken tables.
    QStringList Checksums() { return ClientLines("replica", restoreDatabase, "CHECKSUM TABLE a, b, c, d"); }
};

// Kills every session of the database that runs SELECT SLEEP until it is stopped; the tests running
// beside it on the same server keep theirs.
class SleepKiller {
public:
    // The connection is made inside the thread, so only that thread ever uses it.
    explicit SleepKiller(const QString& database) {
        m_thread = std::thread([this, database] {
            Connection c("killer", false);
            UseTestServer(c, database, "replica");
            c.Connect();
            // Polls every 20 ms; the query skips the killer's own session and other databases, so
            // parallel tests on the same server keep their sleeps.
            while (!m_stop) {
                for (const Row& row :
                     c.Open("SELECT ID FROM information_schema.PROCESSLIST WHERE INFO LIKE 'SELECT SLEEP%' "
                            "AND ID <> CONNECTION_ID() AND DB = '" +
                            database + "'")
                         .rows) {
                    try {
                        c.Execute("KILL " + row[0].toString());
                        // Read by the test thread while this thread writes it, hence atomic.
                        ++kills;
                    } catch (const DbError&) {
                        // The session ended between the listing and the kill.
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    ~SleepKiller() {
        // Stopping and joining ends the polling at most one pass after the scope closes, so kills
        // are confined to the block that holds the killer.
        m_stop = true;
        m_thread.join();
    }
    std::atomic<int> kills{0};

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Each broken table must end with exactly the rows it had before, while the whole table d is
// replaced.
TEST_F(BrokenDumpTest, ATableWhoseRestoreStopsPartWayIsPutBackAsItWas) {
    const QString archive = BrokenArchive();
    for (QPushButton* TRestoreMySQL_f::*button : {&TRestoreMySQL_f::cxButton3, &TRestoreMySQL_f::Button2}) {
        const std::string road = button == &TRestoreMySQL_f::cxButton3 ? "in-process" : "client";
        // Both roads start from fresh 'old' tables, so the before checksums hold for each.
        FillOldTables();
        const QStringList before = Checksums();
        screen.cxmemo1->clear();
        Dialogs().clear();
        screen.show();
        Check(archive);
        Dialogs().answer(mrYes);
        {
            SleepKiller killer(restoreDatabase);
            QTest::mouseClick(screen.*button, Qt::LeftButton);
            // Exactly one statement is killed: the SLEEP in c.
            EXPECT_EQ(killer.kills, 1) << road;
        }
        const QString memo = screen.cxmemo1->toPlainText();
        const QStringList after = Checksums();
        // Checksums of a, b and c match their state before the run, and the memo reports each as
        // kept.
        EXPECT_EQ(after.mid(0, 3), before.mid(0, 3)) << road << memo.toStdString();
        for (const char* t : {"a", "b", "c"})
            EXPECT_TRUE(memo.contains(QString("ตาราง %1 คงไว้ตามเดิม").arg(t))) << road << memo.toStdString();
        EXPECT_FALSE(memo.contains("ตาราง d คงไว้ตามเดิม")) << road << memo.toStdString();
        EXPECT_EQ(ClientLines("replica", restoreDatabase, "SELECT COUNT(*), MIN(v) FROM d"),
                  QStringList{"60\tnew"})
            << road;
        // No _kept copy is left once the run ends.
        EXPECT_EQ(ClientLines("replica", restoreDatabase, "SHOW TABLES"), (QStringList{"a", "b", "c", "d"}))
            << road;
        EXPECT_TRUE(Dialogs().texts().last().startsWith("Restore done.\n")) << road;
    }
}

// Opening the screen finds copies an earlier run left aside and offers them back; a is missing so
// its copy returns without asking, while b and c have partial tables and each gets a question.
TEST_F(BrokenDumpTest, OpeningPutsBackTheCopiesAnUnfinishedRestoreLeftAside) {
    FillOldTables();
    const QStringList old = Checksums();
    for (const char* t : {"a", "c"})
        target->Execute(QString("RENAME TABLE %1 TO _kept20240104080000_%1").arg(t));
    // A _kept copy with a bare number instead of a fourteen-digit time gives a question that says
    // the time is unknown.
    target->Execute("RENAME TABLE b TO _kept1_b");
    for (const char* t : {"b", "c"}) {
        target->Execute(QString("CREATE TABLE %1 (id INT PRIMARY KEY, v VARCHAR(20))").arg(t));
        target->Execute(QString("INSERT INTO %1 VALUES (1, 'partial')").arg(t));
    }
    // A second copy of b; the first message lists only _kept1_b for b, and no copy of b remains
    // afterwards.
    target->Execute("CREATE TABLE _kept2_b LIKE b");
    const QStringList partial = ClientLines("replica", restoreDatabase, "CHECKSUM TABLE c");
    // Messages need answers here, so the queue is: OK for the list of copies, yes for b, no for c.
    Dialogs().acceptMessages(false);
    Dialogs().answer(mrOk);
    Dialogs().answer(mrYes);
    Dialogs().answer(mrNo);
    screen.show();
    const QStringList texts = Dialogs().texts();
    ASSERT_EQ(texts.size(), 3) << texts.join('\n').toStdString();
    // The list follows table order a, b, c.
    EXPECT_TRUE(texts[0].contains("_kept20240104080000_a, _kept1_b, _kept20240104080000_c"))
        << texts[0].toStdString();
    EXPECT_EQ(texts[1], "การนำข้อมูลเข้าตาราง b ครั้งก่อน (ไม่ทราบเวลา) ไม่เสร็จ ตาราง b ที่มีอยู่ตอนนี้มีข้อมูลไม่ครบ\n"
                        "แทนด้วยสำเนา _kept1_b ที่พักไว้ก่อนการนำข้อมูลเข้าครั้งนั้นหรือไม่?");
    // The fourteen digits after _kept are read as a date and time and shown through
    // FormatDateTime.
    EXPECT_EQ(texts[2], "การนำข้อมูลเข้าตาราง c เมื่อ " +
                            FormatDateTime("", QDateTime(QDate(2024, 1, 4), QTime(8, 0))) +
                            " ไม่เสร็จ ตาราง c ที่มีอยู่ตอนนี้มีข้อมูลไม่ครบ\n"
                            "แทนด้วยสำเนา _kept20240104080000_c ที่พักไว้ก่อนการนำข้อมูลเข้าครั้งนั้นหรือไม่?");
    // a and b are back to their old rows; c keeps its partial row because the answer was no.
    const QStringList now = Checksums();
    EXPECT_EQ(now.mid(0, 2), old.mid(0, 2));
    EXPECT_EQ(now[2], partial[0]);
    // The refused copy of c stays on the database and the memo says so.
    EXPECT_EQ(ClientLines("replica", restoreDatabase, "SHOW TABLES"),
              (QStringList{"_kept20240104080000_c", "a", "b", "c", "d"}));
    const QString memo = screen.cxmemo1->toPlainText();
    EXPECT_TRUE(memo.contains("คืนตาราง a จากสำเนา _kept20240104080000_a")) << memo.toStdString();
    EXPECT_TRUE(memo.contains("เก็บสำเนา _kept20240104080000_c ไว้")) << memo.toStdString();
}

// A restore run after an earlier run lost its session must leave each broken table as it was
// before that earlier run, taken from the copies that run set aside.
TEST_F(BrokenDumpTest, ARetryAfterALostRunKeepsTheTablesAsTheyWereBeforeIt) {
    const QString archive = BrokenArchive();
    for (QPushButton* TRestoreMySQL_f::*button : {&TRestoreMySQL_f::cxButton3, &TRestoreMySQL_f::Button2}) {
        const std::string road = button == &TRestoreMySQL_f::cxButton3 ? "in-process" : "client";
        FillOldTables();
        const QStringList before = Checksums();
        // What a run lost with its session leaves: each table aside, a part of its new rows in place.
        for (const char* t : {"a", "b", "c", "d"}) {
            target->Execute(QString("RENAME TABLE %1 TO _kept20240104080000_%1").arg(t));
            target->Execute(QString("CREATE TABLE %1 (id INT PRIMARY KEY, v VARCHAR(20))").arg(t));
            target->Execute(QString("INSERT INTO %1 VALUES (1, 'new')").arg(t));
        }
        // Opening shows one message and four questions; answering no to all keeps every copy aside
        // for the retry to use.
        TRestoreMySQL_f retry;
        Dialogs().clear();
        Dialogs().answer(mrOk);
        for (int i = 0; i < 4; ++i)
            Dialogs().answer(mrNo);
        retry.show();
        EXPECT_EQ(Dialogs().texts().size(), 5) << road;
        retry.BackupFileNameEdit->setText(archive);
        QTest::mouseClick(retry.Button1, Qt::LeftButton);
        Dialogs().answer(mrYes);
        {
            SleepKiller killer(restoreDatabase);
            QTest::mouseClick(retry.*button, Qt::LeftButton);
        }
        const QString memo = retry.cxmemo1->toPlainText();
        // a, b and c match their original old rows, not the one-row partial tables that stood in
        // their place.
        EXPECT_EQ(Checksums().mid(0, 3), before.mid(0, 3)) << road << memo.toStdString();
        EXPECT_EQ(ClientLines("replica", restoreDatabase, "SELECT COUNT(*), MIN(v) FROM d"),
                  QStringList{"60\tnew"})
            << road;
        EXPECT_EQ(ClientLines("replica", restoreDatabase, "SHOW TABLES"), (QStringList{"a", "b", "c", "d"}))
            << road;
        // Reopening must find no leftover copies to offer.
        retry.hide();
        Dialogs().clear();
        retry.show();
        EXPECT_TRUE(Dialogs().texts().isEmpty()) << road << Dialogs().texts().join('\n').toStdString();
    }
}

// A client first on PATH that records its arguments, input and option file.
class StubClientTest : public RestoreScreenTest {
protected:
    // The stub answers the sandbox probe with a --sandbox help line unless record/old exists;
    // otherwise it records its arguments, a copy and the mode of its option file, the modes of its
    // stdin and stdout, and its input, and fails with a 1064 error when record/fail exists.
    void SetUp() override {
        RestoreScreenTest::SetUp();
        savedPath = qgetenv("PATH");
        bin = backupFolder.filePath("bin");
        record = backupFolder.filePath("record");
        QDir().mkpath(bin);
        QDir().mkpath(record);
        writeFile(bin + "/mariadb",
                  "#!/bin/sh\nd='" + record.toUtf8() +
                      "'\nif [ \"$*\" = '--no-defaults --help' ]; then\n"
                      "[ -f \"$d/old\" ] || echo '  --sandbox           Disallow commands'\nexit "
                      "0\nfi\nprintf '%s\\n' \"$@\" > \"$d/args\"\nopt=${1#--defaults-extra-file=}\n"
                      "cp \"$opt\" \"$d/options\"\nstat -c %a \"$opt\" > \"$d/mode\"\n"
                      "stat -L -c %a /dev/stdin > \"$d/inmode\"\nout=$(stat -L -c %a /proc/$$/fd/1)\n"
                      "echo $out > \"$d/outmode\"\ncat > \"$d/input\"\n"
                      "if [ -f \"$d/fail\" ]; then echo 'ERROR 1064 stub refused' >&2; exit 1; fi\n");
        // Owner read and execute only, so the stub can run but no other user can change it.
        QFile::setPermissions(bin + "/mariadb", QFile::ReadOwner | QFile::ExeOwner);
        // The stub's folder goes ahead of the saved PATH, so it is found before any real client.
        qputenv("PATH", (bin + ":").toUtf8() + savedPath);
        // The archive connection is remade as a user whose password needs quoting, so the option
        // file the restore writes is put to the test.
        dm->zev_Connection->Password = password;
        Connection& archive = *dm->zev_Connection;
        archive.Disconnect();
        // Backslashes are doubled before quotes are escaped; the other order would double the
        // backslashes added for the quotes.
        target->Execute("CREATE USER IF NOT EXISTS '" + user + "'@'%' IDENTIFIED BY '" +
                        QString(password).replace("\\", "\\\\").replace("'", "\\'") + "'");
        target->Execute("GRANT ALL ON `" + restoreDatabase + "`.* TO '" + user + "'@'%'");
        archive.User = user;
        archive.Connect();
    }
    void TearDown() override {
        qputenv("PATH", savedPath);
        target->Execute("DROP USER IF EXISTS '" + user + "'@'%'");
        RestoreScreenTest::TearDown();
    }
    // Checks a fresh 7z of SmallDump and restores it through the client road, returning the memo.
    QString NativeRestore() {
        Check(Archive(SmallDump));
        Dialogs().answer(mrYes);
        screen.Button2->click();
        return screen.cxmemo1->toPlainText();
    }

    // Holds a hash, a double quote, a backslash, a space and single quotes, each of which an
    // option file must quote or escape.
    const QString password = QStringLiteral("p#1\"2\\3 'x'");
    // The process id keeps concurrent test runs from sharing a user.
    const QString user = "stub" + QString::number(QCoreApplication::applicationPid());
    QByteArray savedPath;
    QString bin, record;
};

TEST_F(StubClientTest, TheClientGetsItsLoginOnlyFromThePrivateOptionFile) {
    const QString memo = NativeRestore();
    EXPECT_TRUE(memo.contains("file : restore_20240105_t.bat  ")) << memo.toStdString();
    EXPECT_FALSE(memo.contains("Error")) << memo.toStdString();
    EXPECT_FALSE(memo.contains("ไม่ทำคำสั่งของโปรแกรม client")) << memo.toStdString();
    EXPECT_EQ(Dialogs().texts().last(), "Restore done.");
    // The option file comes first, then six fixed arguments; the login appears nowhere else.
    const QStringList args = QString::fromUtf8(readAll(record + "/args")).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(args.size(), 7);
    EXPECT_TRUE(args[0].startsWith("--defaults-extra-file="));
    EXPECT_EQ(args.mid(1), (QStringList{"--sandbox", "--max_allowed_packet=1024M", "-f", "-v",
                                        "--default-character-set=tis620", "--database=" + restoreDatabase}));
    EXPECT_FALSE(args.join(' ').contains(password));
    const QString options = QString::fromUtf8(readAll(record + "/options"));
    // In the option file the double quote and backslash are escaped inside double quotes.
    EXPECT_TRUE(options.contains("password=\"p#1\\\"2\\\\3 'x'\"")) << options.toStdString();
    EXPECT_TRUE(options.contains("port=" + QString::number(TestDatabaseServer("replica").port)));
    EXPECT_EQ(readAll(record + "/mode"), "600\n");
    EXPECT_EQ(readAll(record + "/inmode"), "600\n");
    EXPECT_EQ(readAll(record + "/outmode"), "600\n");
    // The client receives SmallDump without its USE line and with INSERT DELAYED turned into
    // INSERT.
    EXPECT_EQ(readAll(record + "/input"),
              "DROP TABLE IF EXISTS `t`;\nCREATE TABLE `t` (id INT, v VARCHAR(9));\n"
              "INSERT INTO `t` VALUES (1,'\xca\xc7\xd1\x80');\n");
    // mid(22) strips "--defaults-extra-file=", and the option file must be gone once the run ends.
    EXPECT_FALSE(QFile::exists(args[0].mid(22)));
    EXPECT_TRUE(QDir(GetTempFolder()).entryList({"restore_*", "client-*"}, QDir::Files).isEmpty());
}

// A client that exits with an error has its stderr in the memo and t kept as it was; a PATH
// without any client gives a not-found report.
TEST_F(StubClientTest, AFailingOrMissingClientIsReported) {
    touch(record + "/fail");
    target->Execute("CREATE TABLE t (id INT, v VARCHAR(9))");
    target->Execute("INSERT INTO t VALUES (5,'old')");
    const QString memo = NativeRestore();
    EXPECT_TRUE(memo.contains("Error restore file : restore_20240105_t.bat  ERROR 1064 stub refused"))
        << memo.toStdString();
    EXPECT_TRUE(memo.contains("ตาราง t คงไว้ตามเดิม")) << memo.toStdString();
    EXPECT_EQ(TargetRows(), QStringList{"5|6F6C64"});
    EXPECT_TRUE(Dialogs().texts().last().startsWith("Restore done.\n"));
    EXPECT_TRUE(QDir(GetTempFolder()).entryList({"restore_*", "client-*"}, QDir::Files).isEmpty());

    // The record folder has no mariadb, so no client can be found; the archive checked earlier is
    // still selected, so Button2 runs without another Check.
    qputenv("PATH", backupFolder.filePath("record").toUtf8());
    screen.cxmemo1->clear();
    Dialogs().answer(mrYes);
    screen.Button2->click();
    EXPECT_TRUE(
        screen.cxmemo1->toPlainText().contains("Error restore file : restore_20240105_t.bat  ไม่พบโปรแกรม"));
    EXPECT_TRUE(QDir(GetTempFolder()).entryList({"restore_*", "client-*"}, QDir::Files).isEmpty());
}

// When the help output lacks --sandbox, the screen refuses the client road before running the
// client at all, and the closing message names the program and the probe it ran.
TEST_F(StubClientTest, AClientWithoutTheSandboxRunsNothing) {
    touch(record + "/old");
    target->Execute("CREATE TABLE t (id INT, v VARCHAR(9))");
    target->Execute("INSERT INTO t VALUES (5,'old')");
    const QString memo = NativeRestore();
    EXPECT_EQ(Dialogs().texts().last(), "โปรแกรม " + bin +
                                            "/mariadb ไม่มีตัวเลือก --sandbox (ต้องเป็นรุ่น 10.11.8 ขึ้นไป) "
                                            "จึงไม่นำข้อมูลเข้าแบบ Native\n" +
                                            bin + "/mariadb --no-defaults --help");
    EXPECT_FALSE(QFile::exists(record + "/args"));
    EXPECT_TRUE(memo.isEmpty()) << memo.toStdString();
    EXPECT_EQ(TargetRows(), QStringList{"5|6F6C64"});
    EXPECT_EQ(Lines(*target, "SHOW TABLES"), QStringList{"t"});
    EXPECT_TRUE(QDir(GetTempFolder()).entryList({"restore_*", "client-*"}, QDir::Files).isEmpty());
}

// A table the backup user can only insert into is left out of the archives and the log and named
// in the one message, while readable tables are still archived.
TEST_F(BackupTest, ATableTheBackupUserMayNotReadIsNeitherArchivedNorLogged) {
    source->Execute("CREATE TABLE secret (id INT)");
    const QString reader = "reader" + QString::number(QCoreApplication::applicationPid());
    source->Execute("CREATE USER IF NOT EXISTS '" + reader + "'@'%' IDENTIFIED BY 'r'");
    // secret gets INSERT only, so the backup user cannot read it.
    for (const char* grant : {"SELECT ON `%1`.`parted`", "SELECT, INSERT, UPDATE ON `%1`.`serial`",
                              "SELECT, INSERT, UPDATE ON `%1`.`system_backup_log`", "INSERT ON `%1`.`secret`",
                              "LOCK TABLES ON `%1`.*"})
        source->Execute("GRANT " + QString::fromLatin1(grant).arg(database) + " TO '" + reader + "'@'%'");
    Connection& archive = *dm->zev_Connection;
    archive.Disconnect();
    archive.User = reader;
    archive.Password = "r";
    archive.Connect();
    TBackupMySql_f screen;
    screen.patchBackupFileName->setText(backupFolder.path());
    Dialogs().acceptMessages();
    screen.Button1->click();
    // The user is dropped right after the backup so a failed expectation cannot leave it behind.
    source->Execute("DROP USER '" + reader + "'@'%'");
    EXPECT_EQ(Dialogs().texts(), QStringList{"สำรองข้อมูลไม่ครบ ตารางที่สำรองไม่ได้: secret"});
    EXPECT_FALSE(QFile::exists(backupFolder.filePath("20240105_secret.7z")));
    EXPECT_TRUE(QFile::exists(backupFolder.filePath("20240105_parted.7z")));
    const QStringList logged = Lines(*source, "select backup_filename from system_backup_log");
    EXPECT_EQ(logged.size(), 3) << logged.join('\n').toStdString();
    EXPECT_FALSE(screen.Memo1->toPlainText().isEmpty());
}

} // namespace
