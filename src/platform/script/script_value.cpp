/*
 * Implements ScriptValue, a tagged union whose m_type says which member of m_u is live, together
 * with the conversions between script types and the number-text routines they use. String, object
 * and array values build their member with placement new and destroy it through releaseHeld. Each
 * conversion switches on the type, returns for the cases it accepts and otherwise ends in
 * cannotConvert, which raises EVariantError. convertedTo picks the conversion for a declared type
 * and returns the value unchanged when it already has that type.
 */
#include "platform/script/script_value.h"

#include "platform/script/script_date_format.h"
#include "platform/script/script_error.h"
#include "platform/script/script_object.h"

#include <cmath>
#include <limits>

namespace {

// Being noreturn lets the conversions end with this call and no return. The message names the
// value's own type: a String converted to Integer reports (String) into type (Integer).
[[noreturn]] void cannotConvert(const ScriptValue& value, const char* target) {
    throw ScriptException(QStringLiteral("EVariantError"),
                          QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                              .arg(value.typeName(), QLatin1String(target)));
}

qint64 roundToInteger(const ScriptValue& source, double value) {
    // nearbyint uses the current rounding mode; under the default, halves go to even, so 2.5 gives
    // 2 and 3.5 gives 4. The ±9.2e18 bound stays inside the qint64 range (about ±9.22e18), so the
    // cast below cannot overflow. NaN and the infinities fail isfinite.
    const double rounded = std::nearbyint(value);
    if (!std::isfinite(rounded) || rounded < -9.2e18 || rounded > 9.2e18)
        cannotConvert(source, "Integer");
    return static_cast<qint64>(rounded);
}

} // namespace

ScriptValue::ScriptValue(std::shared_ptr<ScriptObject> object) : m_type(ScriptType::Object) {
    // The union member is not constructed automatically, so it is built in place here; m_type is
    // already Object from the initializer.
    new (&m_u.o) std::shared_ptr<ScriptObject>(std::move(object));
}

ScriptValue::ScriptValue(std::vector<ScriptValue> items) : m_type(ScriptType::Array) {
    // The items are wrapped in a const ScriptArray behind a shared_ptr, so copies of this value
    // share one array.
    new (&m_u.a) std::shared_ptr<const ScriptArray>(
        std::make_shared<const ScriptArray>(ScriptArray{std::move(items)}));
}

void ScriptValue::copyHeld(const ScriptValue& other) {
    // Switches on this value's m_type, which must already be set to the source's type before the
    // call. Any type other than String or Object is treated as holding an array pointer.
    switch (m_type) {
    case ScriptType::String:
        new (&m_u.s) QString(other.m_u.s);
        break;
    case ScriptType::Object:
        new (&m_u.o) std::shared_ptr<ScriptObject>(other.m_u.o);
        break;
    default:
        new (&m_u.a) std::shared_ptr<const ScriptArray>(other.m_u.a);
        break;
    }
}

void ScriptValue::moveHeld(ScriptValue&& other) noexcept {
    switch (m_type) {
    case ScriptType::String:
        new (&m_u.s) QString(std::move(other.m_u.s));
        break;
    case ScriptType::Object:
        new (&m_u.o) std::shared_ptr<ScriptObject>(std::move(other.m_u.o));
        break;
    default:
        new (&m_u.a) std::shared_ptr<const ScriptArray>(std::move(other.m_u.a));
        break;
    }
}

void ScriptValue::releaseHeld() {
    switch (m_type) {
    case ScriptType::String:
        m_u.s.~QString();
        break;
    case ScriptType::Object:
        m_u.o.~shared_ptr();
        break;
    default:
        m_u.a.~shared_ptr();
        break;
    }
    // Marks the union as holding nothing after the member is destroyed.
    m_type = ScriptType::Empty;
}

ScriptValue ScriptValue::null() {
    ScriptValue v;
    // Null is a tag of its own, set on a default-constructed value.
    v.m_type = ScriptType::Null;
    return v;
}

ScriptValue ScriptValue::dateTime(double days) {
    ScriptValue v(days);
    // Stored as a Double value; only the tag changes to DateTime.
    v.m_type = ScriptType::DateTime;
    return v;
}

// nil is an Object value with an empty pointer, a different type from Empty and Null.
ScriptValue ScriptValue::nil() { return ScriptValue(std::shared_ptr<ScriptObject>()); }

bool ScriptValue::isNumeric() const {
    const ScriptType t = type();
    return t == ScriptType::Integer || t == ScriptType::Double || t == ScriptType::DateTime;
}

// Reads the shared array without copying; this needs the value to hold an array.
const std::vector<ScriptValue>& ScriptValue::items() const { return m_u.a->items; }

