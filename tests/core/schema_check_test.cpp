/*
 * Tests RunSchemaCheck against an archive built by the empty-schema script. It covers the tables
 * and columns the check adds, the globals it sets (DatabaseKind, HospitalCode, HnLength,
 * UseSerialFunction), the date format it hands to its callback and the get_serialnumber function
 * it installs. The SchemaCheck fixture clears those globals and builds the archive before each
 * test, and run() records each reported format. Failure paths are driven by dropping tables,
 * replacing a table with a view and running as an account without routine rights; the last test
 * starts the check through the main form's timer.
 */
#include "core/schema_check.h"
#include "core/zev_dsdmu.h"
#include "core/zev_menu_u.h"
#include "platform/os/regional_settings.h"
#include "platform/ui/nav_bar.h"
#include "tests/core/archive_tables.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/test_env.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

// These are the two texts expected when the function cannot be created. kCreateFailed is only a
// prefix; the server's reason follows it.
const QString kFatal = QStringLiteral("Fatal error : SerialNumber function error");
const QString kCreateFailed = QStringLiteral("Error while create function get_serialnumber \r");

QStringList Sorted(QStringList list) {
    list.sort();
    return list;
}

// An account of the test database without the right to create or drop stored routines.
class RoutineLessUser {
public:
    // The name carries the process id so that parallel test processes on one server get distinct
    // accounts, and any leftover account of that name is dropped first. The grant covers table
    // work and EXECUTE on the database but not CREATE ROUTINE or ALTER ROUTINE.
    RoutineLessUser(TestSession& admin, const QString& database)
        : m_admin(admin), m_name(QString("qt_norout_%1").arg(QCoreApplication::applicationPid())) {
        m_admin.execute("DROP USER IF EXISTS '" + m_name + "'@'%'");
        m_admin.execute("CREATE USER '" + m_name + "'@'%' IDENTIFIED BY 'pw'");
        m_admin.execute(
            "GRANT SELECT, INSERT, UPDATE, DELETE, CREATE, DROP, ALTER, INDEX, LOCK TABLES, EXECUTE ON `" +
            database + "`.* TO '" + m_name + "'@'%'");
        session = std::make_unique<TestSession>(database, m_name, "pw");
    }
    // The session is reset first, so its connection has ended before its account is dropped.
    ~RoutineLessUser() {
        session.reset();
        m_admin.execute("DROP USER IF EXISTS '" + m_name + "'@'%'");
    }
    std::unique_ptr<TestSession> session;

private:
    TestSession& m_admin;
    QString m_name;
};

class SchemaCheck : public testing::Test {
protected:
    // The check sets these globals, so they are cleared here or they would carry over from earlier
    // tests. UseSerialFunction starts true, so a later run that finds the function already present
    // shows the check itself turning it false.
    void SetUp() override {
        DatabaseKind.clear();
        HospitalCode.clear();
        HnLength = 0;
        UseSerialFunction = true;
        CreateArchive(s());
    }
    TestSession& s() { return m_db.session(); }
    // The callback stands in for applying the short date format: each format the check reports is
    // appended to formats.
    void run(TestSession& session) {
        RunSchemaCheck(session, [this](const QString& format) { formats.append(format); });
    }
    void run() { run(s()); }
    // The serial row named 'test' is counted up by the check: it is 2 after one run and 4 after
    // two.
    int testCounter() { return s().value("select serial_no from serial where name='test'").toInt(); }
    // This counts only stored functions named get_serialnumber in the session's own database.
    int functions() {
        return s()
            .value("select count(*) from information_schema.routines where routine_schema=database() "
                   "and routine_name='get_serialnumber' and routine_type='FUNCTION'")
            .toInt();
    }

    QStringList formats;
    TestDatabase m_db;
};

} // namespace

TEST_F(SchemaCheck, FreshArchiveGetsExactlyWhatTheCheckLists) {
    const QStringList before = TableNames(s());
    run();

    // Each table that existed before the check is removed once from the after-list, which leaves
    // exactly the tables the check created.
    QStringList added = TableNames(s());
    for (const QString& name : before)
        added.removeOne(name);
    QStringList expected;
    for (const TableShape& shape : CheckTables()) {
        ExpectTable(s(), shape);
        expected.append(shape.name);
    }
    EXPECT_EQ(Sorted(added), Sorted(expected));
    for (const TableShape& shape : ScriptTables())
        ExpectTable(s(), CheckedScriptTable(shape));
    // The check must give replicate_log a starting AUTO_INCREMENT of 6692, and the first inserted
    // row must take that id.
    EXPECT_EQ(s().value("select auto_increment from information_schema.tables where table_schema=database() "
                        "and table_name='replicate_log'")
                  .toInt(),
              6692);
    s().execute("insert into replicate_log (event_time, client, `sql`) values (now(), 'pc', 'select 1')");
    EXPECT_EQ(s().value("select event_id from replicate_log").toInt(), 6692);

    EXPECT_TRUE(Dialogs().texts().isEmpty()) << Dialogs().texts().join("\n").toStdString();
    // One run reports exactly one format to the callback.
    EXPECT_EQ(formats, QStringList({"d/M/yyyy"}));
    EXPECT_EQ(DatabaseKind, "MySQL");
    EXPECT_EQ(HospitalCode, "00000");
    EXPECT_EQ(HnLength, 6);
    EXPECT_TRUE(UseSerialFunction);
    EXPECT_EQ(functions(), 1);
    EXPECT_EQ(testCounter(), 2);
}

