#include "admin/Replication_U.h"
#include "admin/replicate_log_table.h"
#include "tests/admin/replica_fixture.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/qstring_print.h"

namespace {

const char kWithAutoIncrement[] =
    "create table replicate_log (event_id int(11) not null auto_increment, event_time datetime, client "
    "varchar(20), `sql` longtext, unique key event_id_unique (event_id)) engine=MyISAM auto_increment=6692";
const char kWithoutAutoIncrement[] =
    "create table replicate_log (event_id int(11) not null, event_time datetime, client varchar(20), `sql` "
    "longtext, unique key event_id_unique (event_id)) engine=MyISAM";

class ReplicateLogTest : public ReplicaDbTest {};

TEST_F(ReplicateLogTest, SaveMakesTheLogTableWithAnAutoIncrementKeepingItsRows) {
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
        {"missing", nullptr, {}, true, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        archive->Execute(QStringLiteral("drop table if exists replicate_log, replicate_slave"));
        CreateReplicaList();
        if (c.create)
            archive->Execute(QString::fromLatin1(c.create));
        for (const QString& id : c.rows)
            archive->Execute("insert into replicate_log (event_id, client, `sql`) values (" + id +
                             ", 'ws', 'update x set y = ''ไทย''')");
        ReplicationLogActive = false;
        Dialogs().clear();
        Dialogs().acceptMessages();
        TReplication_F screen;
        screen.FormShow();
        screen.Button4Click();
        EXPECT_EQ(Dialogs().texts(), c.recreated ? QStringList{"Done."} : QStringList{});
        EXPECT_EQ(ReplicationLogActive, c.recreated);
        EXPECT_TRUE(ReplicateLogHasAutoIncrement());
        QStringList kept;
        for (const QString& id : c.rows)
            kept.append(id + "|ws|update x set y = 'ไทย'");
        EXPECT_EQ(Lines(*archive, "select event_id, client, `sql` from replicate_log order by event_id"),
                  kept);
        archive->Execute(QStringLiteral("insert into replicate_log (client) values ('next')"));
        EXPECT_EQ(Lines(*archive, "select event_id from replicate_log where client = 'next'"),
                  QStringList{c.nextId});
    }
}

} // namespace
