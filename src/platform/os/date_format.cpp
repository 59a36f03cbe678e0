/*
 * Writes a date-time by a format string, using regional settings for names, separators and nested
 * formats. DateTimeWriter splits the date once. append takes the compiled format from a per-thread
 * cache for its nesting level and writes each part into a ShortText. A regional format named
 * inside a format is expanded by calling append one level deeper, and a format nested deeper than
 * that writes nothing. An empty format is read as "c".
 */
#include "platform/os/date_format.h"

#include "platform/os/date_format_cache.h"
#include "platform/os/short_text.h"

#include <array>
#include <stdexcept>

namespace {

using Kind = DateFormatPart::Kind;
using Field = DateFormatPart::Field;

// A format nested in a format (c, ddddd, t) is expanded; one nested inside that is dropped.
constexpr int kMaxNesting = 2;
// For example, 2024 becomes Buddhist year 2567.
constexpr int kBuddhistEraOffset = 543;

// Hour 0 gives 12, 13 gives 1 and 12 stays 12.
int twelveHourClock(int hour) {
    if (hour == 0)
        return 12;
    return hour > 12 ? hour - 12 : hour;
}

class DateTimeWriter {
public:
    DateTimeWriter(const QDateTime& dateTime, const RegionalSettings& settings)
        : m_date(dateTime.date()), m_time(dateTime.time()), m_settings(settings) {
        m_date.getDate(&m_year, &m_month, &m_day);
    }

    void append(QStringView format, int level);
    QString text() const { return m_text.toString(); }

private:
    void appendPart(const CompiledDateFormat& format, const DateFormatPart& part, int level);
    int number(const DateFormatPart& part) const;
    void appendDateAndTime(int level);
    // dayOfWeek runs from 1 for Monday to 7 for Sunday. Taking it modulo 7 makes Sunday 0 and
    // Monday 1 as indices into the name arrays.
    int weekDay() const { return m_date.dayOfWeek() % 7; }
    bool pm() const { return m_time.hour() >= 12; }

    QDate m_date;
    int m_year = 0; // the parts of m_date, worked out once
    int m_month = 0;
    int m_day = 0;
    QTime m_time;
    const RegionalSettings& m_settings;
    ShortText m_text;
};

void DateTimeWriter::append(QStringView format, int level) {
    // Level 0 is the given format and level 1 is a nested one. A "c" inside the short date format
    // would reach level 2 and write nothing.
    if (level >= kMaxNesting)
        return;
    // One cache a level, so that a nested format never takes the place of the one it is nested in.
    thread_local std::array<DateFormatCache, kMaxNesting> caches;
    const CompiledDateFormat& compiled = caches[level].find(format);
    for (const DateFormatPart& part : compiled.parts())
        appendPart(compiled, part, level);
}

void DateTimeWriter::appendPart(const CompiledDateFormat& format, const DateFormatPart& part, int level) {
    switch (part.kind) {
    case Kind::Character:
        m_text.append(part.character);
        break;
    case Kind::Text:
        m_text.append(format.text(part));
        break;
    case Kind::DateSeparator:
        m_text.append(m_settings.dateSeparator);
        break;
    case Kind::TimeSeparator:
        m_text.append(m_settings.timeSeparator);
        break;
    case Kind::Number:
        // A number below the requested digits is zero-filled to that width.
        m_text.appendDecimal(number(part), part.digits);
        break;
    case Kind::ShortMonthName:
        // m_month runs from 1 to 12, while the name arrays start at index 0.
        m_text.append(m_settings.shortMonthNames[m_month - 1]);
        break;
    case Kind::LongMonthName:
        m_text.append(m_settings.longMonthNames[m_month - 1]);
        break;
    case Kind::ShortDayName:
        m_text.append(m_settings.shortDayNames[weekDay()]);
        break;
    case Kind::LongDayName:
        m_text.append(m_settings.longDayNames[weekDay()]);
        break;
    case Kind::AmPmLetters:
        m_text.append(format.amPmLetters(part, pm()));
        break;
    case Kind::AmPmStrings:
        m_text.append(pm() ? m_settings.timePMString : m_settings.timeAMString);
        break;
    case Kind::ShortDateFormat:
        append(m_settings.shortDateFormat, level + 1);
        break;
    case Kind::LongDateFormat:
        append(m_settings.longDateFormat, level + 1);
        break;
    case Kind::ShortTimeFormat:
        append(m_settings.shortTimeFormat, level + 1);
        break;
    case Kind::LongTimeFormat:
        append(m_settings.longTimeFormat, level + 1);
        break;
    case Kind::DateAndTime:
        appendDateAndTime(level);
        break;
    }
}

int DateTimeWriter::number(const DateFormatPart& part) const {
    int value = 0;
    switch (part.field) {
    case Field::Year:
        value = m_year;
        break;
    case Field::BuddhistYear:
        value = m_year + kBuddhistEraOffset;
        break;
    case Field::Month:
        value = m_month;
        break;
    case Field::Day:
        value = m_day;
        break;
    case Field::Hour:
        value = m_time.hour();
        break;
    case Field::Hour12:
        value = twelveHourClock(m_time.hour());
        break;
    case Field::Minute:
        value = m_time.minute();
        break;
    case Field::Second:
        value = m_time.second();
        break;
    case Field::Millisecond:
        value = m_time.msec();
        break;
    }
    // Only the last two digits are kept here: 2005 gives 5, which is then zero-filled to "05" at
    // two digits.
    return part.lastTwoDigits ? value % 100 : value;
}

void DateTimeWriter::appendDateAndTime(int level) {
    append(m_settings.shortDateFormat, level + 1);
    // Only exactly 00:00:00.000 leaves the time out. A time of 00:00:00.001 still writes it.
    if (m_time != QTime(0, 0)) {
        m_text.append(u' ');
        append(m_settings.longTimeFormat, level + 1);
    }
}

} // namespace

QString FormatDateTime(const QString& format, const QDateTime& dateTime) {
    return FormatDateTime(format, dateTime, RegionalSettingsInForce());
}

QString FormatDateTime(const QString& format, const QDateTime& dateTime, const RegionalSettings& settings) {
    // An invalid date would leave the month at 0 and index the month names at -1.
    if (!dateTime.isValid())
        throw std::invalid_argument("Invalid date-time");
    DateTimeWriter writer(dateTime, settings);
    // An empty format is read as "c", so the result is the short date, followed by the long time
    // unless the time is midnight.
    writer.append(format.isEmpty() ? QStringView(u"c") : QStringView(format), 0);
    return writer.text();
}
