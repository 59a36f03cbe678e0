// The host's side: the value callback, the unit-source lookup and the registered functions.
#include "platform/script/script_functions.h"
#include "platform/script/script_strings.h"
#include "tests/platform/script/script_test_util.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// One value-callback call as the script made it: the name in the script's own spelling and each
// argument turned to text, so the whole sequence can be compared as strings.
struct HostCall {
    QString name;
    QStringList args;
};

// A host object with a string list inside, as a query hands out its SQL.
class Holder : public ScriptObject {
public:
    // Returns the class that registerHolder stores in cls, so registerHolder has to run before a
    // Holder is handed to a script.
    const ScriptClass& scriptClass() const override { return *cls; }
    // Each Holder owns its list, and the Lines property gives the script this same list, so a
    // Lines.Text write in the script is seen by later Lines reads.
    std::shared_ptr<QStringListStrings> lines = std::make_shared<QStringListStrings>();
    // Shared by every Holder and null until the first registerHolder call.
    static inline ScriptClass* cls = nullptr;
};

// Registers THolder once per process: the first call sets cls, and any later call, from this or
// another test, returns at the check without registering again.
void registerHolder() {
    if (Holder::cls)
        return;
    Holder::cls = &RegisterScriptClass(QStringLiteral("THolder"));
    // The getter casts the holder's list to ScriptObject, so the script receives the list object
    // itself rather than its text.
    ScriptClassBuilder<Holder>(*Holder::cls).property(QStringLiteral("Lines"), [](Holder& h) {
        return ScriptValue(std::static_pointer_cast<ScriptObject>(h.lines));
    });
}

// The callback sees only names the script cannot resolve itself: K, g, Twice, IntToStr and Length
// never arrive, while each statement that mentions Holder does. DataRequest gets i as 1 because
// Twice(3) is 6, IntToStr gives '6' and its Length is 1.
TEST(ScriptHost, IsAskedExactlyForWhatTheScriptDoesNotResolve) {
    registerHolder();
    const auto holder = std::make_shared<Holder>();
    QList<HostCall> calls;
    const ScriptRun run =
        RunScript(QStringLiteral("const K = 2; var g: Integer;\n"
                                 "function Twice(x: Integer): Integer; begin Result := x * K end;\n"
                                 "var s: string; i: Integer;\n"
                                 "begin\n"
                                 "  g := Twice(3); s := IntToStr(g); i := Length(s);\n"
                                 "  Holder.Lines.Text := 'select 1';\n"
                                 "  DataRequest('select * from t', i);\n"
                                 "  Out(REPORT_VALUE(1), Holder.Lines.Count, Holder.Lines[0]);\n"
                                 "  ExecSql\n"
                                 "end."),
                  [&](const QString& name, const ScriptArgs& args, ScriptValue& result) {
                      // Out is declined here and never recorded, yet its arguments still form the
                      // run's output checked below.
                      if (name.compare(QLatin1String("Out"), Qt::CaseInsensitive) == 0)
                          return false;
                      // The name keeps the script's spelling, which is why REPORT_VALUE and
                      // ExecSql appear as written in the expected list.
                      HostCall call{name, {}};
                      for (int i = 0; i < args.count(); ++i)
                          call.args << args[i].toString();
                      calls.append(call);
                      // Case-insensitive matches accept the script's Holder and REPORT_VALUE
                      // spellings.
                      if (name.compare(QLatin1String("holder"), Qt::CaseInsensitive) == 0)
                          result = ScriptValue(std::static_pointer_cast<ScriptObject>(holder));
                      else if (name.compare(QLatin1String("report_value"), Qt::CaseInsensitive) == 0)
                          result =
                              args[1].isEmpty() ? QStringLiteral("unpassed argument is Empty") : QString();
                      // Every other name, such as DataRequest and ExecSql, is accepted with result
                      // left as it was.
                      return true;
                  });
    EXPECT_EQ(run.error.toStdString(), "");
    // After Lines.Text := 'select 1' the list has one line, so Count is 1 and Lines[0] is 'select
    // 1'.
    EXPECT_EQ(run.output.toStdString(), "unpassed argument is Empty|1|select 1");
    QStringList seen;
    for (const auto& c : calls)
        seen << c.name + QLatin1Char('(') + c.args.join(QLatin1Char(',')) + QLatin1Char(')');
    // The order follows evaluation: Holder for the Text assignment, DataRequest, then Out's
    // arguments left to right, so REPORT_VALUE comes before the two Holder mentions, and ExecSql
    // comes last.
    EXPECT_EQ(seen, QStringList({"Holder()", "DataRequest(select * from t,1)", "REPORT_VALUE(1)", "Holder()",
                                 "Holder()", "ExecSql()"}));
}

