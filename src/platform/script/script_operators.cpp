/*
 * Implements the binary and unary operators on script values, and the equality, ordering and
 * set-membership tests they rely on. ApplyBinary handles comparisons and "in" before anything
 * else, so Null reaches them as an ordinary value. For every other operator, a Null operand gives
 * Null, and otherwise the call goes to arithmetic, divide, integerDivision or logical. These
 * helpers read operands through numeric, which raises EVariantError for types it cannot treat as
 * numbers. Integer addition, subtraction, multiplication and negation wrap on overflow instead of
 * raising.
 */
#include "platform/script/script_operators.h"

#include "platform/script/script_error.h"
#include "platform/script/script_limits.h"
#include "platform/script/script_object.h"

#include <cmath>

namespace scriptvm {

namespace {

[[noreturn]] void invalidOperation() {
    throw ScriptException(QStringLiteral("EVariantError"), QStringLiteral("Invalid variant operation"));
}

// A number from an operand of arithmetic: Integer, Double or DateTime; text is read as a number.
ScriptValue numeric(const ScriptValue& v) {
    switch (v.type()) {
    case ScriptType::Integer:
    case ScriptType::Double:
    case ScriptType::DateTime:
        return v;
    case ScriptType::Empty:
        // Empty counts as Integer 0, so Empty + 5 gives 5.
        return ScriptValue(qint64(0));
    case ScriptType::String:
    case ScriptType::Char: {
        qint64 i = 0;
        if (ScriptParseInteger(v.toString(), i))
            return i;
        return v.toDouble();
    }
    default:
        invalidOperation();
    }
}

// The operation is done on unsigned values so that overflow wraps in two's complement instead of
// being undefined. For example, the largest qint64 plus 1 gives the smallest qint64.
qint64 wrapAdd(qint64 a, qint64 b) { return qint64(quint64(a) + quint64(b)); }
qint64 wrapSub(qint64 a, qint64 b) { return qint64(quint64(a) - quint64(b)); }
qint64 wrapMul(qint64 a, qint64 b) { return qint64(quint64(a) * quint64(b)); }

ScriptValue arithmetic(Tok op, const ScriptValue& a, const ScriptValue& b) {
    const ScriptValue x = numeric(a);
    const ScriptValue y = numeric(b);
    const bool xDate = x.type() == ScriptType::DateTime;
    const bool yDate = y.type() == ScriptType::DateTime;
    // Two Integers stay Integer. The default branch is multiplication, because ApplyBinary sends
    // only Plus, Minus and Star here.
    if (x.type() == ScriptType::Integer && y.type() == ScriptType::Integer) {
        switch (op) {
        case Tok::Plus:
            return wrapAdd(x.integer(), y.integer());
        case Tok::Minus:
            return wrapSub(x.integer(), y.integer());
        default:
            return wrapMul(x.integer(), y.integer());
        }
    }
    const double dx = x.toDouble();
    const double dy = y.toDouble();
    switch (op) {
    case Tok::Plus:
        // A DateTime on either side makes the sum a DateTime, for example a date plus 1.5 is a
        // date 1.5 days later.
        return xDate || yDate ? ScriptValue::dateTime(dx + dy) : ScriptValue(dx + dy);
    case Tok::Minus:
        // Date minus number, or number minus date, stays a DateTime. Date minus date is a plain
        // Double count of days, for example 3.0 for two dates three days apart.
        return xDate != yDate ? ScriptValue::dateTime(dx - dy) : ScriptValue(dx - dy);
    default:
        return dx * dy;
    }
}

ScriptValue divide(const ScriptValue& a, const ScriptValue& b) {
    // The divisor is read and checked before the dividend, so a zero divisor raises EZeroDivide
    // even when the division would give infinity or NaN. The result is always a Double, so 7 / 2
    // gives 3.5.
    const double y = numeric(b).toDouble();
    if (y == 0)
        throw ScriptException(QStringLiteral("EZeroDivide"),
                              QStringLiteral("Floating point division by zero"));
    return numeric(a).toDouble() / y;
}

ScriptValue integerDivision(Tok op, const ScriptValue& a, const ScriptValue& b) {
    const qint64 x = numeric(a).toInteger();
    const qint64 y = numeric(b).toInteger();
    if (y == 0)
        throw ScriptException(QStringLiteral("EDivByZero"), QStringLiteral("Division by zero"));
    // A divisor of -1 is handled apart because the smallest qint64 divided by -1 does not fit in a
    // qint64. div negates with wrapping instead, and mod by -1 is always 0.
    if (y == -1)
        return op == Tok::Div ? wrapSub(0, x) : 0;
    // Division truncates toward zero and the remainder takes the sign of the dividend, for example
    // -7 div 2 = -3 and -7 mod 2 = -1.
    return op == Tok::Div ? x / y : x % y;
}

ScriptValue logical(Tok op, const ScriptValue& a, const ScriptValue& b) {
    // If either side is Boolean, both sides are read as Booleans, and xor becomes inequality. For
    // example, True xor 0 is read as True xor False.
    if (a.type() == ScriptType::Boolean || b.type() == ScriptType::Boolean) {
        const bool x = a.toBoolean();
        const bool y = b.toBoolean();
        return op == Tok::And ? x && y : op == Tok::Or ? x || y : x != y;
    }
    const qint64 x = numeric(a).toInteger();
    const qint64 y = numeric(b).toInteger();
    switch (op) {
    case Tok::And:
        return x & y;
    case Tok::Or:
        return x | y;
    case Tok::Xor:
        return x ^ y;
    case Tok::Shl:
        // The shift count is masked to 0..63, so 1 shl 65 gives 2. The shift is done on unsigned
        // values, so shr does not keep the sign: -1 shr 60 gives 15.
        return qint64(quint64(x) << (y & 63));
    default:
        return qint64(quint64(x) >> (y & 63));
    }
}

// 0 whole numbers, 1 characters, 2 Booleans, -1 not an ordinal.
int ordinalFamily(const ScriptValue& v) {
    switch (v.type()) {
    case ScriptType::Integer:
        return 0;
    case ScriptType::Char:
        return 1;
    case ScriptType::String:
        // A one-character String counts as a Char, so 'a' and a Char 'a' share a family. Longer or
        // empty strings are not ordinals.
        return v.string().size() == 1 ? 1 : -1;
    case ScriptType::Boolean:
        return 2;
    default:
        return -1;
    }
}

bool isNumberLike(const ScriptValue& v) { return v.isNumeric() || v.type() == ScriptType::Boolean; }

} // namespace

bool OrdinalsEqual(const ScriptValue& a, const ScriptValue& b) {
    const int family = ordinalFamily(a);
    // Values from different families are never equal: 1 and True do not match, and neither does a
    // Double such as 1.0, because Double is not an ordinal.
    if (family < 0 || family != ordinalFamily(b))
        return false;
    qint64 x = 0;
    qint64 y = 0;
    ScriptOrdinal(a, x);
    ScriptOrdinal(b, y);
    return x == y;
}

ScriptValue ApplyBinary(Tok op, const ScriptValue& a, const ScriptValue& b) {
    // Comparisons come before the Null check below, so Null = Null is True and Null < 1 is True,
    // instead of Null.
    switch (op) {
    case Tok::Equal:
        return ValuesEqual(a, b);
    case Tok::NotEqual:
        return !ValuesEqual(a, b);
    case Tok::Less:
        return CompareValues(a, b) < 0;
    case Tok::Greater:
        return CompareValues(a, b) > 0;
    case Tok::LessEqual:
        return CompareValues(a, b) <= 0;
    case Tok::GreaterEqual:
        return CompareValues(a, b) >= 0;
    case Tok::In:
        return ValueInSet(a, b);
    default:
        break;
    }
    if (a.isNull() || b.isNull())
        return ScriptValue::null();
    switch (op) {
    case Tok::Plus:
        // "+" joins text only when at least one side is text and the other side is text or Empty,
        // so 'a' + Empty gives 'a'. '1' + 2 goes to arithmetic and gives 3.
        if ((a.isText() || b.isText()) && (a.isText() || a.isEmpty()) && (b.isText() || b.isEmpty())) {
            // The two lengths are summed in qint64 so that the limit check itself cannot overflow
            // an int.
            CheckScriptLength(qint64(ScriptTextLength(a)) + ScriptTextLength(b), "+");
            return a.toString() + b.toString();
        }
        [[fallthrough]];
    case Tok::Minus:
    case Tok::Star:
        return arithmetic(op, a, b);
    case Tok::Slash:
        return divide(a, b);
    case Tok::Div:
    case Tok::Mod:
        return integerDivision(op, a, b);
    default:
        // Covers and, or, xor, shl and shr.
        return logical(op, a, b);
    }
}

ScriptValue ApplyUnary(Tok op, const ScriptValue& a) {
    if (a.isNull())
        return ScriptValue::null();
    if (op == Tok::Not) {
        if (a.type() == ScriptType::Boolean)
            return !a.boolean();
        // Not on a non-Boolean is a bitwise complement, so not 0 gives -1.
        return ~numeric(a).toInteger();
    }
    const ScriptValue x = numeric(a);
    if (op == Tok::Plus)
        return x;
    switch (x.type()) {
    case ScriptType::Integer:
        // Negation wraps, so the negation of the smallest qint64 is that same value.
        return wrapSub(0, x.integer());
    case ScriptType::DateTime:
        return ScriptValue::dateTime(-x.days());
    default:
        return -x.toDouble();
    }
}

bool ValuesEqual(const ScriptValue& a, const ScriptValue& b) {
    // Null equals only Null; it is never equal to Empty or 0.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    if (a.isObject() || b.isObject()) {
        const auto x = a.isObject() ? a.object() : nullptr;
        const auto y = b.isObject() ? b.object() : nullptr;
        // Object equality is identity of the same object pointer. An Object matches Empty only
        // when its pointer is null.
        return (a.isObject() || a.isEmpty()) && (b.isObject() || b.isEmpty()) && x == y;
    }
    if (a.type() == ScriptType::Array || b.type() == ScriptType::Array) {
        // Arrays are equal only to arrays of the same length, compared element by element through
        // recursion.
        if (a.type() != b.type() || a.items().size() != b.items().size())
            return false;
        for (size_t i = 0; i < a.items().size(); ++i)
            if (!ValuesEqual(a.items()[i], b.items()[i]))
                return false;
        return true;
    }
    if (a.isEmpty() && b.isEmpty())
        return true;
    if ((a.isText() || a.isEmpty()) && (b.isText() || b.isEmpty()))
        return a.textView() == b.textView();
    if (a.type() == ScriptType::Integer && b.type() == ScriptType::Integer)
        return a.integer() == b.integer();
    if (a.type() == ScriptType::Boolean && b.type() == ScriptType::Boolean)
        return a.boolean() == b.boolean();
    double x = 0;
    double y = 0;
    // Text that does not parse as a number makes the values unequal instead of raising, so 'abc' =
    // 1 is False while '1.0' = 1 is True.
    if ((a.isText() && !ScriptParseDouble(a.toString(), x)) ||
        (b.isText() && !ScriptParseDouble(b.toString(), y)))
        return false;
    return (a.isText() ? x : a.toDouble()) == (b.isText() ? y : b.toDouble());
}

