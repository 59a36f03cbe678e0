/*
 * Checks two statement builders. PatientSearchStatement turns typed text into a parameterized
 * select over zev_patient, and PatientCardNumberStatement looks up hospital numbers by card
 * number. Each case builds the expected SQL from kSelect, a condition and kOrder, then compares
 * the bound values as "name=value" lines. Short numbers with a positive hn length expand into a
 * padded form plus forms with a year prefix. Other text becomes fname and lname like patterns with
 * '!' as the escape character. Hospital numbers from the card step, when given, replace the
 * condition with their own list.
 */
#include "core/patient_search_sql.h"

#include <gtest/gtest.h>

namespace {

// The fixed day makes the year prefixes start at 64, the last two digits of its Buddhist year.
const QDate kToday(2021, 1, 31); // Buddhist year 2564
const QString kSelect = "select hn as code, concat(fname, '  ', lname) as ptname, hn from zev_patient where ";
const QString kOrder = " order by fname, lname";

// typed is UTF-8 input, and hnLength is passed through unchanged. condition is the expected text
// that sits between kSelect and kOrder.
struct SearchCase {
    const char* typed;
    int hnLength;
    QString condition;
    QStringList values; // "name=value"
};

// Flattening to "name=value" lines makes one comparison check both the order and the content of
// the bindings.
QStringList describe(const QList<SqlBinding>& values) {
    QStringList lines;
    for (const SqlBinding& b : values)
        lines.append(b.name + "=" + b.value);
    return lines;
}

// "hn in (:hn1, ..., :hnN)"
QString hnIn(int count, const QString& prefix = "hn") {
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names.append(":" + prefix + QString::number(i));
    // Names are numbered from 1, so hnIn(2) gives "hn in (:hn1, :hn2)".
    return "hn in (" + names.join(", ") + ")";
}

// Uses the same 1-based names as hnIn, so the two match for the same count and prefix.
QStringList hnValues(const QStringList& hns, const QString& prefix = "hn") {
    QStringList lines;
    for (int i = 0; i < hns.size(); ++i)
        lines.append(prefix + QString::number(i + 1) + "=" + hns[i]);
    return lines;
}

// base behind each two-digit prefix from first down to last
QStringList yearForms(const QString& base, int first, int last) {
    // yearForms("7", 42, 23) gives "427", "417" and so on down to "237". The padding keeps small
    // prefixes two wide, so 5 becomes "05".
    QStringList forms;
    for (int y = first; y >= last; --y)
        forms.append(QString::number(y).rightJustified(2, '0') + base);
    return forms;
}

// Escaping with '!' lets a typed % or _ match literally inside the pattern.
const QString kFname = "fname like :fname escape '!'";
const QString kFnameLname = "fname like :fname escape '!' and lname like :lname escape '!'";

// Failure messages carry the typed text and the hn length, because many cases share one test.
void expectSearch(const SearchCase& c, const QDate& today = kToday) {
    const SqlStatement s = PatientSearchStatement(QString::fromUtf8(c.typed), c.hnLength, today);
    EXPECT_EQ(s.sql, kSelect + c.condition + kOrder) << c.typed << " / " << c.hnLength;
    EXPECT_EQ(describe(s.values), c.values) << c.typed << " / " << c.hnLength;
}

} // namespace

TEST(PatientSearchStatement, SearchesShortNumbersWithTheYearPrefixedForms) {
    // For "123" at length 6, the first form is padded to six digits. Each of the twenty prefixes
    // from 64 down to 45 then goes before the number padded to four digits, giving 21 names.
    const QStringList forms123 = {"000123", "640123", "630123", "620123", "610123", "600123", "590123",
                                  "580123", "570123", "560123", "550123", "540123", "530123", "520123",
                                  "510123", "500123", "490123", "480123", "470123", "460123", "450123"};
    // Five digits give seven-character forms, with the prefix ahead of all five digits, and end
    // with the six-digit padded form, giving 22 names.
    const QStringList forms12345 =
        QStringList{"0012345"} + yearForms("12345", 64, 45) + QStringList{"012345"};
    // Input of hnLength digits or more is searched only as typed. A length of 0 does the same,
    // from 0 up to 2147483647.
    const SearchCase cases[] = {
        {"123", 6, hnIn(21), hnValues(forms123)},
        {"12345", 6, hnIn(22), hnValues(forms12345)},
        {"123456", 6, hnIn(1), hnValues({"123456"})},
        {"1234567", 6, hnIn(1), hnValues({"1234567"})},
        {"123", 0, hnIn(1), hnValues({"123"})},
        {"0", 0, hnIn(1), hnValues({"0"})},
        {"2147483647", 0, hnIn(1), hnValues({"2147483647"})},
    };
    for (const auto& c : cases)
        expectSearch(c);
}

