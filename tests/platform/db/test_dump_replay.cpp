/*
 * Reads a SQL dump the way a command-line client takes it. WriteClientInput writes one statement
 * per line: it joins continuation lines, drops comments, blank lines and database-level
 * statements, and strips DELAYED. It reports client commands to a callback instead of writing
 * them, and returns an unterminated last statement as leftover. SurveyDump counts lines, names
 * dropped tables and measures the longest statement. ReplayDump runs a dump on a session,
 * collecting refusals and either going on or stopping at the first.
 */
#include "platform/db/dump_replay.h"
#include "tests/platform/db/db_fixture.h"

#include <QBuffer>

namespace {

// The output buffer gets the statements WriteClientInput writes; the text after the last semicolon
// comes back in leftover when one is given.
QByteArray clientInput(const QByteArray& dump, QByteArray* leftover = nullptr) {
    QBuffer in, out;
    in.setData(dump);
    in.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly);
    const QByteArray rest = WriteClientInput(in, out);
    if (leftover)
        *leftover = rest;
    return out.data();
}

TEST(DumpReading, StatementsAsTheClientGetsThem) {
    struct Case {
        const char* name;
        QByteArray dump;
        QByteArray input;
        QByteArray leftover;
    };
    // Continuation lines are joined with no separator, and their leading blanks are dropped:
    // "VALUES\n (1,'a')" becomes "VALUES(1,'a')". A semicolon inside quotes, back quotes or
    // comments does not end a statement. Executable comments that drop a database are removed too.
    const Case cases[] = {
        {"comments and blanks", "-- a comment\n  SET x=1;  \r\n\n", "SET x=1;\n", ""},
        {"joined lines", "INSERT INTO t VALUES\n (1,'a'),\n (2,'b');\n",
         "INSERT INTO t VALUES(1,'a'),(2,'b');\n", ""},
        {"semicolon in a value", "INSERT INTO t VALUES ('a;b');\nINSERT INTO t VALUES ('c');\n",
         "INSERT INTO t VALUES ('a;b');\nINSERT INTO t VALUES ('c');\n", ""},
        {"value ending in a semicolon", "INSERT INTO t VALUES ('x;');\nCOMMIT;\n",
         "INSERT INTO t VALUES ('x;');\nCOMMIT;\n", ""},
        {"quote, back quote and comment", "INSERT INTO `a;b` VALUES (\"'\\\";\", /* ; */ 1);\nCOMMIT;\n",
         "INSERT INTO `a;b` VALUES (\"'\\\";\", /* ; */ 1);\nCOMMIT;\n", ""},
        {"database statements dropped",
         "CREATE DATABASE x;\nUSE x;\nuse `y`;\nCREATE SCHEMA z;\ncreate or replace database x;\n"
         "CREATE OR REPLACE /* c */ SCHEMA z;\nSET a=1;\n",
         "SET a=1;\n", ""},
        {"dropping a database in comments",
         "/*!40000 DROP DATABASE IF EXISTS `x`*/;\n/*M!100000 drop schema y */;\nSET a=1;\n", "SET a=1;\n",
         ""},
        {"a column named user_id stays", "CREATE TABLE t (\nuser_id INT,\nuse_count INT\n);\n",
         "CREATE TABLE t (user_id INT,use_count INT);\n", ""},
        {"USE starting a later statement", "INSERT INTO t VALUES ('a;');\nUSE x;\n",
         "INSERT INTO t VALUES ('a;');\n", ""},
        {"delayed inserts", "INSERT DELAYED INTO t VALUES (1);\ninsert  delayed into t values (2);\n",
         "INSERT INTO t VALUES (1);\ninsert into t values (2);\n", ""},
        {"a last statement without semicolon", "SET a=1;\nINSERT INTO t\nVALUES (1)\n", "SET a=1;\n",
         "INSERT INTO tVALUES (1)"},
        {"tis620 bytes pass", "INSERT INTO t VALUES ('\x80\x9f\xa0\xdb\xff');\n",
         "INSERT INTO t VALUES ('\x80\x9f\xa0\xdb\xff');\n", ""},
    };
    for (const Case& c : cases) {
        QByteArray leftover;
        EXPECT_EQ(clientInput(c.dump, &leftover), c.input) << c.name;
        EXPECT_EQ(leftover, c.leftover) << c.name;
    }
}

