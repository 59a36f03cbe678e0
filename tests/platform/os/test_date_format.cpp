/*
 * Tests FormatDateTime and FormatCurrencyWhole. FormatDateTime expands a format string of letter
 * tokens for a date and time, using either the settings in force or settings passed in. The tokens
 * cover day, month, year, Buddhist year, time, am/pm, quoted literals and nested regional formats.
 * SetRegionalSettings and SetShortDateFormat change the settings in force, and the fixture
 * restores the Thai settings after each test. Several tests check that later calls, including
 * calls from other threads, see each change.
 */
#include "platform/os/date_format.h"
#include "platform/os/number_format.h"
#include "platform/os/regional_settings.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <barrier>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Sunday 31 January 2021, afternoon; Friday 5 March 2021, morning.
const QDateTime kAfternoon(QDate(2021, 1, 31), QTime(14, 5, 9, 7));
const QDateTime kMorning(QDate(2021, 3, 5), QTime(9, 7, 3, 45));
const QDateTime kMidnight(QDate(2021, 1, 31), QTime(0, 0));
const QDateTime kNoon(QDate(2021, 1, 31), QTime(12, 0));
// Years of fewer and more than four digits, and before the Christian era.
const QDateTime kYearFive(QDate(5, 6, 7), QTime(8, 9));
const QDateTime kYear12345(QDate(12345, 1, 2), QTime(0, 0));
const QDateTime kYearMinus44(QDate(-44, 3, 15), QTime(0, 0));
const QDateTime kYearMinus600(QDate(-600, 1, 1), QTime(0, 0));

struct FormatCase {
    const char* format;
    QDateTime dateTime;
    const char* expected;
};

class DateFormat : public testing::Test {
protected:
    // Restores the Thai defaults, so a test that changes the settings cannot affect the next one.
    void TearDown() override { SetRegionalSettings(ThaiRegionalSettings()); }
};

// Runs each case from begin up to end and adds the format and the date time to any failure.
void expectCases(const FormatCase* begin, const FormatCase* end) {
    for (const FormatCase* c = begin; c != end; ++c)
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c->format), c->dateTime), QString::fromUtf8(c->expected))
            << c->format << " " << c->dateTime.toString(Qt::ISODateWithMs).toStdString();
}

} // namespace

TEST_F(DateFormat, DateLetters) {
    // Letter runs are read without regard to case, but a change of case starts a new token, so Dd
    // gives two day tokens, 55. aaa and aaaa are day names like ddd and dddd, a fifth a is
    // literal, and aa is plain text. e is the year plus 543: 2021 gives 2564, 5 gives 548, -44
    // gives 499 and -600 gives -57. ee keeps the last two digits, and eeee pads to four.
    const FormatCase cases[] = {
        {"d", kMorning, "5"},
        {"dd", kMorning, "05"},
        {"d", kAfternoon, "31"},
        {"ddd", kAfternoon, "อา."},
        {"dddd", kAfternoon, "อาทิตย์"},
        {"ddd", kMorning, "ศ."},
        {"dddd", kMorning, "ศุกร์"},
        {"aaa", kMorning, "ศ."},
        {"aaaa", kAfternoon, "อาทิตย์"},
        {"AAAA", kAfternoon, "อาทิตย์"},
        {"aaaaa", kAfternoon, "อาทิตย์a"},
        {"aa", kAfternoon, "aa"},
        {"m", kMorning, "3"},
        {"mm", kMorning, "03"},
        {"mmm", kMorning, "มี.ค."},
        {"mmmm", kMorning, "มีนาคม"},
        {"mmmm", kAfternoon, "มกราคม"},
        {"mmm", kAfternoon, "ม.ค."},
        {"y", kMorning, "21"},
        {"yy", kMorning, "21"},
        {"yyy", kMorning, "2021"},
        {"yyyy", kMorning, "2021"},
        {"e", kMorning, "2564"},
        {"ee", kMorning, "64"},
        {"eeee", kMorning, "2564"},
        {"DD/MM/YYYY", kAfternoon, "31/01/2021"},
        {"Dd-mM-yY", kMorning, "55-33-2121"},
        {"dd/mm/yyyy", kYearFive, "07/06/0005"},
        {"yy e ee eeee", kYearFive, "05 548 48 0548"},
        {"dd/mm/yyyy", kYear12345, "02/01/12345"},
        {"yy e ee eeee", kYear12345, "45 12888 88 12888"},
        {"dd/mm/yyyy", kYearMinus44, "15/03/-044"},
        {"yy e ee eeee", kYearMinus44, "-44 499 99 0499"},
        {"yyyy yy e ee eeee", kYearMinus600, "-600 00 -57 -57 -057"},
    };
    expectCases(std::begin(cases), std::end(cases));
}

