/*
 * Tests copying the archive's tables to a replica server, both through the Replication screen
 * (TReplication_F) and through ImportTablesByClient and ResyncTableByClient. ClientCopyTest fills
 * the archive with tables holding awkward bytes and registers the replica with an enciphered
 * password. ExpectCopied compares row counts and checksums on both servers. StubClients and
 * OneStubProgram put shell scripts ahead of the real dump and load programs on PATH, so a test can
 * record each run's arguments, option file, file modes and input, or make a run fail, and restore
 * PATH when they go out of scope. Confirmation answers and pickers are scripted before each
 * action, because the screen runs them synchronously.
 */
#include "admin/Replication_U.h"
#include "admin/replica_client_copy.h"
#include "core/PickupDialogU.h"
#include "platform/crypto/password_cipher.h"
#include "platform/os/app_paths.h"
#include "tests/admin/replica_fixture.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/mariadb_client.h"
#include "tests/support/modal_script.h"
#include "tests/support/qstring_print.h"
#include "tests/support/test_env.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QFile>

namespace {

// Text with the TIS-620 bytes 0x80-0x9F and 0xA0 beside Thai letters, and a blob of every byte.
const char kFillTables[] =
    "create table docs (id int primary key, title varchar(40), body blob) engine=InnoDB;"
    "insert into docs values (1, unhex('80819E9FA0A1B2C3'), unhex('00FF27225C0D0A1A')), (2, 'ไทย', NULL);"
    "create table notes (n int, t text) engine=MyISAM;"
    "insert into notes values (1, unhex('9FA0E0')), (1, unhex('9FA0E0'));";

// Archive with docs, notes and replicate_log, plus the replica's own entry in replicate_slave.
class ClientCopyTest : public ReplicaDbTest {
protected:
    void SetUp() override {
        ReplicaDbTest::SetUp();
        CreateReplicaList();
        // MyISAM with an auto_increment unique key; with docs (InnoDB) and notes (MyISAM) the copy
        // covers both engines.
        archive->Execute(QStringLiteral("create table replicate_log (event_id int not null auto_increment, "
                                        "unique key (event_id)) engine=MyISAM"));
        // The fill text is split on ';' and run one statement at a time, so no statement in
        // kFillTables may contain a semicolon.
        for (const QString& sql : QString::fromUtf8(kFillTables).split(';', Qt::SkipEmptyParts))
            archive->Execute(sql);
        // The replica is registered with its password enciphered by EncipherPassword under
        // PasswordKeyPhrase(); the other columns go in as plain text.
        const ReplicaRow r = Replica();
        archive->Execute("insert into replicate_slave (host, `database`, username, password) values ('" +
                         r.host + "', '" + r.database + "', '" + r.username + "', '" +
                         EncipherPassword(r.password, PasswordKeyPhrase()) + "')");
        InitAppPaths();
    }
    // For each named table, the row count and Checksum on the replica must equal those on the
    // archive.
    void ExpectCopied(const QStringList& tables) {
        for (const QString& table : tables) {
            SCOPED_TRACE(table.toStdString());
            const QString count = "select count(*) from `" + table + "`";
            EXPECT_EQ(Lines(*replica, count), Lines(*archive, count));
            EXPECT_EQ(Checksum(*replica, table), Checksum(*archive, table));
        }
    }
};

// Stub client programs first on PATH: each run leaves a folder with its arguments, its option file
// (text and mode) and its standard input; the exit status comes from the environment.
class StubClients {
public:
    // Creates the bin and runs folders, writes both stubs and prepends bin to PATH; the runs
    // folder is published in STUB_RUNS and the old PATH is kept for the destructor.
    explicit StubClients(const QString& folder) : m_bin(folder + "/bin"), m_runs(folder + "/runs") {
        QDir().mkpath(m_bin);
        QDir().mkpath(m_runs);
        writeStub(DumpProgram, "DUMP");
        writeStub(LoadProgram, "LOAD");
        m_path = qgetenv("PATH");
        qputenv("PATH", (m_bin + ":").toUtf8() + m_path);
        qputenv("STUB_RUNS", m_runs.toUtf8());
    }
    // Restores PATH and clears both exit-code variables so a failure set in one case does not
    // carry into the next; STUB_RUNS stays set.
    ~StubClients() {
        qputenv("PATH", m_path);
        qunsetenv("STUB_DUMP_EXIT");
        qunsetenv("STUB_LOAD_EXIT");
    }
    struct Run {
        QString program;
        QStringList arguments;
        QString optionPath;
        QString options;
        QString mode;
        QByteArray input;
        QString inputMode;
        QString outputMode;
    };
    // Each run folder name starts with the count of earlier runs, e.g. 002-<program>, so run order
    // is name order, and section('-', 1) yields the program name.
    QList<Run> Runs() const {
        QList<Run> runs;
        for (const QString& name : FolderEntries(m_runs)) {
            const QString d = m_runs + "/" + name;
            Run run;
            run.program = name.section('-', 1);
            // argv holds the arguments NUL-separated, so names with blanks or shell characters
            // come back whole. Argument 0 is --defaults-extra-file=<path>, and that path becomes
            // optionPath.
            run.arguments = QString::fromUtf8(readAll(d + "/argv")).split(QChar(0), Qt::SkipEmptyParts);
            run.optionPath = run.arguments.value(0).section('=', 1);
            run.options = QString::fromUtf8(readAll(d + "/options"));
            run.mode = QString::fromUtf8(readAll(d + "/mode")).trimmed();
            run.input = readAll(d + "/stdin");
            run.inputMode = QString::fromUtf8(readAll(d + "/inmode")).trimmed();
            run.outputMode = QString::fromUtf8(readAll(d + "/outmode")).trimmed();
            runs.append(run);
        }
        return runs;
    }

private:
    // The script records its arguments, the option file named by its first argument and that
    // file's mode, the modes of its standard input and output, and its standard input. It writes a
    // DROP TABLE line to the -r file, or to standard output when there is none, and exits with
    // STUB_<kind>_EXIT (default 0), printing "stub failed" on any other code.
    void writeStub(const QString& name, const char* kind) {
        const QString path = m_bin + "/" + name;
        writeFile(
            path,
            QByteArray("#!/bin/bash\n"
                       "d=\"$STUB_RUNS/$(printf %03d $(ls \"$STUB_RUNS\" | wc -l))-$(basename \"$0\")\"\n"
                       "mkdir -p \"$d\"; printf '%s\\0' \"$@\" > \"$d/argv\"\n"
                       "o=\"${1#--defaults-extra-file=}\"; cat \"$o\" > \"$d/options\"; stat -c %a \"$o\" > "
                       "\"$d/mode\"\n"
                       "stat -L -c %a /dev/stdin > \"$d/inmode\"; out=$(stat -L -c %a /proc/$$/fd/1)\n"
                       "echo $out > \"$d/outmode\"\n"
                       "cat > \"$d/stdin\"\n"
                       "p=; w=; for a in \"$@\"; do [ \"$p\" = -r ] && w=$a; p=$a; done\n"
                       "if [ -n \"$w\" ]; then echo 'DROP TABLE x;' > \"$w\"; else echo 'DROP TABLE x;'; fi\n"
                       "code=${STUB_") +
                kind + "_EXIT:-0}\n[ \"$code\" = 0 ] || echo \"stub failed\" >&2\nexit $code\n");
        // Owner-only read, write and execute.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString m_bin;
    QString m_runs;
    QByteArray m_path;
};

// The mysqldump-based import copies all four tables byte for byte, removes its work file and
// counts one progress step per table.
TEST_F(ClientCopyTest, InitialImportCopiesEveryTableByteForByte) {
    Dialogs().answer(mrYes);
    Dialogs().acceptMessages();
    TReplication_F screen;
    screen.FormShow();
    // Calls the menu handler directly; the scripted Yes answers the confirmation and the done
    // message is accepted.
    screen.InitialImportmysqldumpexe1Click();
    EXPECT_EQ(Dialogs().texts(),
              (QStringList{"Please confirm import data to " + replicaDatabase + "@" + Replica().host,
                           "Import and set replication id done."}))
        << (screen.cxMemo1->toPlainText()).toStdString();
    // replicate_slave itself is among the copied tables.
    ExpectCopied({"docs", "notes", "replicate_log", "replicate_slave"});
    EXPECT_FALSE(QFile::exists(ReplicaWorkFile()));
    EXPECT_EQ(screen.pg->value(), 4);
    EXPECT_TRUE(screen.cxMemo1->toPlainText().startsWith(
        "importing...... please wait until this window closed\nimport table docs\nload table docs\n"));
}

TEST_F(ClientCopyTest, ResyncCopiesTheChosenTableOnly) {
    // The replica's notes starts with a different row, which the resync must replace; docs must
    // not be created there.
    replica->Execute(QStringLiteral("create table notes (n int, t text)"));
    replica->Execute(QStringLiteral("insert into notes values (9, 'old')"));
    Modals().expect(QStringLiteral("TPickupDialog"), [](QDialog& d) {
        // The handler is queued by class name, so the dialog is known to be a TPickupDialog.
        auto& pick = static_cast<TPickupDialog&>(d);
        EXPECT_EQ(pick.windowTitle(), QStringLiteral("กรุณาเลือกรายการ"));
        pick.dxPickEdit1->setCurrentIndex(pick.dxPickEdit1->findText(QStringLiteral("notes")));
        return int(mrOk);
    });
    Dialogs().answer(mrYes);
    Dialogs().acceptMessages();
    TReplication_F screen;
    screen.FormShow();
    screen.Resynctable1Click();
    EXPECT_EQ(Dialogs().texts(), (QStringList{"Please confirm import data from table notes to " +
                                                  replicaDatabase + "@" + Replica().host,
                                              "Import table notes done."}))
        << (screen.cxMemo1->toPlainText()).toStdString();
    ExpectCopied({"notes"});
    EXPECT_TRUE(Lines(*replica, "show tables like 'docs'").isEmpty());
}

// Tables kept aside in the archive, named with a _kept prefix or a _recreate_old suffix, are
// skipped by both import menus, named in the memo and left out of the resync picker.
TEST_F(ClientCopyTest, CopiesTheArchiveKeepsAsideNeverReachTheReplica) {
    archive->Execute(QStringLiteral("create table _kept1_docs like docs"));
    archive->Execute(QStringLiteral("insert into _kept1_docs select * from docs"));
    archive->Execute(QStringLiteral("create table _kept2_notes (n int)"));
    archive->Execute(QStringLiteral("create table replicate_log_recreate_old like replicate_log"));
    const QStringList copied{"docs", "notes", "replicate_log", "replicate_slave"};
    const QString memoLine = QStringLiteral(
        "ไม่ส่งสำเนาตารางที่พักไว้ไปยัง Slave: _kept1_docs, _kept2_notes, replicate_log_recreate_old");
    // Pointers to the two QAction members, so both import paths run the same checks on a fresh
    // screen.
    for (QAction* TReplication_F::*import :
         {&TReplication_F::InitialImport1, &TReplication_F::InitialImportmysqldumpexe1}) {
        // Drops the copied tables so each pass starts from an empty replica.
        replica->Execute("drop table if exists " + copied.join(", "));
        Dialogs().clear();
        Dialogs().answer(mrYes);
        Dialogs().acceptMessages();
        TReplication_F screen;
        screen.show();
        SCOPED_TRACE((screen.*import)->text().toStdString());
        (screen.*import)->trigger();
        EXPECT_EQ(Dialogs().texts().value(1), "Import and set replication id done.")
            << screen.cxMemo1->toPlainText().toStdString();
        EXPECT_EQ(ClientRows("replica", replicaDatabase, "show tables"), copied);
        // The progress maximum counts only the four copied tables.
        EXPECT_EQ(screen.pg->maximum(), copied.size());
        EXPECT_TRUE(screen.cxMemo1->toPlainText().contains(memoLine))
            << screen.cxMemo1->toPlainText().toStdString();
        ExpectCopied(copied);
    }
    QStringList offered;
    Modals().expect(QStringLiteral("TPickupDialog"), [&](QDialog& d) {
        const QComboBox& pick = *static_cast<TPickupDialog&>(d).dxPickEdit1;
        for (int i = 0; i < pick.count(); ++i)
            offered.append(pick.itemText(i));
        return int(mrCancel);
    });
    TReplication_F screen;
    screen.show();
    screen.Resynctable1->trigger();
    EXPECT_EQ(offered, copied);
}

TEST_F(ClientCopyTest, CancelledPickDoesNothing) {
    Modals().expect(QStringLiteral("TPickupDialog"), [](QDialog&) { return int(mrCancel); });
    TReplication_F screen;
    screen.FormShow();
    screen.Resynctable1Click();
    EXPECT_TRUE(Dialogs().texts().isEmpty());
}

// Each table is dumped and then loaded, so three tables make six runs: even runs are dumps and odd
// runs are loads.
TEST_F(ClientCopyTest, ClientsGetArgumentVectorsAndPrivateOptionFiles) {
    // Names with shell characters and a leading dash; the expected "--" before the database and
    // table keeps -lead from being read as an option.
    const QStringList odd = {"a;b", "a&b", "-lead"};
    for (const QString& t : odd)
        archive->Execute("create table `" + t + "` (i int)");
    const StubClients stubs(TestHome() + "/stubs");
    const ClientCopyRun run{*archive, Replica(), [](const QString&) {}};
    EXPECT_TRUE(ImportTablesByClient(run, odd).isEmpty());
    const QList<StubClients::Run> runs = stubs.Runs();
    ASSERT_EQ(runs.size(), 6);
    const TestServer primary = TestDatabaseServer();
    for (int i = 0; i < 6; ++i) {
        const StubClients::Run& r = runs[i];
        SCOPED_TRACE(r.arguments.join(' ').toStdString());
        // Run i handles table odd[i / 2]: runs 4 and 5 copy -lead.
        const bool dump = i % 2 == 0;
        EXPECT_EQ(r.program, dump ? DumpProgram : LoadProgram);
        // The option file carries the password with mode 600 and must be gone after the run.
        EXPECT_EQ(r.mode, "600");
        EXPECT_FALSE(QFile::exists(r.optionPath)) << "option file left behind";
        const QString password = dump ? primary.password : Replica().password;
        EXPECT_TRUE(r.options.contains("password=\"" + password + "\"")) << (r.options).toStdString();
        // The test home path is removed first so a password that happens to occur in that path is
        // not counted; the password may appear only in the option file.
        for (QString argument : r.arguments)
            EXPECT_FALSE(argument.remove(TestHome()).contains(password));
        if (dump) {
            EXPECT_TRUE(r.options.contains("port=" + QString::number(primary.port)))
                << (r.options).toStdString();
            EXPECT_EQ(r.arguments.mid(1),
                      (QStringList{"-C", "--allow-keywords", "--opt", "--default-character-set=tis620",
                                   "--single-transaction", "--databases", "--tables", "-r", ReplicaWorkFile(),
                                   "--", database, odd[i / 2]}));
        } else {
            // The load connects through socket, set to the replica's host field, and reads the
            // dump from its standard input.
            EXPECT_TRUE(r.options.contains("socket=\"" + Replica().host + "\"")) << (r.options).toStdString();
            EXPECT_EQ(r.arguments.mid(1),
                      (QStringList{"--sandbox", "--compress", "--default-character-set=tis620",
                                   "--database=" + replicaDatabase}));
            // The dump file given to the load as input has mode 600.
            EXPECT_EQ(r.inputMode, "600");
        }
    }
    // A resync is one dump and one load; the dump's output file and the load's input both have
    // mode 600.
    EXPECT_TRUE(ResyncTableByClient(run, odd[0]));
    const QList<StubClients::Run> resync = stubs.Runs().mid(6);
    ASSERT_EQ(resync.size(), 2);
    EXPECT_EQ(resync[0].outputMode, "600");
    EXPECT_EQ(resync[1].inputMode, "600");
}

// One program first on PATH, the others found where they are.
class OneStubProgram {
public:
    // Installs one read-and-execute script ahead on PATH and restores PATH on destruction; unlike
    // StubClients it records nothing.
    OneStubProgram(const QString& folder, const QString& name, const QByteArray& script)
        : m_path(qgetenv("PATH")) {
        QDir().mkpath(folder);
        writeFile(folder + "/" + name, "#!/bin/sh\n" + script);
        QFile::setPermissions(folder + "/" + name, QFile::ReadOwner | QFile::ExeOwner);
        qputenv("PATH", (folder + ":").toUtf8() + m_path);
    }
    ~OneStubProgram() { qputenv("PATH", m_path); }

private:
    QByteArray m_path;
};

// The stub dump writes a CREATE TABLE line followed by two client shell commands that would create
// mark files. The load must create the table but run neither command, and the run must be reported
// as failed.
TEST_F(ClientCopyTest, TheReplicaLoadRunsNoCommandOfTheClient) {
    const QByteArray mark = TestHome().toUtf8() + "/mark";
    const OneStubProgram dump(TestHome() + "/stub", DumpProgram,
                              "p=; w=/dev/stdout; for a in \"$@\"; do [ \"$p\" = -r ] && w=$a; p=$a; done\n"
                              "printf '%s\\n' 'CREATE TABLE hostile (i INT);' '\\! touch " +
                                  mark + "1' 'system touch " + mark + "2' > \"$w\"\n");
    QStringList memo;
    const ClientCopyRun run{*archive, Replica(), [&](const QString& line) { memo.append(line); }};
    // The returned list names the tables whose copy failed: notes.
    EXPECT_EQ(ImportTablesByClient(run, {"notes"}), QStringList{"notes"});
    // Dropped so the resync has to create it again, showing the load ran up to the refused
    // command.
    replica->Execute("drop table hostile");
    EXPECT_FALSE(ResyncTableByClient(run, "notes"));
    EXPECT_EQ(Lines(*replica, "show tables like 'hostile'"), QStringList{"hostile"});
    EXPECT_FALSE(QFile::exists(mark + "1"));
    EXPECT_FALSE(QFile::exists(mark + "2"));
    EXPECT_TRUE(memo.join('\n').contains("sandbox")) << memo.join('\n').toStdString();
}

TEST_F(ClientCopyTest, AFailingDumpOrLoadNamesTheTable) {
    struct Case {
        const char* name;
        const char* variable;
        // A failed dump stops that table, so one run; a failed load follows its dump, so two.
        int runs; // a failed dump is not loaded
    } cases[] = {{"dump fails", "STUB_DUMP_EXIT", 1}, {"load fails", "STUB_LOAD_EXIT", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StubClients stubs(TestHome() + "/stubs-" + c.variable);
        // Set after the stubs exist; their destructor clears it for the next case.
        qputenv(c.variable, "2");
        QStringList memo;
        const ClientCopyRun run{*archive, Replica(), [&](const QString& line) { memo.append(line); }};
        EXPECT_EQ(ImportTablesByClient(run, {"notes"}), QStringList{"notes"});
        const QList<StubClients::Run> runs = stubs.Runs();
        ASSERT_EQ(runs.size(), c.runs);
        for (const StubClients::Run& r : runs)
            EXPECT_FALSE(QFile::exists(r.optionPath));
        // The memo carries the exit code and the stub's standard error, and every option file is
        // removed even when a run fails.
        EXPECT_TRUE(memo.join('\n').contains(QStringLiteral("จบด้วยรหัส 2: stub failed")))
            << memo.join('\n').toStdString();
        EXPECT_FALSE(ResyncTableByClient(run, QStringLiteral("notes")));
    }
}

// When every dump fails, the second message lists all four tables instead of the done text, and
// the replica's notes keeps its row 5.
TEST_F(ClientCopyTest, AFailedImportIsReportedInPlaceOfDone) {
    const StubClients stubs(TestHome() + "/stubs");
    qputenv("STUB_DUMP_EXIT", "1");
    replica->Execute(QStringLiteral("create table notes (n int)"));
    replica->Execute(QStringLiteral("insert into notes values (5)"));
    Dialogs().answer(mrYes);
    Dialogs().acceptMessages();
    TReplication_F screen;
    screen.FormShow();
    screen.InitialImportmysqldumpexe1Click();
    ASSERT_EQ(Dialogs().texts().size(), 2);
    EXPECT_EQ(Dialogs().texts().at(1),
              QStringLiteral("นำเข้าข้อมูลไม่สำเร็จ ตาราง: docs, notes, replicate_log, replicate_slave"));
    EXPECT_EQ(Lines(*replica, "select n from notes"), QStringList{"5"});
}

} // namespace

namespace {

// The program's own dumper writes a memo line per dump and import, each naming the table and the
// work file in brackets.
TEST_F(ClientCopyTest, InitialImportByTheProgramsDumperCopiesEveryTable) {
    Dialogs().answer(mrYes);
    Dialogs().acceptMessages();
    TReplication_F screen;
    screen.FormShow();
    screen.InitialImport1Click();
    EXPECT_EQ(Dialogs().texts(),
              (QStringList{"Please confirm import data to " + replicaDatabase + "@" + Replica().host,
                           "Import and set replication id done."}));
    ExpectCopied({"docs", "notes", "replicate_log", "replicate_slave"});
    const QString bracket = " [ " + ReplicaWorkFile() + " ]";
    EXPECT_TRUE(
        screen.cxMemo1->toPlainText().startsWith("dump : > docs" + bracket + "\nimport : < docs" + bracket))
        << (screen.cxMemo1->toPlainText()).toStdString();
}

// A view named notes on the replica refuses the copy of notes: the error box names it, docs is
// already copied and replicate_log, which follows, is never created.
TEST_F(ClientCopyTest, InitialImportByTheProgramsDumperStopsAtTheFirstRefusal) {
    replica->Execute(QStringLiteral("create view notes as select 1 as n"));
    Dialogs().answer(mrYes);
    Dialogs().acceptMessages();
    TReplication_F screen;
    screen.FormShow();
    screen.InitialImport1Click();
    ASSERT_EQ(Dialogs().requests().size(), 2);
    EXPECT_EQ(Dialogs().requests().at(1).kind, DialogKind::ErrorBox);
    EXPECT_TRUE(Dialogs().requests().at(1).text.contains("notes"))
        << (Dialogs().requests().at(1).text).toStdString();
    ExpectCopied({"docs"});
    EXPECT_TRUE(Lines(*replica, "show tables like 'replicate_log'").isEmpty());
}

} // namespace
