/*
 * Converts between TDateTime values and Qt dates and times, and parses date and time texts by the
 * current regional settings. A day number is the Qt Julian day minus kJulianDayOfZero, so
 * 1899-12-31 is day 1. Every path that takes the date part to Qt goes through ScriptCheckDate,
 * which raises outside the years 1 to 9999. Parsing tries the text as a time alone, then as a date
 * alone, then as a date, a space and a time.
 */
#include "platform/script/script_date_format.h"

#include "platform/os/date_format.h"
#include "platform/script/script_error.h"

#include <QStringList>

#include <cmath>

namespace {

constexpr qint64 kJulianDayOfZero = 2415019; // 1899-12-30
// The day numbers of 0001-01-01 and 9999-12-31.
constexpr double kFirstDay = -693593;
// ScriptCheckDate allows one day past each bound, so any fraction of the first and last day
// passes: -693593.9 and 2958465.9 are both accepted.
constexpr double kLastDay = 2958465;

constexpr qint64 kJulianDayOfUnixEpoch = 2440588; // 1970-01-01
constexpr qint64 kMsecsPerDay = 86400000;

// The time of day of a TDateTime in milliseconds, rounded, at most the day's last millisecond.
qint64 msecsOfDay(double dateTime) {
    // fabs makes a negative value's fraction its time: -1.25 gives 21600000 ms, which is 06:00.
    // Rounding can reach 86400000, as for a fraction of 0.9999999999, and the clamp keeps that on
    // the same day instead of the next.
    const auto ms = qint64(std::llround(std::fabs(dateTime - std::trunc(dateTime)) * double(kMsecsPerDay)));
    return std::min<qint64>(ms, kMsecsPerDay - 1);
}

// Takes two or three numbers; missing seconds stay 0 and ScriptEncodeTime checks the ranges. With
// ':' as separator, "9:30" gives 34200000 / 86400000, about 0.3958333.
bool parseTime(const QString& text, const RegionalSettings& settings, double& time) {
    const QStringList parts = text.split(settings.timeSeparator);
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    int values[3] = {0, 0, 0};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        bool ok = false;
        values[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return false;
    }
    return ScriptEncodeTime(values[0], values[1], values[2], 0, time);
}

bool parseDate(const QString& text, const RegionalSettings& settings, double& date) {
    const QStringList parts = text.split(settings.dateSeparator);
    if (parts.size() != 3)
        return false;
    int numbers[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        numbers[i] = parts[i].trimmed().toInt(&ok);
        if (!ok || parts[i].trimmed().isEmpty())
            return false;
    }
    const QString order = settings.shortDateFormat.toLower();
    const qsizetype d = order.indexOf(QLatin1Char('d'));
    const qsizetype m = order.indexOf(QLatin1Char('m'));
    const qsizetype y = order.indexOf(QLatin1Char('y'));
    // rank counts how many of the three letters come before a letter's first place in the
    // short-date format, and that count is its index among the parts. For "dd.mm.yyyy" d, m and y
    // get 0, 1 and 2; for "yyyy-mm-dd" y gets 0 and d gets 2.
    const auto rank = [&](qsizetype p) { return int(p > d) + int(p > m) + int(p > y); };
    int year = numbers[rank(y)];
    // A year of one or two digits gets a century: "07" is 2007 and "75" is 1975. A longer year is
    // taken as written.
    if (parts[rank(y)].trimmed().size() <= 2)
        year += year < 50 ? 2000 : 1900;
    return ScriptEncodeDate(year, numbers[rank(m)], numbers[rank(d)], date);
}

} // namespace

QString ScriptFormatDateTime(const QString& format, double dateTime) {
    return FormatDateTime(format, ScriptDateTimeToQt(dateTime, Qt::UTC));
}

bool ScriptParseDateTime(const QString& text, double& dateTime) {
    const RegionalSettings settings = CurrentRegionalSettings();
    const QString t = text.trimmed();
    double time = 0;
    if (parseTime(t, settings, time)) {
        dateTime = time;
        return true;
    }
    const qsizetype space = t.indexOf(QLatin1Char(' '));
    double date = 0;
    if (space < 0)
        return parseDate(t, settings, date) && ((dateTime = date), true);
    if (!parseDate(t.left(space), settings, date) || !parseTime(t.mid(space + 1).trimmed(), settings, time))
        return false;
    dateTime = date + time;
    return true;
}

bool ScriptEncodeDate(int year, int month, int day, double& date) {
    const QDate d(year, month, day);
    // QDate accepts years outside 1 to 9999, so the range is checked as well.
    if (!d.isValid() || year < 1 || year > 9999)
        return false;
    date = double(d.toJulianDay() - kJulianDayOfZero);
    return true;
}

double ScriptCheckDate(double dateTime) {
    // Written as a negated range so that NaN also raises.
    if (!(dateTime > kFirstDay - 1 && dateTime < kLastDay + 1))
        throw ScriptException(QStringLiteral("EConvertError"), QStringLiteral("Invalid date"));
    return dateTime;
}

void ScriptDecodeDate(double dateTime, int& year, int& month, int& day) {
    ScriptDateToQt(dateTime).getDate(&year, &month, &day);
}

bool ScriptEncodeTime(int hour, int minute, int second, int msec, double& time) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 ||
        msec > 999)
        return false;
    time = (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec) / 86400000.0;
    return true;
}

void ScriptDecodeTime(double dateTime, int& hour, int& minute, int& second, int& msec) {
    const qint64 ms = msecsOfDay(dateTime);
    hour = int(ms / 3600000);
    minute = int(ms / 60000 % 60);
    second = int(ms / 1000 % 60);
    msec = int(ms % 1000);
}

QDate ScriptDateToQt(double dateTime) {
    return QDate::fromJulianDay(qint64(std::trunc(ScriptCheckDate(dateTime))) + kJulianDayOfZero);
}

double ScriptDateTimeFromQt(const QDateTime& value) {
    return ScriptDateTimeFromQt(value.date(), value.time());
}

double ScriptDateTimeFromQt(const QDate& date) { return double(date.toJulianDay() - kJulianDayOfZero); }

double ScriptDateTimeFromQt(const QDate& date, const QTime& time) {
    const double day = double(date.toJulianDay() - kJulianDayOfZero);
    const double fraction = time.msecsSinceStartOfDay() / 86400000.0;
    // A day before day 0 subtracts the fraction, which keeps the day in the truncated part and the
    // time in the absolute fraction: 1899-12-29 06:00 is -1 - 0.25 = -1.25.
    return day >= 0 ? day + fraction : day - fraction;
}

QDateTime ScriptDateTimeToQt(double dateTime, Qt::TimeSpec timeSpec) {
    if (timeSpec == Qt::UTC) {
        // The same date-time as from the date and the time of day, without splitting the time.
        const qint64 day =
            qint64(std::trunc(ScriptCheckDate(dateTime))) + kJulianDayOfZero - kJulianDayOfUnixEpoch;
        // For 25569.5 the day is 25569 + 2415019 - 2440588 = 0, which gives 43200000 ms, that is
        // 1970-01-01 12:00 UTC.
        return QDateTime::fromMSecsSinceEpoch(day * kMsecsPerDay + msecsOfDay(dateTime), Qt::UTC);
    }
    int h = 0, n = 0, s = 0, ms = 0;
    ScriptDecodeTime(dateTime, h, n, s, ms);
    return QDateTime(ScriptDateToQt(dateTime), QTime(h, n, s, ms), timeSpec);
}