TEST_F(DateFormat, TimeLetters) {
    // hhh gives the same as hh, and zzz pads the milliseconds to three digits. m counts as minutes
    // only while the last time letter before it is an hour, so hh:ss:mm shows the month 03. An
    // unquoted non-token letter such as x also ends the hour's reach, and so do a nested t or c
    // and an am/pm, so m there is month 1.
    const FormatCase cases[] = {
        {"h", kMorning, "9"},
        {"hh", kMorning, "09"},
        {"hhh", kMorning, "09"},
        {"n", kMorning, "7"},
        {"nn", kMorning, "07"},
        {"s", kMorning, "3"},
        {"ss", kMorning, "03"},
        {"z", kMorning, "45"},
        {"zzz", kMorning, "045"},
        {"z", kAfternoon, "7"},
        {"zzz", kAfternoon, "007"},
        {"h", kAfternoon, "14"},
        // m right after an hour letter is minutes, also past separators and literals.
        {"h:m", kMorning, "9:7"},
        {"hh:mm:ss", kMorning, "09:07:03"},
        {"h 'x' mm", kMorning, "9 x 07"},
        {"hh:mmmm", kMorning, "09:07"},
        {"mm hh", kMorning, "03 09"},
        {"hh:nn d/m", kMorning, "09:07 5/3"},
        {"hh:ss:mm", kMorning, "09:03:03"},
        {"h'm'm", kAfternoon, "14m5"},
        {"h\"x\"mm", kAfternoon, "14x05"},
        {"h x m", kAfternoon, "14 x 1"},
        {"h t m", kAfternoon, "14 14:05 1"},
        {"h ddddd m", kAfternoon, "14 31/1/2021 1"},
        {"h c m", kAfternoon, "14 31/1/2021 14:05:09 1"},
        {"h am/pm m", kAfternoon, "2 pm 1"},
    };
    expectCases(std::begin(cases), std::end(cases));
}

TEST_F(DateFormat, AmPm) {
    // An am/pm switches to 12-hour the hour letter nearest before it and any hour letter after it:
    // h hh am/pm gives 14 02 pm, while h am/pm hh gives 2 pm 02. Midnight and noon both show 12.
    // The token keeps the case it is written in, and a/p gives one letter. ampm uses the AM and PM
    // strings of the settings. A quoted or unclosed quoted am/pm is plain text, and an hour inside
    // a nested t stays 24-hour.
    const FormatCase cases[] = {
        {"h:nn am/pm", kAfternoon, "2:05 pm"},
        {"hh:nn AM/PM", kMorning, "09:07 AM"},
        {"h Am/pM", kAfternoon, "2 pM"},
        {"h a/p", kAfternoon, "2 p"},
        {"H A/P", kMorning, "9 A"},
        {"h ampm", kAfternoon, "2 PM"},
        {"h ampm", kMorning, "9 AM"},
        {"h am/pm", kMidnight, "12 am"},
        {"h am/pm", kNoon, "12 pm"},
        {"am/pm h", kAfternoon, "pm 2"},
        {"h 'am/pm'", kAfternoon, "14 am/pm"},
        {"h hh am/pm", kAfternoon, "14 02 pm"},
        {"a", kAfternoon, "a"},
        {"h hh", kAfternoon, "14 14"},
        {"h am/pm hh", kAfternoon, "2 pm 02"},
        {"hh am/pm h a/p", kMorning, "09 am 9 a"},
        {"h 'x' am/pm", kAfternoon, "2 x pm"},
        {"h 'h' am/pm", kAfternoon, "2 h pm"},
        {"h \"am/pm\" a/p", kAfternoon, "2 am/pm p"},
        {"h \"am/pm", kAfternoon, "14 am/pm"},
        {"h t am/pm", kAfternoon, "2 14:05 pm"},
        {"h aaam/pm", kAfternoon, "2 อา.1/p1"},
        {"h ampm h", kMorning, "9 AM 9"},
        {"h AMPM", kAfternoon, "2 PM"},
    };
    expectCases(std::begin(cases), std::end(cases));
}

