#include "platform/os/date_format.h"
#include "platform/os/number_format.h"
#include "platform/os/regional_settings.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <barrier>
#include <functional>
#include <stdexcept>
#include <thread>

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
    void TearDown() override { SetRegionalSettings(ThaiRegionalSettings()); }
};

void expectCases(const FormatCase* begin, const FormatCase* end) {
    for (const FormatCase* c = begin; c != end; ++c)
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c->format), c->dateTime), QString::fromUtf8(c->expected))
            << c->format << " " << c->dateTime.toString(Qt::ISODateWithMs).toStdString();
}

} // namespace

TEST_F(DateFormat, DateLetters) {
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
    };
    expectCases(std::begin(cases), std::end(cases));
}

TEST_F(DateFormat, AmPm) {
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
    };
    expectCases(std::begin(cases), std::end(cases));
}

TEST_F(DateFormat, RegionalFormatsAndLiterals) {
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
        {"วันที่ d", kAfternoon, "วันที่ 31"},
        {"dd.mm.yyyy", kAfternoon, "31.01.2021"},
        {"x", kAfternoon, "x"},
        {"'ออกให้ ณ วันที่ ' dddd 'ที่' d mmmm eeee 'เวลา' hh:nn:ss 'น.' dddddd dddddd dddddd", kAfternoon,
         "ออกให้ ณ วันที่  อาทิตย์ ที่ 31 มกราคม 2564 เวลา 14:05:09 น. 31 มกราคม 2021 31 มกราคม 2021 31 มกราคม 2021"},
    };
    expectCases(std::begin(cases), std::end(cases));
}

TEST_F(DateFormat, FormatsOfTheProgram) {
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
    SetRegionalSettings(settings);
    const FormatCase cases[] = {
        {"d/m/yyyy h:nn", kAfternoon, "31-1-2021 14.05"}, {"dd'/'mm", kAfternoon, "31/01"},
        {"d mmmm ddd", kAfternoon, "31 January Sun"},     {"h ampm", kAfternoon, "2 หลังเที่ยง"},
        {"c", kAfternoon, "31-1-2021 14.05.09"},
    };
    expectCases(std::begin(cases), std::end(cases));

    SetShortDateFormat(QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(FormatDateTime("ddddd", kAfternoon), "31-01-2021");
    EXPECT_EQ(CurrentRegionalSettings().longMonthNames[0], "January");
    EXPECT_EQ(FormatDateTime("ddddd", kAfternoon, ThaiRegionalSettings()), "31/1/2021");
}

TEST_F(DateFormat, AThreadFormatsWithEachChangeOfTheSettings) {
    const std::function<void()> changes[] = {
        [] {
            RegionalSettings settings = ThaiRegionalSettings();
            settings.dateSeparator = QLatin1Char('-');
            SetRegionalSettings(settings);
        },
        [] { SetShortDateFormat(QStringLiteral("dd/mm/yyyy")); },
    };
    QStringList seen;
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

TEST_F(DateFormat, IgnoresTheProcessLocale) {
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

TEST_F(DateFormat, InvalidDateTimeThrows) {
    EXPECT_THROW(FormatDateTime("dd", QDateTime()), std::invalid_argument);
}

TEST(NumberFormat, CurrencyWithoutDecimals) {
    const RegionalSettings thai = ThaiRegionalSettings();
    struct Case {
        qint64 amount;
        const char* text;
    };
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
