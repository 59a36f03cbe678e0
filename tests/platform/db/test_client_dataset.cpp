/*
 * Exercises ClientDataSet, an in-memory table loaded from a DataPacket. Edits go through Edit,
 * Insert or Append and end in Post or Cancel. Each posted change lands in a change log that
 * GetDelta exposes and MergeChangeLog folds into the rows. The tests also cover ordering by index
 * fields, FindKey and Locate, and a .cds file that keeps field definitions, values and the pending
 * log while refusing files in other formats.
 */
#include "platform/db/client_dataset.h"
#include "platform/db/db_error.h"
#include "tests/support/test_env.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Every field gets origin table "t" and an origin column equal to its name; only the type and the
// key flag vary.
FieldDef field(const char* name, FieldType type, bool key = false) {
    FieldDef f;
    f.name = QString::fromUtf8(name);
    f.type = type;
    f.key = key;
    f.originTable = QStringLiteral("t");
    f.originColumn = f.name;
    return f;
}

// Rows are stored out of id order (3, 1, 2) so that ordering by index is visible. Row 1 holds
// nulls in its last three columns, while row 2 holds an empty byte array, which is not null.
DataPacket samplePacket() {
    DataPacket p;
    p.fields = {field("id", FieldType::Integer, true), field("name", FieldType::String),
                field("amount", FieldType::Float), field("born", FieldType::Date),
                field("photo", FieldType::Blob)};
    p.rows = {{3, "ค", 1.5, QDate(2000, 1, 2), QByteArray("\0\1", 2)},
              {1, "ก", DbValue::Null(), DbValue::Null(), DbValue::Null()},
              {2, "ข", 2.0, QDate(1999, 12, 31), QByteArray()}};
    return p;
}

// Walks the records from First to Eof, so it moves the cursor and leaves it past the last record.
QList<qint64> ids(ClientDataSet& ds) {
    QList<qint64> out;
    for (ds.First(); !ds.Eof(); ds.Next())
        out.append(ds.FieldByName("id").AsInteger());
    return out;
}

} // namespace

TEST(ClientDataSet, EditStatesFeedTheChangeLog) {
    ClientDataSet ds(nullptr, QStringLiteral("ds"));
    ds.SetData(samplePacket());
    EXPECT_EQ(ds.RecordCount(), 3);
    EXPECT_EQ(ds.State(), DataSetState::Browse);
    // Writing a field in Browse state throws; one of Edit, Insert or Append must come first.
    EXPECT_THROW(ds.FieldByName("name").SetValue("x"), DbError);

    ds.First();
    ds.Edit();
    ds.FieldByName("name").SetValue("คค");
    // The string "1.5" converts to the value the field already holds, so this column is not
    // flagged as touched in the logged change.
    ds.FieldByName("amount").SetValue("1.5"); // same value: no change
    ds.Post();
    ds.Next();
    ds.Edit();
    ds.FieldByName("amount").SetValue(7);
    // Cancel throws the edit away, so the id-1 row keeps its null amount and logs nothing.
    ds.Cancel();
    EXPECT_TRUE(ds.FieldByName("amount").IsNull());
    // Deletes the id-1 row, where the cursor still stands; the log keeps its original values.
    ds.Delete();
    ds.Append();
    ds.FieldByName("id").SetValue("9");
    // Setting null still marks the column as touched, so the insert lists both id and name.
    ds.FieldByName("name").SetValue(DbValue::Null());
    ds.Post();
    ds.Insert();
    ds.FieldByName("id").SetValue(8);
    ds.Post();
    // The log keeps no insert for id 8 because the row is deleted again before any other change.
    ds.Delete(); // an inserted row that is deleted again leaves no change
    ds.Edit();
    EXPECT_THROW(ds.FieldByName("id").SetValue("x"), DbError);
    ds.Cancel();

    // Ids 1 and 8 are gone and the appended 9 comes last, after the stored rows.
    EXPECT_EQ(ids(ds), QList<qint64>({3, 2, 9}));
    EXPECT_EQ(ds.ChangeCount(), 3);
    // Changes come in the order they were posted: the modify of row 3, the delete of row 1, then
    // the insert of row 9.
    const Delta delta = ds.GetDelta();
    ASSERT_EQ(delta.changes.size(), 3u);
    EXPECT_EQ(delta.changes[0].kind, ChangeKind::Modify);
    EXPECT_EQ(delta.changes[0].original[1], DbValue("ค"));
    EXPECT_EQ(delta.changes[0].current[1], DbValue("คค"));
    EXPECT_EQ(delta.changes[0].touched, std::vector<bool>({false, true, false, false, false}));
    EXPECT_EQ(delta.changes[1].kind, ChangeKind::Delete);
    EXPECT_EQ(delta.changes[1].original[0], DbValue(1));
    EXPECT_EQ(delta.changes[2].kind, ChangeKind::Insert);
    EXPECT_EQ(delta.changes[2].touched, std::vector<bool>({true, true, false, false, false}));
    EXPECT_EQ(delta.changes[2].current[0], DbValue(9));

    // Merging empties the log but keeps the current rows: three rows, in the same order.
    ds.MergeChangeLog();
    EXPECT_EQ(ds.ChangeCount(), 0);
    EXPECT_EQ(ids(ds), QList<qint64>({3, 2, 9}));
    EXPECT_EQ(ds.Data().rows.size(), 3u);
}

