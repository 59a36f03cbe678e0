#include "platform/db/db_value.h"

#include <cmath>

DbValue DbValue::Null() {
    DbValue value;
    // Assigning NullTag moves the variant off its default std::monostate, which is the Unassigned
    // state.
    value.m_value = NullTag{};
    return value;
}

QString DbValue::toString() const {
    switch (kind()) {
    case Kind::Unassigned:
    case Kind::Null:
        return QString();
    case Kind::Int:
        return QString::number(std::get<qint64>(m_value));
    case Kind::Double:
        // Fifteen significant digits in 'g' form, so 0.1 prints as "0.1" rather than its full
        // binary expansion.
        return QString::number(std::get<double>(m_value), 'g', 15);
    case Kind::Text:
        return std::get<QString>(m_value);
    case Kind::Bytes:
        // Each byte becomes one character, so the text keeps the byte count.
        return QString::fromLatin1(std::get<QByteArray>(m_value));
    case Kind::Date:
        return std::get<QDate>(m_value).toString(QStringLiteral("yyyy-MM-dd"));
    case Kind::Time:
        return std::get<QTime>(m_value).toString(QStringLiteral("HH:mm:ss"));
    case Kind::DateTime:
        return std::get<QDateTime>(m_value).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case Kind::Bool:
        return std::get<bool>(m_value) ? QStringLiteral("1") : QStringLiteral("0");
    }
    return QString();
}

qint64 DbValue::toInt(bool* ok) const {
    if (ok)
        *ok = true;
    switch (kind()) {
    case Kind::Int:
        return std::get<qint64>(m_value);
    case Kind::Double:
        return qint64(std::llround(std::get<double>(m_value)));
    case Kind::Bool:
        return std::get<bool>(m_value) ? 1 : 0;
    // Text, bytes, dates, Null and Unassigned parse their text. "42" gives 42. " 3.7 " fails as an
    // integer, parses as a double and rounds to 4. Null or Unassigned give 0 with ok set false.
    default: {
        const QString text = toString().trimmed();
        bool good = false;
        qint64 value = text.toLongLong(&good);
        if (!good) {
            const double d = text.toDouble(&good);
            value = good ? qint64(std::llround(d)) : 0;
        }
        if (ok)
            *ok = good;
        return value;
    }
    }
}

double DbValue::toDouble(bool* ok) const {
    if (ok)
        *ok = true;
    switch (kind()) {
    case Kind::Int:
        return double(std::get<qint64>(m_value));
    case Kind::Double:
        return std::get<double>(m_value);
    case Kind::Bool:
        return std::get<bool>(m_value) ? 1 : 0;
    default:
        return toString().trimmed().toDouble(ok);
    }
}

bool DbValue::toBool() const {
    if (kind() == Kind::Bool)
        return std::get<bool>(m_value);
    if (isNumber())
        return toDouble() != 0;
    const QString text = toString().trimmed();
    // Only "true" in any letter case, or a text reading as a nonzero number, is true; "yes" or an
    // empty text is false.
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text.toDouble() != 0;
}

QByteArray DbValue::toBytes() const {
    if (kind() == Kind::Bytes)
        return std::get<QByteArray>(m_value);
    return toString().toUtf8();
}

QDate DbValue::toDate() const {
    if (kind() == Kind::Date)
        return std::get<QDate>(m_value);
    return toDateTime().date();
}

QTime DbValue::toTime() const {
    if (kind() == Kind::Time)
        return std::get<QTime>(m_value);
    return toDateTime().time();
}

QDateTime DbValue::toDateTime() const {
    switch (kind()) {
    case Kind::DateTime:
        return std::get<QDateTime>(m_value);
    case Kind::Date:
        return QDateTime(std::get<QDate>(m_value), QTime(0, 0));
    case Kind::Text: {
        const QString& text = std::get<QString>(m_value);
        // An ISO date-time (milliseconds allowed) is tried first, then an ISO date at midnight; a
        // text that is neither gives an invalid date-time.
        QDateTime value = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!value.isValid())
            value = QDateTime(QDate::fromString(text, Qt::ISODate), QTime(0, 0));
        return value;
    }
    default:
        return QDateTime();
    }
}

bool DbValue::operator==(const DbValue& other) const {
    // Int and Double mix by value, so 2 equals 2.0; two Ints compare exactly, so large values are
    // not rounded through double.
    if (isNumber() && other.isNumber()) {
        if (kind() == Kind::Int && other.kind() == Kind::Int)
            return std::get<qint64>(m_value) == std::get<qint64>(other.m_value);
        return toDouble() == other.toDouble();
    }
    if (kind() != other.kind())
        return false;
    if (kind() == Kind::DateTime) {
        const QDateTime& a = std::get<QDateTime>(m_value);
        const QDateTime& b = std::get<QDateTime>(other.m_value);
        // Only the date and time fields count, so the same wall-clock reading in two time zones is
        // equal.
        return a.date() == b.date() && a.time() == b.time();
    }
    if (kind() == Kind::Null)
        return true;
    // The remaining kinds compare through the variant, which also makes two Unassigned values
    // equal.
    return m_value == other.m_value;
}

QVariant DbValue::toVariant() const {
    switch (kind()) {
    case Kind::Unassigned:
    case Kind::Null:
        return {};
    case Kind::Int:
        return QVariant(toInt());
    case Kind::Double:
        return toDouble();
    case Kind::Bool:
        return toBool();
    case Kind::Bytes:
        return toBytes();
    case Kind::Date:
        return toDate();
    case Kind::Time:
        return toTime();
    case Kind::DateTime:
        return toDateTime();
    case Kind::Text:
        break;
    }
    return toString();
}
