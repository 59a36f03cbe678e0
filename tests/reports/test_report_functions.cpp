/*
 * Checks the report functions added by RegisterMyRapFuncs by evaluating report expressions and
 * script code and comparing the printed text with fixed strings. Registration is checked for its
 * order, categories and declarations. The text and date functions are checked under pinned clocks,
 * time zones and regional settings. GetUserParameter is checked against a parameter file the test
 * writes. The dialog functions are driven through Modals().expect: each handler checks the form as
 * it opens, edits it, and closes it by a chosen button or key before the printed value is
 * compared.
 */
#include "core/GetDateRangeInputU.h"
#include "core/GetDateTimeRangeInputU.h"
#include "core/input_query_dialog.h"
#include "platform/db/charset_codec.h"
#include "platform/db/client_dataset.h"
#include "platform/os/app_paths.h"
#include "platform/os/clock.h"
#include "platform/os/regional_settings.h"
#include "platform/report/report_error.h"
#include "platform/report/report_pipeline.h"
#include "reports/myRapFuncs.h"
#include "tests/core/dialog_driver.h"
#include "tests/reports/report_function_run.h"
#include "tests/support/modal_script.h"
#include "tests/support/qstring_print.h"
#include "tests/support/time_zone.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Pairs a report expression with the exact text it must print; the expected text keeps leading
// spaces and Thai words byte for byte.
struct Case {
    const char* expression;
    const char* printed;
};

// Evaluates every case through PrintedValue with the same script code, empty by default.
// SCOPED_TRACE tags each failure with its expression, so one broken case does not hide which one
// it was.
void ExpectPrinted(const std::vector<Case>& cases, const QString& code = {}) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(PrintedValue(QString::fromUtf8(c.expression), code), QString::fromUtf8(c.printed));
    }
}

class FixedClock : public ::testing::Test {
protected:
    // Pins "now" to 2024-03-10 09:30. The date-range dialogs open with their defaults taken from
    // this clock, and the dialog test expects 2024-02-09 and 2024-03-10.
    void SetUp() override {
        SetClock([] { return QDateTime(QDate(2024, 3, 10), QTime(9, 30)); });
    }
    // An empty function lifts the clock override. Thai regional settings are restored because the
    // ISO2Date test switches the short date format, and that change must not leak into later
    // tests.
    void TearDown() override {
        SetClock({});
        SetRegionalSettings(ThaiRegionalSettings());
    }
};

using ReportFunctionDialogs = FixedClock;
using ReportFunctionDates = FixedClock;

} // namespace

// Registering twice checks that a second call adds no duplicates. The expected list is 14 names,
// then ten ChangeDBPipeLineLinkNSQL names, then 16 more: 40 in all.
TEST(ReportFunctionRegistration, FortyFunctionsOnceInTheirOrderUnderTheirBasesCategories) {
    RegisterMyRapFuncs();
    RegisterMyRapFuncs();
    QStringList names;
    for (const ReportFunction& f : ReportFunctions().functions())
        names.append(f.signature.name);
    QStringList expected = {"FormatThaiDate",    "ThaiDay",          "ISO2Date",           "ThaiMoney",
                            "GetUserParameter",  "GetSQLStringData", "GetCurrentUser",     "GetSQLDateData",
                            "GetSQLIntegerData", "GetSQLDoubleData", "GetSQLSubQueryData", "GetPickupList",
                            "InputQuery",        "ChangeReportSQL"};
    // Yields ChangeDBPipeLineLink1SQL through ChangeDBPipeLineLink10SQL, in that order, between
    // ChangeReportSQL and GetDateRangeDialog.
    for (int n = 1; n <= 10; ++n)
        expected.append(QStringLiteral("ChangeDBPipeLineLink%1SQL").arg(n));
    expected += QStringList{"GetDateRangeDialog", "GetDateTimeRangeDialog",
                            "ThaiMonth",          "ThaiYear",
                            "HospitalName",       "SearchOPDPatient",
                            "SearchIPDPatient",   "GetPatientAddress",
                            "GetListFromQuery",   "HospitalDirector",
                            "DrugDepCheif",       "DrugStockCheif",
                            "UUDecode",           "GetThaiAge",
                            "GetMultipleList",    "GetOnlineID"};
    EXPECT_EQ(names, expected);

    // Spot checks that the registry's category and declaration for a name match the category and
    // GetSignature text of the class behind it.
    const struct {
        const char* name;
        ReportFunctionCategory category;
        QString declaration;
    } cases[] = {
        {"FormatThaiDate", ReportFunctionCategory::String, TmyFormatThaiDateFunction::GetSignature()},
        {"GetCurrentUser", ReportFunctionCategory::String, TmyGetCurrentUserFunction::GetSignature()},
        {"GetSQLDateData", ReportFunctionCategory::DateTime, TmyGetSQLDateFunction::GetSignature()},
        {"GetSQLIntegerData", ReportFunctionCategory::Math, TmyGetSQLIntegerFunction::GetSignature()},
        {"GetSQLDoubleData", ReportFunctionCategory::Math, TmyGetSQLDoubleFunction::GetSignature()},
        {"ChangeDBPipeLineLink10SQL", ReportFunctionCategory::String,
         TmyChangeDBPipeLine10SQLFunction::GetSignature()},
        {"DrugDepCheif", ReportFunctionCategory::String, TmyDrugDepCheifFunction::GetSignature()},
    };
    for (const auto& c : cases) {
        const ReportFunction* f = ReportFunctions().find(QString::fromLatin1(c.name));
        ASSERT_NE(f, nullptr) << c.name;
        EXPECT_EQ(f->category, c.category) << c.name;
        EXPECT_EQ(f->declaration, c.declaration) << c.name;
    }
    // Pins the literal declaration text, so a change in a signature string fails here and not only
    // in the registry comparison.
    EXPECT_EQ(TmyFormatThaiDateFunction::GetSignature(),
              "function FormatThaiDate(fFormat:String;fDate:TDateTime): string;");
    EXPECT_EQ(TmyGetCurrentUserFunction::GetSignature(), "function GetCurrentUser: string;");
    EXPECT_EQ(TmyChangeDBPipeLine10SQLFunction::GetSignature(),
              "function ChangeDBPipeLineLink10SQL(sql:string): string;");
}