int CompareValues(const ScriptValue& a, const ScriptValue& b) {
    // Null orders before every other value, and two Nulls are equal.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull() ? 0 : a.isNull() ? -1 : 1;
    if (a.isObject() || b.isObject() || a.type() == ScriptType::Array || b.type() == ScriptType::Array)
        invalidOperation();
    if ((a.isText() || a.isEmpty()) && (b.isText() || b.isEmpty()))
        return a.textView().compare(b.textView());
    if (a.type() == ScriptType::Integer && b.type() == ScriptType::Integer)
        return a.integer() < b.integer() ? -1 : a.integer() > b.integer() ? 1 : 0;
    // Number-like values and Empty convert directly. Text goes through numeric, which parses it or
    // raises for non-numeric types.
    const double x = isNumberLike(a) || a.isEmpty() ? a.toDouble() : numeric(a).toDouble();
    const double y = isNumberLike(b) || b.isEmpty() ? b.toDouble() : numeric(b).toDouble();
    return x < y ? -1 : x > y ? 1 : 0;
}

bool ValueInSet(const ScriptValue& x, const ScriptValue& set) {
    if (set.isEmpty())
        return false;
    if (set.type() != ScriptType::Array)
        throw ScriptException(QStringLiteral("EVariantError"), QStringLiteral("Set expected"));
    for (const ScriptValue& item : set.items())
        if (OrdinalsEqual(x, item))
            return true;
    return false;
}

} // namespace scriptvm
