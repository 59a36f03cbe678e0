/*
 * Tests ExecSqlPrepared, the Query path that sends values in the binary protocol instead of as
 * literals. One test writes each kind of value both ways into a fresh table and compares the rows
 * read back. Another checks that the monitor still reports literal text and that failures carry
 * the server's message. A third reads the session's Com_stmt_prepare count around a second
 * execution of the same insert to see when it is prepared again.
 */
#include "platform/db/db_error.h"
#include "platform/db/query.h"
#include "platform/db/statement_monitor.h"
#include "tests/platform/db/db_fixture.h"

#include <functional>

namespace {

using PreparedQueryTest = DbTest;

// Two named parameters, so every case must supply both an id and a value.
const QString Insert = QStringLiteral("insert into t values (:id, :v)");

// Each value goes into a column of its type once as a literal and once in the binary protocol; the
// two rows must read back the same.
TEST_F(PreparedQueryTest, StoresWhatTheLiteralPathStores) {
    // A 3 MB blob whose bytes follow i * 7 mod 256, so a truncated or shifted blob reads back
    // different; e.g. index 37 holds 259 % 256 = 3.
    QByteArray blob(3 * 1024 * 1024, '\0');
    for (qsizetype i = 0; i < blob.size(); ++i)
        blob[i] = char(i * 7 % 256);
    const struct {
        const char* column;
        DbValue value;
    } cases[] = {
        {"varchar(40)", QStringLiteral("ภาษาไทย O'Neil \"x\" back\\slash ?")},
        {"varchar(40)", QString()},
        {"longblob", blob},
        {"longblob", QByteArray("\0\xff\x27\x5c\"", 5)},
        {"bigint", DbValue(qint64(-9007199254740993))},
        {"tinyint", DbValue(true)},
        {"double", DbValue(0.1)},
        {"date", QDate(2024, 3, 10)},
        {"time", QTime(13, 5, 7)},
        {"datetime(3)", QDateTime(QDate(2024, 3, 10), QTime(13, 5, 7, 250))},
        {"varchar(5)", DbValue::Null()},
        {"date", QDate()},
    };
    Query q(db.get());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        // Create or replace gives each case an empty table whose v column has the case's type.
        db->Execute("create or replace table t (id int, v " + QString::fromLatin1(c.column) + ")");
        q.SetSql(Insert);
        // Row 1 goes in through ExecSql as literals and row 2 through ExecSqlPrepared with the
        // same value; each must report one affected row.
        q.SetParamValues({1, c.value});
        EXPECT_EQ(q.ExecSql(), 1u);
        q.SetParamValues({2, c.value});
        EXPECT_EQ(q.ExecSqlPrepared(), 1u);
        q.SetSql(QStringLiteral("select v from t order by id"));
        q.Open();
        ASSERT_EQ(q.RecordCount(), 2);
        // Ordering by id puts the literal row first, and the prepared row must equal it.
        const DbValue literal = q.Field(0);
        q.Next();
        EXPECT_EQ(q.Field(0), literal);
    }
}

// The values go in binary form, yet the monitor must see literal text with the quote escaped by a
// backslash. The second run hits the primary key, and the DbError and the monitor's error field
// must both carry the server's text. A value list shorter than the names must also fail on this
// path.
TEST_F(PreparedQueryTest, MonitorSeesTheLiteralStatementAndErrorsCarryTheServerText) {
    db->Execute(QStringLiteral("create table t (id int primary key, v varchar(10))"));
    QStringList sent;
    QStringList errors;
    MonitorSubscription listen([&](const MonitorEvent& e) {
        sent.append(e.message);
        errors.append(e.error);
    });
    Query q(db.get());
    q.SetSql(Insert);
    q.SetParamValues({1, QStringLiteral("a'b")});
    q.ExecSqlPrepared();
    EXPECT_EQ(sent, QStringList{QStringLiteral("insert into t values (1, 'a\\'b')")});
    try {
        q.ExecSqlPrepared();
        ADD_FAILURE() << "a duplicate key must fail";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Duplicate entry"))) << e.message().toStdString();
        EXPECT_EQ(errors.last(), e.message());
    }
    q.SetSql(Insert);
    q.SetParamValues({3});
    EXPECT_THROW(q.ExecSqlPrepared(), DbError);
}

