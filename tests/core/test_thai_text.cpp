/*
 * Tests how whole numbers and baht amounts are spelled in Thai words, and how FormatThaiDate
 * handles its format codes. Number cases run up to the uint32 maximum. Amount cases check that
 * ThaiBahtText and ThaiMoneyText agree, how satang are rounded, and that amounts outside the range
 * give an empty string. Date cases format two fixed moments, and the ThaiDate fixture puts the
 * Thai regional settings back after each test because one test changes them. Unknown era codes
 * must raise exactly one error box through the dialog recorder.
 */
#include "core/thai_text.h"
#include "platform/os/regional_settings.h"
#include "tests/support/dialog_recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct NumberCase {
    std::uint32_t n;
    const char* words;
};

struct AmountCase {
    double amount;
    const char* text;
};

struct DateCase {
    const char* code;
    const char* afternoon; // Sunday 31 January 2021, 14:05:09
    const char* morning;   // Friday 5 March 2021, 09:07:03
};

// The two moments differ in day (31 vs 5), month and hour (14 vs 9), so the cases can tell padded
// codes from unpadded ones and check the 24-hour clock.
const QDateTime kAfternoon(QDate(2021, 1, 31), QTime(14, 5, 9));
const QDateTime kMorning(QDate(2021, 3, 5), QTime(9, 7, 3));

class ThaiDate : public testing::Test {
protected:
    // Without this reset, the '.' and '-' separators and the English month names set in
    // FixedCodesKeepTheirSlashAndTakeRegionalNames would leak into later tests.
    void TearDown() override { SetRegionalSettings(ThaiRegionalSettings()); }
};

} // namespace