// Reading the cases: 2020-03-15 to 2021-03-14 is short of a year by one day, so only months print,
// with a leading space. Swapping the two dates gives the same text. Left-over days are dropped
// once years or months print, and zero months are left out, as in "5 ปี". Spans under a month
// print days, and a span under one whole day prints a fixed word. ThaiDay, ThaiMonth and ThaiYear
// print fixed words whatever their argument. UUDecode echoes its text, while the other listed
// functions print empty text. FormatThaiDate adds 543 to the year: 2021 becomes 2564.
TEST(ReportFunctionTexts, ThaiAgesFixedWordsAndPlainResults) {
    ExpectPrinted({
        {"GetThaiAge(EncodeDate(2020, 3, 15), EncodeDate(2021, 3, 14))", " 11 เดือน"},
        {"GetThaiAge(EncodeDate(2020, 3, 15), EncodeDate(2021, 3, 15))", "1 ปี"},
        {"GetThaiAge(EncodeDate(2021, 1, 31), EncodeDate(2021, 3, 1))", " 1 เดือน"},
        {"GetThaiAge(EncodeDate(2021, 3, 14), EncodeDate(2020, 3, 15))", " 11 เดือน"},
        {"GetThaiAge(EncodeDate(2015, 1, 5), EncodeDate(2020, 4, 15))", "5 ปี 3 เดือน"},
        {"GetThaiAge(EncodeDate(2015, 4, 5), EncodeDate(2020, 4, 20))", "5 ปี"},
        {"GetThaiAge(EncodeDate(2021, 5, 1), EncodeDate(2021, 5, 13))", "12 วัน"},
        {"GetThaiAge(EncodeDate(2021, 5, 1), EncodeDate(2021, 5, 2))", "แรกเกิด"},
        {"GetThaiAge(EncodeDate(2021, 5, 1) + 0.75, EncodeDate(2021, 5, 1))", "แรกเกิด"},
        {"GetThaiAge(EncodeDate(2021, 1, 31), EncodeDate(2021, 2, 10))", "10 วัน"},
        {"GetThaiAge(EncodeDate(2020, 2, 29), EncodeDate(2020, 3, 28))", "28 วัน"},
        {"GetThaiAge(EncodeDate(2019, 2, 28), EncodeDate(2019, 3, 27))", "27 วัน"},
        {"GetThaiAge(EncodeDate(1900, 1, 31), EncodeDate(2024, 12, 30))", "124 ปี 10 เดือน"},
        {"ThaiDay('x') + ThaiMonth('') + ThaiYear('2567')", "วันเดือนปี"},
        {"UUDecode('a=b') + '|' + HospitalDirector('x') + DrugDepCheif('x') + DrugStockCheif('x') + "
         "SearchIPDPatient + GetCurrentUser + GetOnlineID + '|'",
         "a=b||"},
        {"FormatThaiDate('dd/mm/yyyy', EncodeDate(2021, 1, 31))", "31/01/2564"},
    });
}

