/*
 * Implements Format and FormatFloat of the runtime library. ScriptFormat walks the format text,
 * copying literals and parsing each directive (argument index, '-' flag, width, precision, type)
 * into a Directive. formatOne renders the argument, and ScriptFormat then pads the result to the
 * width; one argument cursor is shared by the directives and by any '*' widths and precisions.
 * ScriptFormatFloat splits the pattern into sections, picks one by the value's sign, reads its
 * placeholders into a FloatPattern and lets formatWith render the value. Both use delphiExponent
 * for exponents and groupThousands for commas, and raise EConvertError through badFormat.
 */
#include "platform/script/script_format.h"

#include "platform/script/script_error.h"
#include "platform/script/script_limits.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <limits>

namespace {

// Marked noreturn, so formatOne's switch may end in it without a return.
[[noreturn]] void badFormat(const QString& directive) {
    throw ScriptException(QStringLiteral("EConvertError"),
                          QStringLiteral("Format '%1' invalid or incompatible with argument").arg(directive));
}

// Puts a comma before each run of three digits counted from the right, so "1234567" becomes
// "1,234,567" (commas go in at i=1 and i=4, where n-i is 6 and 3); it expects bare digits with no
// sign.
QString groupThousands(const QString& digits) {
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits[i];
    }
    return out;
}

// "1.5e+03" to "1.5E+003" (digits: the exponent's minimum width; plusSign: write "+" too).
QString delphiExponent(const QString& text, int digits, bool plusSign) {
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    // Text with no exponent, such as fixed notation from 'g', is returned unchanged.
    if (e < 0)
        return text;
    const int exponent = text.mid(e + 1).toInt();
    const QString sign = exponent < 0 ? QStringLiteral("-") : plusSign ? QStringLiteral("+") : QString();
    return text.left(e) + QLatin1Char('E') + sign +
           QString::number(std::abs(exponent)).rightJustified(digits, QLatin1Char('0'));
}

// Width and precision stay -1 when the directive gives none; type is the character that ends the
// directive, as written.
struct Directive {
    bool left = false;
    int width = -1;
    int precision = -1;
    QChar type;
};

QString formatOne(const Directive& directive, const ScriptValue& arg, const QString& text) {
    const QChar t = directive.type.toLower();
    // 's' takes any value as text, and a precision cuts it to at most that many characters.
    if (t == QLatin1Char('s')) {
        const QString s = arg.toString();
        return directive.precision >= 0 ? s.left(directive.precision) : s;
    }
    if (t == QLatin1Char('d') || t == QLatin1Char('u') || t == QLatin1Char('x')) {
        // d, u and x need an Integer value, so a floating value raises rather than being
        // truncated.
        if (arg.type() != ScriptType::Integer)
            badFormat(text);
        const qint64 v = arg.integer();
        // Negating in unsigned arithmetic keeps the lowest qint64 from overflowing.
        const quint64 magnitude = v < 0 ? 0 - quint64(v) : quint64(v);
        QString digits =
            t == QLatin1Char('x') ? QString::number(quint64(v), 16).toUpper() : QString::number(magnitude);
        if (t == QLatin1Char('u') && v < 0)
            digits = QString::number(quint64(v));
        // The precision is a minimum digit count, zero-padded before the sign is added: "%.4d" of
        // -7 gives "-0007".
        digits = digits.rightJustified(std::max(directive.precision, 0), QLatin1Char('0'));
        return (v < 0 && t == QLatin1Char('d') ? QStringLiteral("-") : QString()) + digits;
    }
    if (!arg.isNumeric())
        badFormat(text);
    const double v = arg.toDouble();
    switch (t.unicode()) {
    case 'f':
        return QString::number(v, 'f', directive.precision < 0 ? 2 : directive.precision);
    // Fixed notation of the magnitude, commas in the whole part, then the sign: "%n" of
    // 1234567.891 gives "1,234,567.89".
    case 'n': {
        const QString fixed =
            QString::number(std::fabs(v), 'f', directive.precision < 0 ? 2 : directive.precision);
        const qsizetype dot = fixed.indexOf(QLatin1Char('.'));
        const QString grouped =
            groupThousands(dot < 0 ? fixed : fixed.left(dot)) + (dot < 0 ? QString() : fixed.mid(dot));
        return (v < 0 ? QStringLiteral("-") : QString()) + grouped;
    }
    case 'e':
        // The precision counts significant digits (15 by default), one fewer after the point:
        // "%.3e" of 1234.5 gives "1.23e+03", written as "1.23E+003".
        return delphiExponent(
            QString::number(v, 'e', (directive.precision < 0 ? 15 : std::max(directive.precision, 1)) - 1), 3,
            true);
    case 'g':
        // Without a precision this is ScriptFloatToString's text; with one, that many significant
        // digits and a bare exponent, so "%.3g" of 1234567 gives "1.23E6".
        if (directive.precision < 0)
            return ScriptFloatToString(v);
        return delphiExponent(QString::number(v, 'g', std::max(directive.precision, 1)), 1, false);
    default:
        badFormat(text);
    }
}