// After a second run only serial's 'test' row may change, going from 2 to 4. The function is
// already present at that point, so the flag ends false.
TEST_F(SchemaCheck, SecondRunChangesOnlyTheTestCounter) {
    run();
    const QStringList schema = SchemaSnapshot(s());
    const QString counters = "select * from serial where name <> 'test' order by name";
    const QStringList others = s().lines(counters);
    run();
    EXPECT_EQ(SchemaSnapshot(s()), schema);
    EXPECT_EQ(s().lines(counters), others);
    EXPECT_EQ(testCounter(), 4);
    EXPECT_FALSE(UseSerialFunction);
    EXPECT_TRUE(Dialogs().texts().isEmpty()) << Dialogs().texts().join("\n").toStdString();
}

TEST_F(SchemaCheck, OlderArchiveIsBroughtUp) {
    // The dropped tables and column stand for an older archive; the check must recreate them with
    // the same shapes a fresh archive gets.
    for (const char* drop : {"drop table zev_cover_sheet", "drop table zev_user_history",
                             "drop table zev_sys_var", "alter table zev_visit_loterry drop scan_date"})
        s().execute(drop);
    run();
    for (const TableShape& shape : ScriptTables())
        ExpectTable(s(), CheckedScriptTable(shape));
    for (const TableShape& shape : CheckTables())
        ExpectTable(s(), shape);
    EXPECT_TRUE(Dialogs().texts().isEmpty()) << Dialogs().texts().join("\n").toStdString();
}

TEST_F(SchemaCheck, FailingProbeEndsTheCheck) {
    // zev_sys_var is dropped to show that the check recreates it before the probe, and dropping
    // zev_other makes the SHOW COLUMNS probe fail.
    s().execute("drop table zev_sys_var");
    s().execute("drop table zev_other");
    // The expected error comes from running the same probe text directly, so the test does not
    // depend on the server's wording.
    const QString error = ErrorOf(s(), "SHOW COLUMNS FROM zev_other where Field ='hn' ");
    try {
        run();
        FAIL() << "the check passed";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), error);
    }
    // The check stops at the probe. zev_sys_var is back, but zev_patch, the function and HnLength,
    // all of which come after the probe, are not.
    const QStringList tables = TableNames(s());
    EXPECT_TRUE(tables.contains("zev_sys_var"));
    EXPECT_FALSE(tables.contains("zev_patch"));
    EXPECT_EQ(functions(), 0);
    EXPECT_EQ(HnLength, 0);
    EXPECT_EQ(formats, QStringList({"d/M/yyyy"}));
    EXPECT_EQ(DatabaseKind, "MySQL");
    EXPECT_EQ(HospitalCode, "00000");
    EXPECT_TRUE(Dialogs().texts().isEmpty());
}

TEST_F(SchemaCheck, RefusedStatementShowsTheServerTextAndGoesOn) {
    s().execute("drop table zev_other");
    // With a view named zev_other the probe succeeds but the ALTER that adds hn fails. Because
    // messages are accepted, the check shows the server text and carries on.
    s().execute("create view zev_other as select 1 as other_id");
    Dialogs().acceptMessages();
    run();
    // Exactly one message appears, and the later steps still run: every check table, the zev_user
    // column and HnLength are all present.
    EXPECT_EQ(Dialogs().texts(),
              QStringList({ErrorOf(s(), "ALTER TABLE  `zev_other` ADD  `hn` VARCHAR(12) NULL ")}));
    for (const TableShape& shape : CheckTables())
        EXPECT_TRUE(TableNames(s()).contains(shape.name)) << shape.name.toStdString();
    EXPECT_TRUE(TableColumns(s(), "zev_user").contains("zevviewer_status varchar(5)"));
    EXPECT_EQ(HnLength, 6);
}