qint64 ScriptValue::convertToInteger() const {
    switch (type()) {
    case ScriptType::Integer:
        return integer();
    case ScriptType::Empty:
        return 0;
    case ScriptType::Boolean:
        // True converts to -1 and False to 0.
        return boolean() ? -1 : 0;
    case ScriptType::Double:
        return roundToInteger(*this, real());
    case ScriptType::DateTime:
        return roundToInteger(*this, days());
    case ScriptType::String:
    case ScriptType::Char: {
        const QString text = toString();
        qint64 i = 0;
        double d = 0;
        // Text is tried as an integer first, so "$FF" gives 255, and then as a float that is
        // rounded, so "2.5" gives 2.
        if (ScriptParseInteger(text, i))
            return i;
        if (ScriptParseDouble(text, d))
            return roundToInteger(*this, d);
        break;
    }
    default:
        break;
    }
    // Null, Object, Array and unparseable text all end here.
    cannotConvert(*this, "Integer");
}

double ScriptValue::convertToDouble() const {
    switch (type()) {
    case ScriptType::Double:
        return real();
    case ScriptType::Integer:
        return double(integer());
    case ScriptType::DateTime:
        return days();
    case ScriptType::Empty:
        return 0;
    case ScriptType::Boolean:
        return boolean() ? -1 : 0;
    case ScriptType::String:
    case ScriptType::Char: {
        double d = 0;
        if (ScriptParseDouble(toString(), d))
            return d;
        break;
    }
    default:
        break;
    }
    cannotConvert(*this, "Double");
}

bool ScriptValue::convertToBoolean() const {
    switch (type()) {
    case ScriptType::Boolean:
        return boolean();
    case ScriptType::Integer:
        return integer() != 0;
    case ScriptType::Double:
        return real() != 0;
    case ScriptType::DateTime:
        return days() != 0;
    case ScriptType::Empty:
        return false;
    case ScriptType::String:
    case ScriptType::Char: {
        // After trimming, "true" and "false" match in any case, and numeric text is true when
        // nonzero: " 0.0 " gives false.
        const QString text = toString().trimmed();
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        double d = 0;
        if (ScriptParseDouble(text, d))
            return d != 0;
        break;
    }
    default:
        break;
    }
    cannotConvert(*this, "Boolean");
}

QString ScriptValue::toString() const {
    switch (type()) {
    case ScriptType::String:
        return string();
    case ScriptType::Char:
        return QString(character());
    case ScriptType::Empty:
        return {};
    case ScriptType::Integer:
        return ScriptIntegerToString(integer());
    case ScriptType::Double:
        return ScriptFloatToString(real());
    case ScriptType::Boolean:
        return boolean() ? QStringLiteral("True") : QStringLiteral("False");
    case ScriptType::DateTime:
        return ScriptFormatDateTime(QStringLiteral("c"), days());
    default:
        break;
    }
    cannotConvert(*this, "String");
}

double ScriptValue::toDateTime() const {
    switch (type()) {
    case ScriptType::DateTime:
        return days();
    case ScriptType::Integer:
        return double(integer());
    case ScriptType::Double:
        return real();
    case ScriptType::Empty:
        return 0;
    case ScriptType::String:
    case ScriptType::Char: {
        double d = 0;
        if (ScriptParseDateTime(toString(), d))
            return d;
        break;
    }
    default:
        break;
    }
    cannotConvert(*this, "Date");
}

QChar ScriptValue::toChar() const {
    switch (type()) {
    case ScriptType::Char:
        return character();
    case ScriptType::Empty:
        return QChar();
    case ScriptType::String:
        // Only a one-character String converts; "" and "ab" raise, and so does an Integer.
        if (string().size() == 1)
            return string().at(0);
        break;
    default:
        break;
    }
    cannotConvert(*this, "Char");
}

std::shared_ptr<ScriptObject> ScriptValue::toObject() const {
    if (type() == ScriptType::Object)
        return object();
    // Empty gives a null pointer, but Null raises.
    if (type() == ScriptType::Empty)
        return nullptr;
    cannotConvert(*this, "Object");
}

ScriptValue ScriptValue::convertedTo(ScriptDeclType target) const {
    switch (target) {
    case ScriptDeclType::Variant:
        return *this;
    case ScriptDeclType::Integer:
        return type() == ScriptType::Integer ? *this : ScriptValue(toInteger());
    case ScriptDeclType::Double:
        return type() == ScriptType::Double ? *this : ScriptValue(toDouble());
    case ScriptDeclType::Boolean:
        return type() == ScriptType::Boolean ? *this : ScriptValue(toBoolean());
    case ScriptDeclType::DateTime:
        return type() == ScriptType::DateTime ? *this : dateTime(toDateTime());
    case ScriptDeclType::Char:
        return type() == ScriptType::Char ? *this : ScriptValue(toChar());
    case ScriptDeclType::String:
        return type() == ScriptType::String ? *this : ScriptValue(toString());
    case ScriptDeclType::Object:
        // Always rewrapped, so an Empty source becomes the nil Object value.
        return ScriptValue(toObject());
    }
    return *this;
}

