#include "platform/os/date_format.h"

#include "platform/os/short_text.h"

#include <algorithm>
#include <stdexcept>

namespace {

// A format nested in a format (c, ddddd, t) is expanded; one nested inside that is dropped.
constexpr int kMaxNesting = 2;
constexpr int kBuddhistEraOffset = 543;

char upperLetter(QChar c) {
    const char16_t u = c.unicode();
    if (u >= 'a' && u <= 'z')
        return char(u - 'a' + 'A');
    if (u >= 'A' && u <= 'Z')
        return char(u);
    return 0;
}

// The letters that stand for a part of the date or time, as a run of the same letter.
bool isRunLetter(char token) {
    switch (token) {
    case 'Y':
    case 'M':
    case 'N':
    case 'D':
    case 'E':
    case 'H':
    case 'S':
    case 'Z':
    case 'T':
    case 'C':
        return true;
    default:
        return false;
    }
}

bool startsWithNoCase(QStringView text, qsizetype at, QLatin1StringView word) {
    return text.mid(at).startsWith(word, Qt::CaseInsensitive);
}

// True when an am/pm marker follows before the next hour letter, outside quotes.
bool amPmFollows(QStringView format, qsizetype from) {
    QChar quote;
    for (qsizetype i = from; i < format.size(); ++i) {
        const QChar c = format[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'h' || c == u'H') {
            return false;
        } else if ((c == u'a' || c == u'A') && (startsWithNoCase(format, i, QLatin1StringView("am/pm")) ||
                                                startsWithNoCase(format, i, QLatin1StringView("a/p")) ||
                                                startsWithNoCase(format, i, QLatin1StringView("ampm")))) {
            return true;
        }
    }
    return false;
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
    struct Scan {
        QStringView format;
        qsizetype at = 0;
        int level = 0;
        char lastToken = 0;
        bool twelveHour = false;
    };

    void appendToken(Scan& scan, char token, qsizetype count);
    void appendDay(const Scan& scan, qsizetype count);
    void appendHour(Scan& scan, qsizetype count);
    void appendEraYear(qsizetype count);
    void appendCombined(const Scan& scan);
    void appendAmPm(Scan& scan);
    void appendQuoted(Scan& scan);
    int weekDay() const { return m_date.dayOfWeek() % 7; }

    QDate m_date;
    int m_year = 0; // the parts of m_date, worked out once
    int m_month = 0;
    int m_day = 0;
    QTime m_time;
    const RegionalSettings& m_settings;
    ShortText m_text;
};

void DateTimeWriter::append(QStringView format, int level) {
    if (level >= kMaxNesting)
        return;
    Scan scan{format, 0, level};
    while (scan.at < format.size()) {
        const QChar starter = format[scan.at];
        char token = upperLetter(starter);
        if (token != 0) {
            if (token == 'M' && scan.lastToken == 'H')
                token = 'N';
            scan.lastToken = token;
        }
        if (token == 'A') {
            appendAmPm(scan);
        } else if (starter == u'\'' || starter == u'"') {
            appendQuoted(scan);
        } else if (isRunLetter(token)) {
            qsizetype count = 1;
            while (scan.at + count < format.size() && format[scan.at + count] == starter)
                ++count;
            scan.at += count;
            appendToken(scan, token, count);
        } else {
            if (starter == u'/')
                m_text.append(m_settings.dateSeparator);
            else if (starter == u':')
                m_text.append(m_settings.timeSeparator);
            else
                m_text.append(starter);
            ++scan.at;
        }
    }
}

void DateTimeWriter::appendToken(Scan& scan, char token, qsizetype count) {
    const int digits = count >= 2 ? 2 : 1;
    switch (token) {
    case 'Y':
        if (count <= 2)
            m_text.appendDecimal(m_year % 100, 2);
        else
            m_text.appendDecimal(m_year, 4);
        break;
    case 'M':
        if (count <= 2)
            m_text.appendDecimal(m_month, int(count));
        else
            m_text.append((count == 3 ? m_settings.shortMonthNames : m_settings.longMonthNames)[m_month - 1]);
        break;
    case 'N':
        m_text.appendDecimal(m_time.minute(), digits);
        break;
    case 'S':
        m_text.appendDecimal(m_time.second(), digits);
        break;
    case 'Z':
        m_text.appendDecimal(m_time.msec(), int(std::min<qsizetype>(count, 3)));
        break;
    case 'D':
        appendDay(scan, count);
        break;
    case 'E':
        appendEraYear(count);
        break;
    case 'H':
        appendHour(scan, count);
        break;
    case 'T':
        append(count == 1 ? m_settings.shortTimeFormat : m_settings.longTimeFormat, scan.level + 1);
        break;
    case 'C':
        appendCombined(scan);
        break;
    }
}

void DateTimeWriter::appendDay(const Scan& scan, qsizetype count) {
    if (count <= 2)
        m_text.appendDecimal(m_day, int(count));
    else if (count == 3)
        m_text.append(m_settings.shortDayNames[weekDay()]);
    else if (count == 4)
        m_text.append(m_settings.longDayNames[weekDay()]);
    else
        append(count == 5 ? m_settings.shortDateFormat : m_settings.longDateFormat, scan.level + 1);
}

void DateTimeWriter::appendHour(Scan& scan, qsizetype count) {
    if (amPmFollows(scan.format, scan.at))
        scan.twelveHour = true;
    int hour = m_time.hour();
    if (scan.twelveHour) {
        if (hour == 0)
            hour = 12;
        else if (hour > 12)
            hour -= 12;
    }
    m_text.appendDecimal(hour, count >= 2 ? 2 : 1);
}

void DateTimeWriter::appendEraYear(qsizetype count) {
    const int year = m_year + kBuddhistEraOffset;
    if (count == 1)
        m_text.appendDecimal(year, 1);
    else if (count == 2)
        m_text.appendDecimal(year % 100, 2);
    else
        m_text.appendDecimal(year, 4);
}

void DateTimeWriter::appendCombined(const Scan& scan) {
    append(m_settings.shortDateFormat, scan.level + 1);
    if (m_time != QTime(0, 0)) {
        m_text.append(u' ');
        append(m_settings.longTimeFormat, scan.level + 1);
    }
}

void DateTimeWriter::appendAmPm(Scan& scan) {
    const QStringView f = scan.format;
    const qsizetype at = scan.at;
    const bool pm = m_time.hour() >= 12;
    if (startsWithNoCase(f, at, QLatin1StringView("am/pm"))) {
        m_text.append(f.mid(pm ? at + 3 : at, 2));
        scan.at += 5;
        scan.twelveHour = true;
    } else if (startsWithNoCase(f, at, QLatin1StringView("a/p"))) {
        m_text.append(f[pm ? at + 2 : at]);
        scan.at += 3;
        scan.twelveHour = true;
    } else if (startsWithNoCase(f, at, QLatin1StringView("ampm"))) {
        m_text.append(pm ? m_settings.timePMString : m_settings.timeAMString);
        scan.at += 4;
        scan.twelveHour = true;
    } else if (startsWithNoCase(f, at, QLatin1StringView("aaaa"))) {
        m_text.append(m_settings.longDayNames[weekDay()]);
        scan.at += 4;
    } else if (startsWithNoCase(f, at, QLatin1StringView("aaa"))) {
        m_text.append(m_settings.shortDayNames[weekDay()]);
        scan.at += 3;
    } else {
        m_text.append(f[at]);
        scan.at += 1;
    }
}

void DateTimeWriter::appendQuoted(Scan& scan) {
    const QChar quote = scan.format[scan.at];
    const qsizetype start = scan.at + 1;
    qsizetype end = start;
    while (end < scan.format.size() && scan.format[end] != quote)
        ++end;
    m_text.append(QStringView(scan.format.begin() + start, end - start));
    scan.at = std::min(end + 1, scan.format.size());
}

} // namespace

QString FormatDateTime(const QString& format, const QDateTime& dateTime) {
    return FormatDateTime(format, dateTime, *RegionalSettingsSnapshot());
}

QString FormatDateTime(const QString& format, const QDateTime& dateTime, const RegionalSettings& settings) {
    if (!dateTime.isValid())
        throw std::invalid_argument("Invalid date-time");
    DateTimeWriter writer(dateTime, settings);
    writer.append(format.isEmpty() ? QStringView(u"c") : QStringView(format), 0);
    return writer.text();
}
