/*
 * Tests report code: event procedures such as ReportBeforePrint and DetailBeforePrint run while
 * GenerateReport lays out the bands. They read pipeline fields, change captions and visibility,
 * and call functions from a ReportFunctionRegistry. Generate binds NumberedRows to the main
 * pipeline and passes a script runner and the test registry; the Report path instead uses the
 * program-wide ReportFunctions registry. Script and expression errors must reach the caller as
 * ReportError with the message shown. Function declarations are parsed into signatures with shared
 * parameter types.
 */
#include "platform/report/report.h"
#include "platform/report/report_error.h"
#include "platform/report/report_functions.h"
#include "platform/report/report_generator.h"
#include "platform/report/report_script_runner.h"
#include "report_fixtures.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

// Rows counts detail rows. Bumped starts at 1 and is passed to Bump, whose written-back parameter
// raises it to 2. Field names match regardless of case, since 'id' and 'ID' read the same field.
const char* const kCode = R"(var Rows, Bumped: Integer;

procedure ReportBeforePrint;
begin
  Rows := 0;
  Bumped := 1;
  Bump(Bumped);
end;

procedure DetailBeforePrint;
begin
  Rows := Rows + 1;
  Label1.Caption := 'แถว ' + IntToStr(DBPipeline['id']) + ' ' + DBText1.Text;
  OddMark.Visible := DBPipeline['ID'] mod 2 = 1;
end;

procedure FooterBeforePrint;
begin
  Total.Caption := 'rows ' + IntToStr(Rows) + ' bumped ' + IntToStr(Bumped);
end;
)";

// Four components go in the detail band (bands[1]) and a Total label in bands[2]. Label1 starts as
// "design", so a run without code shows the designed text. The User expression calls
// GetCurrentUser unless another expression is given. DBText1 has a zero box because the scripts
// only read its Text.
ReportTemplate CodeLayout(const QString& code, const QString& expression = QStringLiteral("GetCurrentUser")) {
    ReportTemplate layout = NewReportLayout();
    layout.code = code;
    auto& detail = layout.bands[1];
    ReportComponent label = MakeText(ComponentType::Label, QStringLiteral("Label1"), 0, 0, 90000, 5000);
    label.text = QStringLiteral("design");
    ReportComponent odd = MakeText(ComponentType::Label, QStringLiteral("OddMark"), 0, 5000, 9000, 5000);
    odd.text = QStringLiteral("odd");
    ReportComponent user =
        MakeText(ComponentType::Expression, QStringLiteral("User"), 100000, 0, 50000, 5000);
    user.expression = expression;
    detail.components = {label, odd, user,
                         MakeDBText(QStringLiteral("DBText1"), QStringLiteral("name"), 0, 0, 0, 0)};
    ReportComponent total = MakeText(ComponentType::Label, QStringLiteral("Total"), 0, 0, 90000, 5000);
    layout.bands[2].components = {total};
    return layout;
}

// Each function's result slot follows its parameters. GetCurrentUser has none, so it writes
// values[0]. Bump reads n from values[0], writes n+1 back there and puts true in values[1].
ReportFunctionRegistry TestFunctions() {
    ReportFunctionRegistry functions;
    functions.registerFunction(QStringLiteral("GetCurrentUser"), ReportFunctionCategory::String,
                               QStringLiteral("function GetCurrentUser: string;"),
                               [](ReportFunctionParams& values) { values[0] = QStringLiteral("somchai@"); });
    functions.registerFunction(QStringLiteral("Bump"), ReportFunctionCategory::Math,
                               QStringLiteral("function Bump(n:integer): boolean;"),
                               [](ReportFunctionParams& values) {
                                   values[0] = values[0].toInt() + 1;
                                   values[1] = true;
                               });
    return functions;
}

// A new data set and runner are made on each call, with four rows unless asked otherwise.
ReportDocument Generate(const ReportTemplate& layout, int rows = 4) {
    ClientDataSet data;
    data.SetData(NumberedRows(rows));
    ReportPipelines pipelines;
    pipelines.bind(MainPipelineName(), data);
    ReportScriptRunner runner;
    return GenerateReport(layout, pipelines, &runner, TestFunctions());
}

} // namespace