// Brazil's clocks went from 0:00 straight to 1:00 on 4 November 2018, so that midnight is no local
// time there; the date of a report value has no time zone and prints all the same.
TEST(ReportFunctionTexts, ADateWhoseMidnightIsNoLocalTimePrints) {
    const ScopedTimeZone brazil("America/Sao_Paulo");
    ExpectPrinted({
        {"FormatThaiDate('dd/mm/yyyy', EncodeDate(2018, 11, 4))", "04/11/2561"},
        {"GetThaiAge(EncodeDate(2018, 11, 4), EncodeDate(2019, 12, 4))", "1 ปี 1 เดือน"},
        {"ISO2Date('2018-11-04', 'dd/mm/yyyy')", "04/11/2018"},
        {"DateToStr(EncodeDate(2018, 11, 4)) + ' ' + FormatDateTime('yyyy-mm-dd', EncodeDate(2018, 11, 4))",
         "4/11/2018 2018-11-04"},
    });
    // Also reads the date from a dataset field, as a report does. A single Date row is bound to
    // the main pipeline, and 2018-11-04 to 2018-11-30 gives 26 days.
    FieldDef birth;
    birth.name = QStringLiteral("birth");
    birth.type = FieldType::Date;
    DataPacket packet;
    packet.fields = {birth};
    packet.rows.push_back({QDate(2018, 11, 4)});
    ClientDataSet rows;
    rows.SetData(packet);
    ReportPipelines pipelines;
    pipelines.bind(MainPipelineName(), rows);
    ReportTemplate layout = ExpressionLayout(QStringLiteral(
        "FormatThaiDate('dd/mm/yyyy', DBPipeline['birth']) + ' ' + GetThaiAge(DBPipeline['birth'], "
        "EncodeDate(2018, 11, 30))"));
    layout.pipeline = MainPipelineName();
    EXPECT_EQ(PrintedLines(layout, pipelines), QStringList({QStringLiteral("04/11/2561 26 วัน")}));
}

// ISO2Date needs exactly yyyy-mm-dd with two-digit month and day. A one-digit month, an impossible
// date such as 30 February, or a bare year prints empty text. The output keeps the Gregorian year,
// and 'mmmm' prints the Thai month name.
TEST_F(ReportFunctionDates, Iso2DateReadsDayMonthYearThroughTheRegionalSettings) {
    ExpectPrinted({
        {"ISO2Date('2021-01-31', 'dd/mm/yyyy')", "31/01/2021"},
        {"ISO2Date('2021-01-31', 'd mmmm yyyy')", "31 มกราคม 2021"},
        {"ISO2Date('2021-1-31', 'dd/mm/yyyy')", ""},
        {"ISO2Date('2021-02-30', 'dd/mm/yyyy')", ""},
        {"ISO2Date('2021', 'dd/mm/yyyy')", ""},
    });
    // With the short date format switched to M/d/yyyy, the same valid text now prints empty. This
    // shows the result depends on the regional short date format.
    SetShortDateFormat(QStringLiteral("M/d/yyyy"));
    ExpectPrinted({{"ISO2Date('2021-01-31', 'dd/mm/yyyy')", ""}});
}

TEST(ReportFunctionParameters, GetUserParameterReadsTheLinesOfTheParameterFile) {
    // Before this test writes the parameter file, index 0 prints as empty text rather than
    // raising.
    ExpectPrinted({{"'[' + GetUserParameter(0) + ']'", "[]"}});
    QFile file(TempFolderWithSlash() + QStringLiteral("Rodiro-param.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is written in TIS-620 with CRLF endings. The Thai text must read back intact, and
    // neither line may keep its line break.
    file.write(CharsetCodec::ForName(QStringLiteral("tis620")).encode(QStringLiteral("A\r\nB ทดสอบ\r\n")));
    file.close();
    ExpectPrinted({{"GetUserParameter(0)", "A"}, {"GetUserParameter(1)", "B ทดสอบ"}});
    // try/catch is used instead of EXPECT_THROW so that the message can be checked for the
    // out-of-range index.
    try {
        PrintedValue(QStringLiteral("GetUserParameter(2)"));
        ADD_FAILURE() << "no error beyond the lines";
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("List index out of bounds (2)"))) << e.what();
    }
}

