#include "platform/os/date_parts.h"

namespace {

// Day numbers counted from 1 March of year 0 of the proleptic Gregorian calendar, so that the leap
// day ends each 400-year era and each year.
constexpr qint64 kJulianDayOfMarchFirstYearZero = 1721120;
constexpr qint64 kDaysInEra = 146097;

} // namespace

DateParts PartsOfDate(const QDate& date) {
    if (!date.isValid())
        return {};
    const qint64 days = date.toJulianDay() - kJulianDayOfMarchFirstYearZero;
    const qint64 era = (days >= 0 ? days : days - (kDaysInEra - 1)) / kDaysInEra;
    // Within an era every number is small and not negative, which keeps the divisions cheap.
    const auto dayOfEra = unsigned(days - era * kDaysInEra);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned monthFromMarch = (5 * dayOfYear + 2) / 153;
    DateParts parts;
    parts.day = int(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    parts.month = int(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    const qint64 year = qint64(yearOfEra) + era * 400 + (parts.month <= 2 ? 1 : 0);
    parts.year = int(year > 0 ? year : year - 1);
    return parts;
}