TEST_F(DateFormat, RegionalFormatsAndLiterals) {
    // c is the short date, a space and the long time, with the time left out at midnight; an empty
    // format acts as c. Quoted text is copied without its quotes, and the other quote sign inside
    // it is kept. Two single quotes in a row close and reopen, so 'it''s' gives its. An unclosed
    // quote runs to the end, and a letter that is no token, such as x, passes through.
    const FormatCase cases[] = {
        {"c", kAfternoon, "31/1/2021 14:05:09"},
        {"c", kMidnight, "31/1/2021"},
        {"", kAfternoon, "31/1/2021 14:05:09"},
        {"ddddd", kAfternoon, "31/1/2021"},
        {"dddddd", kAfternoon, "31 มกราคม 2021"},
        {"t", kAfternoon, "14:05"},
        {"tt", kAfternoon, "14:05:09"},
        {"'dd'/\"mm\"", kAfternoon, "dd/mm"},
        {"'it''s'", kAfternoon, "its"},
        {"'open", kAfternoon, "open"},
        {"dd 'x", kAfternoon, "31 x"},
        {"'", kAfternoon, ""},
        {"\"", kAfternoon, ""},
        {"'a\"b' \"c'd\"", kAfternoon, "a\"b c'd"},
        {"d'/'m\"/\"yyyy", kAfternoon, "31/1/2021"},
        {"วันที่ d", kAfternoon, "วันที่ 31"},
        {"dd.mm.yyyy", kAfternoon, "31.01.2021"},
        {"x", kAfternoon, "x"},
        {"'ออกให้ ณ วันที่ ' dddd 'ที่' d mmmm eeee 'เวลา' hh:nn:ss 'น.' dddddd dddddd dddddd", kAfternoon,
         "ออกให้ ณ วันที่  อาทิตย์ ที่ 31 มกราคม 2564 เวลา 14:05:09 น. 31 มกราคม 2021 31 มกราคม 2021 31 มกราคม 2021"},
    };
    expectCases(std::begin(cases), std::end(cases));
}

TEST_F(DateFormat, FormatsOfTheProgram) {
    // eemmdd starts with the two-digit Buddhist year, 64 for 2021, followed by month and day.
    const FormatCase cases[] = {
        {"eemmdd hh:nn:ss.zzz", kAfternoon, "640131 14:05:09.007"},
        {"yyyy-mm-dd hh:nn:ss", kAfternoon, "2021-01-31 14:05:09"},
        {"yyyy-mm-dd", kMorning, "2021-03-05"},
        {"ddmmyyyy_hhnnss", kMorning, "05032021_090703"},
        {"dd-mm-eeee", kMorning, "05-03-2564"},
        {"dd mmmm ", kMorning, "05 มีนาคม "},
        {"d mmmm eeee hh:nn:ss", kMorning, "5 มีนาคม 2564 09:07:03"},
        {"yy-mm-dd hh:nn:ss.zzz", kAfternoon, "21-01-31 14:05:09.007"},
        {"mmddhhnnss", kMorning, "0305090703"},
        {"yyyy", kMorning, "2021"},
        {"mm", kMorning, "03"},
    };
    expectCases(std::begin(cases), std::end(cases));
}

