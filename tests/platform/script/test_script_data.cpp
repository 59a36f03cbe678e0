// Scripts working the data layer's client datasets and queries through the script objects.
#include "platform/db/client_dataset.h"
#include "platform/db/query.h"
#include "platform/script/script_db_data.h"
#include "tests/platform/script/script_test_util.h"

#include <gtest/gtest.h>

namespace {

FieldDef Column(const char* name, FieldType type) {
    FieldDef def;
    def.name = QString::fromLatin1(name);
    def.type = type;
    return def;
}

DataPacket People() {
    DataPacket packet;
    packet.fields = {Column("name", FieldType::String), Column("age", FieldType::Integer),
                     Column("born", FieldType::Date), Column("fee", FieldType::BCD),
                     Column("photo", FieldType::Blob)};
    packet.rows = {
        {QStringLiteral("Ann"), 30, QDate(1987, 8, 11), QStringLiteral("12.50"), QByteArray("\xff\x01", 2)},
        {QStringLiteral("Bob"), DbValue::Null(), DbValue::Null(), DbValue::Null(), DbValue::Null()}};
    return packet;
}

struct Objects {
    Objects() { fcds.SetData(People()); }
    ClientDataSet fcds{nullptr, QStringLiteral("BCDS1")};
    ClientDataSet fcds2{nullptr, QStringLiteral("BCDS2")};
    Query zquery{nullptr, QStringLiteral("ZMySqlQuery3")};
    ScriptValue kept;

