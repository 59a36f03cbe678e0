/*
 * Converts a format written in the letters of FormatDateTime into a Qt display format and gives it
 * to the regional date and time edits. QtFormatWriter reads the format left to right. Letter runs
 * become Qt fields through put, and all other text gathers in m_literal until the next field or
 * text() writes it as one quoted piece. Letters that stand for a regional format (ddddd, dddddd,
 * t, tt, c) feed that format back into append one level deeper. m_lastLetter, shared across those
 * levels, lets an m that follows an hour become minutes.
 */
#include "core/date_edits.h"

#include <algorithm>

namespace {

// Levels 0 and 1 are written, while a call at level 2 writes nothing, so a ddddd or t found inside
// a regional format adds no text.
constexpr int kMaxNesting = 2;

// Literal text of a Qt format: quoted when it holds a letter or a quote.
QString literalText(const QString& text) {
    // Text without letters or quotes stays bare, so "/" stays /. "at" becomes 'at', and it's
    // becomes 'it''s'. Empty text stays empty, so flush adds nothing when no literal is pending.
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return c.isLetter() || c == u'\''; }))
        return text;
    QString literal = text;
    literal.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + literal + QLatin1Char('\'');
}

bool startsWithNoCase(QStringView text, qsizetype at, QLatin1StringView word) {
    return text.mid(at).startsWith(word, Qt::CaseInsensitive);
}

// True when an am/pm, a/p or ampm marker comes before the next h, so only the hour nearest the
// marker turns 12-hour: "hh:nn am/pm" gives true, "hh:nn" gives false.
bool amPmFollows(QStringView format, qsizetype from) {
    for (qsizetype i = from; i < format.size(); ++i) {
        if (format[i].toUpper() == u'H')
            return false;
        if (startsWithNoCase(format, i, QLatin1StringView("am/pm")) ||
            startsWithNoCase(format, i, QLatin1StringView("a/p")) ||
            startsWithNoCase(format, i, QLatin1StringView("ampm")))
            return true;
    }
    return false;
}

class QtFormatWriter {
public:
    explicit QtFormatWriter(const RegionalSettings& settings) : m_settings(settings) {}

    void append(QStringView format, int level);
    // Writes the pending literal first, so text after the last field is kept.
    QString text() {
        flush();
        return m_text;
    }

private:
    // Returns the characters used.
    qsizetype appendLetters(QStringView format, qsizetype at, int level);
    qsizetype appendAmPm(QStringView format, qsizetype at);
    void appendLiteral(QStringView text) { m_literal += text; }
    // Adjacent literal pieces are written as one, so that no two quoted pieces meet.
    void put(const QString& field) {
        flush();
        m_text += field;
    }
    void flush() {
        m_text += literalText(m_literal);
        m_literal.clear();
    }

    const RegionalSettings& m_settings;
    QString m_text;
    QString m_literal;
    QChar m_lastLetter;
};

void QtFormatWriter::append(QStringView format, int level) {
    if (level >= kMaxNesting)
        return;
    qsizetype at = 0;
    while (at < format.size()) {
        const QChar c = format[at];
        // A quote opens text that runs to the next quote of the same kind, or to the end when none
        // closes it; the quotes themselves are dropped.
        if (c == u'\'' || c == u'"') {
            qsizetype end = format.indexOf(c, at + 1);
            if (end < 0)
                end = format.size();
            appendLiteral(format.mid(at + 1, end - at - 1));
            at = end + 1;
        } else if (c.isLetter() && c.unicode() < 128) {
            at += appendLetters(format, at, level);
        } else {
            // / and : take the regional separators here.
            if (c == u'/')
                m_literal += m_settings.dateSeparator;
            else if (c == u':')
                m_literal += m_settings.timeSeparator;
            else
                m_literal += c;
            ++at;
        }
    }
}