// A width or a precision: -1 when there is none; one beyond the length cap raises.
int number(const QString& format, qsizetype& i, const std::vector<ScriptValue>& items, qsizetype& next,
           const QString& directive) {
    // A '*' takes the value from the next argument at the shared cursor, which must be an Integer;
    // a negative one counts as none.
    if (i < format.size() && format[i] == QLatin1Char('*')) {
        ++i;
        if (next >= qsizetype(items.size()) || items[size_t(next)].type() != ScriptType::Integer)
            badFormat(directive);
        const qint64 value = std::max<qint64>(items[size_t(next++)].integer(), -1);
        CheckScriptLength(value, "Format");
        return int(value);
    }
    const qsizetype start = i;
    while (i < format.size() && format[i].isDigit())
        ++i;
    if (i == start)
        return -1;
    // Eighteen digits always fit; more are beyond the cap anyway.
    const qint64 value =
        i - start > 18 ? std::numeric_limits<qint64>::max() : format.mid(start, i - start).toLongLong();
    CheckScriptLength(value, "Format");
    return int(value);
}

} // namespace

QString ScriptFormat(const QString& format, const ScriptValue& args) {
    std::vector<ScriptValue> items;
    // An array gives one argument per element; any other non-empty value is the only argument, and
    // an empty value gives none.
    if (args.type() == ScriptType::Array)
        items = args.items();
    else if (!args.isEmpty())
        items.push_back(args);
    QString out;
    qsizetype next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] != QLatin1Char('%')) {
            out += format[i];
            continue;
        }
        const qsizetype start = i++;
        // "%%" writes one percent sign and takes no argument.
        if (i < format.size() && format[i] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            continue;
        }
        // Up to twelve characters from the '%', used in errors raised before the directive's end
        // is known.
        const QString rest = format.mid(start, 12);
        qsizetype probe = i;
        while (probe < format.size() && format[probe].isDigit())
            ++probe;
        // Digits before ':' move the argument cursor, and later directives go on from there, so
        // "%1:s %s" with ['a','b','c'] gives "b c".
        if (probe > i && probe < format.size() && format[probe] == QLatin1Char(':')) {
            next = format.mid(i, probe - i).toInt();
            i = probe + 1;
        }
        Directive directive;
        if (i < format.size() && format[i] == QLatin1Char('-')) {
            directive.left = true;
            ++i;
        }
        directive.width = number(format, i, items, next, rest);
        if (i < format.size() && format[i] == QLatin1Char('.')) {
            ++i;
            // A '.' with no digits, or a negative '*', gives precision 0.
            directive.precision = std::max(number(format, i, items, next, rest), 0);
        }
        // A format that ends inside a directive, as in "50%", raises.
        if (i >= format.size())
            badFormat(rest);
        directive.type = format[i];
        const QString text = format.mid(start, i - start + 1);
        // Raises when the cursor, advanced by every earlier directive and '*', is past the last
        // argument.
        if (next >= qsizetype(items.size()))
            throw ScriptException(QStringLiteral("EConvertError"),
                                  QStringLiteral("No argument for format '%1'").arg(text));
        QString formatted = formatOne(directive, items[size_t(next++)], text);
        // Width is only a minimum: it pads with spaces, on the right when '-' was given, and never
        // truncates.
        if (directive.width > formatted.size())
            formatted = directive.left ? formatted.leftJustified(directive.width)
                                       : formatted.rightJustified(directive.width);
        // Checks the output so far, this piece and the format characters still unread against the
        // length cap before appending.
        CheckScriptLength(qint64(out.size()) + formatted.size() + format.size() - i - 1, "Format");
        out += formatted;
    }
    return out;
}

namespace {

// prefix and suffix are the literal text around the number; intZeros counts the '0's before the
// point, minDecimals the '0's after it, and maxDecimals every placeholder after it; exponentDigits
// stays -1 when there is no exponent.
struct FloatPattern {
    QString prefix, suffix;
    int intZeros = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool thousands = false;
    int exponentDigits = -1;
    bool exponentPlus = false;
};

bool isPlaceholder(QChar c) {
    return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') || c == QLatin1Char(',');
}

// Splits at ';' outside quotes, keeping the quotes in each section for pattern to read; an
// unclosed quote runs to the end, and there is always at least one section.
QStringList sections(const QString& format) {
    QStringList list(QString{});
    QChar quote;
    for (const QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            list.append(QString());
            continue;
        }
        list.last() += c;
    }
    return list;
}

