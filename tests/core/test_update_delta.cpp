/*
 * Tests ArchiveUpdateDelta, which writes a ClientDataSet's pending changes to the archive and
 * returns how many of them stay refused. Each case builds the table, loads it with
 * ArchiveGetDataSet and edits the dataset, sometimes while another session changes the rows
 * underneath. It then counts the statements the routine sends and compares the table text from
 * itemsText. Further tests cover a table with no key, a select with an unbound parameter, and
 * lookalike rows where a refused first attempt must be retried and change only the byte-equal row.
 */
#include "core/data_routines.h"
#include "tests/core/core_fixture.h"
#include "tests/support/lookalike_rows.h"

using ArchiveUpdateDeltaTest = CoreDbTest;

namespace {

// Renders a table as rows joined by ';' and cells joined by ',', with NULL spelled out, ordered by
// the first two columns so the text is stable, e.g. "1,a,10;2,b,20".
QString itemsText(Connection& c, const char* table) {
    QStringList rows;
    for (const Row& r :
         c.Open(QStringLiteral("select * from %1 order by 1, 2").arg(QLatin1String(table))).rows) {
        QStringList cells;
        for (const DbValue& v : r)
            cells.append(v.isNull() ? QStringLiteral("NULL") : v.toString());
        rows.append(cells.join(','));
    }
    return rows.join(';');
}

} // namespace

// The expected statement counts show how retries go. Three successful changes send three
// statements. The key conflict sends four for three changes, because the insert of id 1 is tried
// twice and still counts as one error. Changes that end at the original values send nothing.
TEST_F(ArchiveUpdateDeltaTest, CountsOnlyWhatStaysRefused) {
    const char* sql = "select * from item";
    const struct {
        const char* name;
        std::function<void(ClientDataSet&, Connection& other)> change;
        int errors;
        int statements; // sent by the routine: the first attempt plus the retries
        const char* after;
    } cases[] = {
        {"all succeed",
         [](ClientDataSet& ds, Connection&) {
             ds.Locate("id", {1});
             ds.Edit();
             ds.FieldByName("name").SetValue("หนึ่ง");
             ds.Post();
             ds.Locate("id", {2});
             ds.Delete();
             ds.Append();
             ds.FieldByName("id").SetValue(4);
             ds.FieldByName("qty").SetValue(40);
             ds.Post();
         },
         0, 3, "1,หนึ่ง,10;3,c,30;4,NULL,40"},
        {"one key conflict",
         [](ClientDataSet& ds, Connection&) {
             ds.Append();
             ds.FieldByName("id").SetValue(5);
             ds.Post();
             ds.Append();
             ds.FieldByName("id").SetValue(1);
             ds.Post();
             ds.Locate("id", {3});
             ds.Edit();
             ds.FieldByName("qty").SetValue(33);
             ds.Post();
         },
         1, 4, "1,a,10;2,b,20;3,c,33;5,NULL,NULL"},
        {"row changed by another session",
         [](ClientDataSet& ds, Connection& other) {
             // The first statement moves row 2 away, so the dataset's edit of id 2 cannot find it.
             // The second changes qty of row 3, which stays 31 while the name edit still lands
             // there.
             other.Execute("update item set id = 20 where id = 2");
             other.Execute("update item set qty = 31 where id = 3");
             ds.Locate("id", {2});
             ds.Edit();
             ds.FieldByName("name").SetValue("x");
             ds.Post();
             ds.Locate("id", {3});
             ds.Edit();
             ds.FieldByName("name").SetValue("y");
             ds.Post();
         },
         1, 3, "1,a,10;3,y,31;20,b,20"},
        {"same values",
         [](ClientDataSet& ds, Connection&) {
             ds.Locate("id", {1});
             ds.Edit();
             ds.FieldByName("qty").SetValue(11);
             ds.Post();
             ds.Edit();
             ds.FieldByName("qty").SetValue(10);
             ds.Post();
             ds.Edit();
             ds.FieldByName("name").SetValue("a");
             ds.Post();
         },
         0, 0, "1,a,10;2,b,20;3,c,30"},
    };
    for (const auto& c : cases) {
        // The table is dropped and rebuilt so every case starts from the same three rows.
        archive->Execute("drop table if exists item");
        archive->Execute("create table item (id int primary key, name varchar(20), qty int)");
        archive->Execute("insert into item values (1, 'a', 10), (2, 'b', 20), (3, 'c', 30)");
        auto other = OtherSession();
        ClientDataSet ds;
        ds.SetData(ArchiveGetDataSet(sql));
        c.change(ds, *other);
        // Starting at -1 makes the check fail if the routine never assigns a result.
        int errors = -1;
        const QStringList sent = Sent([&] { errors = ArchiveUpdateDelta(ds.GetDelta(), sql); });
        EXPECT_EQ(errors, c.errors) << c.name;
        EXPECT_EQ(sent.size(), c.statements) << c.name << ": " << sent.join('\n').toStdString();
        EXPECT_EQ(itemsText(*archive, "item").toStdString(), c.after) << c.name;
    }
}

