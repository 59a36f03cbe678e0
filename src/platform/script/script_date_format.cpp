#include "platform/script/script_date_format.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>

namespace {

constexpr qint64 kJulianDayOfZero = 2415019; // 1899-12-30

struct DateSettings {
    QString shortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString longDateFormat = QStringLiteral("d mmmm yyyy");
    QString shortTimeFormat = QStringLiteral("hh:nn");
    QString longTimeFormat = QStringLiteral("hh:nn:ss");
    QChar dateSeparator = QLatin1Char('/');
    QChar timeSeparator = QLatin1Char(':');
    QStringList shortMonths = {QStringLiteral("ม.ค."),  QStringLiteral("ก.พ."), QStringLiteral("มี.ค."),
                               QStringLiteral("เม.ย."), QStringLiteral("พ.ค."), QStringLiteral("มิ.ย."),
                               QStringLiteral("ก.ค."),  QStringLiteral("ส.ค."), QStringLiteral("ก.ย."),
                               QStringLiteral("ต.ค."),  QStringLiteral("พ.ย."), QStringLiteral("ธ.ค.")};
    QStringList longMonths = {
        QStringLiteral("มกราคม"),  QStringLiteral("กุมภาพันธ์"),  QStringLiteral("มีนาคม"),
        QStringLiteral("เมษายน"),  QStringLiteral("พฤษภาคม"),  QStringLiteral("มิถุนายน"),
        QStringLiteral("กรกฎาคม"), QStringLiteral("สิงหาคม"),   QStringLiteral("กันยายน"),
        QStringLiteral("ตุลาคม"),   QStringLiteral("พฤศจิกายน"), QStringLiteral("ธันวาคม")};
    QStringList shortDays = {QStringLiteral("อา."), QStringLiteral("จ."),  QStringLiteral("อ."),
                             QStringLiteral("พ."),  QStringLiteral("พฤ."), QStringLiteral("ศ."),
                             QStringLiteral("ส.")};
    QStringList longDays = {QStringLiteral("อาทิตย์"), QStringLiteral("จันทร์"),   QStringLiteral("อังคาร"),
                            QStringLiteral("พุธ"),    QStringLiteral("พฤหัสบดี"), QStringLiteral("ศุกร์"),
                            QStringLiteral("เสาร์")};
};

const DateSettings& settings() {
    static const DateSettings s;
    return s;
}

struct Parts {
    int year = 1899, month = 12, day = 30, weekday = 0;
    int hour = 0, minute = 0, second = 0, msec = 0;
};

Parts split(double dateTime) {
    Parts p;
    ScriptDecodeDate(dateTime, p.year, p.month, p.day);
    ScriptDecodeTime(dateTime, p.hour, p.minute, p.second, p.msec);
    p.weekday = int(((qint64(std::floor(dateTime)) - 1) % 7 + 7) % 7);
    return p;
}

QString two(int v) {
    return QString::number(v).rightJustified(2, QLatin1Char('0'));
}

class Formatter {
public:
    Formatter(const Parts& parts, double value) : m_p(parts), m_value(value) {}

    QString run(const QString& format, int depth = 0) {
        const bool twelveHour = format.contains(QLatin1String("am/pm"), Qt::CaseInsensitive) ||
                                format.contains(QLatin1String("a/p"), Qt::CaseInsensitive);
        QString out;
        qsizetype i = 0;
        bool afterHour = false;
        while (i < format.size()) {
            const QChar c = format[i];
            if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                const qsizetype end = format.indexOf(c, i + 1);
                out += format.mid(i + 1, (end < 0 ? format.size() : end) - i - 1);
                i = end < 0 ? format.size() : end + 1;
                continue;
            }
            if (const qsizetype n = marker(format, i, out)) {
                i += n;
                continue;
            }
            const QChar lower = c.toLower();
            qsizetype length = 1;
            while (i + length < format.size() && format[i + length].toLower() == lower)
                ++length;
            const Emitted emitted = letter(lower, length, afterHour, twelveHour, depth);
            if (emitted.consumed == 0) {
                out += c == QLatin1Char('/')   ? settings().dateSeparator
                       : c == QLatin1Char(':') ? settings().timeSeparator
                                               : c;
                ++i;
                continue;
            }
            out += emitted.text;
            afterHour = lower == QLatin1Char('h');
            i += emitted.consumed;
        }
        return out;
    }

private:
    struct Emitted {
        QString text;
        qsizetype consumed = 0;
    };

    qsizetype marker(const QString& format, qsizetype i, QString& out) const {
        if (format.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            out += m_p.hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            return 5;
        }
        if (format.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
            out += m_p.hour < 12 ? QStringLiteral("A") : QStringLiteral("P");
            return 3;
        }
        return 0;
    }

    static Emitted number(int value, qsizetype run, qsizetype consumed) {
        return {run == 1 ? QString::number(value) : two(value), consumed};
    }

