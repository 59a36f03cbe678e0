/*
 * Tests SplitSqlScript on scripts built to exercise its splitting rules, and tests RunSqlScript on
 * a live database, checking that a run stops at the first refused statement. The split cases show
 * the rules: a statement ends only at a semicolon that ends its line, outside quotes and comments
 * and outside a routine's compound body; leading blanks and comment lines between statements are
 * dropped, and the rest of each statement is kept as it is.
 */
#include "platform/db/sql_script.h"
#include "tests/platform/db/db_fixture.h"
#include "tests/support/qstring_print.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase {
    const char* name;
    QString script;
    QStringList statements;
};

// The body nests if, case, loop, begin and for blocks and holds a quoted semicolon; it must all
// stay one statement.
const QString kFunction = "create function f(p varchar(10)) returns int\n"
                          "begin\n"
                          "  declare n int;\n"
                          "  if p = '' then\n"
                          "    set p = 'x;';\n"
                          "  end if;\n"
                          "  set n = case when p = 'a' then 1 else 2 end;\n"
                          "  case n when 1 then set n = 3; else set n = 4; end case;\n"
                          "  lbl: loop leave lbl; end loop lbl;\n"
                          "  begin\n"
                          "    set n = n + 1;\n"
                          "  end;\n"
                          "  for i in 1..2 do\n"
                          "    set n = n + 1;\n"
                          "  end for;\n"
                          "  return n;\n"
                          "end";

const SplitCase kSplitCases[] = {
    {"a routine body is one statement", kFunction + ";\n\nselect f('a');\n", {kFunction, "select f('a')"}},
    {"dump layout",
     "--\n-- Table structure\n--\n\nCREATE TABLE `a` (\n  `x` int(11) DEFAULT NULL\n) ENGINE=MyISAM;\n\n"
     "--\n-- Dumping data\n--\n\nINSERT INTO `a` VALUES\n(1),\n(2);\n",
     {"CREATE TABLE `a` (\n  `x` int(11) DEFAULT NULL\n) ENGINE=MyISAM",
      "INSERT INTO `a` VALUES\n(1),\n(2)"}},
    {"text kept exactly, CR LF and inner blanks included",
     "  select  1 ,\t2\r\nfrom dual ;  \r\nselect 3;\r\n",
     {"select  1 ,\t2\r\nfrom dual ", "select 3"}},
    {"a semicolon inside a line does not end",
     "select 1; select 2\nfrom dual;\n",
     {"select 1; select 2\nfrom dual"}},
    {"a quoted text across lines holds a line-ending semicolon",
     "insert into t values ('a;\n-- not a comment;\nb');\nselect 1;\n",
     {"insert into t values ('a;\n-- not a comment;\nb')", "select 1"}},
    {"escaped and doubled quotes",
     "select 'it''s;', 'a\\';b';\nselect \"x\";\n",
     {"select 'it''s;', 'a\\';b'", "select \"x\""}},
    {"a comment line inside a statement is kept and never ends it",
     "create table t (\n-- the key;\n  id int\n);\n",
     {"create table t (\n-- the key;\n  id int\n)"}},
    {"an end-of-line comment hides its semicolon", "select 1 -- one;\n, 2;\n", {"select 1 -- one;\n, 2"}},
    {"a block comment across lines",
     "select /* a;\n b; */ 1;\n/*!40101 SET x=1 */;\n",
     {"select /* a;\n b; */ 1", "/*!40101 SET x=1 */"}},
    {"a routine without a compound body ends at its line",
     "create function g() returns int return 1;\nselect 2;\n",
     {"create function g() returns int return 1", "select 2"}},
    {"a table named like a routine word is no routine",
     "create table `function` (begin_at int);\nselect 1;\n",
     {"create table `function` (begin_at int)", "select 1"}},
    {"text after the last semicolon", "select 1;\nselect 2\n\n", {"select 1", "select 2"}},
    {"only comments and blanks", "-- a\n\n   \n--b;\n", {}},
};

// Runs the statements of a script on a connection.
class ConnectionExecutor : public SqlExecutor {
public:
    explicit ConnectionExecutor(Connection& connection) : m_connection(connection) {}
    void execute(const QString& statement) override { m_connection.Execute(statement); }

private:
    Connection& m_connection;
};

// Returns the first cell of the first row; at() throws when the result has no rows.
DbValue ValueOf(Connection& c, const QString& statement) { return c.Open(statement).rows.at(0).at(0); }

using SqlScriptRun = DbTest;

} // namespace

TEST(SqlScript, SplitsByItsRules) {
    for (const SplitCase& c : kSplitCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SplitSqlScript(c.script), c.statements);
    }
}

TEST_F(SqlScriptRun, RunsUntilTheFirstRefusedStatement) {
    // The statements run from index 0: the function, table a, the first insert, the duplicate
    // insert at index 3, then table b.
    const QString script = kFunction +
                           ";\n\ncreate table a (id int primary key);\ninsert into a values (1);\n"
                           "insert into a values (1);\ncreate table b (id int);\n";
    ConnectionExecutor executor(*db);
    try {
        RunSqlScript(executor, script);
        FAIL() << "the duplicate key passed";
    } catch (const SqlScriptError& e) {
        EXPECT_EQ(e.statementIndex(), 3);
        EXPECT_EQ(e.statement(), "insert into a values (1)");
        EXPECT_TRUE(e.serverText().contains("Duplicate entry '1'")) << e.serverText().toStdString();
        // The exception's what() carries the server's message as UTF-8.
        EXPECT_EQ(QString::fromUtf8(e.what()), e.serverText());
    }
    // Tracing f('a'): the first case sets n to 1, the case statement sets it to 3, the begin block
    // to 4, and the two for passes to 6.
    EXPECT_EQ(ValueOf(*db, "select f('a')").toInt(), 6);
    // The duplicate was refused, so a holds one row; and the run stopped there, so b was never
    // created.
    EXPECT_EQ(ValueOf(*db, "select count(*) from a").toInt(), 1);
    EXPECT_EQ(ValueOf(*db, "select count(*) from information_schema.tables where table_schema=database() and "
                           "table_name='b'")
                  .toInt(),
              0);
}