    ScriptValueCallback callback() {
        return [this](const QString& name, const ScriptArgs& args, ScriptValue& result) {
            const QString key = name.toLower();
            if (key == QLatin1String("fcds"))
                result = ScriptClientDataSetValue(fcds);
            else if (key == QLatin1String("fcds2"))
                result = ScriptClientDataSetValue(fcds2);
            else if (key == QLatin1String("zquery"))
                result = ScriptQueryValue(zquery);
            else if (key == QLatin1String("keep"))
                kept = args[0];
            else
                return false;
            return true;
        };
    }
    ScriptRun run(const char* body) {
        return RunScript(QStringLiteral("begin\n%1\nend.").arg(QString::fromUtf8(body)), callback());
    }
};

struct DataCase {
    const char* name;
    const char* body;
    const char* output;
};

void PrintTo(const DataCase& row, std::ostream* os) {
    *os << row.name;
}

const DataCase kCases[] = {
    {"browse",
     "fcds.First; while not fcds.Eof do begin Out(fcds.FieldByName('NAME').AsString, "
     "fcds.Fields[1].AsInteger); "
     "fcds.Next end; Out(fcds.RecordCount, fcds.FieldCount, fcds.Bof, fcds.Active)",
     "Ann|30|Bob|0|2|5|False|True"},
    {"null field",
     "fcds.Last; with fcds.FieldByName('age') do Out(IsNull, AsString = '', AsInteger, AsFloat, AsBoolean, "
     "VarIsNull(Value), FieldName)",
     "True|True|0|0|False|True|age"},
    {"typed readers",
     "fcds.First; Out(fcds.Fields[0].Value, fcds.Fields[1].AsString, DateToStr(fcds.Fields[2].AsDateTime), "
     "fcds.Fields[1].AsFloat / 4, fcds.Fields[3].AsFloat * 2, fcds.Fields[3].AsString, "
     "Length(fcds.Fields[4].AsString), Ord(fcds.Fields[4].AsString[1]))",
     "Ann|30|11/8/1987|7.5|25|12.5|2|255"},
    {"edit and post",
     "fcds.Locate('name', 'BOB', [loCaseInsensitive]); fcds.Edit; fcds.FieldByName('age').AsInteger := 41; "
     "fcds.Post; Out(fcds.ChangeCount, fcds.FieldByName('age').Value, fcds.Locate('name', 'bo', []), "
     "fcds.Locate('name', 'bo', [loCaseInsensitive, loPartialKey]), fcds.Locate('name;age', ['Bob', 41], "
     "[]))",
     "1|41|False|True|True"},
    {"append cancel delete",
     "fcds.Append; fcds.FieldByName('name').AsString := 'Cy'; fcds.Post; Out(fcds.RecordCount); "
     "fcds.Insert; fcds.Cancel; fcds.First; fcds.Delete; Out(fcds.RecordCount, fcds.Fields[0].AsString, "
     "fcds.ChangeCount)",
     "3|2|Bob|2"},
    {"with dataset",
     "with fcds do begin Last; Prior; Out(FieldByName('name').AsString, Eof, Bof); Prior; Out(Bof) end",
     "Ann|False|False|True"},
    {"with indexed members",
     "zquery.SQL.Text := 'a'; with zquery.SQL do begin Strings[0] := 'b'; Add('c'); Out(Strings[0], Count);\n"
     "Strings[1] := 'd' end; Out(zquery.SQL.Text = 'b'#13#10'd'#13#10);\n"
     "with fcds do Out(Fields[0].AsString, Fields[1].AsInteger)",
     "b|2|True|Ann|30"},
    {"data round trip",
     "fcds2.Data := fcds.Data; fcds2.Last; Out(fcds2.RecordCount, fcds2.Fields[0].AsString, "
     "fcds2.ChangeCount)",
     "2|Bob|0"},
    {"query statement",
     "zquery.SQL.Clear; zquery.SQL.Add('select n'); zquery.SQL.Add('from t where id = :id');\n"
     "zquery.ParamByName('ID').AsInteger := 5; Out(zquery.ParamByName('id').Value, zquery.SQL.Count, "
     "zquery.SQL[1], zquery.SQL.IndexOf('SELECT N'), zquery.Active);\n"
     "zquery.SQL[1] := 'from u'; Out(zquery.SQL.Text = 'select n'#13#10'from u'#13#10)",
     "5|2|from t where id = :id|0|False|True"},
    {"string list edits",
     "zquery.SQL.Text := 'a'#10'b'#13'c'; zquery.SQL[1] := 'B'; zquery.SQL.Strings[2] := 'C';\n"
     "Out(zquery.SQL.Count, zquery.SQL.Text, zquery.SQL.IndexOf('x'))",
     "3|a\r\nB\r\nC\r\n|-1"},
};

class DataScripts : public testing::TestWithParam<DataCase> {};

TEST_P(DataScripts, WorkTheDataLayer) {
    Objects objects;
    const ScriptRun run = objects.run(GetParam().body);
    EXPECT_EQ(run.error.toStdString(), "");
    EXPECT_EQ(run.output.toStdString(), GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(Table, DataScripts, testing::ValuesIn(kCases), [](const auto& info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
});

TEST(DataScripts, WritesReachTheClientDataSetInTheFieldsTypes) {
    Objects objects;
    const ScriptRun run = objects.run(
        "fcds.Last; fcds.Edit; fcds.FieldByName('age').AsString := '52';\n"
        "fcds.FieldByName('born').AsString := '5/3/2024'; fcds.FieldByName('fee').AsFloat := 7.25;\n"
        "fcds.FieldByName('photo').AsString := #0#200; fcds.Post;\n"
        "fcds.First; fcds.Edit; fcds.FieldByName('born').AsDateTime := EncodeDate(2000, 1, 2) + 0.5;\n"
        "fcds.FieldByName('name').Value := Null; fcds.Post; Keep(fcds.Delta)");
    ASSERT_EQ(run.error.toStdString(), "");
    ClientDataSet& cds = objects.fcds;
    cds.Last();
    EXPECT_EQ(cds.FieldByName("age").Value(), DbValue(52));
    EXPECT_EQ(cds.FieldByName("born").Value(), DbValue(QDate(2024, 3, 5)));
    EXPECT_EQ(cds.FieldByName("fee").Value(), DbValue("7.25"));
    EXPECT_EQ(cds.FieldByName("photo").Value(), DbValue(QByteArray("\0\xc8", 2)));
    cds.First();
    EXPECT_EQ(cds.FieldByName("born").Value(), DbValue(QDate(2000, 1, 2)));
    EXPECT_TRUE(cds.FieldByName("name").Value().isNull());
    const Delta* delta = ScriptDeltaOf(objects.kept);
    ASSERT_NE(delta, nullptr);
    ASSERT_EQ(delta->changes.size(), 2u);
    EXPECT_EQ(delta->changes[0].current[1], DbValue(52));
    EXPECT_EQ(cds.ChangeCount(), 2);
}

TEST(DataScripts, DataIsAPacketThatTheHostReads) {
    Objects objects;
    const ScriptRun run = objects.run("fcds.Delete; Keep(fcds.Data)");
    ASSERT_EQ(run.error.toStdString(), "");
    const DataPacket* packet = ScriptDataPacketOf(objects.kept);
    ASSERT_NE(packet, nullptr);
    ASSERT_EQ(packet->rows.size(), 1u);
    EXPECT_EQ(packet->rows[0][0], DbValue("Bob"));
    EXPECT_EQ(packet->fields.size(), 5);
    EXPECT_EQ(ScriptDataPacketOf(ScriptValue(1)), nullptr);
}

TEST(DataScripts, ADestroyedDataSetRaisesInsteadOfCrashing) {
    ScriptValue held;
    {
        ClientDataSet gone;
        gone.SetData(People());
        held = ScriptClientDataSetValue(gone);
    }
    const ScriptRun run =
        RunScript(QStringLiteral("begin try Out(Held.RecordCount) except on E: Exception do "
                                 "Out(E.Message) end end."),
                  [&](const QString& name, const ScriptArgs&, ScriptValue& result) {
                      if (name.compare(QLatin1String("held"), Qt::CaseInsensitive) != 0)
                          return false;
                      result = held;
                      return true;
                  });
    EXPECT_EQ(run.output.toStdString(), "The dataset no longer exists");
}

struct DataError {
    const char* body;
    const char* error;
};

void PrintTo(const DataError& row, std::ostream* os) {
    *os << LeadingWord(row.body);
}

const DataError kErrors[] = {
    {"Out(fcds.FieldByName('missing').AsString)", "Field 'missing' not found at line 2"},
    {"Out(fcds.Fields[5].AsString)", "List index out of bounds (5) at line 2"},
    {"Out(zquery.SQL[3])", "List index out of bounds (3) at line 2"},
    {"fcds.FieldByName('age').AsInteger := 1", "BCDS1: Dataset not in edit or insert mode at line 2"},
    {"fcds.Edit; fcds.FieldByName('age').AsString := 'x'",
     "'x' is not a valid integer value for field 'age' at line 2"},
    {"fcds.Eof := True", "Property 'Eof' is read-only at line 2"},
    {"fcds.Nothing", "'Nothing' is not a member of TClientDataSet at line 2"},
    {"fcds.Data := 5", "Not a data packet at line 2"},
    {"zquery.SQL.Text := 'select 1'; zquery.ParamByName('q').Value := 1",
     "Parameter 'q' not found at line 2"},
    {"zquery.Append", "Cannot modify a read-only dataset at line 2"},
    {"zquery.Open", "Query ZMySqlQuery3 has no connection at line 2"},
};

class DataErrors : public testing::TestWithParam<DataError> {};

TEST_P(DataErrors, NameTheLine) {
    Objects objects;
    EXPECT_EQ(objects.run(GetParam().body).error.toStdString(), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Table, DataErrors, testing::ValuesIn(kErrors),
                         [](const auto& info) { return RowName(info.param.body, info.index); });

} // namespace