// The insert is applied once and the edit of 'a' succeeds. The edit of 'b' is refused after the
// other session changed n, so the call returns 1 and 'b' keeps the other session's value of 3.
TEST_F(ArchiveUpdateDeltaTest, KeylessTableNeverGetsARowTwice) {
    archive->Execute("create table note (txt varchar(20), n int)");
    archive->Execute("insert into note values ('a', 1), ('b', 2)");
    const char* sql = "select * from note";
    ClientDataSet ds;
    ds.SetData(ArchiveGetDataSet(sql));
    ds.Append();
    ds.FieldByName("txt").SetValue("new");
    ds.Post();
    ds.Locate("txt", {"b"});
    ds.Edit();
    ds.FieldByName("n").SetValue(22);
    ds.Post();
    ds.Locate("txt", {"a"});
    ds.Edit();
    ds.FieldByName("n").SetValue(11);
    ds.Post();
    OtherSession()->Execute("update note set n = 3 where txt = 'b'");
    EXPECT_EQ(ArchiveUpdateDelta(ds.GetDelta(), sql), 1);
    EXPECT_EQ(itemsText(*archive, "note").toStdString(), "a,11;b,3;new,NULL");
}

// Without a value for :id the call throws before writing, so the count stays 0. Passing the
// parameter then applies the insert with no errors.
TEST_F(ArchiveUpdateDeltaTest, UnboundParameterRaisesBeforeAnyChange) {
    archive->Execute("create table item (id int primary key, name varchar(20))");
    ClientDataSet ds;
    ds.SetData(ArchiveGetDataSet("select * from item where id = :id", {1}));
    ds.Append();
    ds.FieldByName("id").SetValue(1);
    ds.Post();
    EXPECT_ANY_THROW(ArchiveUpdateDelta(ds.GetDelta(), "select * from item where id = :id"));
    EXPECT_EQ(ArchiveGetSqlValue("select count(*) from item"), DbValue(0));
    EXPECT_EQ(ArchiveUpdateDelta(ds.GetDelta(), "select * from item where id = :id", {1}), 0);
}

// Runs every session option set against every lookalike row set, for both an edit and a delete.
// The trigger refuses the first statement, so a second statement must locate the intended row
// among rows that only look alike.
TEST_F(ArchiveUpdateDeltaTest, SecondAttemptChangesOnlyTheByteEqualRow) {
    for (const QStringList& options : LookalikeSessions) {
        Connection session(QStringLiteral("session"));
        UseTestServer(session, database);
        for (const QString& option : options)
            session.Properties.Add(option);
        session.Connect();
        for (const LookalikeRows& rows : LookalikeRowCases) {
            for (const bool remove : {false, true}) {
                SCOPED_TRACE(options.join(',').toStdString() + ", " + rows.name +
                             (remove ? ", delete" : ", edit"));
                CreateLookalikeTable(*archive, rows);
                // The first attempt is refused once, so the second attempt alone locates the row.
                archive->Execute(QStringLiteral("create trigger refuse_once before %1 on look for each row "
                                                "begin if @refuse then set @refuse = 0; "
                                                "signal sqlstate '45000' set message_text = 'refused once'; "
                                                "end if; end")
                                     .arg(remove ? "delete" : "update"));
                ClientDataSet ds;
                ds.SetData(GetDataSetOn(session, LookalikeSelect, {}));
                ChangeSecondLookalike(ds, rows, remove);
                // @refuse is a per-session variable, so it is set on the session the routine
                // writes through, where the trigger reads and clears it.
                session.Execute("set @refuse = 1");
                int errors = -1;
                const QStringList sent =
                    Sent([&] { errors = UpdateDeltaOn(session, ds.GetDelta(), LookalikeSelect, {}); });
                EXPECT_EQ(errors, 0);
                // Exactly two statements of the changed kind means one refused attempt and one
                // retry, with no further statements.
                EXPECT_EQ(sent.filter(remove ? "DELETE" : "UPDATE").size(), 2)
                    << sent.join('\n').toStdString();
                EXPECT_EQ(LookalikeTableLines(*archive), ExpectedLookalikes(rows, remove));
            }
        }
    }
}