// Over four rows, Label1 gets "แถว <id> Name <id>" each row. OddMark prints only on rows 1 and 3,
// two detail rows apart. The User expression sees Rows after DetailBeforePrint, giving counts 1 to
// 4.
TEST(ReportCode, EventsChangeALabelPerRow) {
    const ReportTemplate layout =
        CodeLayout(QString::fromUtf8(kCode), QStringLiteral("GetCurrentUser + IntToStr(Rows)"));
    const ReportDocument document = Generate(layout);

    const auto labels = TextsOf(document, QStringLiteral("Label1"));
    ASSERT_EQ(labels.size(), 4);
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(labels[row].second.text, QStringLiteral("แถว %1 Name %1").arg(row + 1));
    const auto odd = TextsOf(document, QStringLiteral("OddMark"));
    ASSERT_EQ(odd.size(), 2);
    EXPECT_EQ(odd[1].second.rect.top - odd[0].second.rect.top, 2 * 13229);
    const auto user = TextsOf(document, QStringLiteral("User"));
    ASSERT_EQ(user.size(), 4);
    // User is evaluated after DetailBeforePrint has raised Rows, so row 1 already reads 1.
    EXPECT_EQ(user[0].second.text, QStringLiteral("somchai@1"));
    EXPECT_EQ(user[3].second.text, QStringLiteral("somchai@4"));
    const auto total = TextsOf(document, QStringLiteral("Total"));
    ASSERT_EQ(total.size(), 1);
    // The report function wrote its parameter back into the script's variable.
    EXPECT_EQ(total[0].second.text, QStringLiteral("rows 4 bumped 2"));
    // The caller's layout is not touched by the code.
    EXPECT_EQ(layout.bands[1].components[0].text, QStringLiteral("design"));
}

// The function is registered in the program-wide registry, which report.generate() uses here since
// no registry is passed to it.
TEST(ReportCode, TheReportRunsItsCodeWithTheProgramsFunctions) {
    ReportFunctions().registerFunction(
        QStringLiteral("GetCurrentUser"), ReportFunctionCategory::String,
        QStringLiteral("function GetCurrentUser: string;"),
        [](ReportFunctionParams& values) { values[0] = QStringLiteral("admin"); });
    ClientDataSet data;
    data.SetData(NumberedRows(2));
    Report report;
    report.setLayout(CodeLayout(QStringLiteral("procedure DetailBeforePrint; begin Label1.Caption := "
                                               "GetCurrentUser + ' ' + DBPipeline['name'] end;")));
    report.pipelines().bind(MainPipelineName(), data);
    const auto labels = TextsOf(report.generate(), QStringLiteral("Label1"));
    ASSERT_EQ(labels.size(), 2);
    EXPECT_EQ(labels[1].second.text, QStringLiteral("admin Name 2"));
}

// With empty code, Label1 keeps its designed text on every row, and expressions still call
// registered functions.
TEST(ReportCode, ALayoutWithoutCodePrintsAsDesigned) {
    const auto labels = TextsOf(Generate(CodeLayout(QString())), QStringLiteral("Label1"));
    ASSERT_EQ(labels.size(), 4);
    EXPECT_EQ(labels[3].second.text, QStringLiteral("design"));
    EXPECT_EQ(TextsOf(Generate(CodeLayout(QString())), QStringLiteral("User"))[0].second.text,
              QStringLiteral("somchai@"));
}

// Every case must throw ReportError. Script errors read "Report code: " with a line number counted
// from the script's first line, and expression errors start "Expression <text>: ". The division
// fails on row 2, where id - 2 is zero. Setting a DBText's text or a pipeline field is refused,
// and Bump used without its argument fails as an expression.
TEST(ReportCode, ErrorsInTheCodeStopTheReportAsTheRunnersError) {
    const struct {
        const char* code;
        const char* expression;
        const char* message;
    } cases[] = {
        {"procedure DetailBeforePrint;\nbegin\n  Label1.Caption := ;\nend;", "1",
         "Report code: Expression expected but ';' found at line 3"},
        {"procedure DetailBeforePrint;\nbegin\n  Label1.Caption := IntToStr(1 div (DBPipeline['id'] - "
         "2))\nend;",
         "1", "Report code: Division by zero at line 3"},
        {"procedure ReportBeforePrint; begin NoSuch.Caption := 'x' end;", "1",
         "Report code: Unknown identifier 'NoSuch' at line 1"},
        {"procedure HeaderBeforePrint; begin DBText1.Text := 'x' end;", "1",
         "Report code: The text of DBText1 cannot be set at line 1"},
        {"procedure DetailBeforePrint; begin DBPipeline['id'] := 1 end;", "1",
         "Report code: Pipeline fields are read only at line 1"},
        {"", "GetCurrentUser +", "Expression GetCurrentUser +: "},
        {"", "Bump", "Expression Bump: "},
    };
    for (const auto& c : cases) {
        try {
            Generate(CodeLayout(QString::fromUtf8(c.code), QString::fromUtf8(c.expression)));
            // Reached only when generation returns normally, which counts as a failure of that
            // case.
            ADD_FAILURE() << c.code << c.expression;
        } catch (const ReportError& error) {
            // Only the prefix is compared, so the runner may add detail after it.
            EXPECT_TRUE(error.message().startsWith(QString::fromUtf8(c.message))) << error.what();
        }
    }
}

