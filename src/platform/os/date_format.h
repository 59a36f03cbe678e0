#pragma once
// Date-time formatting with the format letters of the program's reports and screens, over the
// program's regional settings. Letters are case-insensitive:
//   d dd       day of the month, without / with a leading zero
//   ddd dddd   short / long day name; ddddd the short date format; dddddd the long date format
//   m mm       month, without / with a leading zero (minutes right after an hour letter)
//   mmm mmmm   short / long month name
//   yy yyyy    two-digit / four-digit year of the Christian era
//   e          Buddhist-era year (Christian year + 543) in full; ee its last two digits; eeee four digits
//   h hh       hour; 12-hour clock when an am/pm follows before the next hour letter
//   n nn  s ss minutes, seconds;  z zzz  milliseconds
//   am/pm a/p  the letters as written, in their case; ampm the regional AM/PM strings
//   aaa aaaa   short / long day name;  t tt  short / long time format
//   c          short date format, then a blank and the long time format unless the time is midnight
//   / :        the regional date and time separators
//   '...' "..." literal text; any other character stands for itself
// An empty format is "c".
#include "platform/os/regional_settings.h"

#include <QDateTime>
#include <QString>

// Throws std::invalid_argument for an invalid date-time.
QString FormatDateTime(const QString& format, const QDateTime& dateTime);
QString FormatDateTime(const QString& format, const QDateTime& dateTime, const RegionalSettings& settings);
