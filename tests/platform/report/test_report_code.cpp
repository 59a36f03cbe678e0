#include "platform/report/report_code.h"
#include "platform/report/report_error.h"
#include "platform/report/report_functions.h"
#include "platform/report/report_generator.h"
#include "report_fixtures.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

// Stands in for the script interpreter: runs fixed C++ for the layout's events.
class FakeRunner : public ReportCodeRunner {
public:
    QString loadedCode;
    QStringList events;

    void load(const QString& code, ReportCodeScope&) override { loadedCode = code; }
    void beforeReport(ReportCodeScope&) override { events << QStringLiteral("report"); }
    void beforeBand(const ReportBand& band, ReportCodeScope& scope) override {
        events << band.name;
        if (band.kind != BandKind::Detail)
            return;
        const int id = scope.fieldValue(MainPipelineName(), QStringLiteral("id")).toInt();
        scope.setComponentProperty(
            QStringLiteral("Label1"), ComponentProperty::Caption,
            QStringLiteral("แถว %1 %2")
                .arg(id)
                .arg(scope.componentProperty(QStringLiteral("DBText1"), ComponentProperty::Text).toString()));
        scope.setComponentProperty(QStringLiteral("Odd"), ComponentProperty::Visible, id % 2 == 1);
    }
    QVariant evaluate(const QString& expression, ReportCodeScope& scope) override {
        QVariantList none;
        return scope.functions().call(expression, none).toString() + QString::number(scope.pageNumber());
    }
};

ReportTemplate CodeLayout() {
    ReportTemplate layout = NewReportLayout();
    layout.code = QStringLiteral("procedure DetailBeforePrint; begin end;");
    auto& detail = layout.bands[1];
    ReportComponent label = MakeText(ComponentType::Label, QStringLiteral("Label1"), 0, 0, 90000, 5000);
    label.text = QStringLiteral("design");
    ReportComponent odd = MakeText(ComponentType::Label, QStringLiteral("Odd"), 0, 5000, 9000, 5000);
    odd.text = QStringLiteral("odd");
    ReportComponent user =
        MakeText(ComponentType::Expression, QStringLiteral("User"), 100000, 0, 50000, 5000);
    user.expression = QStringLiteral("GetCurrentUser");
    detail.components = {label, odd, user,
                         MakeDBText(QStringLiteral("DBText1"), QStringLiteral("name"), 0, 0, 0, 0)};
    return layout;
}

} // namespace

TEST(ReportCode, EventsChangeALabelPerRow) {
    MemoryRowSource rows = NumberedRows(4);
    ReportPipelines pipelines;
    pipelines.bind(MainPipelineName(), &rows);
    ReportFunctionRegistry functions;
    functions.registerFunction(QStringLiteral("GetCurrentUser"), ReportFunctionCategory::String,
                               QStringLiteral("function GetCurrentUser: string;"),
                               [](QVariantList& values) { values[0] = QStringLiteral("somchai@"); });
    const ReportTemplate layout = CodeLayout();
    FakeRunner runner;

    const ReportDocument document = GenerateReport(layout, pipelines, &runner, functions);

    EXPECT_EQ(runner.loadedCode, layout.code);
    EXPECT_EQ(runner.events.mid(0, 3), (QStringList{"report", "Header", "Detail"}));
    EXPECT_EQ(runner.events.count(QStringLiteral("Detail")), 4);
    EXPECT_EQ(runner.events.last(), QStringLiteral("Footer"));
    const auto labels = TextsOf(document, QStringLiteral("Label1"));
    ASSERT_EQ(labels.size(), 4);
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(labels[row].second.text, QStringLiteral("แถว %1 Name %1").arg(row + 1));
    const auto odd = TextsOf(document, QStringLiteral("Odd"));
    ASSERT_EQ(odd.size(), 2);
    EXPECT_EQ(odd[1].second.rect.top - odd[0].second.rect.top, 2 * 13229);
    const auto user = TextsOf(document, QStringLiteral("User"));
    ASSERT_EQ(user.size(), 4);
    EXPECT_EQ(user[0].second.text, QStringLiteral("somchai@1"));
    // The caller's layout is not touched by the code.
    EXPECT_EQ(layout.bands[1].components[0].text, QStringLiteral("design"));
}

TEST(ReportCode, ScopeRefusesWhatDoesNotExist) {
    class BadRunner : public FakeRunner {
    public:
        QString target;
        ComponentProperty property = ComponentProperty::Text;
        void beforeReport(ReportCodeScope& scope) override {
            scope.setComponentProperty(target, property, 1);
        }
    };
    const struct {
        const char* target;
        ComponentProperty property;
        const char* message;
    } cases[] = {
        {"NoSuchLabel", ComponentProperty::Caption, "no component NoSuchLabel"},
        {"DBText1", ComponentProperty::Text, "cannot be set"},
        {"User", ComponentProperty::Caption, "cannot be set"},
    };
    for (const auto& c : cases) {
        BadRunner runner;
        runner.target = QString::fromLatin1(c.target);
        runner.property = c.property;
        try {
            GenerateReport(CodeLayout(), ReportPipelines(), &runner);
            ADD_FAILURE() << c.target;
        } catch (const ReportError& error) {
            EXPECT_TRUE(error.message().contains(QLatin1String(c.message))) << error.what();
        }
    }
}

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

TEST(ReportFunctions, RegistryCallsByNameAndWritesBackParameters) {
    ReportFunctionRegistry registry;
    registry.registerFunction(QStringLiteral("GetDateRangeDialog"), ReportFunctionCategory::String,
                              QStringLiteral("function GetDateRangeDialog(date1,date2:TDateTime): boolean;"),
                              [](QVariantList& values) {
                                  values[0] = QDate(2021, 1, 1);
                                  values[2] = true;
                              });
    EXPECT_THROW(registry.registerFunction(QStringLiteral("ThaiDay"), ReportFunctionCategory::String,
                                           QStringLiteral("function ThaiMonth(x:string): string;"), {}),
                 ReportError);
    QVariantList arguments{QDate(2000, 5, 5), QDate(2000, 6, 6)};
    EXPECT_EQ(registry.call(QStringLiteral("getdaterangedialog"), arguments), QVariant(true));
    EXPECT_EQ(arguments, (QVariantList{QDate(2021, 1, 1), QDate(2000, 6, 6)}));
    QVariantList one{1};
    EXPECT_THROW(registry.call(QStringLiteral("GetDateRangeDialog"), one), ReportError);
    EXPECT_THROW(registry.call(QStringLiteral("Missing"), one), ReportError);
    ASSERT_NE(registry.find(QStringLiteral("GetDateRangeDialog")), nullptr);
    EXPECT_EQ(registry.find(QStringLiteral("GetDateRangeDialog"))->category, ReportFunctionCategory::String);
}
