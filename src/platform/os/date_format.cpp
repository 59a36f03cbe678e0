#include "platform/os/date_format.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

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
    // Room for the usual texts (a date with a time, a long month name) without growing.
    static constexpr qsizetype kReservedLength = 40;

    DateTimeWriter(const QDateTime& dateTime, const RegionalSettings& settings)
        : m_date(dateTime.date()), m_time(dateTime.time()), m_settings(settings) {
        m_date.getDate(&m_year, &m_month, &m_day);
        m_text.reserve(kReservedLength);
    }

    void append(QStringView format, int level);
    const QString& text() const { return m_text; }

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
    QString m_text;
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
        } else if (token != 0 && std::string_view("YMNDEHSZTC").find(token) != std::string_view::npos) {
            qsizetype count = 1;
            while (scan.at + count < format.size() && format[scan.at + count] == starter)
                ++count;
            scan.at += count;
            appendToken(scan, token, count);
        } else {
            if (starter == u'/')
                m_text += m_settings.dateSeparator;
            else if (starter == u':')
                m_text += m_settings.timeSeparator;
            else
                m_text += starter;
            ++scan.at;
        }
    }
}

void DateTimeWriter::appendToken(Scan& scan, char token, qsizetype count) {
    const int digits = count >= 2 ? 2 : 1;
    switch (token) {
    case 'Y':
        if (count <= 2)
            AppendDecimal(m_text, m_year % 100, 2);
        else
            AppendDecimal(m_text, m_year, 4);
        break;
    case 'M':
        if (count <= 2)
            AppendDecimal(m_text, m_month, int(count));
        else
            m_text += (count == 3 ? m_settings.shortMonthNames : m_settings.longMonthNames)[m_month - 1];
        break;
    case 'N':
        AppendDecimal(m_text, m_time.minute(), digits);
        break;
    case 'S':
        AppendDecimal(m_text, m_time.second(), digits);
        break;
    case 'Z':
        AppendDecimal(m_text, m_time.msec(), int(std::min<qsizetype>(count, 3)));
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
        AppendDecimal(m_text, m_day, int(count));
    else if (count == 3)
        m_text += m_settings.shortDayNames[weekDay()];
    else if (count == 4)
        m_text += m_settings.longDayNames[weekDay()];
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
    AppendDecimal(m_text, hour, count >= 2 ? 2 : 1);
}

void DateTimeWriter::appendEraYear(qsizetype count) {
    const int year = m_year + kBuddhistEraOffset;
    if (count == 1)
        AppendDecimal(m_text, year, 1);
    else if (count == 2)
        AppendDecimal(m_text, year % 100, 2);
    else
        AppendDecimal(m_text, year, 4);
}

void DateTimeWriter::appendCombined(const Scan& scan) {
    append(m_settings.shortDateFormat, scan.level + 1);
    if (m_time != QTime(0, 0)) {
        m_text += QLatin1Char(' ');
        append(m_settings.longTimeFormat, scan.level + 1);
    }
}

void DateTimeWriter::appendAmPm(Scan& scan) {
    const QStringView f = scan.format;
    const qsizetype at = scan.at;
    const bool pm = m_time.hour() >= 12;
    if (startsWithNoCase(f, at, QLatin1StringView("am/pm"))) {
        m_text += f.mid(pm ? at + 3 : at, 2);
        scan.at += 5;
        scan.twelveHour = true;
    } else if (startsWithNoCase(f, at, QLatin1StringView("a/p"))) {
        m_text += f[pm ? at + 2 : at];
        scan.at += 3;
        scan.twelveHour = true;
    } else if (startsWithNoCase(f, at, QLatin1StringView("ampm"))) {
        m_text += pm ? m_settings.timePMString : m_settings.timeAMString;
        scan.at += 4;
        scan.twelveHour = true;
    } else if (startsWithNoCase(f, at, QLatin1StringView("aaaa"))) {
        m_text += m_settings.longDayNames[weekDay()];
        scan.at += 4;
    } else if (startsWithNoCase(f, at, QLatin1StringView("aaa"))) {
        m_text += m_settings.shortDayNames[weekDay()];
        scan.at += 3;
    } else {
        m_text += f[at];
        scan.at += 1;
    }
}

void DateTimeWriter::appendQuoted(Scan& scan) {
    const QChar quote = scan.format[scan.at];
    const qsizetype start = scan.at + 1;
    qsizetype end = scan.format.indexOf(quote, start);
    if (end < 0)
        end = scan.format.size();
    m_text += scan.format.mid(start, end - start);
    scan.at = std::min(end + 1, scan.format.size());
}

} // namespace

void AppendDecimal(QString& text, int value, int digits) {
    constexpr int kSize = 12;
    char16_t buffer[kSize];
    int at = kSize;
    unsigned magnitude = value < 0 ? 0u - unsigned(value) : unsigned(value);
    do {
        buffer[--at] = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    const int width = std::min(digits, kSize - 1) - (value < 0 ? 1 : 0);
    while (kSize - at < width)
        buffer[--at] = u'0';
    if (value < 0)
        buffer[--at] = u'-';
    text.append(QStringView(buffer + at, kSize - at));
}

QString FormatDateTime(const QString& format, const QDateTime& dateTime) {
    return FormatDateTime(format, dateTime, *RegionalSettingsSnapshot());
}

QString FormatDateTime(const QString& format, const QDateTime& dateTime, const RegionalSettings& settings) {
    if (!dateTime.isValid())
        throw std::invalid_argument("Invalid date-time");
    DateTimeWriter writer(dateTime, settings);
    writer.append(format.isEmpty() ? QStringLiteral("c") : format, 0);
    return writer.text();
}