qsizetype QtFormatWriter::appendLetters(QStringView format, qsizetype at, int level) {
    const QChar letter = format[at].toUpper();
    const QChar last = m_lastLetter;
    m_lastLetter = letter;
    if (letter == u'A')
        return appendAmPm(format, at);
    qsizetype count = 1;
    // The run counts the very same character, so "Dd" is two runs of one.
    while (at + count < format.size() && format[at + count] == format[at])
        ++count;
    const bool two = count >= 2;
    switch (letter.unicode()) {
    case u'D':
        // Five d give the short date format and six the long one; seven or more are written as
        // dddd.
        if (count == 5 || count == 6)
            append(count == 5 ? m_settings.shortDateFormat : m_settings.longDateFormat, level + 1);
        else
            put(QString(int(std::min<qsizetype>(count, 4)), u'd'));
        break;
    case u'M':
        // After an hour, m means minutes: "h:mm" gives H, the time separator, then mm, while a
        // lone "mm" gives MM.
        if (last == u'H')
            put(two ? QStringLiteral("mm") : QStringLiteral("m"));
        else
            put(QString(int(std::min<qsizetype>(count, 4)), u'M'));
        break;
    case u'Y':
    case u'E':
        // y, yy and ee give yy; e, eeee and any other count give yyyy.
        put(count == 2 || (letter == u'Y' && count == 1) ? QStringLiteral("yy") : QStringLiteral("yyyy"));
        break;
    case u'H':
        put(QString(two ? 2 : 1, amPmFollows(format, at + count) ? u'h' : u'H'));
        break;
    case u'N':
        put(two ? QStringLiteral("mm") : QStringLiteral("m"));
        break;
    case u'S':
        put(two ? QStringLiteral("ss") : QStringLiteral("s"));
        break;
    case u'Z':
        put(count >= 3 ? QStringLiteral("zzz") : QStringLiteral("z"));
        break;
    case u'T':
        append(count == 1 ? m_settings.shortTimeFormat : m_settings.longTimeFormat, level + 1);
        break;
    case u'C':
        append(m_settings.shortDateFormat, level + 1);
        m_literal += u' ';
        append(m_settings.longTimeFormat, level + 1);
        break;
    default:
        // Any other ASCII letter is kept as text and quoted by flush.
        appendLiteral(format.mid(at, count));
    }
    return count;
}

qsizetype QtFormatWriter::appendAmPm(QStringView format, qsizetype at) {
    // The case of the first letter picks AP or ap for am/pm and a/p, while ampm always gives AP.
    // aaa and aaaa give day names, and a lone a is text, so "aa" becomes two literal a.
    const QString amPm = format[at].isUpper() ? QStringLiteral("AP") : QStringLiteral("ap");
    if (startsWithNoCase(format, at, QLatin1StringView("am/pm"))) {
        put(amPm);
        return 5;
    }
    if (startsWithNoCase(format, at, QLatin1StringView("a/p"))) {
        put(amPm);
        return 3;
    }
    if (startsWithNoCase(format, at, QLatin1StringView("ampm"))) {
        put(QStringLiteral("AP"));
        return 4;
    }
    const qsizetype names = startsWithNoCase(format, at, QLatin1StringView("aaaa"))  ? 4
                            : startsWithNoCase(format, at, QLatin1StringView("aaa")) ? 3
                                                                                     : 0;
    if (names > 0) {
        put(QString(int(names), u'd'));
        return names;
    }
    appendLiteral(format.mid(at, 1));
    return 1;
}

} // namespace

QString QtDisplayFormat(const QString& format, const RegionalSettings& settings) {
    QtFormatWriter writer(settings);
    writer.append(format, 0);
    return writer.text();
}

RegionalDateEdit::RegionalDateEdit(QWidget* parent) : QDateEdit(parent) {
    // The format is read from the settings once, when the edit is made.
    setDisplayFormat(QtDisplayFormat(CurrentRegionalSettings().shortDateFormat, CurrentRegionalSettings()));
    setCalendarPopup(true);
}

RegionalTimeEdit::RegionalTimeEdit(QWidget* parent) : QTimeEdit(parent) {
    setDisplayFormat(QtDisplayFormat(CurrentRegionalSettings().longTimeFormat, CurrentRegionalSettings()));
}