    Emitted letter(QChar c, qsizetype count, bool afterHour, bool twelveHour, int depth) {
        const DateSettings& s = settings();
        const bool nested = depth < 2;
        switch (c.unicode()) {
        case 'd': {
            const qsizetype n = std::min<qsizetype>(count, 6);
            switch (n) {
            case 1:
            case 2:
                return number(m_p.day, n, n);
            case 3:
                return {s.shortDays[m_p.weekday], n};
            case 4:
                return {s.longDays[m_p.weekday], n};
            default:
                return {nested ? run(n == 5 ? s.shortDateFormat : s.longDateFormat, depth + 1) : QString(),
                        n};
            }
        }
        case 'm': {
            if (afterHour && count <= 2)
                return number(m_p.minute, count, count);
            const qsizetype n = std::min<qsizetype>(count, 4);
            if (n <= 2)
                return number(m_p.month, n, n);
            return {(n == 3 ? s.shortMonths : s.longMonths)[m_p.month - 1], n};
        }
        case 'y':
            return {count <= 2 ? two(m_p.year % 100)
                               : QString::number(m_p.year).rightJustified(4, QLatin1Char('0')),
                    count};
        case 'h': {
            int hour = m_p.hour;
            if (twelveHour)
                hour = hour % 12 == 0 ? 12 : hour % 12;
            return number(hour, std::min<qsizetype>(count, 2), std::min<qsizetype>(count, 2));
        }
        case 'n':
            return number(m_p.minute, std::min<qsizetype>(count, 2), std::min<qsizetype>(count, 2));
        case 's':
            return number(m_p.second, std::min<qsizetype>(count, 2), std::min<qsizetype>(count, 2));
        case 'z':
            return {count < 3 ? QString::number(m_p.msec)
                              : QString::number(m_p.msec).rightJustified(3, QLatin1Char('0')),
                    std::min<qsizetype>(count, 3)};
        case 't':
            return {nested ? run(count == 1 ? s.shortTimeFormat : s.longTimeFormat, depth + 1) : QString(),
                    std::min<qsizetype>(count, 2)};
        case 'c': {
            QString text = nested ? run(s.shortDateFormat, depth + 1) : QString();
            if (nested && m_value != std::trunc(m_value))
                text += QLatin1Char(' ') + run(s.longTimeFormat, depth + 1);
            return {text, 1};
        }
        default:
            return {};
        }
    }

    const Parts& m_p;
    double m_value;
};

bool parseTime(const QString& text, double& time) {
    const QStringList parts = text.split(settings().timeSeparator);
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

bool parseDate(const QString& text, double& date) {
    const QStringList parts = text.split(settings().dateSeparator);
    if (parts.size() != 3)
        return false;
    int numbers[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        numbers[i] = parts[i].trimmed().toInt(&ok);
        if (!ok || parts[i].trimmed().isEmpty())
            return false;
    }
    const QString order = settings().shortDateFormat.toLower();
    const qsizetype d = order.indexOf(QLatin1Char('d'));
    const qsizetype m = order.indexOf(QLatin1Char('m'));
    const qsizetype y = order.indexOf(QLatin1Char('y'));
    const auto rank = [&](qsizetype p) { return int(p > d) + int(p > m) + int(p > y); };
    int year = numbers[rank(y)];
    if (parts[rank(y)].trimmed().size() <= 2)
        year += year < 50 ? 2000 : 1900;
    return ScriptEncodeDate(year, numbers[rank(m)], numbers[rank(d)], date);
}

} // namespace

QString ScriptFormatDateTime(const QString& format, double dateTime) {
    const QString effective = format.isEmpty() ? QStringLiteral("c") : format;
    return Formatter(split(dateTime), dateTime).run(effective);
}

bool ScriptParseDateTime(const QString& text, double& dateTime) {
    const QString t = text.trimmed();
    double time = 0;
    if (parseTime(t, time)) {
        dateTime = time;
        return true;
    }
    const qsizetype space = t.indexOf(QLatin1Char(' '));
    double date = 0;
    if (space < 0)
        return parseDate(t, date) && ((dateTime = date), true);
    if (!parseDate(t.left(space), date) || !parseTime(t.mid(space + 1).trimmed(), time))
        return false;
    dateTime = date + time;
    return true;
}

bool ScriptEncodeDate(int year, int month, int day, double& date) {
    const QDate d(year, month, day);
    if (!d.isValid() || year < 1 || year > 9999)
        return false;
    date = double(d.toJulianDay() - kJulianDayOfZero);
    return true;
}

void ScriptDecodeDate(double dateTime, int& year, int& month, int& day) {
    const QDate d = QDate::fromJulianDay(qint64(std::trunc(dateTime)) + kJulianDayOfZero);
    year = d.year();
    month = d.month();
    day = d.day();
}

bool ScriptEncodeTime(int hour, int minute, int second, int msec, double& time) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 ||
        msec > 999)
        return false;
    time = (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec) / 86400000.0;
    return true;
}

void ScriptDecodeTime(double dateTime, int& hour, int& minute, int& second, int& msec) {
    qint64 ms = qint64(std::llround(std::fabs(dateTime - std::trunc(dateTime)) * 86400000.0));
    ms = std::min<qint64>(ms, 86399999);
    hour = int(ms / 3600000);
    minute = int(ms / 60000 % 60);
    second = int(ms / 1000 % 60);
    msec = int(ms % 1000);
}

double ScriptDateTimeFromQt(const QDateTime& value) {
    const double day = double(value.date().toJulianDay() - kJulianDayOfZero);
    const double time = value.time().msecsSinceStartOfDay() / 86400000.0;
    return day >= 0 ? day + time : day - time;
}

QDateTime ScriptDateTimeToQt(double dateTime) {
    int y = 0, m = 0, d = 0, h = 0, n = 0, s = 0, ms = 0;
    ScriptDecodeDate(dateTime, y, m, d);
    ScriptDecodeTime(dateTime, h, n, s, ms);
    return QDateTime(QDate(y, m, d), QTime(h, n, s, ms));
}