// With no callback the unknown name stops the run; output written before it is kept, and lines
// count from 1 at the first source line.
TEST(ScriptHost, UnhandledIdentifierNamesItselfAndItsLine) {
    const ScriptRun run = RunScript(QStringLiteral("begin\n  Out('before');\n  GetGlobalValue('x')\nend."));
    EXPECT_EQ(run.output.toStdString(), "before");
    EXPECT_EQ(run.error.toStdString(), "Unknown identifier 'GetGlobalValue' at line 3");
}

TEST(ScriptHost, HostErrorsReachTheScriptAsExceptions) {
    const ScriptRun run = RunScript(
        QStringLiteral("begin try getsqldata('select') except on E: Exception do Out(E.Message) end;\n"
                       "getsqldata('again') end."),
        [](const QString& name, const ScriptArgs&, ScriptValue&) -> bool {
            // An exact, case-sensitive compare, which matches because the script spells getsqldata
            // in lower case.
            if (name == QLatin1String("getsqldata"))
                throw std::runtime_error("Lost connection to server");
            return false;
        });
    EXPECT_EQ(run.output.toStdString(), "Lost connection to server");
    EXPECT_EQ(run.error.toStdString(), "Lost connection to server at line 2");
}

// GiveNull sets a Null result while GiveNothing is accepted without touching result, which the
// script sees as Empty and not Null, giving True|True|False.
TEST(ScriptHost, NullAndEmptyTravelApartThroughTheCallback) {
    const ScriptRun run =
        RunScript(QStringLiteral(
                      "begin Out(VarIsNull(GiveNull), VarIsEmpty(GiveNothing), VarIsNull(GiveNothing)) end."),
                  [](const QString& name, const ScriptArgs&, ScriptValue& result) {
                      if (name == QLatin1String("GiveNull"))
                          result = ScriptValue::null();
                      // Both Give names are claimed, and returning true without setting a value is
                      // what yields Empty.
                      return name.startsWith(QLatin1String("Give"));
                  });
    EXPECT_EQ(run.output.toStdString(), "True|True|False");
}

// --- units

ScriptUnitSourceCallback unitTable(QStringList* asked, QHash<QString, QString> units) {
    // The table is captured by value and keyed in lower case; every requested name is appended to
    // asked in the spelling the script used, whether found or not.
    return [asked, units](const QString& name, QString& source) {
        asked->append(name);
        const auto it = units.constFind(name.toLower());
        // A miss returns false, which a run reports as the unit not being found.
        if (it == units.constEnd())
            return false;
        source = *it;
        return true;
    };
}

TEST(ScriptUnits, UsedUnitsGiveTheirInterfaceAndRunTheirInitialization) {
    QStringList asked;
    const QString helper =
        QStringLiteral("unit Helper;\ninterface\nfunction Greet(s: string): string;\nvar Counter: Integer;\n"
                       "implementation\nfunction Secret: string; begin Result := 'hidden' end;\n"
                       "function Greet(s: string): string; begin Result := 'hello ' + s + ' ' + Secret end;\n"
                       "initialization\n  Counter := 41;\nend.");
    const ScriptRun run =
        RunScript(QStringLiteral("program P;\nuses SysUtils, Classes, Forms, Helper;\nbegin Inc(Counter); "
                                 "Out(Greet('x'), Counter); Secret end."),
                  {}, unitTable(&asked, {{QStringLiteral("helper"), helper}}));
    EXPECT_EQ(run.output.toStdString(), "hello x hidden|42");
    EXPECT_EQ(run.error.toStdString(), "Unknown identifier 'Secret' at line 3");
    EXPECT_EQ(asked, QStringList({QStringLiteral("Helper")}));
}

TEST(ScriptUnits, AUnitThatAsksForItselfIsACycleNotAHang) {
    QStringList asked;
    const QString vizor = QStringLiteral("unit vizor;\nuses Helper;\nprocedure main; begin end;\nend.");
    // The lookup answers every unit with the same file, as the host's vizor.pas lookup does.
    ScriptUnitSourceCallback sameFile = [&](const QString& name, QString& source) {
        asked.append(name);
        source = vizor;
        return true;
    };
    // The program is vizor itself, and its uses Helper gets vizor's text back, so vizor is loaded
    // while it is still being loaded and this is reported as a cycle.
    const ScriptRun run = RunScript(vizor, {}, sameFile);
    EXPECT_EQ(run.error.toStdString(), "Circular unit reference to 'vizor' at line 1");
    // Helper is asked for only once, because the cycle ends the run before any second lookup.
    EXPECT_EQ(asked, QStringList({QStringLiteral("Helper")}));
}

