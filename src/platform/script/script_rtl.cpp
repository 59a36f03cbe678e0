/*
 * Holds the script runtime library. Each builtin routine reads its arguments through BuiltinArgs
 * and returns a ScriptValue; a routine with var parameters returns Empty and writes its results
 * back through setRef. kBuiltins pairs each lowercase name with its function and numbers, and
 * FindBuiltin indexes it once in a hash. FindBuiltinConstant looks names up in a second lowercase
 * table of values such as True, Null and the dialog and flag ordinals. IsBuiltinUnit accepts the
 * unit names that uses may name without the unit-source callback. Conversion, range and cast
 * failures are raised as ScriptException with a named exception class, so a script can catch them
 * with on E: EClass.
 */
#include "platform/script/script_rtl.h"

#include "platform/os/clock.h"
#include "platform/script/script_date_format.h"
#include "platform/script/script_error.h"
#include "platform/script/script_format.h"
#include "platform/script/script_limits.h"
#include "platform/script/script_object.h"
#include "platform/ui/dialog_service.h"

#include <QHash>

#include <cmath>
#include <limits>

namespace scriptvm {

namespace {

using A = const BuiltinArgs&;

// Raised as the EConvertError class, so a handler written as on E: EConvertError in a script
// catches it.
[[noreturn]] void convertError(const QString& message) {
    throw ScriptException(QStringLiteral("EConvertError"), message);
}

QString text(A a, int i) { return a[i].toString(); }
qint64 whole(A a, int i) { return a[i].toInteger(); }
// A whole number for a routine that takes an int; values beyond stay beyond (and so invalid).
int smallWhole(A a, int i) {
    // Clamping keeps far-off values out of range. For example, 4294967297 becomes 2147483647
    // instead of being cut to 1, which would be a valid month or day.
    return int(
        std::clamp<qint64>(whole(a, i), std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

[[noreturn]] void integerOverflow() {
    throw ScriptException(QStringLiteral("ERangeError"), QStringLiteral("Integer overflow"));
}

// Every code unit at or below the space counts as blank, including tab, CR and LF, so Trim removes
// line breaks too.
bool isBlank(QChar c) { return c.unicode() <= ' '; }

// Only the ASCII letters A to Z and a to z change, so accented letters keep their case here,
// unlike the Ansi variants, which use QString's full case mapping. The string is taken by value,
// so the caller's copy is not changed.
QString asciiCase(QString s, bool upper) {
    for (QChar& c : s) {
        if (upper && c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
        else if (!upper && c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    }
    return s;
}

// A flag set is an Array value of ordinals. A value that is not an array, such as Empty, has no
// flags, and items without an ordinal are skipped.
bool hasFlag(const ScriptValue& set, qint64 flag) {
    if (set.type() != ScriptType::Array)
        return false;
    for (const ScriptValue& item : set.items()) {
        qint64 ordinal = -1;
        if (ScriptOrdinal(item, ordinal) && ordinal == flag)
            return true;
    }
    return false;
}

// For an Array the result is the number of items; for any other value it is the length of its
// text.
ScriptValue length(A a) {
    if (a[0].type() == ScriptType::Array)
        return qint64(a[0].items().size());
    QString scratch;
    return qint64(a.text(0, scratch).size());
}

ScriptValue copy(A a) {
    // s may refer to scratch, so scratch is declared first and lives as long as s.
    QString scratch;
    const QString& s = a.text(0, scratch);
    // Indices are 1-based, and an index below 1 is raised to 1. A missing count means the rest of
    // the string.
    const qint64 index = std::max<qint64>(whole(a, 1), 1);
    const qint64 count = a.count() > 2 ? whole(a, 2) : s.size();
    // Copy('abc', 4, 1) and Copy('abc', 2, 0) both give the empty string.
    if (index > s.size() || count <= 0)
        return QString();
    // One character needs no string of its own.
    if (count == 1 || index == s.size())
        return s.at(index - 1);
    // Copy('abcdef', 3, 2) gives mid(2, 2) = 'cd'. Copy('abcdef', 0, 10) gives index 1 and count
    // min(10, 6) = 6, which is the whole text.
    return s.mid(index - 1, std::min<qint64>(count, s.size()));
}

// The result is a 1-based position, or 0 when there is no match, because indexOf returns -1. An
// empty substring also gives 0.
ScriptValue pos(A a) {
    QString subScratch;
    QString textScratch;
    const QString& sub = a.text(0, subScratch);
    if (sub.size() == 1)
        return qint64(a.text(1, textScratch).indexOf(sub.at(0)) + 1);
    return sub.isEmpty() ? qint64(0) : qint64(a.text(1, textScratch).indexOf(sub) + 1);
}

// Delete(S, Index, Count) with S as the var argument. For example, Delete('abcdef', 2, 3) leaves
// 'aef'. An index outside the string or a count below 1 leaves the text as it is, but the text is
// still written back.
ScriptValue deleteText(A a) {
    QString s = text(a, 0);
    const qint64 index = whole(a, 1);
    const qint64 count = whole(a, 2);
    if (index >= 1 && index <= s.size() && count > 0)
        s.remove(index - 1, std::min<qint64>(count, s.size()));
    a.setRef(0, s);
    return {};
}

ScriptValue insertText(A a) {
    // Insert(Sub, S, Index): the second argument is the var target and the first is the text to
    // insert.
    QString s = text(a, 1);
    const QString inserted = text(a, 0);
    // The combined length is checked before the string grows.
    CheckScriptLength(qint64(s.size()) + inserted.size(), "Insert");
    // The index is clamped to 1 through length + 1, so 0 inserts at the front and any index past
    // the end appends.
    const qint64 index = std::clamp<qint64>(whole(a, 2), 1, s.size() + 1);
    s.insert(index - 1, inserted);
    a.setRef(1, s);
    return {};
}

ScriptValue trim(A a, bool left, bool right) {
    const QString s = text(a, 0);
    qsizetype from = 0;
    qsizetype to = s.size();
    while (left && from < to && isBlank(s[from]))
        ++from;
    // The to > from guard stops an all-blank string at the empty string when both sides are
    // trimmed.
    while (right && to > from && isBlank(s[to - 1]))
        --to;
    return s.mid(from, to - from);
}

ScriptValue compareText(A a) {
    // Both strings are ASCII upper-cased before comparing, so CompareText('abc', 'ABD') compares
    // 'ABC' with 'ABD' and gives -1. The result is always -1, 0 or 1.
    const int c = asciiCase(text(a, 0), true).compare(asciiCase(text(a, 1), true));
    return qint64(c < 0 ? -1 : c > 0 ? 1 : 0);
}

ScriptValue stringReplace(A a) {
    QString s = text(a, 0);
    const QString from = text(a, 1);
    const QString to = text(a, 2);
    // An empty search text leaves the string unchanged instead of matching at every position.
    if (from.isEmpty())
        return s;
    // The flag ordinals match the constants table: rfReplaceAll is 0 and rfIgnoreCase is 1.
    const Qt::CaseSensitivity cs = hasFlag(a[3], 1) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (hasFlag(a[3], 0)) {
        CheckScriptReplaceAll(s, from, to, cs, "StringReplace");
        return s.replace(from, to, cs);
    }
    // Without rfReplaceAll, only the first match is replaced.
    const qsizetype at = s.indexOf(from, 0, cs);
    if (at < 0)
        return s;
    CheckScriptLength(qint64(s.size()) - from.size() + to.size(), "StringReplace");
    return s.replace(at, from.size(), to);
}

ScriptValue stringOfChar(A a) {
    // A negative count gives the empty string. The length is checked before the string is
    // allocated.
    const qint64 count = std::max<qint64>(whole(a, 1), 0);
    CheckScriptLength(count, "StringOfChar");
    return QString(qsizetype(count), a[0].toChar());
}

ScriptValue quotedStr(A a) {
    QString s = text(a, 0);
    // The size checked is the text, plus one extra character for each quote that will be doubled,
    // plus the two enclosing quotes. For example, it's becomes 'it''s'.
    CheckScriptLength(qint64(s.size()) + s.count(QLatin1Char('\'')) + 2, "QuotedStr");
    return QLatin1Char('\'') + s.replace(QLatin1String("'"), QLatin1String("''")) + QLatin1Char('\'');
}

ScriptValue intToHex(A a) {
    const qint64 digits = std::max<qint64>(whole(a, 1), 0);
    CheckScriptLength(digits, "IntToHex");
    // The value is printed as unsigned 64-bit, so -1 gives sixteen F digits. rightJustified pads
    // on the left without cutting longer output: IntToHex(255, 4) gives '00FF'.
    return QString::number(quint64(whole(a, 0)), 16)
        .toUpper()
        .rightJustified(qsizetype(digits), QLatin1Char('0'));
}

ScriptValue ord(A a) {
    qint64 ordinal = 0;
    if (!ScriptOrdinal(a[0], ordinal))
        throw ScriptException(QStringLiteral("EInvalidCast"), QStringLiteral("Ordinal type required"));
    return ordinal;
}

ScriptValue strToInt(A a) {
    qint64 v = 0;
    if (!ScriptParseInteger(text(a, 0), v))
        convertError(QStringLiteral("'%1' is not a valid integer value").arg(text(a, 0)));
    return v;
}

ScriptValue strToIntDef(A a) {
    qint64 v = 0;
    return ScriptParseInteger(text(a, 0), v) ? ScriptValue(v) : ScriptValue(whole(a, 1));
}

ScriptValue strToFloat(A a) {
    double v = 0;
    if (!ScriptParseDouble(text(a, 0), v))
        convertError(QStringLiteral("'%1' is not a valid floating point value").arg(text(a, 0)));
    return v;
}

ScriptValue strToFloatDef(A a) {
    double v = 0;
    return ScriptParseDouble(text(a, 0), v) ? ScriptValue(v) : ScriptValue(a[1].toDouble());
}

qint64 roundHalfEven(double v) {
    const double r = std::nearbyint(v);
    if (!std::isfinite(r) || std::fabs(r) > 9.2e18)
        throw ScriptException(QStringLiteral("EInvalidCast"),
                              QStringLiteral("Invalid floating point operation"));
    return qint64(r);
}

ScriptValue roundValue(A a) { return roundHalfEven(a[0].toDouble()); }
// Truncation already gives a whole number, so nearbyint leaves it unchanged and only the range
// check applies.
ScriptValue truncValue(A a) { return roundHalfEven(std::trunc(a[0].toDouble())); }

ScriptValue absValue(A a) {
    if (a[0].type() == ScriptType::Integer)
        return a[0].integer() < 0 ? qint64(0 - quint64(a[0].integer())) : a[0].integer();
    return std::fabs(a[0].toDouble());
}

ScriptValue sqrValue(A a) {
    if (a[0].type() == ScriptType::Integer)
        return qint64(quint64(a[0].integer()) * quint64(a[0].integer()));
    return a[0].toDouble() * a[0].toDouble();
}

ScriptValue minMax(A a, bool max) {
    // Two Integers give an Integer. Any other pair is compared as Doubles, so Max(1, 2.5) gives
    // 2.5.
    if (a[0].type() == ScriptType::Integer && a[1].type() == ScriptType::Integer)
        return max ? std::max(a[0].integer(), a[1].integer()) : std::min(a[0].integer(), a[1].integer());
    return max ? std::max(a[0].toDouble(), a[1].toDouble()) : std::min(a[0].toDouble(), a[1].toDouble());
}

// Inc and Dec wrap around, as the operators do.
ScriptValue step(A a, int sign) {
    // The step is taken as unsigned and negated the same way for Dec, so Dec(X, 3) adds 2^64 - 3,
    // which is the same as subtracting 3.
    const quint64 by = quint64(a.count() > 1 ? whole(a, 1) : 1);
    const quint64 delta = sign < 0 ? 0 - by : by;
    if (a[0].type() == ScriptType::Char)
        a.setRef(0, QChar(char16_t(a[0].character().unicode() + delta)));
    else
        a.setRef(0, qint64(quint64(a[0].toInteger()) + delta));
    return {};
}

ScriptValue encodeDate(A a) {
    double d = 0;
    if (!ScriptEncodeDate(smallWhole(a, 0), smallWhole(a, 1), smallWhole(a, 2), d))
        convertError(QStringLiteral("Invalid argument to date encode"));
    return ScriptValue::dateTime(d);
}

ScriptValue decodeDate(A a) {
    int y = 0, m = 0, d = 0;
    // Mask 0xE in the table marks arguments 1 to 3 as the var targets for year, month and day.
    ScriptDecodeDate(a[0].toDateTime(), y, m, d);
    a.setRef(1, y);
    a.setRef(2, m);
    a.setRef(3, d);
    return {};
}

ScriptValue encodeTime(A a) {
    double t = 0;
    if (!ScriptEncodeTime(smallWhole(a, 0), smallWhole(a, 1), smallWhole(a, 2), smallWhole(a, 3), t))
        convertError(QStringLiteral("Invalid argument to time encode"));
    return ScriptValue::dateTime(t);
}

ScriptValue decodeTime(A a) {
    int h = 0, n = 0, s = 0, ms = 0;
    ScriptDecodeTime(a[0].toDateTime(), h, n, s, ms);
    a.setRef(1, h);
    a.setRef(2, n);
    a.setRef(3, s);
    a.setRef(4, ms);
    return {};
}

ScriptValue now(A) { return ScriptValue::dateTime(ScriptDateTimeFromQt(ClockNow())); }
// TDateTime counts days with the time as the fraction. Taking the floor keeps midnight, so
// 45000.75 gives the date 45000, and Time below gives 0.75.
ScriptValue today(A) { return ScriptValue::dateTime(std::floor(ScriptDateTimeFromQt(ClockNow()))); }
ScriptValue timeOfDay(A) {
    const double n = ScriptDateTimeFromQt(ClockNow());
    return ScriptValue::dateTime(n - std::floor(n));
}

ScriptValue formatDate(A a, const char* format) {
    return ScriptFormatDateTime(QLatin1String(format), a[0].toDateTime());
}

ScriptValue strToDate(A a, const char* what) {
    double d = 0;
    if (!ScriptParseDateTime(text(a, 0), d))
        convertError(QStringLiteral("'%1' is not a valid %2").arg(text(a, 0), QLatin1String(what)));
    return ScriptValue::dateTime(d);
}

ScriptValue incMonth(A a) {
    const double value = a[0].toDateTime();
    int y = 0, m = 0, d = 0;
    ScriptDecodeDate(value, y, m, d);
    qint64 months = 0;
    // Months are counted from year 0: the index is year * 12 + (month - 1) + N, with N defaulting
    // to 1. An overflowing sum is raised as ERangeError.
    if (__builtin_add_overflow(qint64(y) * 12 + (m - 1), a.count() > 1 ? whole(a, 1) : 1, &months))
        integerOverflow();
    // Only years 1 through 9999 are accepted.
    if (months < 12 || months >= 10000 * 12)
        convertError(QStringLiteral("Invalid argument to date encode"));
    const int year = int(months / 12);
    const int month = int(months % 12) + 1;
    double date = 0;
    // The day is cut to the length of the target month, so 31 January 2024 plus one month gives 29
    // February 2024.
    if (!ScriptEncodeDate(year, month, std::min(d, QDate(year, month, 1).daysInMonth()), date))
        convertError(QStringLiteral("Invalid argument to date encode"));
    const double day = std::trunc(value);
    // The time of day is taken as the distance from the truncated day and added back.
    return ScriptValue::dateTime(date + std::fabs(value - day));
}

ScriptValue dayOfWeek(A a) {
    const qint64 day = qint64(std::floor(ScriptCheckDate(a[0].toDateTime())));
    // The double modulo keeps the result in 1 through 7 for negative day numbers too: day 1 gives
    // 1 and day 0 gives 7.
    return qint64(((day - 1) % 7 + 7) % 7 + 1);
}

// Null gives the empty string instead of going through toString.
ScriptValue varToStr(A a) { return a[0].isNull() ? QString() : a[0].toString(); }

ScriptValue showMessage(A a) {
    ShowMessage(text(a, 0));
    return {};
}

ScriptValue messageDlg(A a) {
    // The dialog type is clamped to the five mt constants, 0 through 4.
    const qint64 type = std::clamp<qint64>(whole(a, 1), 0, 4);
    MsgDlgButtons buttons;
    if (a[2].type() == ScriptType::Array)
        for (const ScriptValue& item : a[2].items())
            buttons |= MsgDlgBtn(1 << std::clamp<qint64>(item.toInteger(), 0, 7));
    // The pressed button comes back as an Integer, which the script compares with the mr
    // constants.
    return qint64(MessageDlg(text(a, 0), MsgDlgType(type), buttons));
}

// Each entry gives a lowercase name and its function. The two counts act as the fewest and most
// arguments, as copy's optional third argument shows. Next comes a mask whose set bits are the
// argument positions the routine writes through setRef.
const BuiltinDef kBuiltins[] = {
    {"length", length, 1, 1, 0, true},
    {"copy", copy, 2, 3, 0, true},
    {"pos", pos, 2, 2, 0, true},
    {"delete", deleteText, 3, 3, 1, false},
    {"insert", insertText, 3, 3, 2, false},
    {"trim", [](A a) { return trim(a, true, true); }, 1, 1, 0, true},
    {"trimleft", [](A a) { return trim(a, true, false); }, 1, 1, 0, true},
    {"trimright", [](A a) { return trim(a, false, true); }, 1, 1, 0, true},
    {"uppercase", [](A a) { return ScriptValue(asciiCase(text(a, 0), true)); }, 1, 1, 0, true},
    {"lowercase", [](A a) { return ScriptValue(asciiCase(text(a, 0), false)); }, 1, 1, 0, true},
    {"ansiuppercase", [](A a) { return ScriptValue(text(a, 0).toUpper()); }, 1, 1, 0, true},
    {"ansilowercase", [](A a) { return ScriptValue(text(a, 0).toLower()); }, 1, 1, 0, true},
    {"comparetext", compareText, 2, 2, 0, true},
    {"comparestr",
     [](A a) {
         const int c = text(a, 0).compare(text(a, 1));
         return ScriptValue(qint64(c < 0 ? -1 : c > 0 ? 1 : 0));
     },
     2, 2, 0, true},
    {"sametext", [](A a) { return ScriptValue(compareText(a).integer() == 0); }, 2, 2, 0, true},
    {"stringofchar", stringOfChar, 2, 2, 0, true},
    {"stringreplace", stringReplace, 4, 4, 0, true},
    {"quotedstr", quotedStr, 1, 1, 0, true},
    {"chr", [](A a) { return ScriptValue(QChar(char16_t(whole(a, 0)))); }, 1, 1, 0, true},
    {"ord", ord, 1, 1, 0, true},
    {"inttostr", [](A a) { return ScriptValue(ScriptIntegerToString(whole(a, 0))); }, 1, 1, 0, true},
    {"inttohex", intToHex, 2, 2, 0, true},
    {"strtoint", strToInt, 1, 1, 0, true},
    {"strtointdef", strToIntDef, 2, 2, 0, true},
    {"floattostr", [](A a) { return ScriptValue(ScriptFloatToString(a[0].toDouble())); }, 1, 1, 0, true},
    {"strtofloat", strToFloat, 1, 1, 0, true},
    {"strtofloatdef", strToFloatDef, 2, 2, 0, true},
    {"formatfloat", [](A a) { return ScriptValue(ScriptFormatFloat(text(a, 0), a[1].toDouble())); }, 2, 2, 0,
     true},
    {"format", [](A a) { return ScriptValue(ScriptFormat(text(a, 0), a[1])); }, 2, 2, 0, true},
    {"round", roundValue, 1, 1, 0, true},
    {"trunc", truncValue, 1, 1, 0, true},
    {"int", [](A a) { return ScriptValue(std::trunc(a[0].toDouble())); }, 1, 1, 0, true},
    {"frac", [](A a) { return ScriptValue(a[0].toDouble() - std::trunc(a[0].toDouble())); }, 1, 1, 0, true},
    {"abs", absValue, 1, 1, 0, true},
    {"sqr", sqrValue, 1, 1, 0, true},
    {"sqrt", [](A a) { return ScriptValue(std::sqrt(a[0].toDouble())); }, 1, 1, 0, true},
    {"odd", [](A a) { return ScriptValue((whole(a, 0) & 1) != 0); }, 1, 1, 0, true},
    {"max", [](A a) { return minMax(a, true); }, 2, 2, 0, true},
    {"min", [](A a) { return minMax(a, false); }, 2, 2, 0, true},
    {"inc", [](A a) { return step(a, 1); }, 1, 2, 1, false},
    {"dec", [](A a) { return step(a, -1); }, 1, 2, 1, false},
    {"now", now, 0, 0, 0, false},
    {"date", today, 0, 0, 0, false},
    {"time", timeOfDay, 0, 0, 0, false},
    {"encodedate", encodeDate, 3, 3, 0, true},
    {"decodedate", decodeDate, 4, 4, 0xE, false},
    {"encodetime", encodeTime, 4, 4, 0, true},
    {"decodetime", decodeTime, 5, 5, 0x1E, false},
    {"datetostr", [](A a) { return formatDate(a, "ddddd"); }, 1, 1, 0, false},
    {"timetostr", [](A a) { return formatDate(a, "tt"); }, 1, 1, 0, false},
    {"datetimetostr", [](A a) { return formatDate(a, "c"); }, 1, 1, 0, false},
    {"strtodate", [](A a) { return strToDate(a, "date"); }, 1, 1, 0, false},
    {"strtodatetime", [](A a) { return strToDate(a, "date and time"); }, 1, 1, 0, false},
    {"formatdatetime", [](A a) { return ScriptValue(ScriptFormatDateTime(text(a, 0), a[1].toDateTime())); },
     2, 2, 0, false},
    {"incmonth", incMonth, 1, 2, 0, true},
    {"dayofweek", dayOfWeek, 1, 1, 0, true},
    {"varisnull", [](A a) { return ScriptValue(a[0].isNull()); }, 1, 1, 0, true},
    {"varisempty", [](A a) { return ScriptValue(a[0].isEmpty()); }, 1, 1, 0, true},
    {"vartostr", varToStr, 1, 1, 0, false},
    {"assigned", [](A a) { return ScriptValue(a[0].isObject() && a[0].object() != nullptr); }, 1, 1, 0, true},
    {"showmessage", showMessage, 1, 1, 0, false},
    {"messagedlg", messageDlg, 3, 4, 0, false},
};

struct Constant {
    const char* name;
    ScriptValue value;
};

// Builds the Array value of button ordinals that the combined mb constants stand for.
std::vector<ScriptValue> buttons(std::initializer_list<int> ordinals) {
    std::vector<ScriptValue> items;
    for (int o : ordinals)
        items.emplace_back(o);
    return items;
}

const QHash<QString, ScriptValue>& constants() {
    // The table is built once, on the first call. Keys are lowercase because lookups pass names
    // that are already lowered. MaxInt is the 32-bit maximum even though script Integers are
    // 64-bit.
    static const QHash<QString, ScriptValue> table = [] {
        const Constant list[] = {
            {"true", true},
            {"false", false},
            {"maxint", qint64(2147483647)},
            {"null", ScriptValue::null()},
            {"unassigned", ScriptValue()},
            {"slinebreak", QStringLiteral("\r\n")},
            {"mtwarning", 0},
            {"mterror", 1},
            {"mtinformation", 2},
            {"mtconfirmation", 3},
            {"mtcustom", 4},
            {"mbyes", 0},
            {"mbno", 1},
            {"mbok", 2},
            {"mbcancel", 3},
            {"mbabort", 4},
            {"mbretry", 5},
            {"mbignore", 6},
            {"mball", 7},
            {"mbyesno", buttons({0, 1})},
            {"mbyesnocancel", buttons({0, 1, 3})},
            {"mbokcancel", buttons({2, 3})},
            {"mrnone", 0},
            {"mrok", 1},
            {"mrcancel", 2},
            {"mrabort", 3},
            {"mrretry", 4},
            {"mrignore", 5},
            {"mryes", 6},
            {"mrno", 7},
            {"mrall", 8},
            {"rfreplaceall", 0},
            {"rfignorecase", 1},
            {"locaseinsensitive", 0},
            {"lopartialkey", 1},
        };
        QHash<QString, ScriptValue> t;
        for (const auto& c : list)
            t.insert(QLatin1String(c.name), c.value);
        return t;
    }();
    return table;
}

} // namespace

const ScriptValue BuiltinArgs::kEmpty;

void BuiltinArgs::setRef(int index, const ScriptValue& value) const {
    // Nothing is written when the index is beyond the arguments passed or the argument has no
    // reference slot. A written value is converted to the target's declared type, so DecodeDate
    // works with a Double variable too.
    if (index < m_count && m_refs[index])
        *m_refs[index] = value.convertedTo(m_refTypes[index]);
}

const BuiltinDef* FindBuiltin(const QString& lowerName) {
    static const QHash<QString, const BuiltinDef*> table = [] {
        QHash<QString, const BuiltinDef*> t;
        for (const auto& b : kBuiltins)
            t.insert(QLatin1String(b.name), &b);
        return t;
    }();
    // The name must already be lowercase. An unknown name gives nullptr.
    return table.value(lowerName);
}

bool FindBuiltinConstant(const QString& lowerName, ScriptValue& value) {
    const auto it = constants().constFind(lowerName);
    if (it == constants().constEnd())
        return false;
    value = *it;
    return true;
}

bool IsBuiltinUnit(const QString& name) {
    static const QStringList units = {
        QStringLiteral("system"),    QStringLiteral("sysutils"), QStringLiteral("classes"),
        QStringLiteral("variants"),  QStringLiteral("math"),     QStringLiteral("strutils"),
        QStringLiteral("dateutils"), QStringLiteral("dialogs"),  QStringLiteral("forms"),
        QStringLiteral("controls"),  QStringLiteral("stdctrls"), QStringLiteral("extctrls"),
        QStringLiteral("comctrls"),  QStringLiteral("graphics"), QStringLiteral("windows"),
        QStringLiteral("messages"),  QStringLiteral("db"),       QStringLiteral("dbclient"),
        QStringLiteral("buttons"),   QStringLiteral("mask"),
    };
    // Only the last dotted part is compared, in lower case, so System.SysUtils matches sysutils.
    return units.contains(name.section(QLatin1Char('.'), -1).toLower());
}

} // namespace scriptvm
