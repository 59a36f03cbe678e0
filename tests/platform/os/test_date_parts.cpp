/*
 * Checks PartsOfDate against QDate::getDate in three ways: a day-by-day sweep from 10000 BC to
 * 20000 AD, spot checks at the two ends of QDate's range and at far-off and leap dates, and the
 * result for an invalid date. samePartsAsQDate reports a mismatch through ADD_FAILURE and returns
 * false, so the sweep can stop at the first wrong day.
 */
#include "platform/os/date_parts.h"

#include <gtest/gtest.h>

namespace {

// True when PartsOfDate gives what QDate::getDate gives for that day; a failure says where not.
bool samePartsAsQDate(qint64 julianDay) {
    const QDate date = QDate::fromJulianDay(julianDay);
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    const DateParts parts = PartsOfDate(date);
    if (parts.year == year && parts.month == month && parts.day == day)
        return true;
    ADD_FAILURE() << "day " << julianDay << ": " << parts.year << "-" << parts.month << "-" << parts.day
                  << " instead of " << year << "-" << month << "-" << day;
    return false;
}

// The first and the last day that a QDate holds.
constexpr qint64 kFirstDay = -784350574879;
constexpr qint64 kLastDay = 784354017364;

} // namespace

TEST(DateParts, EveryDayFromTenThousandBcToTwentyThousandAdAsQDate) {
    const qint64 first = QDate(-10000, 1, 1).toJulianDay();
    const qint64 last = QDate(20000, 12, 31).toJulianDay();
    qint64 jd = first;
    // The loop ends at the first mismatch, so one systematic error yields a single failure rather
    // than one for each of the roughly eleven million days in the sweep.
    while (jd <= last && samePartsAsQDate(jd))
        ++jd;
}

TEST(DateParts, TheEndsOfQDatesRangeAndEraBoundaries) {
    // These four asserts pin the constants as exactly the ends: each day is valid and the day one
    // step beyond it is not.
    ASSERT_TRUE(QDate::fromJulianDay(kFirstDay).isValid());
    ASSERT_FALSE(QDate::fromJulianDay(kFirstDay - 1).isValid());
    ASSERT_TRUE(QDate::fromJulianDay(kLastDay).isValid());
    ASSERT_FALSE(QDate::fromJulianDay(kLastDay + 1).isValid());
    const qint64 days[] = {kFirstDay,
                           kFirstDay + 1,
                           kLastDay - 1,
                           kLastDay,
                           QDate(-400000, 2, 29).toJulianDay(),
                           QDate(-401, 3, 1).toJulianDay(),
                           QDate(400000, 2, 29).toJulianDay(),
                           QDate(1000000, 12, 31).toJulianDay(),
                           QDate(-1000000, 1, 1).toJulianDay()};
    for (qint64 jd : days)
        samePartsAsQDate(jd);
}

// A default QDate is invalid, and PartsOfDate gives zero for all three parts.
TEST(DateParts, AnInvalidDateHasZeros) {
    const DateParts parts = PartsOfDate(QDate());
    EXPECT_EQ(parts.year, 0);
    EXPECT_EQ(parts.month, 0);
    EXPECT_EQ(parts.day, 0);
}
