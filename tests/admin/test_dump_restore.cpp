/*
 * Restores dump files by two roads and checks that both give the same rows, error counts and memo
 * lines. ReplayDumpFile runs the statements on the open connection, and RestoreDumpWithClient runs
 * them through the client program. Each fixture test recreates its database, connects to it, and
 * builds a client option file from the test server's login; TearDown drops the database again.
 * Restore writes the dump to a temp file, clears the memo and collects every progress line into
 * it, so assertions only see the last restore. The last two tests need no fixture: one starts its
 * own server with a packet limit, the other checks the name helpers.
 */
#include "admin/dump_restore.h"
#include "platform/db/db_error.h"
#include "platform/os/app_paths.h"
#include "platform/os/client_option_file.h"
#include "tests/support/test_env.h"
#include "tests/support/test_files.h"
#include "tests/support/throwaway_server.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Every restore test loops over both roads, so each case has to pass on each.
enum class Road { InProcess, Client };

const Road Roads[] = {Road::InProcess, Road::Client};

// Only used to label failure output, so a failing case shows which road it ran on.
const char* RoadName(Road road) { return road == Road::InProcess ? "in-process" : "client"; }

class DumpRestoreTest : public ::testing::Test {
protected:
    // The connection is opened only after RecreateTestDatabase, so it starts on an empty database.
    // The option file carries the same server's user, password, host and port for the client road.
    void SetUp() override {
        database = TestDatabaseName();
        RecreateTestDatabase(database);
        c = std::make_unique<Connection>("restore", false);
        UseTestServer(*c, database);
        c->Connect();
        const TestServer s = TestDatabaseServer();
        login = std::make_unique<ClientOptionFile>(s.user, s.password, s.host, s.port);
    }
    // Skipped when SetUp stopped before connecting, so no second error is raised here.
    void TearDown() override {
        if (c && c->Connected())
            c->Execute("DROP DATABASE IF EXISTS `" + database + "`");
    }

    // Restores the dump by the road; memo lines in `memo`, returns the error count.
    int Restore(Road road, const QByteArray& dump) {
        // Both roads read this one file name, so each call overwrites the previous dump.
        const QString file = GetTempFolder() + "entry.sql";
        writeFile(file, dump);
        memo.clear();
        // Only the line callback is set; the other two progress members stay default.
        const RestoreProgress progress{[this](const QString& line) { memo.append(line); }, {}, {}};
        // The in-process road replays on c itself. The client road also gets the client program,
        // the option file, the target database, the temp folder and the name "entry" for its own
        // files.
        if (road == Road::InProcess)
            return ReplayDumpFile(*c, file, progress);
        return RestoreDumpWithClient(
            *c, file, {FindClientProgram(), login.get(), database, GetTempFolder(), "entry"}, progress);
    }
    QStringList Rows(const QString& statement) {
        QStringList lines;
        // Takes the first column of each row as text in the server's order, so callers put ORDER
        // BY in the statement when order matters.
        for (const Row& row : c->Open(statement).rows)
            lines.append(row[0].toString());
        return lines;
    }
    // Substring match, so a case may give just part of a memo line, such as a table name.
    bool MemoHas(const QString& text) const {
        return std::any_of(memo.begin(), memo.end(), [&](const QString& l) { return l.contains(text); });
    }

    QString database;
    std::unique_ptr<Connection> c;
    std::unique_ptr<ClientOptionFile> login;
    QStringList memo;
};

