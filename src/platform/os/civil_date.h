#pragma once
// The year, month and day of a date from its day number, as QDate::getDate gives them (no year 0:
// the year before 1 is -1), by multiplications instead of the calendar's divisions; a report writes
// dates on every row.
#include <QDate>

struct CivilDate {
    int year = 0;
    int month = 0;
    int day = 0;
};

// All zero for an invalid date, as QDate::getDate.
CivilDate CivilDateOf(const QDate& date);