TEST_F(DateFormat, UsesTheSettingsInForce) {
    RegionalSettings settings = ThaiRegionalSettings();
    settings.dateSeparator = QLatin1Char('-');
    settings.timeSeparator = QLatin1Char('.');
    settings.longMonthNames[0] = QStringLiteral("January");
    settings.shortDayNames[0] = QStringLiteral("Sun");
    settings.timePMString = QStringLiteral("หลังเที่ยง");
    // A slash in the format becomes the date separator and a colon the time separator, but a
    // quoted slash stays, as dd'/'mm shows.
    SetRegionalSettings(settings);
    const FormatCase cases[] = {
        {"d/m/yyyy h:nn", kAfternoon, "31-1-2021 14.05"}, {"dd'/'mm", kAfternoon, "31/01"},
        {"d mmmm ddd", kAfternoon, "31 January Sun"},     {"h ampm", kAfternoon, "2 หลังเที่ยง"},
        {"c", kAfternoon, "31-1-2021 14.05.09"},
    };
    expectCases(std::begin(cases), std::end(cases));

    // SetShortDateFormat replaces only the short date format, so the month name set above stays.
    // Settings passed as the third argument take the place of the ones in force.
    SetShortDateFormat(QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(FormatDateTime("ddddd", kAfternoon), "31-01-2021");
    EXPECT_EQ(CurrentRegionalSettings().longMonthNames[0], "January");
    EXPECT_EQ(FormatDateTime("ddddd", kAfternoon, ThaiRegionalSettings()), "31/1/2021");
}

TEST_F(DateFormat, AThreadFormatsWithEachChangeOfTheSettings) {
    // The second change keeps the dash from the first, so the last expected result combines the
    // dash with the padded dd/mm/yyyy short date.
    const std::function<void()> changes[] = {
        [] {
            RegionalSettings settings = ThaiRegionalSettings();
            settings.dateSeparator = QLatin1Char('-');
            SetRegionalSettings(settings);
        },
        [] { SetShortDateFormat(QStringLiteral("dd/mm/yyyy")); },
    };
    QStringList seen;
    // Each change takes two waits. The first lets the main thread apply the change while the
    // worker waits, and the second lets the worker format only once the change is in place.
    std::barrier step(2);
    std::thread worker([&] {
        seen.append(FormatDateTime("d/m ddddd", kAfternoon));
        for (std::size_t i = 0; i < std::size(changes); ++i) {
            step.arrive_and_wait();
            step.arrive_and_wait();
            seen.append(FormatDateTime("d/m ddddd", kAfternoon));
        }
    });
    for (const auto& change : changes) {
        step.arrive_and_wait();
        change();
        step.arrive_and_wait();
    }
    worker.join();
    EXPECT_EQ(seen, QStringList({"31/1 31/1/2021", "31-1 31-1-2021", "31-1 31-01-2021"}));
}

TEST_F(DateFormat, TheSameFormatFollowsEachChangeOfTheSettings) {
    // The pieces of this single format are joined by |, and it is formatted before and after each
    // change, so a result kept from a call with other settings would show. The trailing ampm makes
    // the first h 12-hour even under the Thai settings, which gives 2:05.
    const QString format = QStringLiteral("d/m h:nn|c|ddddd|dddddd|t|tt|mmm dddd ampm");
    const QString thai = "31/1 2:05|31/1/2021 14:05:09|31/1/2021|31 มกราคม 2021|14:05|14:05:09|ม.ค. อาทิตย์ PM";
    const QString changed =
        "31-1 2.05|2021-01-31 2.05.09 pm|2021-01-31|Sunday 31|14.05|2.05.09 pm|Jan Sunday หลังเที่ยง";
    RegionalSettings settings = ThaiRegionalSettings();
    settings.dateSeparator = QLatin1Char('-');
    settings.timeSeparator = QLatin1Char('.');
    settings.shortDateFormat = QStringLiteral("yyyy/mm/dd");
    settings.longDateFormat = QStringLiteral("dddd d");
    settings.shortTimeFormat = QStringLiteral("hh:nn");
    settings.longTimeFormat = QStringLiteral("h:nn:ss am/pm");
    settings.timePMString = QStringLiteral("หลังเที่ยง");
    settings.shortMonthNames[0] = QStringLiteral("Jan");
    settings.longDayNames[0] = QStringLiteral("Sunday");

    EXPECT_EQ(FormatDateTime(format, kAfternoon), thai);
    SetRegionalSettings(settings);
    EXPECT_EQ(FormatDateTime(format, kAfternoon), changed);
    SetShortDateFormat(QStringLiteral("dd mmm"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("ddddd"), kAfternoon), "31 Jan");
    SetRegionalSettings(ThaiRegionalSettings());
    EXPECT_EQ(FormatDateTime(format, kAfternoon), thai);
    // Alternating the two explicit settings, twice over, must give each one its own result every
    // time.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(FormatDateTime(format, kAfternoon, settings), changed);
        EXPECT_EQ(FormatDateTime(format, kAfternoon, ThaiRegionalSettings()), thai);
    }
}

