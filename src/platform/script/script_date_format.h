#pragma once
// Dates of the runtime library. A TDateTime is a count of days since 1899-12-30 with the time of day
// as its fraction. Every date text of the runtime library (FormatDateTime, DateToStr, TimeToStr,
// DateTimeToStr, StrToDate, StrToDateTime and the conversions of values) goes through the two
// functions ScriptFormatDateTime and ScriptParseDateTime, so that the program's regional settings
// can stand behind them; until then a small formatter with Thai defaults answers (short date
// "dd/mm/yyyy", long time "hh:nn:ss", Thai month and day names, Christian-era years).
#include <QDateTime>
#include <QString>

// The Delphi format letters: d dd ddd dddd ddddd dddddd m mm mmm mmmm yy yyyy h hh n nn s ss z zzz
// t tt c am/pm a/p ampm / : and '...' or "..." literals. "m" after "h" is the minute.
QString ScriptFormatDateTime(const QString& format, double dateTime);
// A date in the short-date order with its separator, optionally followed by a time "h:n[:s]";
// or a time alone. False when the text is not one.
bool ScriptParseDateTime(const QString& text, double& dateTime);

bool ScriptEncodeDate(int year, int month, int day, double& date);
void ScriptDecodeDate(double dateTime, int& year, int& month, int& day);
bool ScriptEncodeTime(int hour, int minute, int second, int msec, double& time);
void ScriptDecodeTime(double dateTime, int& hour, int& minute, int& second, int& msec);
double ScriptDateTimeFromQt(const QDateTime& value);
QDateTime ScriptDateTimeToQt(double dateTime);
