/*
 * Tests how a Connection behaves at the edges of a session: parsing whole-second options, refusing
 * LOAD DATA LOCAL INFILE, and a session that the server kills or that loses its server. EventLog
 * collects the monitor events of one named connection, and secondsUntilError times a body that
 * must throw DbError. expectClosedAfterLoss checks the state a lost session must be left in:
 * closed, with one failed Execute event then a Disconnect, and later statements failing at once.
 */
#include "platform/db/db_error.h"
#include "platform/db/statement_monitor.h"
#include "tests/platform/db/db_fixture.h"
#include "tests/support/test_env.h"
#include "tests/support/throwaway_server.h"

#include <QElapsedTimer>
#include <QFile>

using SessionLimits = DbTest;

namespace {

// Kind and error text of one monitor event, kept as plain values.
struct Recorded {
    MonitorEventKind kind;
    QString error;
};

// The events of one connection while the listener lives.
class EventLog {
public:
    // The name is captured by value, and events of any other connection, such as the fixture's db,
    // are ignored.
    explicit EventLog(const QString& connection)
        : m_listen([this, connection](const MonitorEvent& e) {
              if (e.connectionName == connection)
                  m_events.append({e.kind, e.error});
          }) {}
    const QList<Recorded>& events() const { return m_events; }
    void clear() { m_events.clear(); }

private:
    QList<Recorded> m_events;
    // Declared after m_events, so it is constructed after the list it appends to and destroyed
    // before it, ending the subscription first.
    MonitorSubscription m_listen;
};

// Seconds the body took; the DbError it must throw goes to *error.
double secondsUntilError(const std::function<void()>& body, QString* error) {
    // Timing covers the whole body; if the body returns normally the test fails and *error is left
    // as it was.
    QElapsedTimer timer;
    timer.start();
    try {
        body();
        ADD_FAILURE() << "no error";
    } catch (const DbError& e) {
        *error = e.message();
    }
    // elapsed() is in milliseconds, e.g. 2150 gives 2.15 seconds.
    return double(timer.elapsed()) / 1000.0;
}

// The statement failed, the session closed itself and said so to the monitor, and a later
// statement fails at once without reaching the server.
void expectClosedAfterLoss(Connection& session, const EventLog& log, const QString& error) {
    // Either client message counts as a lost connection.
    EXPECT_TRUE(error.contains(QLatin1String("Lost connection")) ||
                error.contains(QLatin1String("gone away")))
        << error.toStdString();
    EXPECT_FALSE(session.Connected());
    // Exactly two events: the failed statement, whose error must match the thrown text, then the
    // disconnect.
    ASSERT_EQ(log.events().size(), 2);
    EXPECT_EQ(log.events()[0].kind, MonitorEventKind::Execute);
    EXPECT_EQ(log.events()[0].error, error);
    EXPECT_EQ(log.events()[1].kind, MonitorEventKind::Disconnect);
    QString later;
    // Under a second shows the later statement did not wait on a server; its message names the
    // session.
    EXPECT_LT(secondsUntilError([&] { session.Execute("select 1"); }, &later), 1.0);
    EXPECT_EQ(later, "Not connected: " + session.Name());
}

} // namespace

// The key matches regardless of case and surrounding spaces, and of two valid entries the later
// wins (2 then 5 gives 5). A single entry that is zero, negative, fractional, non-numeric or empty
// yields the default 77.
TEST(ConnectionOptions, SecondsAreWholeNumbersAboveZeroLastValueWinning) {
    const struct {
        QStringList entries;
        unsigned seconds;
    } cases[] = {
        {{}, 77},
        {{"read_timeout=2"}, 2},
        {{"read_timeout = 30 "}, 30},
        {{"read_timeout=2", "READ_TIMEOUT=5"}, 5},
        {{"read_timeout=0"}, 77},
        {{"read_timeout=-3"}, 77},
        {{"read_timeout=2.5"}, 77},
        {{"read_timeout=ten"}, 77},
        {{"read_timeout="}, 77},
    };
    for (const auto& c : cases) {
        ConnectionOptions options;
        for (const QString& entry : c.entries)
            options.Add(entry);
        EXPECT_EQ(options.Seconds("read_timeout", 77), c.seconds) << c.entries.join(',').toStdString();
    }
}