// Zero gives an empty string, a trailing 1 after tens becomes เอ็ด (11, 21, 111), and 10 has no
// leading หนึ่ง. Zero digits add nothing, so 120021 reads as แสน, หมื่น and then ยี่สิบเอ็ด.
// Groups above a million follow the same rules, so 11000000 also ends its group with เอ็ด.
TEST(ThaiNumberWords, SpellsWholeNumbers) {
    const NumberCase cases[] = {
        {0, ""},
        {1, "หนึ่ง"},
        {9, "เก้า"},
        {10, "สิบ"},
        {11, "สิบเอ็ด"},
        {20, "ยี่สิบ"},
        {21, "ยี่สิบเอ็ด"},
        {99, "เก้าสิบเก้า"},
        {100, "หนึ่งร้อย"},
        {101, "หนึ่งร้อยหนึ่ง"},
        {111, "หนึ่งร้อยสิบเอ็ด"},
        {1001, "หนึ่งพันหนึ่ง"},
        {25000, "สองหมื่นห้าพัน"},
        {120021, "หนึ่งแสนสองหมื่นยี่สิบเอ็ด"},
        {1000000, "หนึ่งล้าน"},
        {1000001, "หนึ่งล้านหนึ่ง"},
        {11000000, "สิบเอ็ดล้าน"},
        {101000000, "หนึ่งร้อยหนึ่งล้าน"},
        {4294967295u, "สี่พันสองร้อยเก้าสิบสี่ล้านเก้าแสนหกหมื่นเจ็ดพันสองร้อยเก้าสิบห้า"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ThaiNumberWords(c.n), QString::fromUtf8(c.words)) << c.n;
}

// Both functions must give the same text, with the satang part after a single space and omitted
// when it is zero.
TEST(ThaiBahtText, SpellsAmounts) {
    const AmountCase cases[] = {
        {1, "หนึ่งบาท"},
        {21, "ยี่สิบเอ็ดบาท"},
        {1.5, "หนึ่งบาท ห้าสิบสตางค์"},
        {100.25, "หนึ่งร้อยบาท ยี่สิบห้าสตางค์"},
        {1.01, "หนึ่งบาท หนึ่งสตางค์"},
        {1.11, "หนึ่งบาท สิบเอ็ดสตางค์"},
        // 1.15 * 100 is just below 115 in binary.
        {1.15, "หนึ่งบาท สิบห้าสตางค์"},
        {4294967295.0, "สี่พันสองร้อยเก้าสิบสี่ล้านเก้าแสนหกหมื่นเจ็ดพันสองร้อยเก้าสิบห้าบาท"},
        {4294967295.99, "สี่พันสองร้อยเก้าสิบสี่ล้านเก้าแสนหกหมื่นเจ็ดพันสองร้อยเก้าสิบห้าบาท เก้าสิบเก้าสตางค์"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ThaiBahtText(c.amount), QString::fromUtf8(c.text)) << c.amount;
        EXPECT_EQ(ThaiMoneyText(c.amount), QString::fromUtf8(c.text)) << c.amount;
    }
}

TEST(ThaiBahtText, RoundsSatangHalfToEvenBeforeSplitting) {
    const AmountCase cases[] = {
        {1.125, "หนึ่งบาท สิบสองสตางค์"},
        {1.375, "หนึ่งบาท สามสิบแปดสตางค์"},
        {2.625, "สองบาท หกสิบสองสตางค์"},
        {2.875, "สองบาท แปดสิบแปดสตางค์"},
        // A fraction that rounds to 0 or 100 satang adds no satang words.
        {1.001, "หนึ่งบาท"},
        {1.999, "สองบาท"},
        {99.999, "หนึ่งร้อยบาท"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ThaiBahtText(c.amount), QString::fromUtf8(c.text)) << c.amount;
}

// 0.999 would round to a whole baht, yet it is empty, so the lower limit of 1 applies to the
// amount before rounding. 4294967295.995 would round beyond the uint32 maximum, and NaN, the
// infinities, zero and negatives all give an empty string as well.
TEST(ThaiBahtText, OutsideTheLimitsIsEmpty) {
    const double outside[] = {0.75,
                              0.999,
                              0,
                              -1,
                              -100.5,
                              4294967295.995,
                              4294967296.0,
                              1e20,
                              std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity()};
    for (double amount : outside) {
        EXPECT_EQ(ThaiBahtText(amount), QString()) << amount;
        EXPECT_EQ(ThaiMoneyText(amount), QString()) << amount;
    }
}

// The year codes yy, yyyy, ee and eeee give the Buddhist-era year, 2021 + 543 = 2564, or its last
// two digits. The exception is "yy-mm-dd hh:nn:ss.zzz", whose yy gives the Gregorian 21. None of
// these codes may raise a dialog.
TEST_F(ThaiDate, EveryFixedCode) {
    const DateCase cases[] = {
        {"ddmmyy", "310164", "050364"},
        {"yymmdd", "640131", "640305"},
        {"dd/mm/yy", "31/01/64", "05/03/64"},
        {"dd/mm/ee", "31/01/64", "05/03/64"},
        {"dd/mm/yyyy", "31/01/2564", "05/03/2564"},
        {"dd/mm/yyyy hh:nn:ss", "31/01/2564 14:05:09", "05/03/2564 09:07:03"},
        {"yy-mm-dd hh:nn:ss.zzz", "21-01-31 14:05:09.000", "21-03-05 09:07:03.000"},
        {"dd-mm-yyyy", "31-01-2564", "05-03-2564"},
        {"d/m/yyyy", "31/1/2564", "5/3/2564"},
        {"dd mmmm yyyy", "31 มกราคม 2564", "05 มีนาคม 2564"},
        {"d m yyyy", "31 1 2564", "5 3 2564"},
        {"d mmmm yyyy", "31 มกราคม 2564", "5 มีนาคม 2564"},
        {"d mmm yy", "31 ม.ค. 64", "5 มี.ค. 64"},
        {"d mmmm yy", "31 มกราคม 64", "5 มีนาคม 64"},
        {"mmmm yyyy", "มกราคม 2564", "มีนาคม 2564"},
        {"d mmm yyyy", "31 ม.ค. 2564", "5 มี.ค. 2564"},
        {"yyyy", "2564", "2564"},
        {"yy/mm/dd", "64/01/31", "64/03/05"},
        {"mm/yy", "01/64", "03/64"},
        {"yy/mm", "64/01", "64/03"},
        {"ee", "64", "64"},
        {"mmyy", "0164", "0364"},
        {"mm/ee", "01/64", "03/64"},
        {"yymm", "6401", "6403"},
        {"yy", "64", "64"},
        {"mm", "01", "03"},
        {"eemmddhhnnss", "640131140509", "640305090703"},
        {"eeee", "2564", "2564"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatThaiDate(QString::fromUtf8(c.code), kAfternoon), QString::fromUtf8(c.afternoon))
            << c.code;
        EXPECT_EQ(FormatThaiDate(QString::fromUtf8(c.code), kMorning), QString::fromUtf8(c.morning))
            << c.code;
    }
    EXPECT_TRUE(Dialogs().requests().isEmpty());
}

// Fixed codes keep a literal '/' even when the regional date separator is '.', but they take the
// time separator and month names from the regional settings.
TEST_F(ThaiDate, FixedCodesKeepTheirSlashAndTakeRegionalNames) {
    RegionalSettings settings = ThaiRegionalSettings();
    settings.dateSeparator = QLatin1Char('.');
    settings.timeSeparator = QLatin1Char('-');
    settings.longMonthNames[0] = QStringLiteral("January");
    settings.shortMonthNames[0] = QStringLiteral("Jan");
    SetRegionalSettings(settings);
    EXPECT_EQ(FormatThaiDate("dd/mm/yyyy hh:nn:ss", kAfternoon), "31/01/2564 14-05-09");
    EXPECT_EQ(FormatThaiDate("d mmmm yyyy", kAfternoon), "31 January 2564");
    EXPECT_EQ(FormatThaiDate("d mmm yy", kAfternoon), "31 Jan 64");
    // Other codes go through the standard formatting, where "/" is the regional separator.
    EXPECT_EQ(FormatThaiDate("d/m/yy", kAfternoon), "31.1.64");
}

// Outside the fixed set, yyyy still gives 2564 but a lone yy gives the Gregorian 21, as "yyyy yy"
// shows. Uppercase codes give the Gregorian 2021. dddd yields the Thai weekday name.
TEST_F(ThaiDate, OtherCodes) {
    const DateCase cases[] = {
        {"dd.mm.yyyy", "31.01.2564", "05.03.2564"},
        {"DD/MM/YYYY", "31/01/2021", "05/03/2021"},
        {"d/m/yy", "31/1/64", "5/3/64"},
        {"yyyy-mm-dd", "2564-01-31", "2564-03-05"},
        {"yyyy yy", "2564 21", "2564 21"},
        {"yyyyy", "256421", "256421"},
        {"hh:nn", "14:05", "09:07"},
        {"mmm", "ม.ค.", "มี.ค."},
        {"dddd d mmmm yyyy", "อาทิตย์ 31 มกราคม 2564", "ศุกร์ 5 มีนาคม 2564"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatThaiDate(QString::fromUtf8(c.code), kAfternoon), QString::fromUtf8(c.afternoon))
            << c.code;
        EXPECT_EQ(FormatThaiDate(QString::fromUtf8(c.code), kMorning), QString::fromUtf8(c.morning))
            << c.code;
    }
    EXPECT_TRUE(Dialogs().requests().isEmpty());
}

// Each code starts with a cleared recorder and a queued mrOk answer, so the box returns. The
// result must be empty, with one Error box whose text ends in the code.
TEST_F(ThaiDate, UnknownEraCodeShowsTheErrorBox) {
    const char* codes[] = {"eee", "dd/mm/eeee", "EEee"};
    for (const char* code : codes) {
        Dialogs().clear();
        Dialogs().answer(mrOk);
        EXPECT_EQ(FormatThaiDate(QString::fromUtf8(code), kAfternoon), QString()) << code;
        ASSERT_EQ(Dialogs().requests().size(), 1) << code;
        const DialogRequest& box = Dialogs().requests().front();
        EXPECT_EQ(box.kind, DialogKind::ErrorBox);
        EXPECT_EQ(box.type, MsgDlgType::Error);
        EXPECT_EQ(box.buttons, MsgDlgButtons(mbOK));
        EXPECT_EQ(box.text, QStringLiteral("Options not found for Format Thaidate function ! ") + code);
    }
}