// Parameters declared together, as in date1,date2:TDateTime, each get the shared type, and no
// parameter list gives an empty one. A procedure, a missing name, an untyped parameter or a
// missing final semicolon each throw ReportError.
TEST(ReportFunctions, DeclarationsParse) {
    using P = ReportFunctionParameter;
    const struct {
        const char* declaration;
        ReportFunctionSignature expected;
    } cases[] = {
        {"function FormatThaiDate(fFormat:String;fDate:TDateTime): string;",
         {"FormatThaiDate", {P{"fFormat", "String"}, P{"fDate", "TDateTime"}}, "string"}},
        {"function GetDateRangeDialog(date1,date2:TDateTime): boolean;",
         {"GetDateRangeDialog", {P{"date1", "TDateTime"}, P{"date2", "TDateTime"}}, "boolean"}},
        {"function GetCurrentUser: string;", {"GetCurrentUser", {}, "string"}},
        {"function ThaiMoney(m:double): string;", {"ThaiMoney", {P{"m", "double"}}, "string"}},
        {"function ChangeDBPipeLineLink10SQL(sql:string): string;",
         {"ChangeDBPipeLineLink10SQL", {P{"sql", "string"}}, "string"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseReportFunctionDeclaration(QString::fromLatin1(c.declaration)), c.expected)
            << c.declaration;
    for (const char* bad : {"procedure X;", "function (x:string): string;", "function F(x): string;",
                            "function F(x:string): string"})
        EXPECT_THROW(ParseReportFunctionDeclaration(QString::fromLatin1(bad)), ReportError) << bad;
}

// Lookup ignores case. With two parameters the result goes in values[2]. Written arguments are
// copied back into the caller's list, with a written QDate returned as a UTC QDateTime at
// midnight.
TEST(ReportFunctions, RegistryCallsByNameAndWritesBackParameters) {
    ReportFunctionRegistry registry;
    registry.registerFunction(QStringLiteral("GetDateRangeDialog"), ReportFunctionCategory::String,
                              QStringLiteral("function GetDateRangeDialog(date1,date2:TDateTime): boolean;"),
                              [](ReportFunctionParams& values) {
                                  values[0] = QDate(2021, 1, 1);
                                  values[2] = true;
                              });
    // The name registered must equal the name in the declaration, or registration throws.
    EXPECT_THROW(registry.registerFunction(QStringLiteral("ThaiDay"), ReportFunctionCategory::String,
                                           QStringLiteral("function ThaiMonth(x:string): string;"), {}),
                 ReportError);
    QVariantList arguments{QDate(2000, 5, 5), QDate(2000, 6, 6)};
    EXPECT_EQ(registry.call(QStringLiteral("getdaterangedialog"), arguments), QVariant(true));
    // A written date comes back as report code holds it, a date-time; the other argument as given.
    EXPECT_EQ(arguments,
              (QVariantList{QDateTime(QDate(2021, 1, 1), QTime(0, 0), Qt::UTC), QDate(2000, 6, 6)}));
    QVariantList one{1};
    // A wrong argument count throws, as does calling a name that is not registered.
    EXPECT_THROW(registry.call(QStringLiteral("GetDateRangeDialog"), one), ReportError);
    EXPECT_THROW(registry.call(QStringLiteral("Missing"), one), ReportError);
    ASSERT_NE(registry.find(QStringLiteral("GetDateRangeDialog")), nullptr);
    EXPECT_EQ(registry.find(QStringLiteral("GetDateRangeDialog"))->category, ReportFunctionCategory::String);
}
