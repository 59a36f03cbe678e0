/*
 * Checks RewriteSqlForDialect against a table of cases, each a protocol string, an input query and
 * the results expected for the MySqlQuery and ZQuery variants. The cases show mysql and unknown
 * protocols passing text through, postgres and mssql turning concat into a cast joined with || or
 * +, mssql and ado turning a trailing limit into top, oracle dropping the limit, firebird using
 * first, interbase using rows, and both dropping rtrim. A second test calls
 * ConvertConcatForDialect directly to show that one round rewrites only the first concat.
 */
#include "reports/sql_dialect_rewrite.h"
#include "tests/support/qstring_print.h"

#include <gtest/gtest.h>

namespace {

// One row of the table; name is passed to SCOPED_TRACE so a failing comparison reports which case
// it came from.
struct DialectCase {
    const char* name;
    const char* protocol;
    QString text;
    QString mySqlQuery; // the result of the first designer query
    QString zQuery;     // of the second; empty: the same as the first
};

// Each shared query ends in "\r\n", so appending a second line such as "limit 3\r\n" gives a
// two-line query.
const QString kNames = QStringLiteral("select concat(fname,' ',lname) as n from p\r\n");
const QString kLimit10 = QStringLiteral("select a from t limit 10\r\n");
const QString kLimit5 = QStringLiteral("select a from t limit 5\r\n");

// Where a case leaves zQuery empty, both variants must give the same text; the top cases differ
// only in line ends, "\r\n" after top for MySqlQuery but "\r" after top and "\n" at the end for
// ZQuery.
const DialectCase kCases[] = {
    {"mysql changes nothing", "mysql-4.1", kNames + "limit 3\r\n", kNames + "limit 3\r\n", {}},
    {"unknown protocol", "", kLimit10, kLimit10, {}},
    {"postgres concat",
     "postgresql-7.4",
     kNames,
     "select cast((fname||' '||lname) as varchar(250)) as n from p\r\n",
     {}},
    {"postgres keeps the limit", "postgresql-7.4", kLimit10, kLimit10, {}},
    {"mssql concat", "mssql", kNames, "select cast((fname+' '+lname) as varchar(250)) as n from p\r\n", {}},
    {"mssql top", "mssql", kLimit10, "select top 10\r\n a from t ", "select top 10\r a from t \n"},
    {"ado top", "ado", kLimit10, "select top 10\r\n a from t ", "select top 10\r a from t \n"},
    {"mssql concat then top", "mssql", "select concat(a,b) from t limit 1\r\n",
     "select top 1\r\n cast((a+b) as varchar(250)) from t ",
     "select top 1\r cast((a+b) as varchar(250)) from t \n"},
    {"offset carried into the tail", "mssql", "select a from t limit 10 offset 5\r\n",
     "select top 10 offset 5\r\n a from t ", "select top 10 offset 5\r a from t \n"},
    {"first seven characters lost whatever they are", "mssql", "  select a from t limit 3\r\n",
     "select top 3\r\n t a from t ", "select top 3\r t a from t \n"},
    {"oracle drops the limit", "oracle-9i", kLimit10, "select a from t ", "select a from t \n"},
    {"firebird first", "firebird-1.5", kLimit5, "select first 5\r a from t \n", {}},
    {"interbase rows", "interbase-6", kLimit5, "select a from t \n rows 5\r", {}},
    {"interbase needs a blank before limit",
     "interbase-6",
     "select a from t\r\nlimit 5\r\n",
     "select a from t\r\nlimit 5\r\n",
     {}},
    {"rtrim dropped",
     "firebird-1.5",
     "select rtrim(a), rtrim(b) from t\r\n",
     "select (a), (b) from t\r\n",
     {}},
    {"rtrim dropped on interbase", "interbase-6", "select rtrim(a) from t\r\n", "select (a) from t\r\n", {}},
    {"capitals not recognised",
     "mssql",
     "SELECT CONCAT(a,b) FROM t LIMIT 1\r\n",
     "SELECT CONCAT(a,b) FROM t LIMIT 1\r\n",
     {}},
    {"nested parenthesis ends at the inner one",
     "postgresql-7.4",
     "select concat(upper(a),b) from t\r\n",
     "select cast((upper(a) as varchar(250)),b) from t\r\n",
     {}},
    {"blank before the parenthesis",
     "postgresql-7.4",
     "select concat (a,b) from t\r\n",
     "select cast(((a||b) as varchar(250)) from t\r\n",
     {}},
    {"concat with no parenthesis after it ends",
     "postgresql-7.4",
     "select concatenated from t\r\n",
     "select concatenated from t\r\n",
     {}},
    {"two different concats take two rounds",
     "postgresql-7.4",
     "select concat(a,b), concat(c,d) from t\r\n",
     "select cast((a||b) as varchar(250)), cast((c||d) as varchar(250)) from t\r\n",
     {}},
    {"two equal concats",
     "postgresql-7.4",
     "select concat(a,b), concat(a,b) from t\r\n",
     "select cast((a||b) as varchar(250)), cast((a||b) as varchar(250)) from t\r\n",
     {}},
    {"no select, no concat rewrite",
     "postgresql-7.4",
     "update t set n = concat(a,b)\r\n",
     "update t set n = concat(a,b)\r\n",
     {}},
};

} // namespace

// Every case runs against both query variants, so one table covers each protocol twice.
TEST(SqlDialectRewrite, EveryProtocolAndBothQueries) {
    for (const DialectCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const QString protocol = QString::fromLatin1(c.protocol);
        EXPECT_EQ(RewriteSqlForDialect(c.text, protocol, DialectQuery::MySqlQuery), c.mySqlQuery);
        // The empty-zQuery fallback: for "postgres concat" both calls must return the cast text,
        // while "mssql top" expects "select top 10\r a from t \n" here.
        EXPECT_EQ(RewriteSqlForDialect(c.text, protocol, DialectQuery::ZQuery),
                  c.zQuery.isEmpty() ? c.mySqlQuery : c.zQuery);
    }
}

// A single call on two different concats leaves the second untouched, which the table case "two
// different concats take two rounds" reaches through RewriteSqlForDialect.
TEST(SqlDialectRewrite, OneConcatRoundReplacesOnlyTheFirstExpression) {
    EXPECT_EQ(ConvertConcatForDialect("select concat(a,b), concat(c,d) from t", "+"),
              "select cast((a+b) as varchar(250)), concat(c,d) from t");
}