// Reads the count from the second column of the single status row; the difference between two
// reads is the number of prepares done in between.
qint64 PreparesSoFar(Connection& c) {
    return c.Open(QStringLiteral("show session status like 'Com_stmt_prepare'")).rows.at(0).at(1).toInt();
}

// The same statement executed twice with whatever happens in between: the second execution stores its
// row as a first one would, and the statement is prepared again only when the session had to let it go
// or the server had to prepare it anew.
TEST_F(PreparedQueryTest, AStatementExecutedAgainIsPreparedOnceWhileTheSessionKeepsIt) {
    // Each case names what runs between the two inserts and the prepares counted from before the
    // first insert to after the second. A count of 1 means the second insert reused the first
    // preparation.
    const struct {
        const char* between;
        std::function<void(Connection&, Query&)> act;
        qint64 prepares;
    } cases[] = {
        {"nothing", [](Connection&, Query&) {}, 1},
        {"other statements",
         [](Connection& c, Query& q) {
             // The update is one prepare of its own, so the expected 2 leaves none for the insert,
             // which is reused.
             c.Execute(QStringLiteral("insert into t values (7, 'literal')"));
             q.SetSql(QStringLiteral("update t set v = :v where id = 7"));
             q.SetParamValues({QStringLiteral("bound")});
             q.ExecSqlPrepared();
         },
         2},
        {"the table made again with a wider column, which the server prepares it anew for",
         [](Connection& c, Query&) {
             // Widening v makes the server prepare the insert anew, the one extra counted.
             c.Execute(QStringLiteral("create or replace table t (id int primary key, v varchar(20))"));
         },
         2},
        {"a failed execution of it",
         [](Connection&, Query& q) {
             q.SetSql(Insert);
             q.SetParamValues({1, QStringLiteral("again")});
             // Id 1 already exists, so this execution fails; the expected 2 is one prepare beyond
             // the first.
             EXPECT_THROW(q.ExecSqlPrepared(), DbError);
         },
         2},
        {"nine other prepared statements",
         [](Connection&, Query& q) {
             // The id is written into the text, so these are nine distinct statements. The
             // expected 11 (1 + 9 + 1) means the insert had to be prepared again after them.
             for (int i = 0; i < 9; ++i) {
                 q.SetSql(QStringLiteral("update t set v = :v where id = %1").arg(100 + i));
                 q.SetParamValues({QStringLiteral("x")});
                 q.ExecSqlPrepared();
             }
         },
         11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.between);
        // A new session per case, so prepared statements and status counters start over.
        std::unique_ptr<Connection> session = Connect();
        session->Execute(QStringLiteral("create or replace table t (id int primary key, v varchar(10))"));
        Query q(session.get());
        // The baseline is read before the first insert so only this case's prepares are counted.
        const qint64 before = PreparesSoFar(*session);
        q.SetSql(Insert);
        q.SetParamValues({1, QStringLiteral("first")});
        q.ExecSqlPrepared();
        c.act(*session, q);
        q.SetSql(Insert);
        q.SetParamValues({2, QStringLiteral("second")});
        EXPECT_EQ(q.ExecSqlPrepared(), 1u);
        EXPECT_EQ(PreparesSoFar(*session) - before, c.prepares);
        q.SetSql(QStringLiteral("select v from t where id = 2"));
        q.Open();
        ASSERT_EQ(q.RecordCount(), 1);
        // Row 2 must hold the second value whatever happened in between.
        EXPECT_EQ(q.Field(0).toString(), QStringLiteral("second"));
    }
}

} // namespace
