// Scripts working the data interfaces (in-memory datasets and a query) and string lists.
#include "tests/platform/script/memory_data.h"
#include "tests/platform/script/script_test_util.h"

#include <gtest/gtest.h>

namespace {

// Two rows: Ann with every field set, and Bob with a null age and birth date, so the null readers
// have a row to read.
MemoryTable people() {
    return {{QStringLiteral("name"), QStringLiteral("age"), QStringLiteral("born")},
            {{QStringLiteral("Ann"), 30, ScriptValue::dateTime(32000)},
             {QStringLiteral("Bob"), ScriptValue::null(), ScriptValue::null()}}};
}

struct Objects {
    // fcds starts on the people table, fcds2 starts empty, and zquery runs over a one-column
    // result of 7 and 8. Each test builds a new Objects, so edits never leak between cases.
    std::shared_ptr<MemoryDataset> fcds = std::make_shared<MemoryDataset>(people());
    std::shared_ptr<MemoryDataset> fcds2 = std::make_shared<MemoryDataset>();
    std::shared_ptr<MemoryQuery> zquery =
        std::make_shared<MemoryQuery>(MemoryTable{{QStringLiteral("n")}, {{7}, {8}}});

    ScriptValueCallback callback() {
        return [this](const QString& name, const ScriptArgs&, ScriptValue& result) {
            // Lowering the name makes the lookup case-insensitive. Returning false leaves the name
            // to RunScript's own Out handling.
            const QString key = name.toLower();
            if (key == QLatin1String("fcds"))
                result = ScriptValue(std::static_pointer_cast<ScriptObject>(fcds));
            else if (key == QLatin1String("fcds2"))
                result = ScriptValue(std::static_pointer_cast<ScriptObject>(fcds2));
            else if (key == QLatin1String("zquery"))
                result = ScriptValue(std::static_pointer_cast<ScriptObject>(zquery));
            else
                return false;
            return true;
        };
    }
};

struct DataCase {
    const char* name;
    const char* body;
    const char* output;
};

// gtest prints a parameter with this overload, so a failing row shows its name instead of raw
// bytes.
void PrintTo(const DataCase& row, std::ostream* os) {
    *os << row.name;
}

// Each body runs between a begin line and an end line, and its Out values join with '|'. In
// browse, the loop prints Ann 30 and then Bob 0, since AsInteger on a null gives 0. It then prints
// 2 records, 3 fields, Bof False after Next and Active True. In edit and post, 'BOB' finds Bob
// only with loCaseInsensitive, and 'bo' also needs loPartialKey.
const DataCase kCases[] = {
    {"browse",
     "fcds.First; while not fcds.Eof do begin Out(fcds.FieldByName('NAME').AsString, "
     "fcds.Fields[1].AsInteger); "
     "fcds.Next end; Out(fcds.RecordCount, fcds.FieldCount, fcds.Bof, fcds.Active)",
     "Ann|30|Bob|0|2|3|False|True"},
    {"null field",
     "fcds.Last; with fcds.FieldByName('age') do Out(IsNull, AsString = '', AsInteger, AsFloat, AsBoolean, "
     "VarIsNull(Value), FieldName)",
     "True|True|0|0|False|True|age"},
    {"typed readers",
     "fcds.First; Out(fcds.Fields[0].Value, fcds.Fields[1].AsString, DateToStr(fcds.Fields[2].AsDateTime), "
     "fcds.Fields[1].AsFloat / 4)",
     "Ann|30|11/08/1987|7.5"},
    {"edit and post",
     "fcds.Locate('name', 'BOB', [loCaseInsensitive]); fcds.Edit; fcds.FieldByName('age').AsInteger := 41; "
     "fcds.Post; Out(fcds.ChangeCount, fcds.FieldByName('age').Value, fcds.Locate('name', 'bo', []), "
     "fcds.Locate('name', 'bo', [loCaseInsensitive, loPartialKey]))",
     "1|41|False|True"},
    {"append cancel delete",
     "fcds.Append; fcds.FieldByName('name').AsString := 'Cy'; fcds.Post; Out(fcds.RecordCount); "
     "fcds.Insert; fcds.Cancel; fcds.First; fcds.Delete; Out(fcds.RecordCount, fcds.Fields[0].AsString, "
     "fcds.ChangeCount)",
     "3|2|Bob|2"},
    {"with dataset", "with fcds do begin Last; Prior; Out(FieldByName('name').AsString, Eof, Bof) end",
     "Ann|False|False"},
    {"data round trip",
     "fcds2.Data := fcds.Data; fcds2.First; Out(fcds2.RecordCount, fcds2.Fields[0].AsString, fcds2.Delta)",
     "2|Ann|0"},
    {"query",
     "zquery.SQL.Clear; zquery.SQL.Add('select n'); zquery.SQL.Add('from t where id = :id');\n"
     "zquery.ParamByName('id').AsInteger := 5; zquery.Open; Out(zquery.Fields[0].AsInteger); zquery.Next;\n"
     "Out(zquery.FieldByName('n').Value, zquery.SQL.Count, zquery.SQL[1], zquery.SQL.IndexOf('SELECT N'));\n"
     "zquery.SQL.Text := 'delete from t' + #13#10; zquery.ExecSQL; Out(zquery.SQL.Text = 'delete from "
     "t'#13#10)",
     "7|8|2|from t where id = :id|0|True"},
    {"string list edits",
     "zquery.SQL.Text := 'a'#10'b'#13'c'; zquery.SQL[1] := 'B'; zquery.SQL.Strings[2] := 'C';\n"
     "Out(zquery.SQL.Count, zquery.SQL.Text, zquery.SQL.IndexOf('x'))",
     "3|a\r\nB\r\nC\r\n|-1"},
};

class DataScripts : public testing::TestWithParam<DataCase> {};

TEST_P(DataScripts, WorkTheHostObjects) {
    Objects objects;
    const ScriptRun run = RunScript(QStringLiteral("begin\n%1\nend.").arg(QString::fromUtf8(GetParam().body)),
                                    objects.callback());
    EXPECT_EQ(run.error.toStdString(), "");
    EXPECT_EQ(run.output.toStdString(), GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(Table, DataScripts, testing::ValuesIn(kCases), [](const auto& info) {
    std::string name = info.param.name;
    // gtest test names allow only letters, digits and underscores, so spaces become underscores.
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
});

// Two things are checked here. The parameter set before ExecSQL is still there when the query
// opens after SQL.Clear. Assigning Active := True opens the query.
TEST(DataScripts, QueryReadsItsStatementAndParametersWhenItOpensAndExecutes) {
    Objects objects;
    const ScriptRun run = RunScript(
        QStringLiteral(
            "begin zquery.SQL.Text := 'update t set a = :a'; zquery.ParamByName('A').AsString := 'x';\n"
            "zquery.ExecSQL; zquery.SQL.Clear; zquery.SQL.Add('select n from t'); zquery.Active := True "
            "end."),
        objects.callback());
    EXPECT_EQ(run.error.toStdString(), "");
    // Each entry gives the kind, the statement and the parameters as name=value in brackets.
    EXPECT_EQ(objects.zquery->log, QStringList({QStringLiteral("exec update t set a = :a [A=x]"),
                                                QStringLiteral("open select n from t [A=x]")}));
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
    {"fcds.FieldByName('age').AsInteger := 1", "Dataset not in edit or insert mode at line 2"},
    {"fcds.Eof := True", "Property 'Eof' is read-only at line 2"},
    {"fcds.Nothing", "'Nothing' is not a member of TClientDataSet at line 2"},
    {"zquery.ParamByName('q').Value := 1", "Parameter 'q' not found at line 2"},
};

class DataErrors : public testing::TestWithParam<DataError> {};

TEST_P(DataErrors, NameTheLine) {
    Objects objects;
    const ScriptRun run = RunScript(QStringLiteral("begin\n%1\nend.").arg(QString::fromUtf8(GetParam().body)),
                                    objects.callback());
    EXPECT_EQ(run.error.toStdString(), GetParam().error);
}

// Several bodies begin with Out, so the row index keeps the names apart: Out_0, Out_1, Out_2.
INSTANTIATE_TEST_SUITE_P(Table, DataErrors, testing::ValuesIn(kErrors),
                         [](const auto& info) { return RowName(info.param.body, info.index); });

} // namespace
