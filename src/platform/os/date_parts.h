#pragma once
// The year, month and day of a date, worked out straight from its day number.
#include <QDate>

struct DateParts {
    int year = 0; // no year 0: 1 BC is -1, as in QDate
    int month = 0;
    int day = 0;
};

// The parts QDate::getDate gives, at a fraction of its cost; zeros for an invalid date.
DateParts PartsOfDate(const QDate& date);