TEST(ClientDataSet, IndexLocateAndFindKey) {
    ClientDataSet ds;
    ds.SetData(samplePacket());
    // An index on id orders the records by id; an empty list brings back the stored order.
    ds.SetIndexFieldNames("id");
    EXPECT_EQ(ids(ds), QList<qint64>({1, 2, 3}));
    EXPECT_TRUE(ds.FindKey({2}));
    EXPECT_EQ(ds.FieldByName("name").AsString(), QStringLiteral("ข"));
    EXPECT_FALSE(ds.FindKey({7}));
    ds.Edit();
    // The failed FindKey left the cursor on the row found before, so the id-2 row becomes 0. That
    // gives 0, 1, 3 by index, and 3, 1, 0 in stored order.
    ds.FieldByName("id").SetValue(0);
    ds.Post();
    EXPECT_EQ(ids(ds), QList<qint64>({0, 1, 3}));
    ds.SetIndexFieldNames("");
    EXPECT_EQ(ids(ds), QList<qint64>({3, 1, 0}));

    // Several fields are joined with ';' and matched together. A null value matches a null field,
    // which finds id 1 by its amount.
    const struct {
        const char* fields;
        QList<DbValue> values;
        LocateOptions options;
        qint64 found; // -1: none
    } cases[] = {
        {"name", {"ก"}, {}, 1},  {"name;amount", {"ข", 2.0}, {}, 0},   {"amount", {DbValue::Null()}, {}, 1},
        {"name", {"x"}, {}, -1}, {"born", {QDate(2000, 1, 2)}, {}, 3},
    };
    for (const auto& c : cases) {
        const bool found = ds.Locate(QLatin1String(c.fields), c.values, c.options);
        EXPECT_EQ(found, c.found >= 0) << c.fields;
        if (found) {
            EXPECT_EQ(ds.FieldByName("id").AsInteger(), c.found) << c.fields;
        }
    }
    ClientDataSet text;
    DataPacket p;
    p.fields = {field("code", FieldType::String)};
    p.rows = {{"Alpha"}, {"beta"}};
    text.SetData(p);
    // With both flags set, "BE" finds "beta", a case-blind prefix match. Clearing the first flag
    // makes the same search fail.
    EXPECT_TRUE(text.Locate("code", {"BE"}, {true, true}));
    EXPECT_EQ(text.FieldByName("code").AsString(), QStringLiteral("beta"));
    EXPECT_FALSE(text.Locate("code", {"BE"}, {false, true}));
    EXPECT_THROW(text.Locate("nope", {"x"}), DbError);
}

TEST(ClientDataSet, CdsFileKeepsRowsTypesAndChangeLog) {
    ClientDataSet ds;
    ds.SetData(samplePacket());
    ds.First();
    ds.Edit();
    ds.FieldByName("born").SetValue(QDate(2001, 5, 6));
    ds.Post();
    ds.Append();
    ds.FieldByName("id").SetValue(4);
    ds.FieldByName("photo").SetValue(QByteArray("\xff\0", 2));
    ds.Post();
    // The saved state holds an edit of row 3's date and an appended row whose blob contains 0xFF
    // and NUL bytes.
    const QString file = TestHome() + "/report.cds";
    ds.SaveToFile(file);

    ClientDataSet loaded;
    loaded.LoadFromFile(file);
    ASSERT_EQ(loaded.FieldDefinitions().size(), 5);
    EXPECT_EQ(loaded.FieldDefinitions()[0].type, FieldType::Integer);
    EXPECT_TRUE(loaded.FieldDefinitions()[0].key);
    const DataPacket a = ds.Data(), b = loaded.Data();
    ASSERT_EQ(a.rows.size(), b.rows.size());
    for (size_t r = 0; r < a.rows.size(); ++r)
        for (size_t c = 0; c < a.rows[r].size(); ++c)
            EXPECT_EQ(a.rows[r][c], b.rows[r][c]) << r << "," << c;
    // The loaded set keeps both pending changes, including the original date that was there before
    // the edit.
    EXPECT_EQ(loaded.ChangeCount(), 2);
    const Delta delta = loaded.GetDelta();
    EXPECT_EQ(delta.changes[0].original[3], DbValue(QDate(2000, 1, 2)));
    EXPECT_EQ(delta.changes[1].touched, ds.GetDelta().changes[1].touched);

    // Each of these files is in a format other than this program's own, and each must be refused
    // with the same message, not read.
    const struct {
        const char* name;
        QByteArray content;
    } foreign[] = {
        {"xml.cds", "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"></DATAPACKET>"},
        {"binary.cds", QByteArray::fromHex("9619E0BD010000001800000005000000")},
        {"other.cds", QByteArray::fromHex("A266666F726D6174636F7468657267766572")},
    };
    for (const auto& f : foreign) {
        const QString path = TestHome() + "/" + f.name;
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(f.content);
        out.close();
        try {
            loaded.LoadFromFile(path);
            ADD_FAILURE() << f.name << " was read";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains("is not a data-packet file of this program"))
                << e.message().toStdString();
        }
    }
}