TEST_F(SchemaCheck, SerialFunctionCases) {
    enum class Before { Nothing, CheckRun, DroppedByHand, RefusedToCreate };
    // before sets up the archive state. flag is the UseSerialFunction value expected afterwards,
    // counter is serial's 'test' row, functions is the count of get_serialnumber, and messages is
    // the number of dialogs shown.
    struct Case {
        const char* name;
        Before before;
        bool flag;
        int counter;
        int functions;
        int messages;
    };
    const Case cases[] = {
        {"missing: created and flagged", Before::Nothing, true, 2, 1, 0},
        {"present: flag stays false", Before::CheckRun, false, 4, 1, 0},
        {"dropped by hand: created again", Before::DroppedByHand, true, 4, 1, 0},
        {"refused: both messages", Before::RefusedToCreate, false, 2, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own database, built with the case number, so no case sees another
        // case's function.
        TestDatabase db(QString::number(int(c.before)));
        TestSession& admin = db.session();
        CreateArchive(admin);
        if (c.before != Before::Nothing)
            run(admin);
        if (c.before == Before::DroppedByHand || c.before == Before::RefusedToCreate)
            admin.execute("drop function get_serialnumber");
        Dialogs().clear();
        Dialogs().acceptMessages();
        // The flag starts at the opposite of the expected value, so the assertion below proves the
        // run itself set it.
        UseSerialFunction = !c.flag;
        if (c.before == Before::RefusedToCreate) {
            // This account can create tables but not the function. That gives both messages, and
            // the 'test' counter stays at the 2 the first check left.
            RoutineLessUser user(admin, db.name());
            run(*user.session);
        } else {
            run(admin);
        }
        EXPECT_EQ(UseSerialFunction, c.flag);
        EXPECT_EQ(admin.value("select serial_no from serial where name='test'").toInt(), c.counter);
        EXPECT_EQ(
            admin
                .value("select count(*) from information_schema.routines where routine_schema=database() "
                       "and routine_name='get_serialnumber'")
                .toInt(),
            c.functions);
        const QStringList texts = Dialogs().texts();
        ASSERT_EQ(texts.size(), c.messages) << texts.join("\n").toStdString();
        if (c.messages) {
            // The first text is the prefix followed by the server's reason, which must mention
            // denial; the second text is the fatal notice.
            EXPECT_TRUE(texts[0].startsWith(kCreateFailed)) << texts[0].toStdString();
            EXPECT_TRUE(texts[0].mid(kCreateFailed.size()).contains("denied")) << texts[0].toStdString();
            EXPECT_EQ(texts[1], kFatal);
        }
        EXPECT_EQ(HnLength, 6);
    }
}

TEST_F(SchemaCheck, SerialFunctionCounts) {
    run();
    // A row whose serial_no is NULL shows that its first call returns 1.
    s().execute("insert into serial (name, serial_no) values ('nulled', NULL)");
    struct Call {
        const char* name;
        int result;
        const char* row;
    };
    // An empty name uses the 'test' row, which is 2 after the check, so the call returns 3. An
    // unknown name gets a new row starting at 1, and its next call returns 2.
    const Call calls[] = {
        {"", 3, "test|3"},
        {"nulled", 1, "nulled|1"},
        {"fresh", 1, "fresh|1"},
        {"fresh", 2, "fresh|2"},
    };
    for (const Call& c : calls) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(s().value(QString("select get_serialnumber('%1')").arg(c.name)).toInt(), c.result);
        const QString counter = QString(c.name).isEmpty() ? "test" : c.name;
        EXPECT_EQ(s().lines("select * from serial where name='" + counter + "'"), QStringList({c.row}));
    }
}

TEST_F(SchemaCheck, MainFormTimerRunsItOnceOnTheArchiveConnection) {
    Tzev_menu_f menu;
    // The module's archive connection is pointed at this test's database before the timer starts,
    // so the check runs there.
    UseTestServer(*zev_dsdm->zev_Connection, m_db.name());
    zev_dsdm->zev_Connection->Connect();
    // A different short date format is set first, so the assertion below shows that the check
    // replaced it with d/M/yyyy.
    SetShortDateFormat("dd.MM.yyyy");
    // Group 2 is made active first, so the later reset to group 0 can be seen.
    menu.dxNavBar1->setActiveGroupIndex(2);
    menu.Timer_start->start();
    // After the wait the timer must be inactive, so it is not left running to start the check
    // again.
    QTest::qWait(450);
    EXPECT_FALSE(menu.Timer_start->isActive());
    EXPECT_EQ(menu.dxNavBar1->activeGroupIndex(), 0);
    EXPECT_EQ(CurrentRegionalSettings().shortDateFormat, "d/M/yyyy");
    EXPECT_EQ(DatabaseKind, "MySQL");
    EXPECT_EQ(HnLength, 6);
    for (const TableShape& shape : CheckTables())
        ExpectTable(s(), shape);
    EXPECT_EQ(testCounter(), 2);
    EXPECT_TRUE(Dialogs().texts().isEmpty()) << Dialogs().texts().join("\n").toStdString();

    // A probe that fails ends the check in the application's error box.
    s().execute("drop table zev_other");
    Dialogs().acceptMessages();
    // The handler is called directly with zev_other gone, which shows that the probe failure
    // reaches the operator as a single error box carrying the server's text.
    menu.Timer_startTimer();
    ASSERT_EQ(Dialogs().requests().size(), 1);
    EXPECT_EQ(Dialogs().requests().at(0).kind, DialogKind::ErrorBox);
    EXPECT_EQ(Dialogs().texts().at(0), ErrorOf(s(), "SHOW COLUMNS FROM zev_other where Field ='hn' "));
}