TEST_F(DumpRestoreTest, DumpsOfEachKindRestoreOnBothRoads) {
    // Ten one-line statements placed before the CREATE DATABASE, so that statement no longer opens
    // the file.
    QByteArray tenStatements;
    for (int i = 0; i < 10; ++i)
        tenStatements += "SET @x" + QByteArray::number(i) + "=1;\n";
    const QByteArray own = database.toUtf8();
    struct Case {
        const char* name;
        QByteArray dump;
        QStringList rows; // of "select v from t order by v"
        int errors;
        QStringList memo;
    };
    // Five lines. With the two database lines and one INSERT they make the 8 lines of the first
    // case (2 + 5 + 1); with the ten SET lines in front they make 18.
    const QByteArray table = "DROP TABLE IF EXISTS t;\nCREATE TABLE t (\nuser_id INT,\nv VARCHAR(20)\n);\n";
    // The rows always land in t of the test's own database, even where the dump creates, uses or
    // drops another one. 'a;' and 'b;c' show that semicolons inside quotes don't split a
    // statement. The INSERT left without a semicolon doesn't run and counts as one error. The
    // INSERT into the unknown table counts as one error, and the statement after it still runs.
    const Case cases[] = {
        {"database first",
         "CREATE DATABASE `" + own + "_x`;\nUSE `" + own + "_x`;\n" + table +
             "INSERT INTO t VALUES (1,'a');\n",
         {"a"},
         0,
         {"Read 8 Lines"}},
        {"database after ten statements",
         tenStatements + "CREATE DATABASE `" + own + "_x`;\nUSE `" + own + "_x`;\n" + table +
             "INSERT INTO t VALUES (1,'a');\n",
         {"a"},
         0,
         {"Read 18 Lines"}},
        {"dropping databases in comments",
         "/*!40000 DROP DATABASE IF EXISTS `" + own + "`*/;\n/*M!100100 DROP SCHEMA `" + own + "` */;\n" +
             table + "INSERT INTO t VALUES (1,'b');\n",
         {"b"},
         0,
         {"Read 8 Lines"}},
        {"semicolons in values",
         table + "INSERT INTO t VALUES (1,'a;');\nINSERT INTO t VALUES (2,'b;c');\nCOMMIT;\n",
         {"a;", "b;c"},
         0,
         {}},
        {"joined lines", table + "INSERT INTO t VALUES\n(1,'x'),\n(2,'y');\n", {"x", "y"}, 0, {}},
        {"a last statement without semicolon",
         table + "INSERT INTO t VALUES (1,'x');\nINSERT INTO t VALUES (2,'y')\n",
         {"x"},
         1,
         {"ไม่ได้ทำงาน"}},
        {"delayed inserts of an earlier version",
         table + "LOCK TABLES t WRITE;\nINSERT DELAYED INTO t VALUES (1,'d');\n"
                 "UNLOCK TABLES;\n",
         {"d"},
         0,
         {}},
        {"a refused statement",
         table + "INSERT INTO t VALUES (1,'x');\nINSERT INTO nowhere VALUES (1);\n"
                 "INSERT INTO t VALUES (2,'y');\n",
         {"x", "y"},
         1,
         {"nowhere"}},
    };
    for (const Road road : Roads)
        for (const Case& k : cases) {
            // Dropping t first keeps rows of one case out of the next.
            c->Execute("DROP TABLE IF EXISTS t");
            const int errors = Restore(road, k.dump);
            const std::string label =
                std::string(RoadName(road)) + ": " + k.name + "\n" + memo.join('\n').toStdString();
            EXPECT_EQ(errors, k.errors) << label;
            EXPECT_EQ(Rows("select v from t order by v"), k.rows) << label;
            for (const QString& line : k.memo)
                EXPECT_TRUE(MemoHas(line)) << label;
            // No case holds a client command, so the memo line that refuses one must never appear.
            EXPECT_FALSE(MemoHas("ไม่ทำคำสั่งของโปรแกรม client")) << label;
            // The _x database of the first cases must never be created. The \_ escapes the LIKE
            // wildcard so only that exact name matches.
            EXPECT_TRUE(Rows("show databases like '" + database + "\\_x'").isEmpty()) << label;
            // The connection's current database stays the test's own, even after a dump containing
            // USE.
            EXPECT_EQ(c->Open("select database()").rows[0][0].toString(), database) << label;
        }
    // The client road was given the temp folder and "entry"; once all cases have run, no file
    // starting with restore_entry may remain there.
    EXPECT_TRUE(QDir(GetTempFolder()).entryList({"restore_entry*"}, QDir::Files).isEmpty());
}