// The window holds twenty prefixes when the year allows, and stops at 00 when fewer remain. At
// length 3 the digit is padded to one place after each prefix.
TEST(PatientSearchStatement, TakesTheYearPrefixesFromTheBuddhistYearDownToZero) {
    // Christian 2062 is Buddhist 2605: the prefixes 05 down to 00, no wrap to 99
    expectSearch({"7", 3, hnIn(6), hnValues({"007", "057", "047", "037", "027", "017"})}, QDate(2062, 3, 1));
    // Christian 1999 is Buddhist 2542
    expectSearch({"7", 3, hnIn(21), hnValues(QStringList{"007"} + yearForms("7", 42, 23))},
                 QDate(1999, 12, 31));
}

// Both hn lengths give the same result. The first word feeds fname, the second feeds lname, and
// later words are dropped. Numbers past 2147483647, signed numbers and text with a blank go to
// name search. A quote stays inside a bound value. Empty text gives a condition that binds
// nothing.
TEST(PatientSearchStatement, SearchesOtherTextsByName) {
    for (const int hnLength : {0, 6}) {
        const SearchCase cases[] = {
            {"สมชาย", hnLength, kFname, {"fname=สมชาย%"}},
            {"สมชาย ใจ", hnLength, kFnameLname, {"fname=สมชาย%", "lname=ใจ%"}},
            {"สมชาย ใจดี มาก", hnLength, kFnameLname, {"fname=สมชาย%", "lname=ใจดี%"}},
            {" ใจดี", hnLength, kFnameLname, {"fname=%", "lname=ใจดี%"}},
            {"สมชาย ", hnLength, kFnameLname, {"fname=สมชาย%", "lname=%"}},
            {"100%_x!", hnLength, kFname, {"fname=100!%!_x!!%"}},
            {"a' or '1'='1", hnLength, kFnameLname, {"fname=a'%", "lname=or%"}},
            {"-5", hnLength, kFname, {"fname=-5%"}},
            {"+5", hnLength, kFname, {"fname=+5%"}},
            {"12 34", hnLength, kFnameLname, {"fname=12%", "lname=34%"}},
            {"2147483648", hnLength, kFname, {"fname=2147483648%"}},
            {"1101700230074", hnLength, kFname, {"fname=1101700230074%"}},
            {"", hnLength, "fname = 'XXX'", {}},
        };
        for (const auto& c : cases)
            expectSearch(c);
    }
}

TEST(PatientSearchStatement, HospitalNumbersOfTheCardStepReplaceTheCondition) {
    for (const char* typed : {"1101700230074", "1101700230075"}) {
        // Duplicate card hospital numbers are dropped while the first order is kept. The typed
        // card number itself is not searched.
        const SqlStatement s = PatientSearchStatement(typed, 6, kToday, {"640001", "630002", "640001"});
        EXPECT_EQ(s.sql, kSelect + hnIn(2, "cardhn") + kOrder);
        EXPECT_EQ(describe(s.values), hnValues({"640001", "630002"}, "cardhn"));
    }
    // Empty text still gives the XXX condition, even when card numbers are supplied.
    const SqlStatement empty = PatientSearchStatement("", 6, kToday, {"640001"});
    EXPECT_EQ(empty.sql, kSelect + "fname = 'XXX'" + kOrder);
}

// A statement appears only for exactly 13 digits on a connected session. It binds the typed text
// and dashed forms, and the third dashed form appears for only one of the two numbers.
TEST(PatientCardNumberStatement, AsksForTheWrittenFormsOfA13CharacterText) {
    struct CardCase {
        const char* typed;
        bool connected;
        QStringList values; // empty: no statement
    };
    const CardCase cases[] = {
        {"1101700230074",
         true,
         {"cardno1=1101700230074", "cardno2=11-0170-023007-4", "cardno3=1-1017-00230-07-4"}},
        {"1101700230075", true, {"cardno1=1101700230075", "cardno2=11-0170-023007-5"}},
        {"1101700230074", false, {}},
        {"110170023007", true, {}},
        {"11017002300740", true, {}},
        {"1-1017-00230-07-4", true, {}},
        {"", true, {}},
    };
    for (const auto& c : cases) {
        const auto s = PatientCardNumberStatement(c.typed, c.connected);
        // An empty expected list means no statement at all.
        if (c.values.isEmpty()) {
            EXPECT_FALSE(s.has_value()) << c.typed;
            continue;
        }
        ASSERT_TRUE(s.has_value()) << c.typed;
        // The placeholder names follow the count of expected values, from cardno1 upward.
        QStringList names;
        for (int i = 1; i <= c.values.size(); ++i)
            names.append(":cardno" + QString::number(i));
        EXPECT_EQ(s->sql, "select hn from ptcardno where cardno in (" + names.join(", ") + ")");
        EXPECT_EQ(describe(s->values), c.values) << c.typed;
    }
}
