#pragma once
// A field or parameter value. Unassigned (no value given) and Null (SQL NULL) are different states.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

#include <concepts>
#include <variant>

class DbValue {
public:
    enum class Kind { Unassigned, Null, Int, Double, Text, Bytes, Date, Time, DateTime, Bool };

    DbValue() = default;
    template <std::integral T>
    requires(!std::same_as<T, bool>) DbValue(T value) : m_value(qint64(value)) {}
    DbValue(double value) : m_value(value) {}
    DbValue(bool value) : m_value(value) {}
    DbValue(const QString& value) : m_value(value) {}
    DbValue(const char* utf8) : m_value(QString::fromUtf8(utf8)) {}
    DbValue(const QByteArray& bytes) : m_value(bytes) {}
    DbValue(const QDate& value) : m_value(value) {}
    DbValue(const QTime& value) : m_value(value) {}
    DbValue(const QDateTime& value) : m_value(value) {}

    static DbValue Null();

    Kind kind() const { return Kind(m_value.index()); }
    bool isUnassigned() const { return kind() == Kind::Unassigned; }
    bool isNull() const { return kind() == Kind::Null; }
    // Null or unassigned: no value to show or use.
    bool isEmpty() const { return isUnassigned() || isNull(); }
    bool isNumber() const { return kind() == Kind::Int || kind() == Kind::Double; }

    // The value as text; empty for Null and Unassigned. Dates in the server's form.
    QString toString() const;
    qint64 toInt(bool* ok = nullptr) const;
    double toDouble(bool* ok = nullptr) const;
    bool toBool() const;
    QByteArray toBytes() const;
    QDate toDate() const;
    QTime toTime() const;
    QDateTime toDateTime() const;
    // The value in its own type; an invalid QVariant for Null and Unassigned.
    QVariant toVariant() const;

    // Same state and the same content; numbers compare by value, date-times by their wall-clock fields.
    bool operator==(const DbValue& other) const;

private:
    struct NullTag {
        bool operator==(const NullTag&) const = default;
    };
    std::variant<std::monostate, NullTag, qint64, double, QString, QByteArray, QDate, QTime, QDateTime, bool>
        m_value;
};