// Each client-program command placed between inserts is refused and counted as one error on both
// roads, and none of them acts. No mark or tee file appears, the sourced table is not created, and
// the other database keeps its one table and row.
TEST_F(DumpRestoreTest, ClientCommandsInADumpRunOnNeitherRoad) {
    const QString other = TestDatabaseName("other");
    RecreateTestDatabase(other);
    c->Execute("CREATE TABLE `" + other + "`.o (i INT)");
    c->Execute("INSERT INTO `" + other + "`.o VALUES (1)");
    const QByteArray home = TestHome().toUtf8(), o = other.toUtf8();
    const QByteArray sourced = home + "/sourced.sql";
    writeFile(sourced, "CREATE TABLE sourced (i INT);\n");
    const QList<QByteArray> commands = {
        "\\! touch " + home + "/mark1",
        "system touch " + home + "/mark2",
        "\\. " + sourced,
        "source " + sourced + ";",
        "\\u " + o,
        "\\r " + o,
        "connect " + o,
        "\\T " + home + "/tee1",
        "tee " + home + "/tee2",
        "\\P touch " + home + "/mark3",
        "pager touch " + home + "/mark4",
        "\\C latin1",
        "charset latin1;",
    };
    // Eight header lines. The column lines start with the words source and system, and the CREATE
    // OR REPLACE lines would empty the other database if run. The expected count of 13 errors, one
    // per command, and the intact table o show that neither kind is refused or run.
    QByteArray dump = "DROP TABLE IF EXISTS t;\nCREATE TABLE t (\nid INT,\nsource VARCHAR(20),\nsystem "
                      "VARCHAR(20)\n);\nCREATE OR REPLACE DATABASE `" +
                      o + "`;\nCREATE OR REPLACE SCHEMA `" + o + "`;\n";
    // Number of the last line written so far; the header ends at 8.
    qint64 line = 8;
    QList<qint64> commandLines;
    for (int i = 0; i < commands.size(); ++i) {
        // These bytes go into the source column; the later count of hex CAC7 values checks that
        // every INSERT stored them unchanged.
        dump += "INSERT INTO t VALUES (" + QByteArray::number(i) + ",'\xca\xc7','b');\n" + commands[i] + "\n";
        commandLines.append(++line + 1);
        ++line;
    }
    // A lowercase USE with a semicolon and an uppercase USE without one are followed by an INSERT
    // whose value 'use b' starts a line. The row still lands in t of the test database and
    // after_commands is created there, so none of these lines switches the database or adds an
    // error.
    dump += "use " + o + ";\nUSE " + o +
            "\nINSERT INTO t VALUES\n(99,'\xca\xc7',\n'use b');\n"
            "CREATE TABLE after_commands (i INT);\n";
    for (const Road road : Roads) {
        const std::string label = RoadName(road);
        // Dropped before each road, so show tables proves this road's restore created
        // after_commands.
        c->Execute("DROP TABLE IF EXISTS after_commands");
        EXPECT_EQ(Restore(road, dump), commands.size()) << label << memo.join('\n').toStdString();
        // Each refusal names its command's line number as recorded in commandLines, 10 for the
        // first.
        for (const qint64 n : commandLines)
            EXPECT_TRUE(MemoHas(QString("บรรทัด %1: ไม่ทำคำสั่งของโปรแกรม client").arg(n)))
                << label << " line " << n << "\n"
                << memo.join('\n').toStdString();
        EXPECT_TRUE(FolderEntries(TestHome()).filter(QRegularExpression("^(mark|tee)")).isEmpty()) << label;
        // The 13 loop inserts plus row 99 give 14. The count doesn't double across roads because
        // each dump starts with DROP TABLE IF EXISTS t.
        EXPECT_EQ(Rows("select count(*) from t where hex(source) = 'CAC7'"), QStringList{"14"}) << label;
        EXPECT_EQ(Rows("show tables"), (QStringList{"after_commands", "t"})) << label;
        EXPECT_EQ(Rows("select count(*) from `" + other + "`.o"), QStringList{"1"}) << label;
        EXPECT_EQ(Rows("select count(*) from information_schema.tables where table_schema = '" + other + "'"),
                  QStringList{"1"})
            << label;
        EXPECT_EQ(c->Open("select database()").rows[0][0].toString(), database) << label;
    }
    c->Execute("DROP DATABASE `" + other + "`");
}

TEST_F(DumpRestoreTest, ATableWhoseDumpIsRefusedStaysAsItWas) {
    const QByteArray dump =
        "DROP TABLE IF EXISTS `kept`;\nCREATE TABLE `kept` (id INT PRIMARY KEY, v VARCHAR(5));\n"
        "INSERT INTO `kept` VALUES (1,'new');\nINSERT INTO `kept` VALUES (1,'dup');\n";
    for (const Road road : Roads) {
        c->Execute("DROP TABLE IF EXISTS kept");
        c->Execute("CREATE TABLE kept (id INT PRIMARY KEY, v VARCHAR(5))");
        c->Execute("INSERT INTO kept VALUES (1,'old'),(2,'old2')");
        // The second INSERT repeats key 1, so at least one error is expected and kept's old rows
        // must survive.
        EXPECT_GE(Restore(road, dump), 1) << RoadName(road);
        EXPECT_EQ(Rows("select v from kept order by id"), (QStringList{"old", "old2"})) << RoadName(road);
        EXPECT_TRUE(MemoHas("ตาราง kept คงไว้ตามเดิม")) << memo.join('\n').toStdString();
        // Only kept is listed, so nothing is left beside it.
        EXPECT_EQ(Rows("show tables"), QStringList{"kept"}) << RoadName(road);

        // (2,'two') replaces the duplicate, so the same dump now restores with no error, giving
        // new and two.
        const QByteArray good = QByteArray(dump).replace("(1,'dup')", "(2,'two')");
        EXPECT_EQ(Restore(road, good), 0) << memo.join('\n').toStdString();
        EXPECT_EQ(Rows("select v from kept order by id"), (QStringList{"new", "two"})) << RoadName(road);
        EXPECT_EQ(Rows("show tables"), QStringList{"kept"}) << RoadName(road);
    }
}

