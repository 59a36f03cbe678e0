// The runtime library: one expression per row, printed through Out.
#include "platform/os/clock.h"
#include "platform/os/regional_settings.h"
#include "platform/script/script_date_format.h"
#include "tests/platform/script/script_test_util.h"
#include "tests/support/dialog_recorder.h"

#include <gtest/gtest.h>

namespace {

// An expression list handed to Out, and the |-joined text it must print.
struct Row {
    const char* expression;
    const char* output;
};

// Shows only the LeadingWord of the expression in gtest's messages.
void PrintTo(const Row& row, std::ostream* os) {
    *os << LeadingWord(row.expression);
}

// Some rows worth tracing. Copy treats a start of 0 as 1 and returns '' past the end, and Pos of
// '' is 0. Round sends halves to even, so 2.5, 3.5 and -2.5 give 2, 4 and -2. IncMonth clamps to
// the month's last day: 31 January plus one month is 29 February 2024, and 31 March minus 13
// months is 28 February 2023. DayOfWeek counts Sunday as 1.
const Row kRows[] = {
    {"Copy('abcdef', 2, 3), Copy('abc', 0, 2), Copy('abc', 5, 1), Copy('abc', 2)", "bcd|ab||bc"},
    {"Pos('cd', 'abcdef'), Pos('x', 'abc'), Pos('', 'abc'), Length('กขค')", "3|0|0|3"},
    {"Trim(' a b '#9), TrimLeft('  x '), TrimRight('  x ') + '|'", "a b|x |  x|"},
    {"UpperCase('abcก'), LowerCase('ABC'), AnsiUpperCase('äb'), AnsiLowerCase('ÄB')", "ABCก|abc|ÄB|äb"},
    {"CompareText('abc', 'ABD'), CompareStr('b', 'a'), SameText('Hello', 'hELLO'), StringOfChar('*', 3)",
     "-1|1|True|***"},
    {"StringReplace('aXbxc', 'x', '-', [rfReplaceAll, rfIgnoreCase]), StringReplace('aXbX', 'X', '-', [])",
     "a-b-c|a-bX"},
    {"QuotedStr('it''s'), Chr(65) + Chr(3585), Ord('A'), Ord(True)", "'it''s'|Aก|65|1"},
    {"IntToStr(-42), IntToHex(255, 4), StrToInt(' 17 '), StrToInt('$1F'), StrToIntDef('x', 5)",
     "-42|00FF|17|31|5"},
    {"FloatToStr(0.1), FloatToStr(1/3), FloatToStr(1E20), FloatToStr(0.00001), StrToFloat('2.50')",
     "0.1|0.333333333333333|1E20|1E-5|2.5"},
    {"FormatFloat('#,##0.00', 1234567.891), FormatFloat('0.00', -0.5), FormatFloat('000', 7), "
     "FormatFloat('#.##', 0.5)",
     "1,234,567.89|-0.50|007|.5"},
    {"FormatFloat('0.00;(0.00);zero', -3), FormatFloat('0.00;(0.00);zero', 0), FormatFloat('0.00E+00', "
     "12345), "
     "FormatFloat('0 \"บาท\"', 12)",
     "(3.00)|zero|1.23E+04|12 บาท"},
    {"Format('%d items, %s, %.2f,%5d|%-4s|', [3, 'x', 2.346, 42, 'ab'])", "3 items, x, 2.35,   42|ab  |"},
    {"Format('%x %.4d %e %n', [255, 42, 1234.5, 1234567.5]), Format('%2:s %0:s %%', ['a', 'b', 'c'])",
     "FF 0042 1.23450000000000E+003 1,234,567.50|c a %"},
    {"Round(2.5), Round(3.5), Round(-2.5), Trunc(-2.7), Int(2.7), Frac(2.75)", "2|4|-2|-2|2|0.75"},
    {"Abs(-3), Abs(-1.5), Sqr(4), Sqrt(16), Odd(3), Max(2, 3.5), Min(2, 5)", "3|1.5|16|4|True|3.5|2"},
    {"FormatDateTime('yyyy-mm-dd hh:nn:ss', EncodeDate(2024, 2, 29) + EncodeTime(13, 5, 9, 0))",
     "2024-02-29 13:05:09"},
    {"DateToStr(EncodeDate(2024, 1, 31)), DateTimeToStr(EncodeDate(2024, 1, 31) + EncodeTime(8, 30, 0, 0))",
     "31/1/2024|31/1/2024 8:30:00"},
    {"FormatDateTime('d mmmm yyyy, dddd', EncodeDate(2024, 4, 13)), FormatDateTime('h:nn am/pm', "
     "EncodeTime(15, 7, 0, 0))",
     "13 เมษายน 2024, เสาร์|3:07 pm"},
    {"DateToStr(IncMonth(EncodeDate(2024, 1, 31), 1)), DateToStr(IncMonth(EncodeDate(2024, 3, 31), -13)), "
     "DayOfWeek(EncodeDate(2024, 4, 14))",
     "29/2/2024|28/2/2023|1"},
    {"DateToStr(StrToDate('5/3/2024')), DateTimeToStr(StrToDateTime('01/02/2024 10:20')), "
     "TimeToStr(EncodeTime(7, 8, 9, 0))",
     "5/3/2024|1/2/2024 10:20:00|7:08:09"},
    {"EncodeDate(2024, 1, 1) - EncodeDate(2023, 1, 1), Length([1, 2, 3]), VarToStr(Null), Assigned(nil)",
     "365|3||False"},
};

class RuntimeLibrary : public testing::TestWithParam<Row> {};

// An empty error together with matching output means every call in the row ran without raising.
TEST_P(RuntimeLibrary, GivesTheDelphiResults) {
    const Row& row = GetParam();
    const ScriptRun run =
        RunScript(QStringLiteral("begin Out(%1) end.").arg(QString::fromUtf8(row.expression)));
    EXPECT_EQ(run.error.toStdString(), "");
    EXPECT_EQ(run.output.toStdString(), row.output);
}

INSTANTIATE_TEST_SUITE_P(Table, RuntimeLibrary, testing::ValuesIn(kRows),
                         [](const auto& info) { return RowName(info.param.expression, info.index); });

struct Failure {
    const char* expression;
    const char* message;
};

void PrintTo(const Failure& row, std::ostream* os) {
    *os << LeadingWord(row.expression);
}

// Each row must raise an exception the script itself can catch; the expected text is ClassName, a
// colon, then Message.
const Failure kFailures[] = {
    {"StrToInt('12a')", "EConvertError: '12a' is not a valid integer value"},
    {"StrToFloat('x')", "EConvertError: 'x' is not a valid floating point value"},
    {"EncodeDate(2023, 2, 29)", "EConvertError: Invalid argument to date encode"},
    {"StrToDate('31/02/2024')", "EConvertError: '31/02/2024' is not a valid date"},
    {"Format('%d', ['x'])", "EConvertError: Format '%d' invalid or incompatible with argument"},
    {"Format('%s %s', ['x'])", "EConvertError: No argument for format '%s'"},
};

class RuntimeLibraryErrors : public testing::TestWithParam<Failure> {};

TEST_P(RuntimeLibraryErrors, RaiseCatchableExceptions) {
    // The try/except inside the program turns the exception into output, so the run-level error
    // must stay empty.
    const ScriptRun run = RunScript(
        QStringLiteral(
            "begin try Out(%1) except on E: Exception do Out(E.ClassName + ': ' + E.Message) end end.")
            .arg(QString::fromUtf8(GetParam().expression)));
    EXPECT_EQ(run.error.toStdString(), "");
    EXPECT_EQ(run.output.toStdString(), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Table, RuntimeLibraryErrors, testing::ValuesIn(kFailures),
                         [](const auto& info) { return RowName(info.param.expression, info.index); });

TEST(RuntimeLibrary, VarParametersOfTheLibraryWriteTheirVariables) {
    // Delete(s, 2, 3) removes bcd from abcdef, leaving aef, and Insert puts XY at position 2,
    // giving aXYef. i goes 1, 6, 5, and Inc on a Char moves a to b. DecodeDate and DecodeTime
    // write back into all seven Word and Integer variables.
    const ScriptRun run = RunScript(QStringLiteral(
        "var s: string; i: Integer; c: Char; y, m, d: Word; h, n, sec, ms: Integer;\n"
        "begin s := 'abcdef'; Delete(s, 2, 3); Out(s); Insert('XY', s, 2); Out(s);\n"
        "i := 1; Inc(i, 5); Dec(i); c := 'a'; Inc(c); Out(i, c);\n"
        "DecodeDate(EncodeDate(2021, 3, 14), y, m, d); DecodeTime(EncodeTime(1, 2, 3, 4), h, n, sec, ms);\n"
        "Out(y, m, d, h, n, sec, ms) end."));
    EXPECT_EQ(run.error.toStdString(), "");
    EXPECT_EQ(run.output.toStdString(), "aef|aXYef|5|b|2021|3|14|1|2|3|4");
}

TEST(RuntimeLibrary, NowAndDateComeFromTheClock) {
    // Replaces the time source with a fixed moment so that Now, Date and Time are predictable.
    SetClock([] { return QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)); });
    const ScriptRun run = RunScript(QStringLiteral("begin Out(FormatDateTime('yyyy-mm-dd hh:nn:ss', Now), "
                                                   "DateToStr(Date), FormatDateTime('hh:nn', Time)) end."));
    // Restores the default clock straight after the run and before any expectation, so later tests
    // see it whatever happens here.
    SetClock({});
    EXPECT_EQ(run.output.toStdString(), "2024-05-06 07:08:09|6/5/2024|07:08");
}