// For example, "#,##0.00" gives intZeros 1, thousands on, and both minDecimals and maxDecimals 2,
// while "0.0#" gives minDecimals 1 and maxDecimals 2.
FloatPattern pattern(const QString& section) {
    FloatPattern p;
    bool inNumber = false;
    bool seenNumber = false;
    bool afterPoint = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        // Quoted text is literal: it goes into the prefix before the number and the suffix after
        // it, and an unclosed quote takes the rest of the section.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype end = section.indexOf(c, i + 1);
            const QString literal = section.mid(i + 1, (end < 0 ? section.size() : end) - i - 1);
            (seenNumber ? p.suffix : p.prefix) += literal;
            i = end < 0 ? section.size() : end;
            continue;
        }
        // 'E' or 'e' is an exponent only after the number and before a sign; the '0's after the
        // sign set the exponent's minimum width.
        if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && seenNumber && i + 1 < section.size() &&
            (section[i + 1] == QLatin1Char('+') || section[i + 1] == QLatin1Char('-'))) {
            p.exponentPlus = section[i + 1] == QLatin1Char('+');
            i += 2;
            p.exponentDigits = 0;
            while (i < section.size() && section[i] == QLatin1Char('0')) {
                ++p.exponentDigits;
                ++i;
            }
            // Steps back so that the loop's ++i lands on the first character after the exponent.
            --i;
            inNumber = false;
            continue;
        }
        // Only the first unbroken run of placeholders forms the number; later placeholders,
        // including any after an exponent, become suffix text.
        if (isPlaceholder(c) && (!seenNumber || inNumber)) {
            inNumber = seenNumber = true;
            if (c == QLatin1Char('.'))
                afterPoint = true;
            else if (c == QLatin1Char(','))
                p.thousands = true;
            else if (afterPoint) {
                ++p.maxDecimals;
                p.minDecimals += c == QLatin1Char('0') ? 1 : 0;
            } else if (c == QLatin1Char('0')) {
                ++p.intZeros;
            }
            continue;
        }
        inNumber = false;
        (seenNumber ? p.suffix : p.prefix) += c;
    }
    return p;
}

QString formatWith(const FloatPattern& p, double value) {
    const double magnitude = std::fabs(value);
    QString digits;
    QString exponent;
    // The mantissa is rounded to maxDecimals; the exponent is written with a capital E and at
    // least one digit, even for "E+" with no zeros.
    if (p.exponentDigits >= 0) {
        const QString e = QString::number(magnitude, 'e', p.maxDecimals);
        const qsizetype at = e.indexOf(QLatin1Char('e'));
        digits = e.left(at);
        exponent =
            delphiExponent(QStringLiteral("0") + e.mid(at), std::max(p.exponentDigits, 1), p.exponentPlus)
                .mid(1);
    } else {
        digits = QString::number(magnitude, 'f', p.maxDecimals);
    }
    const qsizetype dot = digits.indexOf(QLatin1Char('.'));
    QString whole = dot < 0 ? digits : digits.left(dot);
    QString fraction = dot < 0 ? QString() : digits.mid(dot + 1);
    // Trailing zeros are dropped until only minDecimals remain: with "0.0#", 1.5 gives "1.50" and
    // then "1.5".
    while (fraction.size() > p.minDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    // A lone zero whole part is dropped when the pattern has no integer '0', so "#.##" of 0.5
    // gives ".5"; the next line pads to intZeros, so "000" of 7 gives "007".
    if (whole == QLatin1String("0") && p.intZeros == 0)
        whole.clear();
    whole = whole.rightJustified(p.intZeros, QLatin1Char('0'));
    if (p.thousands)
        whole = groupThousands(whole);
    QString number = whole + (fraction.isEmpty() ? QString() : QLatin1Char('.') + fraction) + exponent;
    // A negative value that rounds to all zeros, such as -0.004 with "0.00", is written without a
    // minus.
    const bool isZero = !number.contains(QRegularExpression(QStringLiteral("[1-9]")));
    if (value < 0 && !isZero)
        number.prepend(QLatin1Char('-'));
    return p.prefix + number + p.suffix;
}

} // namespace

QString ScriptFormatFloat(const QString& format, double value) {
    if (format.isEmpty())
        return ScriptFloatToString(value);
    const QStringList parts = sections(format);
    // A negative value with a non-empty second section is formatted as its magnitude, and that
    // section supplies any marks: "#,##0.00;(#,##0.00)" of -1234.5 gives "(1,234.50)". An empty
    // second section falls back to the first, which writes the minus itself.
    if (value < 0 && parts.size() >= 2 && !parts[1].isEmpty())
        return formatWith(pattern(parts[1]), -value);
    if (value == 0 && parts.size() >= 3 && !parts[2].isEmpty())
        return formatWith(pattern(parts[2]), 0);
    return formatWith(pattern(parts[0]), value);
}
