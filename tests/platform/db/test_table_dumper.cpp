/*
 * Tests DumpTable, which writes one table as SQL text, using the tables CreateDumpTables makes,
 * and replays the output into a second database. The fixture recreates a replica database with its
 * own connection in SetUp and drops it in TearDown, and dump() captures one table's output in
 * memory. The tests cover line form, the exact Backup statements for a small table, insert and
 * commit counts per statement set, progress reports and the longest insert. They also check that
 * both ReplayDump and the command-line client restore tables whose fingerprints match the source.
 */
#include "platform/db/dump_replay.h"
#include "platform/db/table_dumper.h"
#include "platform/os/client_option_file.h"
#include "platform/os/run_process.h"
#include "tests/platform/db/db_fixture.h"
#include "tests/support/dump_tables.h"
#include "tests/support/test_env.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

namespace {

class TableDumperTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        tables = CreateDumpTables(*db);
        replicaDatabase = TestDatabaseName("_copy");
        // Recreated for every test so replay starts from an empty database.
        RecreateTestDatabase(replicaDatabase, "replica");
        replica = std::make_unique<Connection>("replica");
        UseTestServer(*replica, replicaDatabase, "replica");
        replica->Connect();
    }
    void TearDown() override {
        // Dropped only while the replica is connected, since an early failure in SetUp can leave
        // it null or unconnected.
        if (replica && replica->Connected())
            replica->Execute("DROP DATABASE IF EXISTS `" + replicaDatabase + "`");
        DbTest::TearDown();
    }

    // Backup unless told otherwise; the whole dump comes back as bytes.
    QByteArray dump(const QString& table, DumpStatementSet set = DumpStatementSet::Backup) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        DumpTable(*db, table, out, set);
        return out.data();
    }

    QStringList tables;
    QString replicaDatabase;
    std::unique_ptr<Connection> replica;
};

// BaseTables must list exactly the created tables, order aside.
TEST_F(TableDumperTest, OnlyBaseTablesAreListed) {
    QStringList listed = BaseTables(*db);
    listed.sort();
    QStringList expected = tables;
    expected.sort();
    EXPECT_EQ(listed, expected);
}

TEST_F(TableDumperTest, EveryStatementIsOneLineEndingInASemicolon) {
    for (const DumpStatementSet set : {DumpStatementSet::Backup, DumpStatementSet::Default})
        for (const QString& table : tables)
            for (const QByteArray& line : dump(table, set).split('\n')) {
                // Empty and -- comment lines are skipped; every other line must end in ';', so
                // each statement fits on one line.
                if (line.isEmpty() || line.startsWith("--"))
                    continue;
                EXPECT_TRUE(line.endsWith(';')) << table.toStdString() << ": " << line.left(80).toStdString();
            }
}