TEST_F(DateFormat, LongFormats) {
    QString format;
    QString expected;
    // Sixty copies of a 28-character piece make a 1,680-character format. It is formatted twice,
    // then once more with an unclosed quote at the end.
    for (int n = 0; n < 60; ++n) {
        format += QStringLiteral("dd/mm/yyyy 'ที่' h:nn am/pm ");
        expected += QStringLiteral("31/01/2021 ที่ 2:05 pm ");
    }
    for (int round = 0; round < 2; ++round)
        EXPECT_EQ(FormatDateTime(format, kAfternoon), expected);
    EXPECT_EQ(FormatDateTime(format + QStringLiteral("'x"), kAfternoon), expected + QStringLiteral("x"));
}

// More formats than a thread keeps at hand, written in turn again and again.
const FormatCase kManyFormats[] = {
    {"d", kAfternoon, "31"},
    {"dd/mm/yyyy", kAfternoon, "31/01/2021"},
    {"dd'/'mm'/'eeee", kMorning, "05/03/2564"},
    {"hh:nn:ss", kMorning, "09:07:03"},
    {"h:nn am/pm", kAfternoon, "2:05 pm"},
    {"c", kMidnight, "31/1/2021"},
    {"c", kAfternoon, "31/1/2021 14:05:09"},
    {"dddddd", kMorning, "5 มีนาคม 2021"},
    {"tt", kMorning, "9:07:03"},
    {"mmmm", kMorning, "มีนาคม"},
    {"ddd d mmm ee", kMorning, "ศ. 5 มี.ค. 64"},
    {"yyyy-mm-dd hh:nn:ss.zzz", kMorning, "2021-03-05 09:07:03.045"},
    {"'at' h", kMorning, "at 9"},
    {"h'm'm", kMorning, "9m7"},
    {"aaaa", kMorning, "ศุกร์"},
    {"h ampm", kMorning, "9 AM"},
    {"eemmdd", kAfternoon, "640131"},
    {"dd-mm-eeee", kAfternoon, "31-01-2564"},
    {"m/d", kMorning, "3/5"},
    {"'open", kMorning, "open"},
};

TEST_F(DateFormat, ManyFormatsInTurn) {
    // Three forward passes, then two passes from the last format back to the first, with one case
    // per call.
    for (int round = 0; round < 3; ++round)
        expectCases(std::begin(kManyFormats), std::end(kManyFormats));
    for (int round = 0; round < 2; ++round)
        for (const FormatCase* c = std::end(kManyFormats); c != std::begin(kManyFormats); --c)
            expectCases(c - 1, c);
}

// The regional format changes while the format around it is kept, after a few other formats or many;
// each round's formats are new.
TEST_F(DateFormat, ANestedFormatReadAnewWithinAKeptFormat) {
    // The round number inside quoted text makes every format of a round new. The number of other
    // formats written between the two short date changes goes from none to 19.
    for (int others = 0; others < 20; ++others) {
        const QString round = QString::number(others);
        const QString format = "c 'on the' d '" + round + "'";
        SetShortDateFormat("d/m/yyyy '" + round + "'");
        EXPECT_EQ(FormatDateTime(format, kMidnight), "31/1/2021 " + round + " on the 31 " + round);
        for (int n = 0; n < others; ++n)
            EXPECT_EQ(FormatDateTime("'" + round + "." + QString::number(n) + "' d", kMidnight),
                      round + "." + QString::number(n) + " 31");
        SetShortDateFormat("yyyy-mm-dd '" + round + "'");
        EXPECT_EQ(FormatDateTime(format, kMidnight), "2021-01-31 " + round + " on the 31 " + round);
    }
}