TEST_F(SessionLimits, LocalFilesAreNeverLoaded) {
    // The server allows local files, so the refusal below must come from the connection itself.
    ASSERT_EQ(db->Open("select @@local_infile").rows.at(0).at(0), DbValue(1)); // the server would allow it
    db->Execute("create table loaded (line varchar(20))");
    const QString file = TestHome() + "/workstation.txt";
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("secret of the workstation\n");
    out.close();
    // Upper case, lower case and low_priority between the words must all be refused and leave the
    // table empty.
    for (const char* statement : {"LOAD DATA LOCAL INFILE '%1' INTO TABLE loaded",
                                  "load data low_priority local infile '%1' into table loaded"}) {
        EXPECT_THROW(db->Execute(QString::fromLatin1(statement).arg(file)), DbError) << statement;
        EXPECT_EQ(db->Open("select count(*) from loaded").rows.at(0).at(0), DbValue(0)) << statement;
    }
}

// For each statement path, a second session is killed from the fixture's connection by its own id.
// The next statement must fail as a lost connection, and Connect must make the same object usable
// again.
TEST_F(SessionLimits, SessionKilledByTheServerReportsItselfClosedAndConnectsAgain) {
    const struct {
        const char* name;
        std::function<void(Connection&)> statement;
    } cases[] = {
        {"execute", [](Connection& c) { c.Execute("do 1"); }},
        {"open", [](Connection& c) { c.Open("select 1"); }},
        {"prepared",
         [](Connection& c) { c.ExecutePrepared("select ?", {DbValue(1)}, [] { return "select 1"; }); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto session = Connect({}, QStringLiteral("killed"));
        const DbValue id = session->Open("select connection_id()").rows.at(0).at(0);
        db->Execute("KILL " + id.toString());
        // Created after the connection_id query, so the log holds only the failing statement's
        // events.
        EventLog log(session->Name());
        QString error;
        secondsUntilError([&] { c.statement(*session); }, &error);
        expectClosedAfterLoss(*session, log, error);
        session->Connect();
        EXPECT_EQ(session->Open("select 2").rows.at(0).at(0), DbValue(2));
    }
}

// A throw-away server is stopped after a connect with a two-second read timeout, so the statement
// must fail between 1.5 and 6 s. A fresh connect must then fail near the default connect timeout,
// and after Resume the old session must connect and answer again.
TEST(StoppedServer, StatementAndConnectEndWithinTheirTimeOuts) {
    ThrowAwayServer server;
    Connection session(QStringLiteral("stopped"));
    server.Use(session);
    session.Properties.Add(QStringLiteral("read_timeout=2"));
    session.Connect();
    EventLog log(session.Name());
    server.Stop();

    QString error;
    const double statementSeconds = secondsUntilError([&] { session.Open("select 1"); }, &error);
    EXPECT_GE(statementSeconds, 1.5);
    EXPECT_LT(statementSeconds, 6.0);
    expectClosedAfterLoss(session, log, error);

    Connection fresh(QStringLiteral("fresh"));
    server.Use(fresh);
    const double connectSeconds = secondsUntilError([&] { fresh.Connect(); }, &error);
    // The bounds allow one second early and five seconds late around DefaultConnectTimeout.
    EXPECT_GE(connectSeconds, DefaultConnectTimeout - 1.0);
    EXPECT_LT(connectSeconds, DefaultConnectTimeout + 5.0);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(fresh.Connected());

    server.Resume();
    session.Connect();
    EXPECT_EQ(session.Open("select 3").rows.at(0).at(0), DbValue(3));
}
