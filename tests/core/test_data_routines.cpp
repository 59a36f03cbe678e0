/*
 * Tests the data routines that send SQL through the archive and hospital connections of the
 * CoreDbTest fixture. The fixture supplies the archive connection, the data module dm, Sent to
 * capture the statements reaching the server, OtherSession for a second connection, and Dialogs to
 * record message boxes. Covered are quote normalisation, choosing to execute or open by a
 * statement's first word, parameter escaping, and single-value, string-list and sub-query-list
 * results. Also covered are serial counters under concurrency, system variables and user history,
 * provider data requests, the reentrant module lock, and routing each DataStore to its own
 * database.
 */
#include "core/data_routines.h"
#include "platform/db/db_error.h"
#include "platform/os/clock.h"
#include "tests/core/core_fixture.h"
#include "tests/support/dialog_recorder.h"

#include <QSemaphore>

#include <atomic>
#include <thread>

using DataRoutines = CoreDbTest;

// Double quotes become single quotes first, then each "^^" becomes a double quote. In the reverse
// order the double quotes made from carets would be turned into single quotes too. "^^^" shows the
// pairs are taken from the left, leaving the lone third caret as it was.
TEST(NormalizeSqlQuotes, DoubleQuotesThenCarets) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"select * from t where a=\"x\"", "select * from t where a='x'"},
        {"select ^^x^^", "select \"x\""},
        {"select \"a\", ^^b^^, \"^^\"", "select 'a', \"b\", '\"'"},
        {"^^^", "\"^"},
        {"no quotes", "no quotes"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormalizeSqlQuotes(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// IsExecutingStatement decides whether ArchiveGetDataSet executes a statement or opens it.
TEST_F(DataRoutines, StatementsAreExecutedOrOpenedByTheirFirstWord) {
    archive->Execute("create table t (id int primary key, v int)");
    archive->Execute("insert into t values (1, 0)");
    // Leading spaces or tabs and any letter case are accepted. select, show and a statement
    // starting with "(" are opened rather than executed.
    const struct {
        const char* sql;
        bool executed;
    } cases[] = {
        {"  update t set v = v + 1", true},
        {"\tUpDaTe t set v = v + 1", true},
        {"INSERT into t values (2, 0)", true},
        {" delete from t where id = 2", true},
        {"create table t2 (a int)", true},
        {"alter table t2 add b int", true},
        {"drop table t2", true},
        {"select * from t", false},
        {"  show tables", false},
        {"(select v from t)", false},
        {"updates_view_missing", true}, // a plain prefix test: executed, and the server refuses it
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsExecutingStatement(QString::fromUtf8(c.sql)), c.executed) << c.sql;
        // Classed as executing by its prefix, this name is sent to the server, and the server's
        // refusal reaches the caller as DbError.
        if (QByteArray(c.sql).startsWith("updates")) {
            EXPECT_THROW(ArchiveGetDataSet(QString::fromUtf8(c.sql)), DbError);
            continue;
        }
        const DataPacket p = ArchiveGetDataSet(QString::fromUtf8(c.sql));
        // Executed statements return an unassigned packet; opened statements return an assigned
        // one.
        EXPECT_EQ(p.isAssigned(), !c.executed) << c.sql;
    }
    // The two updates in the table each added one to v, taking it from 0 to 2.
    EXPECT_EQ(ArchiveGetSqlValue("select v from t where id = 1"), DbValue(2));
    // ArchiveGetDataSet raises DbError for statements starting with set or lock.
    EXPECT_THROW(ArchiveGetDataSet("set @x = 1"), DbError);
    EXPECT_THROW(ArchiveGetDataSet("lock tables t read"), DbError);
    // Clears any table lock so later statements in the fixture are not blocked.
    archive->Execute("unlock tables");
}

// Normalisation applies to the statement text, not to bound values. A :v value is sent as a
// single-quoted literal with its quote, backslash and double-quote characters escaped by a
// backslash, and carets left alone. A ":v" written inside a literal is not bound. A repeated :v
// takes the same value each time. The case with an embedded NUL has no expected text, so only its
// returned value is checked.
TEST_F(DataRoutines, LiteralsReachTheServerNormalisedAndValuesUntouched) {
    const struct {
        const char* sql;
        ParamValues params;
        const char* sent;
        DbValue first;
    } cases[] = {
        {"select \"ก\" as a, ^^b^^ as b", {}, "select 'ก' as a, \"b\" as b", "ก"},
        {"select :v as v",
         {QString("say \"hi\" ^^")},
         "select 'say \\\"hi\\\" ^^' as v",
         QString("say \"hi\" ^^")},
        {"select :v as v, \":v\" as lit, :v as again",
         {QString("a'b\\c")},
         "select 'a\\'b\\\\c' as v, ':v' as lit, 'a\\'b\\\\c' as again",
         QString("a'b\\c")},
        {"select :v as v", {QString::fromUtf8("nul\0end", 7)}, nullptr, QString::fromUtf8("nul\0end", 7)},
        {"select :v as v", {QString("ภาษาไทย")}, "select 'ภาษาไทย' as v", QString("ภาษาไทย")},
    };
    for (const auto& c : cases) {
        DbValue first;
        const QStringList sent =
            Sent([&] { first = ArchiveGetSqlValue(QString::fromUtf8(c.sql), c.params); });
        // Each call must send exactly one statement.
        ASSERT_EQ(sent.size(), 1);
        if (c.sent) {
            EXPECT_EQ(sent[0].toStdString(), c.sent);
        }
        EXPECT_EQ(first, c.first) << c.sql;
    }
}

// An unassigned value means no row came back, or the statement was not a select; isNull means a
// row came back holding null.
TEST_F(DataRoutines, SqlValueTellsNoRowFromNull) {
    archive->Execute("create table t (id int primary key, v varchar(10))");
    archive->Execute("insert into t values (1, null), (2, 'สอง')");
    EXPECT_TRUE(ArchiveGetSqlValue("select v from t where id = 3").isUnassigned());
    EXPECT_TRUE(ArchiveGetSqlValue("select v from t where id = :id", {1}).isNull());
    EXPECT_EQ(ArchiveGetSqlValue("select v from t where id = :id", {2}), DbValue("สอง"));
    EXPECT_TRUE(ArchiveGetSqlValue("update t set v = 'x' where id = 1").isUnassigned());
    // The hospital routine reads the same table here and sees the value the update above wrote.
    EXPECT_EQ(HisGetSqlValue("select count(*) from t where v = :v", {"x"}), DbValue(1));
}

TEST_F(DataRoutines, StringListIsSharedAndEmptiedByTheNextCall) {
    archive->Execute("create table t (id int primary key, v varchar(10))");
    archive->Execute("insert into t values (1, 'a'), (2, null), (3, 'ค')");
    // The result is a reference to a list the routines own, and a null column comes back as an
    // empty string.
    const QStringList& first = ArchiveGetSqlStringList("select v from t order by id");
    EXPECT_EQ(first, QStringList({"a", "", "ค"}));
    const QStringList copy = first;
    const QStringList& second = HisGetSqlStringList("select id from t where id > :n order by id", {2});
    // Archive and hospital calls return the same list object, and each call empties and refills
    // it. A caller that needs a result after the next call must copy it, as copy does here.
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(first, QStringList({"3"}));
    EXPECT_EQ(copy.size(), 3);
}

TEST_F(DataRoutines, SubQueryListKeepsItsRulesAndEscapesBackslashes) {
    archive->Execute("create table t (id int primary key, code varchar(20), small smallint, big bigint)");
    archive->Execute(
        "insert into t values (1, 'O''Neil', 3, 5), (2, '\"A\"', null, null), (3, 'back\\\\', 7, 6)");
    const struct {
        const char* sql;
        const char* list;
    } cases[] = {
        {"select small from t order by id", "3,-1,7"},
        {"select id from t where id > 5", "-999"},
        {"select code from t order by id", "'ONeil','A','back\\\\'"},
        {"select code from t where id > 5", "\"\""},
        {"select big from t order by id", "'5','','6'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HisGetSubQueryList(QString::fromUtf8(c.sql)).toStdString(), c.list) << c.sql;
    // The list goes back into a statement and matches the rows it came from.
    const QString list = HisGetSubQueryList("select code from t where id = 3");
    EXPECT_EQ(HisGetSqlValue("select id from t where replace(code, char(34), '') in (" + list + ")"),
              DbValue(3));
}

TEST_F(DataRoutines, CountersStartAtOneAndSurviveNullRowsAndConcurrentSessions) {
    // A name with no row starts at 1 and then increments by one on each call.
    EXPECT_EQ(ArchiveGetSerialNumber("user_history_id"), 1);
    EXPECT_EQ(ArchiveGetSerialNumber("user_history_id"), 2);
    // A row whose serial_no is null also yields 1.
    archive->Execute("insert into serial values ('set_no_id', null)");
    EXPECT_EQ(ArchiveGetSerialNumber("set_no_id"), 1);
    // A name holding a single quote is stored intact, as the archive read-back by that same name
    // shows.
    EXPECT_EQ(HisGetSerialNumber("a'b"), 1);
    EXPECT_EQ(ArchiveGetSqlValue("select serial_no from serial where name = :n", {"a'b"}), DbValue(1));

    // Two threads, each on its own session, draw 40 numbers each. Sorted together, the results
    // must be exactly 1 to 80, with no repeat and no gap.
    constexpr int kDraws = 40;
    std::vector<qint64> drawn[2];
    auto draw = [this](std::vector<qint64>* out) {
        auto session = OtherSession();
        for (int i = 0; i < kDraws; ++i)
            out->push_back(GetSerialNumberOn(*session, QStringLiteral("ticket")));
    };
    std::thread a(draw, &drawn[0]), b(draw, &drawn[1]);
    a.join();
    b.join();
    std::vector<qint64> all = drawn[0];
    all.insert(all.end(), drawn[1].begin(), drawn[1].end());
    std::sort(all.begin(), all.end());
    ASSERT_EQ(all.size(), size_t(2 * kDraws));
    for (int i = 0; i < 2 * kDraws; ++i)
        EXPECT_EQ(all[size_t(i)], i + 1);
    EXPECT_TRUE(ArchiveGetDataSet("select * from zev_sys_var").isAssigned()); // no table lock left behind
}

TEST_F(DataRoutines, SysVarCreatesItsRowAndUserHistoryWritesOne) {
    // An unknown variable reads as empty and leaves a new row with a null value behind.
    EXPECT_EQ(GetSysVar("db_slave_active"), QString());
    EXPECT_EQ(ArchiveGetSqlValue("select count(*) from zev_sys_var where sys_name = :n and sys_value is null",
                                 {"db_slave_active"}),
              DbValue(1));
    SetSysVar("ip_slave", "10.0.0.5");
    EXPECT_EQ(GetSysVar("ip_slave"), QStringLiteral("10.0.0.5"));
    // Setting an existing variable overwrites its value instead of adding a row.
    SetSysVar("ip_slave", "10.0.0.6");
    EXPECT_EQ(GetSysVar("ip_slave"), QStringLiteral("10.0.0.6"));
    EXPECT_EQ(GetSysVar("a\"b'c"), QString());
    // Three rows: db_slave_active, ip_slave once despite two sets, and the name containing quotes.
    EXPECT_EQ(ArchiveGetSqlValue("select count(*) from zev_sys_var"), DbValue(3));

    // Fixing the host name and the clock makes the history row predictable; SetClock({})
    // afterwards restores the normal clock.
    ComputerHostName = QStringLiteral("ws-01");
    SetClock([] { return QDateTime(QDate(2024, 3, 1), QTime(8, 30, 0)); });
    // The last argument has no counterpart among the columns read back.
    AddUserHistory("somchai", "view-ipd", "HN1", "VN1", "AN1", "ignored");
    SetClock({});
    const DataPacket p =
        ArchiveGetDataSet("select user_history_id, user_id, detail, hn, vn, an, history_date, computer "
                          "from zev_user_history");
    ASSERT_EQ(p.rows.size(), 1u);
    // The first history id is 1, and the time and computer columns hold the fixed clock and host
    // name.
    const Row expected = {
        1,      "somchai", "view-ipd", "HN1", "VN1", "AN1", QDateTime(QDate(2024, 3, 1), QTime(8, 30, 0)),
        "ws-01"};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(p.rows[0][i], expected[i]) << i;
    ComputerHostName.clear();

    archive->Execute("drop table zev_user_history");
    AddUserHistory("x", "view-other", "", "", ""); // the error is swallowed
    // With zev_sys_var gone, GetSysVar still returns empty and shows one message that begins with
    // the variable's name and a carriage return.
    archive->Execute("drop table zev_sys_var");
    // Makes the recorder accept message boxes as they appear, so the error dialog below is
    // recorded.
    Dialogs().acceptMessages();
    EXPECT_EQ(GetSysVar("gone"), QString());
    ASSERT_EQ(Dialogs().texts().size(), 1);
    EXPECT_TRUE(Dialogs().texts()[0].startsWith("Error : Get Variable gone\r"))
        << Dialogs().texts()[0].toStdString();
}

TEST_F(DataRoutines, DataRequestWithExecRunsTheStatementOnTheProvidersQuery) {
    archive->Execute("create table t (id int primary key, v varchar(10))");
    archive->Execute("insert into t values (1, 'a')");
    Query query(archive);
    Provider provider(QStringLiteral("p"));
    provider.DataSetQuery = &query;
    // Text after "EXEC" is executed on the provider's query with its quotes normalised and its
    // leading space kept, and the request returns an unassigned value.
    const QStringList sent = Sent([&] {
        EXPECT_TRUE(dm->HandleDataRequest(&provider, QStringLiteral("EXEC update t set v=\"b\" where id=1"))
                        .isUnassigned());
    });
    EXPECT_EQ(sent, QStringList(" update t set v='b' where id=1"));
    EXPECT_EQ(ArchiveGetSqlValue("select v from t"), DbValue("b"));
    // Without "EXEC" the request only sets the query's SQL and leaves the query closed.
    dm->HandleDataRequest(&provider, QStringLiteral("select v from t"));
    EXPECT_FALSE(query.Active());
    EXPECT_EQ(query.Sql(), QStringLiteral("select v from t"));
    // A provider with no DataSetQuery gets an "Unknown dataset" message instead of a query.
    Provider none;
    Dialogs().acceptMessages();
    dm->HandleDataRequest(&none, QStringLiteral("select 1"));
    EXPECT_EQ(Dialogs().texts(), QStringList("Unknown dataset"));
}

TEST_F(DataRoutines, HisGetDataSetRunsUnderTheReentrantModuleLock) {
    std::atomic<bool> released = false;
    QSemaphore held;
    // The other thread holds DataModuleLock for about 100 ms, so HisGetSqlValue has to wait;
    // released being true when it returns shows the call took the lock.
    std::thread other([&] {
        const QMutexLocker lock(&DataModuleLock);
        held.release();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        released = true;
    });
    held.acquire();
    EXPECT_EQ(HisGetSqlValue("select 7"), DbValue(7));
    EXPECT_TRUE(released);
    other.join();

    // A second lock from the same thread would deadlock if the lock were not reentrant.
    const QMutexLocker mine(&DataModuleLock); // the thread that holds it enters again
    EXPECT_EQ(HisGetSqlValue("select 8"), DbValue(8));
}

TEST_F(DataRoutines, EachDataStoreReachesItsOwnDatabase) {
    // Points the hospital connection at a fresh database of its own, each database getting its own
    // serial and item tables.
    const QString hospital = TestDatabaseName("his");
    RecreateTestDatabase(hospital);
    Connection& his = *dm->DSDBConnection;
    his.Disconnect();
    his.Database = hospital;
    his.Connect();
    his.Execute("create table serial (name varchar(50) not null default '', serial_no int(11), primary key "
                "(name))");
    his.Execute("insert into serial values ('n', 40)");
    archive->Execute("insert into serial values ('n', 7)");
    for (Connection* c : {&his, archive})
        c->Execute("create table item (id int primary key, name varchar(100))");
    const struct {
        DataStore store;
        QString database;
        qint64 next;
    } cases[] = {{DataStore::Hospital, hospital, 41}, {DataStore::Archive, database, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.database.toStdString());
        EXPECT_EQ(GetSqlValue(c.store, "select database()"), DbValue(c.database));
        EXPECT_EQ(GetDataSet(c.store, "select :v as v, database() as d", {"x"}).rows,
                  (std::vector<Row>{{DbValue("x"), DbValue(c.database)}}));
        EXPECT_EQ(GetSerialNumber(c.store, "n"), c.next);
        ClientDataSet ds;
        ds.SetData(GetDataSet(c.store, "select * from item"));
        ds.Append();
        ds.FieldByName("id").SetValue(1);
        ds.FieldByName("name").SetValue(c.database);
        ds.Post();
        // The delta from each dataset goes back through its own store, and UpdateDelta returns 0
        // here.
        EXPECT_EQ(UpdateDelta(c.store, ds.GetDelta(), "select * from item"), 0);
    }
    // Each item table holds exactly one row, naming its own database, so each insert reached the
    // right store.
    EXPECT_EQ(his.Open("select name from item").rows, (std::vector<Row>{{DbValue(hospital)}}));
    EXPECT_EQ(archive->Open("select name from item").rows, (std::vector<Row>{{DbValue(database)}}));
    // Removes the hospital database this test created.
    his.Execute("DROP DATABASE `" + hospital + "`");
}
