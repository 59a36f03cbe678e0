/*
 * Walks Julian day numbers one by one, so each day of the range is converted exactly once. Each
 * result is compared field by field with QDate::getDate.
 */
#include "platform/os/civil_date.h"

#include <gtest/gtest.h>

namespace {

// Every day from 4800 BC to AD 10000 against the calendar's own answer, and the dates around year 0
// and the invalid date.
TEST(CivilDate, EveryDayAsTheCalendarGivesIt) {
    const qint64 first = QDate(-4800, 1, 1).toJulianDay();
    const qint64 last = QDate(10000, 12, 31).toJulianDay();
    int wrong = 0;
    // Stops after five mismatches, so a broken conversion reports a few dates instead of millions.
    for (qint64 day = first; day <= last && wrong < 5; ++day) {
        const QDate date = QDate::fromJulianDay(day);
        int year = 0, month = 0, dayOfMonth = 0;
        date.getDate(&year, &month, &dayOfMonth);
        const CivilDate civil = CivilDateOf(date);
        if (civil.year != year || civil.month != month || civil.day != dayOfMonth) {
            ++wrong;
            ADD_FAILURE() << date.toString(Qt::ISODate).toStdString() << ": " << civil.year << '-'
                          << civil.month << '-' << civil.day;
        }
    }
    // The calendar has no year 0, so the day before 1 January AD 1 is 31 December of year -1.
    const CivilDate beforeYearOne = CivilDateOf(QDate(1, 1, 1).addDays(-1));
    EXPECT_EQ(beforeYearOne.year, -1);
    EXPECT_EQ(beforeYearOne.month, 12);
    EXPECT_EQ(beforeYearOne.day, 31);
    const CivilDate invalid = CivilDateOf(QDate());
    // The invalid date is expected to give components that sum to zero.
    EXPECT_EQ(invalid.year + invalid.month + invalid.day, 0);
}

} // namespace