TEST_F(TableDumperTest, BackupStatementsOfASmallTable) {
    db->Execute("CREATE TABLE small (id INT, b BLOB, v VARCHAR(5))");
    // The rows cover a hex blob, an empty blob, NULL, a doubled quote and a backslash in a string.
    db->ExecuteBytes("INSERT INTO small VALUES (1, X'00FF', 'a''b'), (2, '', NULL), (3, NULL, '\\\\')");
    QList<QByteArray> lines = dump("small").split('\n');
    ASSERT_GT(lines.size(), 4);
    // CREATE TABLE is the fifth line, after SET NAMES, SQL_MODE, FOREIGN_KEY_CHECKS and DROP. It
    // is checked only by its start and for being one line, then removed before the exact
    // comparison.
    EXPECT_TRUE(lines[4].startsWith("CREATE TABLE `small` ("));
    EXPECT_FALSE(lines[4].contains('\n'));
    lines.removeAt(4);
    // An empty blob becomes X'' and the doubled quote comes out backslash-escaped. Backup writes
    // each row as its own INSERT, and the final empty entry is the newline after the last
    // statement.
    const QList<QByteArray> expected = {
        "SET NAMES tis620;",
        "SET @OLD_SQL_MODE=@@SQL_MODE, SQL_MODE='NO_AUTO_VALUE_ON_ZERO';",
        "SET FOREIGN_KEY_CHECKS=0;",
        "DROP TABLE IF EXISTS `small`;",
        "LOCK TABLES `small` WRITE;",
        "ALTER TABLE `small` DISABLE KEYS;",
        "SET autocommit=0;",
        "INSERT INTO `small` VALUES (1,X'00FF','a\\'b');",
        "INSERT INTO `small` VALUES (2,X'',NULL);",
        "INSERT INTO `small` VALUES (3,NULL,'\\\\');",
        "COMMIT;",
        "SET autocommit=1;",
        "ALTER TABLE `small` ENABLE KEYS;",
        "UNLOCK TABLES;",
        "SET FOREIGN_KEY_CHECKS=1;",
        "SET SQL_MODE=@OLD_SQL_MODE;",
        "",
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(TableDumperTest, CommitsAndInsertsOfEachSet) {
    struct Case {
        DumpStatementSet set;
        int inserts;
        int commits;
        bool header;
    };
    // texts_innodb: 259 rows, one of them 1 MB.
    for (const Case& c :
         {Case{DumpStatementSet::Backup, 259, 3, false}, Case{DumpStatementSet::Default, 3, 3, true}}) {
        const QByteArray text = dump("texts_innodb", c.set);
        EXPECT_EQ(text.count("\nINSERT INTO "), c.inserts);
        EXPECT_EQ(text.count("\nCOMMIT;"), c.commits);
        EXPECT_EQ(text.startsWith("--"), c.header);
        EXPECT_FALSE(text.contains("DELAYED"));
    }
}

TEST_F(TableDumperTest, ProgressNamesTheTableAndEndsAtOneHundred) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QList<TableDumpProgress> seen;
    // Table number 2 of 4 is passed in so each report can state its place; reports must begin at 0
    // and end at 100 percent.
    DumpTable(
        *db, "texts_myisam", out, DumpStatementSet::Backup,
        [&](const TableDumpProgress& p) { seen.append(p); }, 2, 4);
    ASSERT_GE(seen.size(), 3);
    EXPECT_EQ(seen.front().percent, 0);
    EXPECT_EQ(seen.back().percent, 100);
    EXPECT_EQ(seen.back().table, "texts_myisam");
    EXPECT_EQ(seen.back().number, 2);
    EXPECT_EQ(seen.back().count, 4);
}

TEST_F(TableDumperTest, LongestInsertIsMeasured) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    const TableDumpResult result = DumpTable(*db, "texts_innodb", out, DumpStatementSet::Backup);
    EXPECT_EQ(result.rows, 259);
    // The 1 MB row written as hex takes over 2 MB, with less than 200 bytes of statement around
    // it; the server's packet limit must take such a line.
    EXPECT_GT(result.longestInsert, 2 * 1024 * 1024);
    EXPECT_LT(result.longestInsert, 2 * 1024 * 1024 + 200);
    EXPECT_GE(MaxAllowedPacket(*db), 16 * 1024 * 1024);
}

TEST_F(TableDumperTest, InProcessReplayRestoresEveryTableAsItWas) {
    for (const QString& table : tables) {
        QBuffer in;
        in.setData(dump(table));
        in.open(QIODevice::ReadOnly);
        // Each table's dump must replay with no refusals and no leftover text.
        const ReplayOutcome outcome = ReplayDump(*replica, in, ReplayErrors::StopAtFirst);
        EXPECT_TRUE(outcome.refusals.isEmpty()) << outcome.refusals.join('\n').toStdString();
        EXPECT_TRUE(outcome.leftover.isEmpty());
    }
    // Fingerprints are compared once all tables are replayed.
    EXPECT_EQ(TableFingerprints(*replica, tables), TableFingerprints(*db, tables));
}

TEST_F(TableDumperTest, TheCommandLineClientRestoresTheDumpAsItIs) {
    QTemporaryDir folder;
    const TestServer server = TestDatabaseServer("replica");
    ClientOptionFile login(server.user, server.password, server.host, server.port);
    for (const QString& table : tables) {
        const QString file = folder.filePath("dump.sql");
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        DumpTable(*db, table, out, DumpStatementSet::Backup);
        out.close();
        // The dump file is given as input to the command-line client, connected to the replica
        // database; its error output is kept for the failure message.
        const ProcessEnd end = RunProcess(folder.path(), "mariadb", {login.Argument(), replicaDatabase},
                                          {.inputFile = file, .captureErrors = true});
        EXPECT_TRUE(end.Succeeded()) << end.errorText.toStdString();
    }
    EXPECT_EQ(TableFingerprints(*replica, tables), TableFingerprints(*db, tables));
}

} // namespace