QString ScriptValue::typeName() const {
    // The array is indexed by the tag, so its order must match the ScriptType enumerators.
    static const char* const names[] = {"Empty", "Null", "Integer", "Double", "Boolean",
                                        "Date",  "Char", "String",  "Object", "Array"};
    return QLatin1String(names[int(m_type)]);
}

QString ScriptIntegerToString(qint64 value) {
    char16_t digits[24];
    char16_t* end = digits + 24;
    char16_t* p = end;
    // The magnitude is taken in unsigned arithmetic, so the qint64 minimum, whose signed negation
    // overflows, still gives 9223372036854775808. Its 19 digits plus the sign fit the 24 slots,
    // which are filled from the right: -45 writes '5', '4', '-'.
    quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
    do {
        *--p = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        *--p = u'-';
    return QString(reinterpret_cast<const QChar*>(p), end - p);
}

QString ScriptFloatToString(double value) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // Also catches -0.0, which prints as "0".
    if (value == 0)
        return QStringLiteral("0");
    QString text = QString::number(value, 'g', 15);
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    if (e < 0)
        return text;
    // The exponent is rewritten in upper case without a plus sign or leading zeros: "1e+20"
    // becomes "1E20" and "1.5e-07" becomes "1.5E-7".
    return text.left(e) + QLatin1Char('E') + QString::number(text.mid(e + 1).toInt());
}

bool ScriptParseInteger(const QString& text, qint64& value) {
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    // Accepts an optional sign, then a "$" or "0x" hex prefix. A sign or prefix with no digits
    // after it, such as "+" or "0x", returns false.
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        negative = t[i++] == QLatin1Char('-');
    int base = 10;
    if (i < t.size() && t[i] == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i + 1 < t.size() && t[i] == QLatin1Char('0') &&
               (t[i + 1] == QLatin1Char('x') || t[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    if (i >= t.size())
        return false;
    quint64 magnitude = 0;
    for (; i < t.size(); ++i) {
        const int digit = t[i].isDigit() ? t[i].digitValue()
                          : base == 16 && QStringLiteral("abcdef").contains(t[i].toLower())
                              ? t[i].toLower().unicode() - 'a' + 10
                              : -1;
        // isDigit also accepts non-ASCII digits, so the code-point test rejects them.
        if (digit < 0 || digit >= base || t[i].unicode() > 127)
            return false;
        // Checks before multiplying, so the quint64 arithmetic never wraps.
        if (magnitude > (std::numeric_limits<quint64>::max() - quint64(digit)) / quint64(base))
            return false;
        magnitude = magnitude * quint64(base) + quint64(digit);
    }
    // The negative limit is one larger, so "-9223372036854775808" parses while its positive
    // counterpart fails.
    const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                                   : quint64(std::numeric_limits<qint64>::max());
    if (magnitude > limit)
        return false;
    value = negative ? qint64(0 - magnitude) : qint64(magnitude);
    return true;
}

bool ScriptParseDouble(const QString& text, double& value) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    for (const QChar c : t)
        if (!(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('+') ||
              c == QLatin1Char('e') || c == QLatin1Char('E')) ||
            c.unicode() > 127)
            return false;
    bool ok = false;
    value = t.toDouble(&ok);
    return ok;
}

qsizetype ScriptTextLength(const ScriptValue& value) {
    switch (value.type()) {
    case ScriptType::String:
        return value.string().size();
    case ScriptType::Char:
        return 1;
    default:
        // Counts only text values; an Integer such as 123 gives 0, not its digit count.
        return 0;
    }
}

bool ScriptOrdinal(const ScriptValue& value, qint64& ordinal) {
    switch (value.type()) {
    case ScriptType::Integer:
        ordinal = value.integer();
        return true;
    case ScriptType::Char:
        ordinal = value.character().unicode();
        return true;
    case ScriptType::Boolean:
        // Booleans give 1 and 0 here, unlike the -1 from convertToInteger. On a false return,
        // ordinal is left unchanged.
        ordinal = value.boolean() ? 1 : 0;
        return true;
    case ScriptType::String:
        if (value.string().size() != 1)
            return false;
        ordinal = value.string().at(0).unicode();
        return true;
    default:
        return false;
    }
}
