/*
 * Converts values both ways between the script interpreter's ScriptValue and Qt's QVariant, so
 * report code can read fields and component properties and hand results back to the report. A
 * value with no report counterpart (Empty, Null, an object or an array) becomes an invalid
 * QVariant. Every integer width becomes a 64-bit integer, and a date-time travels as a count of
 * days.
 */
#include "platform/report/report_script_values.h"

#include "platform/script/script_date_format.h"

#include <QDateTime>

QVariant ReportValueOf(const ScriptValue& value) {
    switch (value.type()) {
    case ScriptType::Empty:
    case ScriptType::Null:
    case ScriptType::Object:
    case ScriptType::Array:
        return {};
    case ScriptType::Integer:
        return QVariant(qlonglong(value.integer()));
    case ScriptType::Double:
        return value.real();
    case ScriptType::Boolean:
        return value.boolean();
    case ScriptType::DateTime:
        // The day count becomes a Qt::UTC QDateTime, so the date and time of day are kept as
        // written, with no local-time shift.
        return ScriptDateTimeToQt(value.days(), Qt::UTC);
    case ScriptType::String:
        return value.string();
    default:
        // Any other script type falls back to its text form.
        return value.toString();
    }
}

ScriptValue ScriptValueOf(const QVariant& value) {
    const int type = value.typeId();
    // An invalid variant, or one QVariant itself counts as null, becomes the script's Null
    // whatever its type.
    if (type == QMetaType::UnknownType || value.isNull())
        return ScriptValue::null();
    switch (type) {
    case QMetaType::QString:
        return *static_cast<const QString*>(value.constData());
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return qint64(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QDate:
        return ScriptValue::dateTime(ScriptDateTimeFromQt(*static_cast<const QDate*>(value.constData())));
    case QMetaType::QTime:
        // A time alone becomes a fraction of one day: 06:00 is 21600000 ms / 86400000 = 0.25 days.
        return ScriptValue::dateTime(value.toTime().msecsSinceStartOfDay() / 86400000.0);
    case QMetaType::QDateTime:
        return ScriptValue::dateTime(ScriptDateTimeFromQt(value.toDateTime()));
    case QMetaType::QByteArray:
        // Bytes are read as Latin-1, one character per byte, so no byte is lost or rejected as bad
        // UTF-8.
        return QString::fromLatin1(value.toByteArray());
    default:
        return value.toString();
    }
}