TEST(ScriptUnits, CyclesBetweenTwoUnitsAndMissingUnitsAreErrors) {
    QStringList asked;
    const auto units = unitTable(&asked, {{QStringLiteral("a"), QStringLiteral("unit A; uses B; end.")},
                                          {QStringLiteral("b"), QStringLiteral("unit B;\nuses A; end.")}});
    EXPECT_EQ(RunScript(QStringLiteral("uses A; begin end."), {}, units).error.toStdString(),
              "Circular unit reference to 'A' at line 2");
    EXPECT_EQ(
        RunScript(QStringLiteral("program P;\nuses Nowhere;\nbegin end."), {}, units).error.toStdString(),
        "Unit 'Nowhere' not found at line 2");
}

// --- registered functions

struct SignatureRow {
    // Each row holds the parse results its declaration text is expected to give.
    const char* declaration;
    const char* name;
    int params;
    // Checked only when params is above zero, so GetCurrentUser's Variant is never compared.
    ScriptDeclType firstType;
    bool isFunction;
    // The procedure row expects Variant, the result type a declaration without one is expected to
    // parse to.
    ScriptDeclType result;
};

// gtest calls this to print a row in test output, instead of dumping the struct's bytes.
void PrintTo(const SignatureRow& row, std::ostream* os) {
    *os << LeadingWord(row.name);
}

// Rows cover a full function header, one without the leading keyword and trailing semicolon, a
// shared type list where BirthDay gets TDateTime, a function with no parameters, and a procedure
// with a var parameter.
const SignatureRow kSignatures[] = {
    {"function FormatThaiDate(fFormat:String;fDate:TDateTime): string;", "FormatThaiDate", 2,
     ScriptDeclType::String, true, ScriptDeclType::String},
    {"GetThaiAge(BirthDay,VisitDay:TDateTime): string", "GetThaiAge", 2, ScriptDeclType::DateTime, true,
     ScriptDeclType::String},
    {"function GetCurrentUser: string;", "GetCurrentUser", 0, ScriptDeclType::Variant, true,
     ScriptDeclType::String},
    {"function GetSQLIntegerData(sql:string): Integer;", "GetSQLIntegerData", 1, ScriptDeclType::String, true,
     ScriptDeclType::Integer},
    {"procedure Reset(var Count: Integer)", "Reset", 1, ScriptDeclType::Integer, false,
     ScriptDeclType::Variant},
};

class Signatures : public testing::TestWithParam<SignatureRow> {};

TEST_P(Signatures, AreReadFromTheDeclarationText) {
    const SignatureRow& row = GetParam();
    const ScriptSignature s = ParseScriptSignature(QString::fromUtf8(row.declaration));
    EXPECT_EQ(s.name.toStdString(), row.name);
    ASSERT_EQ(s.params.size(), row.params);
    if (row.params > 0) {
        EXPECT_EQ(s.params[0].type, row.firstType);
    }
    EXPECT_EQ(s.isFunction, row.isFunction);
    EXPECT_EQ(s.resultType, row.result);
}

