/*
 * Tests how saving from TReplication_F leaves replicate_log with an auto-increment event_id. A
 * table that already has one is kept as it is. Otherwise the log is rebuilt: it is renamed to
 * replicate_log_recreate_old, a new log is made, the rows are copied and the aside table goes. A
 * rebuild shows "Done." and sets ReplicationLogActive. Save also finishes a rebuild that stopped
 * after any step, copies each row once, and keeps a row 0 as 0. When an aside row's id is already
 * held in the log with other values, the aside table is kept and an error box names it.
 */
#include "admin/Replication_U.h"
#include "admin/replicate_log_table.h"
#include "tests/admin/replica_fixture.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/mariadb_client.h"
#include "tests/support/qstring_print.h"

#include <QTest>

namespace {

// The counter starts at 6692, so a logged row 7 does not move the next id.
const char kWithAutoIncrement[] =
    "create table replicate_log (event_id int(11) not null auto_increment, event_time datetime, client "
    "varchar(20), `sql` longtext, unique key event_id_unique (event_id)) engine=MyISAM auto_increment=6692";
// Same columns without auto-increment; saving must rebuild this table.
const char kWithoutAutoIncrement[] =
    "create table replicate_log (event_id int(11) not null, event_time datetime, client varchar(20), `sql` "
    "longtext, unique key event_id_unique (event_id)) engine=MyISAM";

class ReplicateLogTest : public ReplicaDbTest {};

TEST_F(ReplicateLogTest, SaveMakesTheLogTableWithAnAutoIncrementKeepingItsRows) {
    // nextId is the id the server gives a row inserted without event_id after the save: highest
    // 5000 gives 5001, rows 0 and 12 give 13, an empty or missing log gives 1, and the schema's
    // 6692 stays because 7 is lower.
    struct Case {
        const char* name;
        const char* create; // nullptr: no table
        QStringList rows;   // event_id values logged before
        bool recreated;
        QString nextId;
    } cases[] = {
        {"from the schema", kWithAutoIncrement, {"7"}, false, "6692"},
        {"no auto-increment, highest 5000", kWithoutAutoIncrement, {"12", "5000"}, true, "5001"},
        {"no auto-increment, empty", kWithoutAutoIncrement, {}, true, "1"},
        {"no auto-increment, a row 0", kWithoutAutoIncrement, {"0", "12"}, true, "13"},
        {"missing", nullptr, {}, true, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both tables are dropped so every case starts from nothing, and CreateReplicaList makes
        // the list again.
        archive->Execute(QStringLiteral("drop table if exists replicate_log, replicate_slave"));
        CreateReplicaList();
        if (c.create)
            archive->Execute(QString::fromLatin1(c.create));
        for (const QString& id : c.rows)
            archive->Execute("insert into replicate_log (event_id, client, `sql`) values (" + id +
                             ", 'ws', 'update x set y = ''ไทย''')");
        // Cleared first, so the check below shows the save set it only when it rebuilt.
        ReplicationLogActive = false;
        Dialogs().clear();
        Dialogs().acceptMessages();
        TReplication_F screen;
        screen.FormShow();
        screen.Button4Click();
        // "Done." appears only after a rebuild; a table kept from the schema saves with no
        // message.
        EXPECT_EQ(Dialogs().texts(), c.recreated ? QStringList{"Done."} : QStringList{});
        EXPECT_EQ(ReplicationLogActive, c.recreated);
        EXPECT_TRUE(ReplicateLogHasAutoIncrement());
        QStringList kept;
        for (const QString& id : c.rows)
            kept.append(id + "|ws|update x set y = 'ไทย'");
        EXPECT_EQ(Lines(*archive, "select event_id, client, `sql` from replicate_log order by event_id"),
                  kept);
        // An insert without event_id reads the counter the final table carries.
        archive->Execute(QStringLiteral("insert into replicate_log (client) values ('next')"));
        EXPECT_EQ(Lines(*archive, "select event_id from replicate_log where client = 'next'"),
                  QStringList{c.nextId});
    }
}

// What an earlier rebuild leaves on the server when it stops after each of its steps: the old log
// renamed aside, then a new log made beside it, then the rows copied part or all of the way.
TEST_F(ReplicateLogTest, ARebuildStoppedAtAnyStepIsFinishedWithEveryLoggedRow) {
    const QString aside = QStringLiteral("replicate_log_recreate_old");
    // Made with counter 5001, as a rebuild would make it after a highest id of 5000.
    const QString newLog = ReplicateLogCreateStatement(5001);
    // Copying row 12 alone stands for a copy that stopped partway.
    const QString copyFirst = "insert into replicate_log select * from " + aside + " where event_id = 12";
    const QString copyAll = "insert into replicate_log select * from " + aside;
    const QString logNew = QStringLiteral("insert into replicate_log (client) values ('new')");
    // Each case runs its left statements after the rename, so the log is found as an interrupted
    // rebuild left it. logged shows that each old row ends up once, beside any row written since,
    // such as 6692 from the schema-made log or 5001 after a full copy.
    struct Case {
        const char* name;
        QStringList left;   // statements run after the old log was renamed aside
        QStringList logged; // event_id|client of the log at the end
    } cases[] = {
        {"renamed aside", {}, {"12|ws", "5000|ws"}},
        {"renamed aside, the log made again by the schema check",
         {QString::fromLatin1(kWithAutoIncrement), logNew},
         {"12|ws", "5000|ws", "6692|new"}},
        {"new log made", {newLog}, {"12|ws", "5000|ws"}},
        {"rows copied in part", {newLog, copyFirst}, {"12|ws", "5000|ws"}},
        {"rows copied, the old log not dropped", {newLog, copyAll}, {"12|ws", "5000|ws"}},
        {"rows copied, a statement logged since",
         {newLog, copyAll, logNew},
         {"12|ws", "5000|ws", "5001|new"}},
    };
    // The count of 2 shows both old rows kept event_time, client and `sql` unchanged, with no
    // copies.
    const QString thaiRows =
        QStringLiteral("select count(*) from replicate_log where client = 'ws' and `sql` = "
                       "'update x set y = ''ไทย''' and event_time = '2024-03-01 10:00:00'");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        archive->Execute("drop table if exists replicate_log, replicate_slave, " + aside);
        CreateReplicaList();
        archive->Execute(QString::fromLatin1(kWithoutAutoIncrement));
        for (const char* id : {"12", "5000"})
            archive->Execute(
                QStringLiteral("insert into replicate_log (event_id, event_time, client, `sql`) values "
                               "(%1, '2024-03-01 10:00:00', 'ws', 'update x set y = ''ไทย''')")
                    .arg(QLatin1String(id)));
        // Renaming aside is the first step of a rebuild; every case stops after it or later.
        archive->Execute("alter table replicate_log rename to " + aside);
        for (const QString& statement : c.left)
            archive->Execute(statement);
        ReplicationLogActive = false;
        Dialogs().clear();
        Dialogs().acceptMessages();
        TReplication_F screen;
        // The form is shown and its button clicked, so the save runs through the real button.
        screen.show();
        QTest::mouseClick(screen.Button4, Qt::LeftButton);
        EXPECT_EQ(Dialogs().texts(), QStringList{"Done."});
        EXPECT_TRUE(ReplicationLogActive);
        // The escaped underscore matches only names starting replicate_log, so the aside table
        // must be gone.
        EXPECT_EQ(ClientRows("primary", database, "show tables like 'replicate\\_log%'"),
                  QStringList{"replicate_log"});
        EXPECT_EQ(
            ClientRows("primary", database, "select event_id, client from replicate_log order by event_id"),
            c.logged);
        EXPECT_EQ(ClientRows("primary", database, thaiRows), QStringList{"2"});
        EXPECT_TRUE(ReplicateLogHasAutoIncrement());
    }
}

// A row 0 of the old log (a log made without auto-increment takes 0) is copied as 0, never given the
// next id, so a rebuild that stopped after any step can be finished, and finished once.
TEST_F(ReplicateLogTest, ARebuildStoppedWhileTheOldLogHoldsARowZeroIsFinishedKeepingIt) {
    const QString aside = QStringLiteral("replicate_log_recreate_old");
    const QString newLog = ReplicateLogCreateStatement(13);
    // NO_AUTO_VALUE_ON_ZERO makes the server store 0 in an auto-increment column instead of taking
    // the next value.
    const QString copyAll = "set statement sql_mode = 'NO_AUTO_VALUE_ON_ZERO' for insert into replicate_log "
                            "select * from " +
                            aside;
    struct Case {
        const char* name;
        QStringList left; // statements run after the old log was renamed aside
    } cases[] = {
        {"renamed aside", {}},
        {"new log made", {newLog}},
        {"rows copied, the old log not dropped", {newLog, copyAll}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        archive->Execute("drop table if exists replicate_log, replicate_slave, " + aside);
        CreateReplicaList();
        archive->Execute(QString::fromLatin1(kWithoutAutoIncrement));
        archive->Execute(QStringLiteral(
            "insert into replicate_log (event_id, client, `sql`) values (0, 'ws', 'a'), (12, 'ws', 'b')"));
        archive->Execute("alter table replicate_log rename to " + aside);
        for (const QString& statement : c.left)
            archive->Execute(statement);
        TReplication_F screen;
        screen.show();
        // The first click finishes the rebuild with "Done."; the second finds nothing to do, shows
        // nothing and must leave the same rows.
        for (const QStringList& shown : {QStringList{"Done."}, QStringList{}}) {
            Dialogs().clear();
            Dialogs().acceptMessages();
            QTest::mouseClick(screen.Button4, Qt::LeftButton);
            EXPECT_EQ(Dialogs().texts(), shown);
            EXPECT_EQ(ClientRows("primary", database, "show tables like 'replicate\\_log%'"),
                      QStringList{"replicate_log"});
            EXPECT_EQ(ClientRows("primary", database,
                                 "select event_id, client, `sql` from replicate_log order by event_id"),
                      (QStringList{"0|ws|a", "12|ws|b"}));
        }
    }
}

// The log's row 12 holds other values than the aside row 12. 5000 has no conflict and is copied,
// but the aside table stays whole and is named in the single error box.
TEST_F(ReplicateLogTest, AsideRowsWhoseIdTheLogHoldsWithOtherValuesAreKeptAndNamed) {
    const QString aside = QStringLiteral("replicate_log_recreate_old");
    CreateReplicaList();
    archive->Execute(QString::fromLatin1(kWithoutAutoIncrement));
    archive->Execute(
        QStringLiteral("insert into replicate_log (event_id, client) values (12, 'ws'), (5000, 'ws')"));
    archive->Execute("alter table replicate_log rename to " + aside);
    archive->Execute(QString::fromLatin1(kWithAutoIncrement));
    archive->Execute(QStringLiteral("insert into replicate_log (event_id, client) values (12, 'other')"));
    Dialogs().clear();
    Dialogs().acceptMessages();
    TReplication_F screen;
    screen.show();
    QTest::mouseClick(screen.Button4, Qt::LeftButton);
    ASSERT_EQ(Dialogs().requests().size(), 1) << Dialogs().texts().join('\n').toStdString();
    EXPECT_EQ(Dialogs().requests()[0].kind, DialogKind::ErrorBox);
    EXPECT_TRUE(Dialogs().requests()[0].text.contains(aside)) << Dialogs().requests()[0].text.toStdString();
    EXPECT_EQ(ClientRows("primary", database, "select event_id, client from " + aside + " order by event_id"),
              (QStringList{"12|ws", "5000|ws"}));
    EXPECT_EQ(ClientRows("primary", database, "select event_id, client from replicate_log order by event_id"),
              (QStringList{"12|other", "5000|ws"}));
}

} // namespace