TEST_F(DumpRestoreTest, ATableWhoseCopyWouldNotFitANameIsNotRestored) {
    // 58 characters leave 6 of the 64 allowed in a table name. The restore throws DbError instead
    // of counting an error, and the table keeps its one row.
    const QByteArray name(58, 'n');
    const QByteArray dump = "DROP TABLE IF EXISTS `" + name + "`;\nCREATE TABLE `" + name + "` (v INT);\n";
    for (const Road road : Roads) {
        // ExecuteBytes because the name is a QByteArray.
        c->ExecuteBytes("DROP TABLE IF EXISTS `" + name + "`");
        c->ExecuteBytes("CREATE TABLE `" + name + "` (v INT)");
        c->ExecuteBytes("INSERT INTO `" + name + "` VALUES (7)");
        EXPECT_THROW(Restore(road, dump), DbError) << RoadName(road);
        EXPECT_EQ(Rows("select v from `" + QString::fromLatin1(name) + "`"), QStringList{"7"})
            << RoadName(road);
        EXPECT_EQ(Rows("show tables"), QStringList{QString::fromLatin1(name)}) << RoadName(road);
    }
}

TEST(DumpRestorePacket, AnEntryLongerThanTheServersPacketIsRefusedBeforeSending) {
    ThrowAwayServer server;
    {
        // The limit is set globally from a root session that closes at the end of this block. The
        // restore connection opens afterwards, so as a new session it takes the global value of
        // 16,777,216 bytes.
        Connection root("root", false);
        server.Use(root);
        root.Connect();
        root.Execute("SET GLOBAL max_allowed_packet=16777216");
        root.Execute("CREATE DATABASE archive CHARACTER SET tis620");
    }
    Connection c("restore", false);
    server.Use(c, "archive");
    c.Connect();
    c.Execute("CREATE TABLE big (id INT PRIMARY KEY, b LONGBLOB)");
    c.Execute("INSERT INTO big VALUES (1, 'small')");
    const QString file = GetTempFolder() + "big.sql";
    // 9 MiB of bytes hex-encoded gives 18,874,368 characters, past the 16,777,216-byte packet, so
    // this INSERT must be refused before it is sent.
    writeFile(file, "DROP TABLE IF EXISTS `big`;\nCREATE TABLE `big` (id INT PRIMARY KEY, b LONGBLOB);\n"
                    "INSERT INTO `big` VALUES (1,X'" +
                        QByteArray(9 * 1024 * 1024, 'a').toHex() + "');\n");
    ClientOptionFile login("root", "", "127.0.0.1", server.port());
    for (const Road road : Roads) {
        QStringList memo;
        const RestoreProgress progress{[&](const QString& line) { memo.append(line); }, {}, {}};
        const int errors =
            road == Road::InProcess
                ? ReplayDumpFile(c, file, progress)
                : RestoreDumpWithClient(
                      c, file, {FindClientProgram(), &login, "archive", GetTempFolder(), "big"}, progress);
        // Only the oversized INSERT fails; the DROP and CREATE before it don't count as errors.
        EXPECT_EQ(errors, 1) << RoadName(road);
        // The last memo line names the table and gives the limit in WithThousands form.
        EXPECT_TRUE(memo.last().contains("big")) << memo.join('\n').toStdString();
        EXPECT_TRUE(memo.last().contains("16,777,216")) << memo.join('\n').toStdString();
        // The row keeps 'small', so the dump's DROP and CREATE did not replace the table.
        EXPECT_EQ(c.Open("SELECT b FROM big").rows[0][0].toBytes(), "small") << RoadName(road);
    }
}

// RestoreBaseName turns 'a.SQL.sql' into 'a', so extensions of either case are removed, and a name
// with no dot is returned unchanged. WithThousands puts a comma before each group of three digits:
// 1234567 becomes 1,234,567.
TEST(RestoreNames, BaseNameAndThousands) {
    EXPECT_EQ(RestoreBaseName("20240105_t.sql"), "20240105_t");
    EXPECT_EQ(RestoreBaseName("a.SQL.sql"), "a");
    EXPECT_EQ(RestoreBaseName("noext"), "noext");
    EXPECT_EQ(WithThousands(0), "0");
    EXPECT_EQ(WithThousands(999), "999");
    EXPECT_EQ(WithThousands(1234567), "1,234,567");
}

} // namespace