TEST_F(DateFormat, ThreadsWriteAtOnce) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 200;
    constexpr qsizetype kCases = std::size(kManyFormats);
    // Each thread appends only to its own list, and the main thread checks the lists after all
    // joins.
    std::vector<QStringList> wrong(kThreads);
    // All threads start formatting together once the last one arrives.
    std::barrier start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int round = 0; round < kRounds; ++round)
                for (qsizetype i = 0; i < kCases; ++i) {
                    // Each thread walks the table with its own odd stride of 1, 3, 5 or 7, shifted
                    // by the round. For example, thread 1 in round 0 at i 7 takes 21 % 20, which
                    // is case 1. Stride 5 reaches only four of the 20 formats per round, and a
                    // different four as the round changes.
                    const FormatCase& c = kManyFormats[(i * (2 * t + 1) + round) % kCases];
                    const QString text = FormatDateTime(QString::fromUtf8(c.format), c.dateTime);
                    if (text != QString::fromUtf8(c.expected))
                        wrong[t].append(QString::fromUtf8(c.format) + " -> " + text);
                }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(wrong[t], QStringList()) << "thread " << t;
}

TEST_F(DateFormat, IgnoresTheProcessLocale) {
    // QLocale::setDefault changes the process-wide default, so the old default is restored before
    // the result is checked.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString text = FormatDateTime("dddd d mmmm c", kAfternoon);
    QLocale::setDefault(previous);
    EXPECT_EQ(text, "อาทิตย์ 31 มกราคม 31/1/2021 14:05:09");
}

TEST_F(DateFormat, NestedFormatsStopAtOneLevel) {
    RegionalSettings settings = ThaiRegionalSettings();
    settings.shortDateFormat = QStringLiteral("c");
    settings.longTimeFormat = QStringLiteral("hh:nn");
    // The inner c expands its formats no further; the outer long time format expands once.
    EXPECT_EQ(FormatDateTime("c", kAfternoon, settings), "  14:05");
}

TEST_F(DateFormat, ANestedFormatStartsAfresh) {
    // Each nested format is read as if it stood alone. The short time m after an outer h is month
    // 1, not minutes. The outer am/pm does not reach the hh of the long time, which stays 14
    // whether it comes before or after. The am/pm inside the short date leaves the outer hh at 14.
    RegionalSettings settings = ThaiRegionalSettings();
    settings.shortTimeFormat = QStringLiteral("m");
    settings.longTimeFormat = QStringLiteral("hh");
    settings.shortDateFormat = QStringLiteral("m am/pm");
    const FormatCase cases[] = {
        {"h t", kAfternoon, "14 1"},
        {"tt am/pm", kAfternoon, "14 pm"},
        {"h am/pm tt", kAfternoon, "2 pm 14"},
        {"hh ddddd", kAfternoon, "14 1 pm"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.format), c.dateTime, settings),
                  QString::fromUtf8(c.expected))
            << c.format;
}

TEST_F(DateFormat, InvalidDateTimeThrows) {
    // An invalid QDateTime throws std::invalid_argument instead of producing text.
    EXPECT_THROW(FormatDateTime("dd", QDateTime()), std::invalid_argument);
}

TEST(NumberFormat, CurrencyWithoutDecimals) {
    const RegionalSettings thai = ThaiRegionalSettings();
    struct Case {
        qint64 amount;
        const char* text;
    };
    // Thousands are grouped by commas from the right, the minus sign goes before the baht sign,
    // and zero prints as ฿0.
    const Case cases[] = {{0, "฿0"},
                          {7, "฿7"},
                          {999, "฿999"},
                          {1000, "฿1,000"},
                          {1234567, "฿1,234,567"},
                          {-45, "-฿45"},
                          {-1000000, "-฿1,000,000"}};
    for (const Case& c : cases)
        EXPECT_EQ(FormatCurrencyWhole(c.amount, thai), QString::fromUtf8(c.text)) << c.amount;
}