TEST(RuntimeLibrary, DateTextsFollowTheProgramsRegionalSettings) {
    // Starts from the Thai defaults and changes them to month-first dates with '-' and a dotted
    // long time.
    RegionalSettings settings = ThaiRegionalSettings();
    settings.shortDateFormat = QStringLiteral("mm-dd-yyyy");
    settings.dateSeparator = QLatin1Char('-');
    settings.longTimeFormat = QStringLiteral("hh.nn.ss");
    settings.timeSeparator = QLatin1Char('.');
    SetRegionalSettings(settings);
    // The '/' in the FormatDateTime pattern prints as the '-' separator, 'e' gives 2567 for 2024
    // (543 more), and the two-digit 99 reads as 1999. StrToDateTime reads 02-03-2024 as month 2,
    // day 3, and 7.05 prints as 07.05.00 through the hh.nn.ss format.
    const ScriptRun run = RunScript(QStringLiteral(
        "begin Out(DateToStr(EncodeDate(2024, 1, 31)), DateTimeToStr(StrToDateTime('02-03-2024 7.05')),\n"
        "FormatDateTime('dd/mm/yyyy e', EncodeDate(2024, 1, 31)), DateToStr(StrToDate('12-25-99'))) end."));
    // Restores the defaults before checking, so a failure here cannot leave other tests running
    // with the edited settings.
    SetRegionalSettings(ThaiRegionalSettings());
    EXPECT_EQ(run.error.toStdString(), "");
    EXPECT_EQ(run.output.toStdString(), "01-31-2024|02-03-2024 07.05.00|31-01-2024 2567|12-25-1999");
}

