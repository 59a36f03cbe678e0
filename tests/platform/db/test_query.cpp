/*
 * Tests Query against a live database. Named :name parameters are found in the SQL text and bound
 * by name in the order each name first occurs. Each value is expanded into a literal, and the
 * statement monitor reports that literal text. The parameter list is checked against the supplied
 * values on Open and ExecSql. A BeforeOpen hook runs before each Open, and replacing the text with
 * SetSqlKeepingValues keeps the values of names the new text still has.
 */
#include "platform/db/db_error.h"
#include "platform/db/query.h"
#include "platform/db/statement_monitor.h"
#include "tests/platform/db/db_fixture.h"

using QueryTest = DbTest;

// Each value must come back unchanged from both occurrences of :v. The quoted ':v' must stay a
// string and the backticked `:v` must stay an identifier reading the subquery's 1. The values
// cover quotes, backslashes, an embedded NUL, non-Latin text, SQL-like text, a large negative
// integer, a double, NULL, raw bytes and a null QString.
TEST_F(QueryTest, BindsValuesAsTheyAreWhateverTheyHold) {
    const DbValue values[] = {
        QStringLiteral("O'Neil"),
        QStringLiteral("say \"hi\""),
        QStringLiteral("back\\slash\\"),
        QString::fromUtf8("nul\0inside", 10),
        QStringLiteral("ภาษาไทย"),
        QStringLiteral("'; drop table t; --"),
        QStringLiteral(":name"),
        DbValue(qint64(-9007199254740993)),
        DbValue(0.1),
        DbValue::Null(),
        QByteArray("\0\xff\x27\x5c\"", 5),
        QString(),
    };
    Query q(db.get());
    q.SetSql("select :v as v, :v as again, ':v' as quoted, `:v` from (select 1 as `:v`) x");
    for (const DbValue& v : values) {
        // The same text is opened again with each new single value, so the previous value must not
        // carry over.
        q.SetParamValues({v});
        q.Open();
        EXPECT_EQ(q.FieldByName("v"), v) << v.toString().toStdString();
        EXPECT_EQ(q.FieldByName("again"), v);
        EXPECT_EQ(q.FieldByName("quoted"), DbValue(":v"));
        EXPECT_EQ(q.Field(3), DbValue(1));
    }
}

TEST_F(QueryTest, ValuesBindInTheOrderOfFirstOccurrence) {
    QStringList sent;
    MonitorSubscription listen([&](const MonitorEvent& e) { sent.append(e.message); });
    Query q(db.get());
    // :B is the same name as :b, so it takes the first value and ParamNames lists only two names.
    // The ':=:' inside quotes and the @z := assignment are not parameters.
    q.SetSql("select :b as b, :a as a, :B as b2, 'x:=:y' as lit, @z := 1 as z");
    EXPECT_EQ(q.ParamNames(), QStringList({"b", "a"}));
    q.SetParamValues({1, "two"});
    q.Open();
    EXPECT_EQ(q.FieldByName("b"), DbValue(1));
    EXPECT_EQ(q.FieldByName("a"), DbValue("two"));
    EXPECT_EQ(q.FieldByName("b2"), DbValue(1));
    // The monitor sees the text with literals in place of names: strings quoted, numbers bare.
    EXPECT_EQ(sent.last(),
              QStringLiteral("select 1 as b, 'two' as a, 1 as b2, 'x:=:y' as lit, @z := 1 as z"));

    q.SetParamCheck(false);
    q.SetSql("select ':a' as a, 1 as n");
    EXPECT_TRUE(q.ParamNames().isEmpty());
    q.Open();
    EXPECT_EQ(q.FieldByName("a"), DbValue(":a"));
    EXPECT_EQ(q.RecordCount(), 1);
    // After the only row, Next reaches Eof, and reading a field there throws DbError instead of
    // returning a value.
    q.Next();
    EXPECT_TRUE(q.Eof());
    EXPECT_THROW(q.FieldByName("a"), DbError);
}

// Open with fewer values than names throws, while a list longer than the names, or a name the text
// lacks, throws at once. The failed Open sends nothing, so the monitor's only message is the
// successful statement, with NULL unquoted.
TEST_F(QueryTest, MissingOrExtraValuesAreErrors) {
    QStringList sent;
    MonitorSubscription listen([&](const MonitorEvent& e) { sent.append(e.message); });
    Query q(db.get());
    q.SetSql("select :a, :b");
    q.SetParamValues({1});
    EXPECT_THROW(q.Open(), DbError);
    EXPECT_THROW(q.SetParamValues({1, 2, 3}), DbError);
    EXPECT_THROW(q.SetParam("c", 1), DbError);
    q.SetParam("b", DbValue::Null());
    q.SetParam("a", "x");
    EXPECT_EQ(q.ExecSql(), 1u);
    EXPECT_EQ(sent, QStringList{"select 'x', NULL"});
}

// The hook swaps double quotes for single ones before each Open; it runs once per Open and not for
// ExecSql.
TEST_F(QueryTest, TheBeforeOpenHookRunsOnEveryOpenAndMayChangeTheText) {
    QStringList sent;
    MonitorSubscription listen([&](const MonitorEvent& e) { sent.append(e.message); });
    Query q(db.get());
    int runs = 0;
    q.BeforeOpen = [&](Query& sender) {
        ++runs;
        // SetSqlKeepingValues rather than SetSql, so 7 and "x" survive the rewritten text.
        sender.SetSqlKeepingValues(QString(sender.Sql()).replace(u'"', u'\''));
    };
    q.SetSql("select :a as a, \"lit\" as l, :b as b");
    q.SetParamValues({7, "x"});
    for (int open = 1; open <= 2; ++open) {
        q.Open();
        EXPECT_EQ(runs, open);
        EXPECT_EQ(q.FieldByName("a"), DbValue(7));
        EXPECT_EQ(q.FieldByName("l"), DbValue("lit"));
        EXPECT_EQ(q.FieldByName("b"), DbValue("x"));
    }
    EXPECT_EQ(sent.last(), QStringLiteral("select 7 as a, 'lit' as l, 'x' as b"));
    q.SetSql("do 1");
    q.ExecSql();
    EXPECT_EQ(runs, 2) << "ExecSql is no open";
}

// :B inherits the 2 that b held, but ParamNames spells it as the new text does. :c starts
// unassigned, so Open throws.
TEST_F(QueryTest, ANewTextKeepsTheValuesOfTheNamesItStillHas) {
    Query q(db.get());
    q.SetSql("select :a, :b");
    q.SetParamValues({1, 2});
    q.SetSqlKeepingValues("select :B as b, :c as c");
    EXPECT_EQ(q.ParamNames(), QStringList({"B", "c"}));
    EXPECT_EQ(q.Param("b"), DbValue(2));
    EXPECT_TRUE(q.Param("c").isUnassigned());
    EXPECT_THROW(q.Open(), DbError);
}
