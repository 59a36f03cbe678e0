#pragma once
// Dates of the runtime library. A TDateTime is a count of days since 1899-12-30 with the time of day
// as its fraction. Every date text of the runtime library (FormatDateTime, DateToStr, TimeToStr,
// DateTimeToStr, StrToDate, StrToDateTime and the conversions of values) goes through the two
// functions ScriptFormatDateTime and ScriptParseDateTime, over the program's date formatter and
// regional settings (platform/os/date_format.h, regional_settings.h).
#include <QDateTime>
#include <QString>

// The format letters of FormatDateTime (platform/os/date_format.h); an empty format is "c".
// Raises for a value outside the years 1 to 9999.
QString ScriptFormatDateTime(const QString& format, double dateTime);
// A date in the short-date order with its separator, optionally followed by a time "h:n[:s]";
// or a time alone. False when the text is not one.
bool ScriptParseDateTime(const QString& text, double& dateTime);

bool ScriptEncodeDate(int year, int month, int day, double& date);
// The value itself; raises EConvertError "Invalid date" for a value outside the years 1 to 9999.
double ScriptCheckDate(double dateTime);
// Raises as ScriptCheckDate.
void ScriptDecodeDate(double dateTime, int& year, int& month, int& day);
bool ScriptEncodeTime(int hour, int minute, int second, int msec, double& time);
void ScriptDecodeTime(double dateTime, int& hour, int& minute, int& second, int& msec);
// The date part; raises as ScriptCheckDate.
QDate ScriptDateToQt(double dateTime);
double ScriptDateTimeFromQt(const QDateTime& value);
double ScriptDateTimeFromQt(const QDate& date);
double ScriptDateTimeFromQt(const QDate& date, const QTime& time);
// A TDateTime has no time zone. Qt::UTC gives the same date and time of day without the local
// time-zone lookup, for readers of those two only; a local one can fall into a daylight-saving gap.
QDateTime ScriptDateTimeToQt(double dateTime, Qt::TimeSpec timeSpec = Qt::LocalTime);