TEST(RuntimeLibrary, ShowMessageAndMessageDlgGoThroughTheDialogService) {
    // The recorder hands out queued answers in order: ShowMessage takes mrOk and MessageDlg takes
    // mrNo, so the script prints no.
    Dialogs().answer(mrOk);
    Dialogs().answer(mrNo);
    const ScriptRun run =
        RunScript(QStringLiteral("begin ShowMessage('สวัสดี'); if MessageDlg('Sure?', mtConfirmation, [mbYes, "
                                 "mbNo], 0) = mrNo then Out('no') end."));
    EXPECT_EQ(run.output.toStdString(), "no");
    // Both calls were recorded in call order, together with the text, dialog kind, type and button
    // set passed in.
    ASSERT_EQ(Dialogs().requests().size(), 2);
    EXPECT_EQ(Dialogs().requests()[0].text.toStdString(), "สวัสดี");
    const DialogRequest& dlg = Dialogs().requests()[1];
    EXPECT_EQ(dlg.kind, DialogKind::MessageDlg);
    EXPECT_EQ(dlg.type, MsgDlgType::Confirmation);
    EXPECT_EQ(dlg.buttons, MsgDlgButtons(mbYes | mbNo));
}

// A TDateTime value and the UTC date and time it must convert to.
struct DateTimeCase {
    double value;
    QDate date;
    QTime time;
};

} // namespace

// A TDateTime handed to the host in UTC keeps its date and time of day, negative days and the edges of
// the calendar included; a time of day that rounds up to midnight stays in its day.
TEST(ScriptDates, ADateTimeInUtcKeepsItsDateAndTimeOfDay) {
    // Whole days count from 30 December 1899. For a negative value the fraction still adds time
    // forward from its day's midnight, so -1.25 is 29 December at 06:00, not 18:00. 1/86400000 of
    // a day is one millisecond. 0.9999999999 is 86399999.99 ms into the day, which would round up
    // to midnight, yet it must stay 23:59:59.999 on the same day.
    const DateTimeCase cases[] = {
        {0.0, QDate(1899, 12, 30), QTime(0, 0)},
        {45292.5, QDate(2024, 1, 1), QTime(12, 0)},
        {45292.75 + 1.0 / 86400000.0, QDate(2024, 1, 1), QTime(18, 0, 0, 1)},
        {-1.25, QDate(1899, 12, 29), QTime(6, 0)},
        {-693593.0, QDate(1, 1, 1), QTime(0, 0)},
        {2958465.5, QDate(9999, 12, 31), QTime(12, 0)},
        {0.9999999999, QDate(1899, 12, 30), QTime(23, 59, 59, 999)},
    };
    for (const DateTimeCase& c : cases) {
        const QDateTime qt = ScriptDateTimeToQt(c.value, Qt::UTC);
        EXPECT_EQ(qt.timeSpec(), Qt::UTC) << c.value;
        EXPECT_EQ(qt.date(), c.date) << c.value;
        EXPECT_EQ(qt.time(), c.time) << c.value;
        // Comparing the whole QDateTime as well catches a mismatch that the separate parts might
        // miss.
        EXPECT_EQ(qt, QDateTime(c.date, c.time, Qt::UTC)) << c.value;
    }
}