TEST_F(ReportFunctionDialogs, DateRangeDialogsWriteTheirDatesBackOnOkOnly) {
    // The script presets D1 and D2 to 2000-01-01 and 2000-01-02 before the call. If those values
    // are still there afterwards, the dialog wrote nothing back. %1 is replaced by the function
    // under test.
    const QString code = QStringLiteral(R"(var D1, D2: TDateTime; Chosen: Boolean;
procedure ReportBeforePrint;
begin
  D1 := EncodeDate(2000, 1, 1);
  D2 := EncodeDate(2000, 1, 2);
  Chosen := %1(D1, D2);
end;
)");
    const QString shown = QStringLiteral(
        "FormatDateTime('yyyy-mm-dd hh:nn', D1) + ' ' + FormatDateTime('yyyy-mm-dd hh:nn', D2) + ' ' + "
        "IntToStr(Ord(Chosen))");
    // The form opens on clock-derived dates, not on the D1 and D2 passed in. Only the start date
    // is changed, so D2 carries the default 2024-03-10, and Chosen prints as 1.
    Modals().expect("TGetDateRangeInputForm", [](QDialog& screen) {
        auto& form = static_cast<TGetDateRangeInputForm&>(screen);
        EXPECT_EQ(form.dxDateEdit1->date(), QDate(2024, 2, 9));
        EXPECT_EQ(form.dxDateEdit2->date(), QDate(2024, 3, 10));
        form.dxDateEdit1->setDate(QDate(2024, 1, 5));
        return EndDialog(screen, {CloseBy::Button, "SeSkinButton1"});
    });
    EXPECT_EQ(PrintedValue(shown, code.arg("GetDateRangeDialog")), "2024-01-05 00:00 2024-03-10 00:00 1");

    // The date-time form opens on the same default dates. Only the times are set, so the printed
    // dates stay 2024-02-09 and 2024-03-10 and take the times 08:15 and 17:45.
    Modals().expect("TGetDateTimeRangeInputForm", [](QDialog& screen) {
        auto& form = static_cast<TGetDateTimeRangeInputForm&>(screen);
        EXPECT_EQ(form.cxDateEdit1->date(), QDate(2024, 2, 9));
        EXPECT_EQ(form.cxDateEdit2->date(), QDate(2024, 3, 10));
        form.cxTimeEdit1->setTime(QTime(8, 15));
        form.cxTimeEdit2->setTime(QTime(17, 45));
        return EndDialog(screen, {CloseBy::Button, "cxButton1"});
    });
    EXPECT_EQ(PrintedValue(shown, code.arg("GetDateTimeRangeDialog")), "2024-02-09 08:15 2024-03-10 17:45 1");

    // Escape on either dialog leaves both preset dates untouched and Chosen false, which prints as
    // 0.
    for (const char* function : {"GetDateRangeDialog", "GetDateTimeRangeDialog"}) {
        // Each function opens its own form class, so the handler is registered under the name that
        // matches.
        Modals().expect(function == QLatin1String("GetDateRangeDialog") ? "TGetDateRangeInputForm"
                                                                        : "TGetDateTimeRangeInputForm",
                        [](QDialog& screen) { return EndDialog(screen, {CloseBy::Escape}); });
        EXPECT_EQ(PrintedValue(shown, code.arg(function)), "2000-01-01 00:00 2000-01-02 00:00 0") << function;
    }
}

// Every case types the same text, so only the way the form closes changes. Only OKButton returns
// the text; Cancel and Escape both give empty text.
TEST(ReportFunctionInput, InputQueryGivesTheTypedTextOnOkAndTheEmptyTextOtherwise) {
    const struct {
        DialogEnding ending;
        const char* printed;
    } cases[] = {
        {{CloseBy::Button, "OKButton"}, "[ห้อง 3]"},
        {{CloseBy::Button, "CancelButton"}, "[]"},
        {{CloseBy::Escape}, "[]"},
    };
    for (const auto& c : cases) {
        // The title and prompt come from InputQuery's two arguments, and the edit always starts
        // empty.
        Modals().expect("TInputQueryForm", [&](QDialog& screen) {
            auto& form = static_cast<TInputQueryForm&>(screen);
            EXPECT_EQ(form.windowTitle(), "หัวข้อ");
            EXPECT_EQ(form.Prompt->text(), "ห้อง");
            EXPECT_EQ(form.Edit->text(), "");
            form.Edit->setText(QStringLiteral("ห้อง 3"));
            return EndDialog(screen, c.ending);
        });
        EXPECT_EQ(PrintedValue(QStringLiteral("'[' + InputQuery('หัวข้อ', 'ห้อง') + ']'")),
                  QString::fromUtf8(c.printed))
            << EndingName(c.ending).toStdString();
    }
}
