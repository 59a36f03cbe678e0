/*
 * Runs Connection against the per-test database from DbTest. It checks which character set the
 * session ends up with for given connect options, and what the statement monitor reports on
 * connect and disconnect. It also checks that Thai text is stored byte-exact in tis620 columns
 * from both tis620 and utf8mb4 sessions. Last, it checks how Open and Execute handle statements
 * without a result set and the counts of affected rows.
 */
#include "platform/db/db_error.h"
#include "platform/db/statement_monitor.h"
#include "tests/platform/db/db_fixture.h"
#include "tests/support/test_env.h"

using ConnectionTest = DbTest;

// With no options the session uses tis620. When an option repeats, its last value counts: in the
// second case the final utf8 settings win, and the server reports them as utf8mb3. unicode=true
// overrides charset and gives utf8mb4.
TEST_F(ConnectionTest, OptionsChooseTheSessionCharacterSetLastValueWinning) {
    const struct {
        QStringList options;
        const char* session;
    } cases[] = {
        {{}, "tis620"},
        {{"mysql_codepage=tis620", "client_codepage=tis620", "oidasblob=true", "mysql_codepage=utf8",
          "client_codepage=utf8"},
         "utf8mb3"},
        {{"client_codepage=latin1", "client_codepage=tis620"}, "tis620"},
        {{"charset=latin1"}, "latin1"},
        {{"charset=tis620", "unicode=true"}, "utf8mb4"},
        {{"compress=true", "mysql_codepage=utf8mb4"}, "utf8mb4"},
    };
    for (const auto& c : cases) {
        auto session = Connect(c.options);
        // The client and results character sets must both be the expected one.
        const DataPacket p = session->Open("select @@character_set_client, @@character_set_results");
        EXPECT_EQ(p.rows.at(0).at(0).toString(), QLatin1String(c.session))
            << c.options.join(',').toStdString();
        EXPECT_EQ(p.rows.at(0).at(1).toString(), QLatin1String(c.session));
    }
}

TEST_F(ConnectionTest, ConnectEventsCarryNoCredentialsAndErrorsTheServerText) {
    QList<MonitorEvent> events;
    // The subscription records every monitor event for as long as it is alive.
    MonitorSubscription listen([&](const MonitorEvent& e) { events.append(e); });
    const TestServer server = TestDatabaseServer();
    Connection c(QStringLiteral("probe"));
    c.HostName = server.host;
    c.Port = server.port;
    c.User = server.user;
    c.Password = QStringLiteral("wrong-secret");
    c.Database = database;
    // A wrong password makes Connect throw, leaves the connection closed and keeps the server's
    // own text in ErrorText.
    EXPECT_THROW(c.Connect(), DbError);
    EXPECT_FALSE(c.Connected());
    EXPECT_TRUE(c.ErrorText().startsWith("Access denied for user")) << c.ErrorText().toStdString();
    c.Password = server.password;
    c.Connect();
    c.Disconnect();
    // The failed attempt is still logged as a connect event, with an error text. It is followed by
    // the successful connect and the disconnect.
    ASSERT_EQ(events.size(), 3);
    EXPECT_EQ(events[0].kind, MonitorEventKind::Connect);
    EXPECT_FALSE(events[0].error.isEmpty());
    EXPECT_TRUE(events[1].error.isEmpty());
    EXPECT_EQ(events[2].kind, MonitorEventKind::Disconnect);
    // No event text may contain the password, the word "secret" or the user name.
    for (const MonitorEvent& e : events) {
        EXPECT_FALSE(e.message.contains(server.password)) << e.message.toStdString();
        EXPECT_FALSE(e.message.contains(QLatin1String("secret")));
        EXPECT_FALSE(e.message.contains(server.user));
    }

    // The false second argument turns monitoring off, so even a statement run on this connection
    // sends no events.
    Connection unmonitored(QStringLiteral("quiet"), false);
    events.clear();
    unmonitored.HostName = server.host;
    unmonitored.Port = server.port;
    unmonitored.User = server.user;
    unmonitored.Password = server.password;
    unmonitored.Connect();
    unmonitored.Execute("select 1");
    EXPECT_TRUE(events.isEmpty());
    // Executing on a connection that was never opened throws.
    EXPECT_THROW(Connection("closed").Execute("select 1"), DbError);
}

TEST_F(ConnectionTest, ThaiIsStoredByteExactAsTis620) {
    db->Execute("create table t (id int primary key, name varchar(60), note text) character set tis620");
    auto utf8 = Connect({"client_codepage=utf8mb4"});
    const struct {
        Connection* session;
        int id;
        QString text;
        const char* hex;
    } cases[] = {
        {db.get(), 1, QStringLiteral("สมชาย ใจดี"), "CAC1AAD2C220E3A8B4D5"},
        {utf8.get(), 2, QStringLiteral("ภาษาไทย๑๒"), "C0D2C9D2E4B7C2F1F2"},
        {db.get(), 3, QStringLiteral("ก'\"\\"), "A127225C"},
    };
    for (const auto& c : cases) {
        // Literal encodes the text in the session's character set and quotes it; ExecuteBytes
        // sends those bytes as they are. The third case checks that a quote, a double quote and a
        // backslash are stored as themselves.
        const QByteArray literal = c.session->Literal(c.text);
        c.session->ExecuteBytes("insert into t values (" + QByteArray::number(c.id) + "," + literal + "," +
                                literal + ")");
        const DataPacket p =
            db->Open(QStringLiteral("select hex(name), name, note from t where id=%1").arg(c.id));
        EXPECT_EQ(p.rows.at(0).at(0).toString(), QLatin1String(c.hex)) << c.id;
        EXPECT_EQ(p.rows.at(0).at(1).toString(), c.text);
        // The utf8mb4 session reads back the same text, so the server converts between the two
        // sets.
        EXPECT_EQ(utf8->Open(QStringLiteral("select name from t where id=%1").arg(c.id)).rows.at(0).at(0),
                  DbValue(c.text));
    }
    // The euro sign has no tis620 byte, so Literal and Execute both throw before anything is
    // stored. The count confirms that row 9 is absent.
    EXPECT_THROW(db->Literal(QStringLiteral("5€")), DbError);
    EXPECT_THROW(db->Execute(QStringLiteral("insert into t values (9, '€', '')")), DbError);
    EXPECT_EQ(db->Open("select count(*) from t where id=9").rows.at(0).at(0), DbValue(0));
}

TEST_F(ConnectionTest, OpenNeedsRowsAndExecuteCountsFoundRows) {
    db->Execute("create table t (id int primary key, v int)");
    EXPECT_EQ(db->Execute("insert into t values (1, 5), (2, 5)"), 2u);
    // Both rows already hold 5, yet the count is 2: it counts rows matched, not rows changed.
    EXPECT_EQ(db->Execute("update t set v = 5"), 2u); // found, not changed
    EXPECT_THROW(db->Open("set @x = 1"), DbError);
    // A statement that returns no result set makes Open throw with this fixed text, not a server
    // message.
    EXPECT_EQ(db->ErrorText(), QStringLiteral("Can not open a Resultset"));
    EXPECT_THROW(db->Open("select nothing from t"), DbError);
    EXPECT_TRUE(db->ErrorText().contains("nothing"));
}