// Each instance is named after the row's name field, so those names must stay unique identifiers.
INSTANTIATE_TEST_SUITE_P(Table, Signatures, testing::ValuesIn(kSignatures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptFunctions, ABadDeclarationIsRefused) {
    ScriptFunctionRegistry registry;
    // A header with no name before the parameter list is refused when added.
    EXPECT_THROW(registry.add(QStringLiteral("function (x: Integer): string;"), {}), ScriptError);
    // Text after the header, here the start of a body, is refused as well.
    EXPECT_THROW(registry.add(QStringLiteral("function F(x: Integer): string; begin"), {}), ScriptError);
}

// Builds a program by hand instead of using RunScript so that a registry can be attached; only Out
// is handled by the callback.
ScriptRun runWithRegistry(const ScriptFunctionRegistry& registry, const QString& source) {
    ScriptRun run;
    QStringList out;
    ScriptProgram program;
    program.setFunctionRegistry(&registry);
    program.setSource(source);
    // Out's arguments are collected in order, and every other name returns false.
    program.setValueCallback([&](const QString& name, const ScriptArgs& args, ScriptValue&) {
        for (int i = 0; i < args.count() && name == QLatin1String("Out"); ++i)
            out << args[i].toString();
        return name == QLatin1String("Out");
    });
    // A ScriptError ends the run, but the output gathered before it is still returned.
    try {
        program.run();
    } catch (const ScriptError& e) {
        run.error = QString::fromUtf8(e.what());
    }
    run.output = out.join(QLatin1Char('|'));
    return run;
}

// The dialog adds a day to a and sets b to serial 45000, shown as 2/1/2024 and 15/3/2023.
// GetSQLIntegerData returns the text '3', which its Integer result makes 3, and 3 + 1 gives 4.
// Describe keeps a Variant argument as Integer but turns 2 into a Date for the TDateTime
// parameter, and DESCRIBE finds it regardless of case. The last call passes expressions for both
// written parameters and the run still ends without error.
TEST(ScriptFunctions, ConvertArgumentsAndWriteBackWrittenParameters) {
    ScriptFunctionRegistry registry;
    registry.add(QStringLiteral("function GetDateRangeDialog(date1,date2:TDateTime): boolean;"),
                 [](ScriptParams& p) {
                     // set writes the new value back into the caller's variable a.
                     p.set(0, ScriptValue::dateTime(p[0].toDateTime() + 1));
                     p.set(1, ScriptValue::dateTime(45000));
                     return true;
                 });
    registry.add(QStringLiteral("function GetSQLIntegerData(sql:string): Integer;"),
                 [](ScriptParams& p) { return QString::number(p[0].toString().size()); });
    registry.add(QStringLiteral("function Describe(x: Variant; d: TDateTime): string;"),
                 [](ScriptParams& p) { return p[0].typeName() + QLatin1Char('/') + p[1].typeName(); });
    const ScriptRun run = runWithRegistry(
        registry,
        QStringLiteral("var a, b: TDateTime; ok: Boolean;\n"
                       "begin a := EncodeDate(2024, 1, 1); ok := GetDateRangeDialog(a, b);\n"
                       "Out(ok, DateToStr(a), DateToStr(b), GetSQLIntegerData('abc') + 1, DESCRIBE(1, 2));\n"
                       "ok := GetDateRangeDialog(EncodeDate(2020, 1, 1), 0) end."));
    EXPECT_EQ(run.error.toStdString(), "");
    EXPECT_EQ(run.output.toStdString(), "True|2/1/2024|15/3/2023|4|Integer/Date");
}

TEST(ScriptFunctions, ArgumentCountMustMatchTheDeclaration) {
    ScriptFunctionRegistry registry;
    registry.add(QStringLiteral("function ThaiDay(x:string): string;"),
                 [](ScriptParams&) { return QStringLiteral("วัน"); });
    EXPECT_EQ(runWithRegistry(registry, QStringLiteral("begin Out(ThaiDay('a')) end.")).output.toStdString(),
              "วัน");
    EXPECT_EQ(runWithRegistry(registry, QStringLiteral("begin\n Out(ThaiDay)\nend.")).error.toStdString(),
              "Not enough actual parameters at line 2");
}

TEST(ScriptFunctions, AFunctionDeclaresAtMost64Parameters) {
    // Builds a header with count Integer parameters named p0 onward.
    const auto declaration = [](int count) {
        QStringList names;
        for (int i = 0; i < count; ++i)
            names << QStringLiteral("p%1").arg(i);
        return QStringLiteral("function Many(%1: Integer): Integer;").arg(names.join(u','));
    };
    ScriptFunctionRegistry registry;
    // 64 parameters are accepted, with p[63] the last of them, and 65 are refused.
    EXPECT_NO_THROW(registry.add(declaration(64), [](ScriptParams& p) { return p[63]; }));
    EXPECT_THROW(registry.add(declaration(65), [](ScriptParams& p) { return p[0]; }), ScriptError);
}

// --- the program interpreter's entry points

TEST(ScriptProgramApi, CallsRoutinesWithArgumentsAfterARun) {
    // run executes the unit's main, which sets Total from 10 to 100. call finds Add in any case,
    // so ADD(5) gives 105 and the text '7' converts to give 112, with state kept between calls. An
    // unknown routine throws ScriptError. A second run resets Total to 100 through main, and Add
    // with no arguments returns 100, so the missing n adds nothing.
    ScriptProgram program;
    program.setSource(QStringLiteral("unit U; var Total: Integer = 10;\nfunction Add(n: Integer): Integer; "
                                     "begin Total := Total + n; Result := Total end;\n"
                                     "procedure main; begin Total := 100 end; end."));
    program.run();
    EXPECT_EQ(program.call(QStringLiteral("ADD"), {5}).toInteger(), 105);
    EXPECT_EQ(program.call(QStringLiteral("add"), {QStringLiteral("7")}).toInteger(), 112);
    EXPECT_THROW(program.call(QStringLiteral("Nothing")), ScriptError);
    program.run();
    EXPECT_EQ(program.call(QStringLiteral("Add"), {}).toInteger(), 100);
}

} // namespace
