/*
 * Converts a QDate to year, month and day with integer arithmetic alone. Its Julian day is shifted
 * to a count from 1 March of year 0, split into 400-year eras, and then into a year, month and day
 * within the era. For 1970-01-01: z is 719468, era is 4 and dayOfYear is 306, so monthFromMarch is
 * 10, day 1, month 1 and year 369 + 1600 + 1 = 1970.
 */
#include "platform/os/civil_date.h"

namespace {

constexpr qint64 kJulianDayOfUnixEpoch = 2440588;        // 1970-01-01
constexpr qint64 kDaysFromMarchFirstOfYearZero = 719468; // 0000-03-01 to 1970-01-01
constexpr qint64 kDaysOf400Years = 146097;

} // namespace

// Years counted from 1 March, so that the leap day ends a year; 400 years always have the same days.
CivilDate CivilDateOf(const QDate& date) {
    if (!date.isValid())
        return {};
    const qint64 z = date.toJulianDay() - kJulianDayOfUnixEpoch + kDaysFromMarchFirstOfYearZero;
    // Rounds toward minus infinity, so days before 0000-03-01 land in era -1 and not in era 0.
    const qint64 era = (z >= 0 ? z : z - (kDaysOf400Years - 1)) / kDaysOf400Years;
    const qint64 dayOfEra = z - era * kDaysOf400Years;
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 monthFromMarch = (5 * dayOfYear + 2) / 153;
    CivilDate civil;
    civil.day = int(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    civil.month = int(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    const qint64 year = yearOfEra + era * 400 + (civil.month <= 2 ? 1 : 0);
    // There is no year 0: astronomical year 0 becomes -1 and year -1 becomes -2.
    civil.year = int(year <= 0 ? year - 1 : year);
    return civil;
}
