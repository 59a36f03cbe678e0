/*
 * Applies a ClientDataSet delta to the server with ApplyDelta. The exact statements sent are
 * collected from the statement monitor and compared as text. The checks are that statements target
 * only the origin table and name only set or changed columns, that the key is looked up with SHOW
 * KEYS, and that without a key rows are matched null-safely on their original columns with LIMIT
 * 1. A change that no longer finds its row is reported as refused.
 */
#include "platform/db/client_dataset.h"
#include "platform/db/delta_resolver.h"
#include "platform/db/statement_monitor.h"
#include "tests/platform/db/db_fixture.h"
#include "tests/support/lookalike_rows.h"

using ResolverTest = DbTest;

namespace {

// The subscription lives only while body runs, so statements sent after it returns are not
// recorded.
QStringList sentBy(const std::function<void()>& body) {
    QStringList sent;
    MonitorSubscription listen([&](const MonitorEvent& e) { sent.append(e.message); });
    body();
    return sent;
}

} // namespace

TEST_F(ResolverTest, StatementsNameOnlySetOrChangedColumnsOfTheTargetTable) {
    db->Execute("create table t (id int primary key, a varchar(10), b int, c varchar(10) default 'dflt')");
    db->Execute("create table other (id int primary key, label varchar(10))");
    db->Execute("insert into t values (1, 'x', 1, 'c1'), (2, 'y', 2, 'c2')");
    db->Execute("insert into other values (1, 'L1'), (2, 'L2')");
    ClientDataSet ds;
    ds.SetData(
        db->Open("select t.*, o.label, t.b * 2 as twice from t join other o on o.id = t.id order by t.id"));
    ds.First();
    ds.Edit();
    // Only a is written. label belongs to the joined table and twice is computed, so neither
    // appears in any statement.
    ds.FieldByName("a").SetValue("ไทย");
    ds.FieldByName("label").SetValue("changed");
    ds.Post();
    ds.Next();
    ds.Delete();
    ds.Append();
    ds.FieldByName("id").SetValue(3);
    // b is named with NULL in the insert, while c is left out so the column default applies.
    ds.FieldByName("b").SetValue(DbValue::Null());
    ds.Post();
    const Delta delta = ds.GetDelta();
    ResolveResult result;
    // The join's temporary table drops the key flags; the resolver asks the server for the key.
    const QStringList sent = sentBy([&] { result = ApplyDelta(*db, delta, WhereMode::KeyOnly); });
    EXPECT_EQ(result.errorCount, 0);
    const QString table = "`" + database + "`.`t`";
    // The key lookup comes first, then one statement per change in log order. Rows are matched on
    // the key with the null-safe <=> operator.
    EXPECT_EQ(sent.join('\n').toStdString(),
              QStringList({"SHOW KEYS FROM " + table + " WHERE Key_name = 'PRIMARY'",
                           "UPDATE " + table + " SET `a`='ไทย' WHERE `id`<=>1",
                           "DELETE FROM " + table + " WHERE `id`<=>2",
                           "INSERT INTO " + table + " (`id`,`b`) VALUES (3,NULL)"})
                  .join('\n')
                  .toStdString());
    const DataPacket now = db->Open("select id, a, b, c from t order by id");
    ASSERT_EQ(now.rows.size(), 2u);
    EXPECT_EQ(now.rows[0][1], DbValue("ไทย"));
    EXPECT_EQ(now.rows[1][3], DbValue("dflt"));
    EXPECT_EQ(db->Open("select label from other where id=1").rows[0][0], DbValue("L1"));
}

// Two rows are identical, so LIMIT 1 keeps the update to one of them. Strings are compared as
// tis620 bytes, and b is compared null-safely. The blob and float columns are left out of the
// WHERE clause.
TEST_F(ResolverTest, KeylessRowsAreMatchedOnEveryOriginalColumnNullSafely) {
    db->Execute("create table k (a varchar(10), b int, pic blob, f float)");
    db->Execute(
        "insert into k values ('x', null, x'01', 0.1), ('x', null, x'01', 0.1), ('y', 2, null, null)");
    ClientDataSet ds;
    ds.SetData(db->Open("select * from k"));
    ds.First();
    ds.Edit();
    ds.FieldByName("b").SetValue(5);
    ds.Post();
    ds.Last();
    ds.Delete();
    ResolveResult result;
    const QStringList sent = sentBy([&] { result = ApplyDelta(*db, ds.GetDelta(), WhereMode::KeyOnly); });
    EXPECT_EQ(result.errorCount, 0);
    const QString table = "`" + database + "`.`k`";
    EXPECT_EQ(
        sent.join('\n').toStdString(),
        QStringList(
            {"SHOW KEYS FROM " + table + " WHERE Key_name = 'PRIMARY'",
             "UPDATE " + table +
                 " SET `b`=5 WHERE BINARY CONVERT(`a` USING tis620)<=>BINARY 'x' AND `b`<=>NULL LIMIT 1",
             "DELETE FROM " + table +
                 " WHERE BINARY CONVERT(`a` USING tis620)<=>BINARY 'y' AND `b`<=>2 LIMIT 1"})
            .join('\n')
            .toStdString());
    // Exactly one of the two identical rows got b = 5, and the deleted row is gone.
    EXPECT_EQ(db->Open("select count(*) from k where b = 5").rows[0][0], DbValue(1));
    EXPECT_EQ(db->Open("select count(*) from k").rows[0][0], DbValue(2));

    // The row is gone: refused with a text, and only the changes given are tried.
    db->Execute("delete from k");
    const Delta delta = ds.GetDelta();
    const std::vector<size_t> only = {1};
    const ResolveResult again = ApplyDelta(*db, delta, WhereMode::AllColumns, &only);
    EXPECT_EQ(again.errorCount, 1);
    EXPECT_EQ(again.refused, std::vector<size_t>({1}));
    EXPECT_EQ(again.errors, QStringList("Record not found or changed by another user"));
}

// For a table with no key, and for one whose key column is not selected, across each session
// option set and each lookalike row case, edits or deletes the second lookalike row. Only the row
// with equal bytes may change.
TEST_F(ResolverTest, KeylessEditAndDeleteChangeOnlyTheByteEqualRow) {
    const struct {
        const char* name;
        const char* extraColumns;
    } tables[] = {{"table without a key", ""},
                  {"key column not selected", "id int auto_increment primary key"}};
    for (const auto& table : tables) {
        for (const QStringList& options : LookalikeSessions) {
            auto session = Connect(options);
            for (const LookalikeRows& rows : LookalikeRowCases) {
                for (const bool remove : {false, true}) {
                    SCOPED_TRACE(std::string(table.name) + ", " + options.join(',').toStdString() + ", " +
                                 rows.name + (remove ? ", delete" : ", edit"));
                    // The table is rebuilt through db for every combination, while reading and
                    // applying go through the session under test.
                    CreateLookalikeTable(*db, rows, QLatin1String(table.extraColumns));
                    ClientDataSet ds;
                    ds.SetData(session->Open(LookalikeSelect));
                    ChangeSecondLookalike(ds, rows, remove);
                    EXPECT_EQ(ApplyDelta(*session, ds.GetDelta(), WhereMode::KeyOnly).errorCount, 0);
                    EXPECT_EQ(LookalikeTableLines(*db), ExpectedLookalikes(rows, remove));
                }
            }
        }
    }
}