// The callback receives each statement; those flagged as client commands are not written, and
// their 1-based line numbers are collected.
TEST(DumpReading, ClientCommandsAreRefusedWhereTheClientTakesThem) {
    struct Case {
        const char* name;
        QByteArray dump;
        QByteArray input;
        QList<qint64> refusedLines;
    };
    const Case cases[] = {
        {"backslash lines",
         "\\! touch m\n\\. /x.sql\n\\u other\n\\r other\n\\T /t\n\\P cat\n\\C latin1\nSET a=1;\n",
         "SET a=1;\n",
         {1, 2, 3, 4, 5, 6, 7}},
        {"command words",
         "system touch m\nsource /x.sql;\nconnect other\ntee /t\npager cat\n"
         "charset latin1;\n  Delimiter //\nSET a=1;\n",
         "SET a=1;\n",
         {1, 2, 3, 4, 5, 6, 7}},
        {"USE lines dropped, its backslash form refused",
         "USE other;\nuse other\n  Use `x`;\nSET a=1;\n\\u other\nSET b=2;\n",
         "SET a=1;\nSET b=2;\n",
         {5}},
        {"a command after a statement", "SET a=1; system touch m\nSET b=2;\n", "SET a=1;\n", {1}},
        {"a backslash command inside a statement", "INSERT INTO t VALUES (1) \\! touch m;\n", "", {1}},
        {"a backslash command in an executable comment", "/*!40000 \\! touch m */;\n", "", {1}},
        {"words on continuation lines",
         "CREATE TABLE t (\nsource INT,\nsystem INT,\nuse_count INT\n);\nINSERT INTO t VALUES\n(1,2,\n3);\n",
         "CREATE TABLE t (source INT,system INT,use_count INT);\nINSERT INTO t VALUES(1,2,3);\n",
         {}},
        {"words and backslashes in quotes and comments",
         "INSERT INTO t VALUES ('use x', '\\\\! a', \"\\\\T b\", 'it''s \\\\u') /* \\! c */;\n"
         "INSERT INTO `\\!` VALUES (\\N);\n",
         "INSERT INTO t VALUES ('use x', '\\\\! a', \"\\\\T b\", 'it''s \\\\u') /* \\! c */;\n"
         "INSERT INTO `\\!` VALUES (\\N);\n",
         {}},
        {"the sandbox switch of the client's dumps",
         "/*M!999999\\- enable the sandbox mode */\nSET a=1;\n",
         "/*M!999999\\- enable the sandbox mode */SET a=1;\n",
         {}},
    };
    for (const Case& c : cases) {
        QBuffer in, out;
        in.setData(c.dump);
        in.open(QIODevice::ReadOnly);
        out.open(QIODevice::WriteOnly);
        QList<qint64> refused;
        WriteClientInput(in, out, {}, [&](const DumpStatement& s) {
            if (s.clientCommand)
                refused.append(s.line);
        });
        EXPECT_EQ(out.data(), c.input) << c.name;
        EXPECT_EQ(refused, c.refusedLines) << c.name;
    }
}

TEST(DumpReading, SurveyCountsLinesAndNamesDroppedTables) {
    QBuffer in;
    in.setData("-- x\nDROP TABLE IF EXISTS `a``b`;\nDROP TABLE c, `d`;\nINSERT INTO c VALUES ('12345');\n");
    in.open(QIODevice::ReadOnly);
    // All four lines are counted, including the comment. A doubled back quote in a name is read as
    // one. Every table in a list is named.
    const DumpSurvey survey = SurveyDump(in);
    EXPECT_EQ(survey.lines, 4);
    EXPECT_EQ(survey.droppedTables, (QList<QByteArray>{"a`b", "c", "d"}));
    // The longest statement is the INSERT without its newline: sizeof counts 32 with the
    // terminating NUL, so 31.
    EXPECT_EQ(survey.longestStatement, qint64(sizeof("INSERT INTO c VALUES ('12345');") - 1));
}

class DumpReplayTest : public DbTest {
protected:
    ReplayOutcome replay(const QByteArray& dump, ReplayErrors errors) {
        QBuffer in;
        in.setData(dump);
        in.open(QIODevice::ReadOnly);
        return ReplayDump(*db, in, errors);
    }
};

// Both modes refuse the duplicate first. GoOn also refuses the missing table and inserts 2,
// leaving 2 rows; StopAtFirst ends at the duplicate with 1 row.
TEST_F(DumpReplayTest, RefusalsAreReportedAndTheNextStatementRuns) {
    const QByteArray dump =
        "CREATE TABLE t (id INT PRIMARY KEY);\nINSERT INTO t VALUES (1);\n"
        "INSERT INTO t VALUES (1);\nINSERT INTO missing VALUES (1);\nINSERT INTO t VALUES (2);\n";
    struct Case {
        ReplayErrors errors;
        int refusals;
        qint64 rows;
    };
    for (const Case& c : {Case{ReplayErrors::GoOn, 2, 2}, Case{ReplayErrors::StopAtFirst, 1, 1}}) {
        // The table is dropped so that each mode replays the dump from the same start.
        db->Execute("DROP TABLE IF EXISTS t");
        const ReplayOutcome outcome = replay(dump, c.errors);
        ASSERT_EQ(outcome.refusals.size(), c.refusals);
        EXPECT_TRUE(outcome.refusals[0].contains("Duplicate entry")) << outcome.refusals[0].toStdString();
        EXPECT_EQ(db->Open("SELECT COUNT(*) FROM t").rows[0][0].toInt(), c.rows);
    }
}

// The database statements and the executable comment are dropped without any refusal. Only the
// CREATE TABLE and the insert, stripped of DELAYED, run. The table lands in the session's own
// database, and the other database is never created.
TEST_F(DumpReplayTest, TheSessionsDatabaseIsNeverLeftNorDropped) {
    const QByteArray own = database.toUtf8();
    const QByteArray dump = "CREATE DATABASE IF NOT EXISTS `" + own + "_other`;\nUSE `" + own +
                            "_other`;\n/*!40000 DROP DATABASE IF EXISTS `" + own +
                            "`*/;\nCREATE TABLE t (user_id INT);\nINSERT DELAYED INTO t VALUES (7);\n";
    const ReplayOutcome outcome = replay(dump, ReplayErrors::GoOn);
    EXPECT_TRUE(outcome.refusals.isEmpty()) << outcome.refusals.join('\n').toStdString();
    EXPECT_EQ(outcome.executed, 2);
    EXPECT_EQ(db->Open("SELECT user_id FROM `" + database + "`.t").rows[0][0].toInt(), 7);
    // The escaped underscore makes LIKE match "_other" literally, not any single character.
    EXPECT_TRUE(db->Open("SHOW DATABASES LIKE '" + database + "\\_other'").rows.empty());
}

} // namespace
