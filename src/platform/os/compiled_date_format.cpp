/*
 * Reads a date format string once into a list of DateFormatPart values, so that formatting walks
 * ready-made parts instead of re-reading letters. DateFormatReader moves a cursor through the
 * format, folds ASCII letters to upper case and groups runs of the same character. It carries two
 * pieces of state: the last letter seen, which turns m after an hour into minutes, and whether the
 * hour is on the twelve-hour clock. Literal text is appended to one shared string that parts point
 * into by offset and length. After reading, texts of one character become Character parts.
 */
#include "platform/os/compiled_date_format.h"

#include <algorithm>

namespace {

using Kind = DateFormatPart::Kind;
using Field = DateFormatPart::Field;

// Returns 0 for anything but an ASCII letter, so digits, punctuation and non-ASCII letters are
// never format letters.
char upperLetter(QChar c) {
    const char16_t u = c.unicode();
    if (u >= 'a' && u <= 'z')
        return char(u - 'a' + 'A');
    if (u >= 'A' && u <= 'Z')
        return char(u);
    return 0;
}

// The letters that stand for a part of the date or time, as a run of the same letter.
bool isRunLetter(char token) {
    switch (token) {
    case 'Y':
    case 'M':
    case 'N':
    case 'D':
    case 'E':
    case 'H':
    case 'S':
    case 'Z':
    case 'T':
    case 'C':
        return true;
    default:
        return false;
    }
}

bool startsWithNoCase(QStringView text, qsizetype at, QLatin1StringView word) {
    return text.mid(at).startsWith(word, Qt::CaseInsensitive);
}

// True when an am/pm marker follows before the next hour letter, outside quotes.
bool amPmFollows(QStringView format, qsizetype from) {
    // Quoted text is skipped, so "hh 'am/pm'" is not twelve-hour. A quote that is never closed
    // hides the rest of the format, and the function returns false.
    QChar quote;
    for (qsizetype i = from; i < format.size(); ++i) {
        const QChar c = format[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'h' || c == u'H') {
            // A later hour letter stops the scan. In "hh:nn hh am/pm", the first hour stays on the
            // 24-hour clock and the second hour is twelve-hour.
            return false;
        } else if ((c == u'a' || c == u'A') && (startsWithNoCase(format, i, QLatin1StringView("am/pm")) ||
                                                startsWithNoCase(format, i, QLatin1StringView("a/p")) ||
                                                startsWithNoCase(format, i, QLatin1StringView("ampm")))) {
            return true;
        }
    }
    return false;
}

// Reads a format letter by letter, carrying what a letter means by the ones before it: "m" right
// after an hour is minutes, and an hour after an am/pm marker, or before one, is on the 12-hour clock.
class DateFormatReader {
public:
    DateFormatReader(QStringView format, std::vector<DateFormatPart>& parts, QString& texts)
        : m_format(format), m_parts(parts), m_texts(texts) {}

    void read();

private:
    void readRun(char token, qsizetype count);
    void readDay(qsizetype count);
    void readHour(qsizetype count);
    void readAmPm();
    void readQuoted();

    DateFormatPart& add(Kind kind) {
        DateFormatPart& part = m_parts.emplace_back();
        part.kind = kind;
        return part;
    }
    void addNumber(Field field, int digits, bool lastTwoDigits = false);
    void addText(QStringView text);
    void addAmPmLetters(QStringView am, QStringView pm);
    void markCharacters();

    QStringView m_format;
    qsizetype m_at = 0;
    char m_lastToken = 0;
    bool m_twelveHour = false;
    std::vector<DateFormatPart>& m_parts;
    QString& m_texts;
};

void DateFormatReader::read() {
    while (m_at < m_format.size()) {
        const QChar starter = m_format[m_at];
        char token = upperLetter(starter);
        if (token != 0) {
            // Only letters update m_lastToken, so in "h:mm" the ':' in between does not stop mm
            // from reading as minutes. Any other letter in between, such as x, does stop it.
            if (token == 'M' && m_lastToken == 'H')
                token = 'N';
            m_lastToken = token;
        }
        // An 'a' is handled before the quote and run checks, because it may start an am/pm marker
        // or a day name rather than a run.
        if (token == 'A') {
            readAmPm();
        } else if (starter == u'\'' || starter == u'"') {
            readQuoted();
        } else if (isRunLetter(token)) {
            qsizetype count = 1;
            // A run matches the exact character, so "Mm" is two runs of one letter, both read as
            // months.
            while (m_at + count < m_format.size() && m_format[m_at + count] == starter)
                ++count;
            m_at += count;
            readRun(token, count);
        } else {
            if (starter == u'/')
                add(Kind::DateSeparator);
            else if (starter == u':')
                add(Kind::TimeSeparator);
            else
                addText(m_format.mid(m_at, 1));
            // Any other character, including letters that are not format letters, becomes one
            // character of text.
            ++m_at;
        }
    }
    markCharacters();
}

void DateFormatReader::readRun(char token, qsizetype count) {
    // Minutes, seconds and hours take one digit for a single letter and two for longer runs.
    const int digits = count >= 2 ? 2 : 1;
    switch (token) {
    case 'Y':
        // "y" or "yy" asks for the last two digits, so 2024 gives 24. Three or more y letters ask
        // for four digits.
        if (count <= 2)
            addNumber(Field::Year, 2, true);
        else
            addNumber(Field::Year, 4);
        break;
    case 'M':
        // "m" and "mm" give 1 and 2 digits, "mmm" gives the short month name, and longer runs give
        // the long name.
        if (count <= 2)
            addNumber(Field::Month, int(count));
        else
            add(count == 3 ? Kind::ShortMonthName : Kind::LongMonthName);
        break;
    case 'N':
        addNumber(Field::Minute, digits);
        break;
    case 'S':
        addNumber(Field::Second, digits);
        break;
    case 'Z':
        // More than three z letters still give only three digits of milliseconds.
        addNumber(Field::Millisecond, int(std::min<qsizetype>(count, 3)));
        break;
    case 'D':
        readDay(count);
        break;
    case 'E':
        // "e" gives the Buddhist year as it is, "ee" its last two digits, and longer runs four
        // digits.
        if (count == 1)
            addNumber(Field::BuddhistYear, 1);
        else if (count == 2)
            addNumber(Field::BuddhistYear, 2, true);
        else
            addNumber(Field::BuddhistYear, 4);
        break;
    case 'H':
        readHour(count);
        break;
    case 'T':
        add(count == 1 ? Kind::ShortTimeFormat : Kind::LongTimeFormat);
        break;
    case 'C':
        add(Kind::DateAndTime);
        break;
    }
}

void DateFormatReader::readDay(qsizetype count) {
    // "ddd" is the short day name and "dddd" the long one. "ddddd" nests the short date format,
    // and six or more d letters nest the long date format.
    if (count <= 2)
        addNumber(Field::Day, int(count));
    else if (count == 3)
        add(Kind::ShortDayName);
    else if (count == 4)
        add(Kind::LongDayName);
    else
        add(count == 5 ? Kind::ShortDateFormat : Kind::LongDateFormat);
}

void DateFormatReader::readHour(qsizetype count) {
    // read has already moved m_at past the run, so the scan starts after the hour letters. Once
    // m_twelveHour is set, it stays set for every later hour.
    if (amPmFollows(m_format, m_at))
        m_twelveHour = true;
    addNumber(m_twelveHour ? Field::Hour12 : Field::Hour, count >= 2 ? 2 : 1);
}

void DateFormatReader::readAmPm() {
    const QStringView f = m_format;
    const qsizetype at = m_at;
    // The longer markers are tried first. The letters keep the case they are written in, so
    // "AM/pm" writes AM before noon and pm after it.
    if (startsWithNoCase(f, at, QLatin1StringView("am/pm"))) {
        addAmPmLetters(f.mid(at, 2), f.mid(at + 3, 2));
        m_at += 5;
        m_twelveHour = true;
    } else if (startsWithNoCase(f, at, QLatin1StringView("a/p"))) {
        addAmPmLetters(f.mid(at, 1), f.mid(at + 2, 1));
        m_at += 3;
        m_twelveHour = true;
    } else if (startsWithNoCase(f, at, QLatin1StringView("ampm"))) {
        add(Kind::AmPmStrings);
        m_at += 4;
        m_twelveHour = true;
    } else if (startsWithNoCase(f, at, QLatin1StringView("aaaa"))) {
        add(Kind::LongDayName);
        m_at += 4;
    } else if (startsWithNoCase(f, at, QLatin1StringView("aaa"))) {
        add(Kind::ShortDayName);
        m_at += 3;
    } else {
        addText(f.mid(at, 1));
        m_at += 1;
    }
}

void DateFormatReader::readQuoted() {
    const QChar quote = m_format[m_at];
    const qsizetype start = m_at + 1;
    qsizetype end = start;
    // A quote that is never closed runs to the end of the format, and std::min keeps m_at from
    // passing the end.
    while (end < m_format.size() && m_format[end] != quote)
        ++end;
    addText(m_format.mid(start, end - start));
    m_at = std::min(end + 1, m_format.size());
}

void DateFormatReader::addNumber(Field field, int digits, bool lastTwoDigits) {
    DateFormatPart& part = add(Kind::Number);
    part.field = field;
    part.digits = digits;
    part.lastTwoDigits = lastTwoDigits;
}

// Texts side by side make one part.
void DateFormatReader::addText(QStringView text) {
    // An empty pair of quotes adds no part.
    if (text.isEmpty())
        return;
    // Texts side by side merge into one part. For example, "x" followed by 'yz' becomes one Text
    // part of length 3, because each piece is appended to m_texts right after the one before.
    if (!m_parts.empty() && m_parts.back().kind == Kind::Text) {
        m_parts.back().length += text.size();
    } else {
        DateFormatPart& part = add(Kind::Text);
        part.from = m_texts.size();
        part.length = text.size();
    }
    m_texts.append(text);
}

// A text of one character is written as that character.
void DateFormatReader::markCharacters() {
    for (DateFormatPart& part : m_parts) {
        // This runs only after reading ends, because a text can still grow after its first
        // character is added.
        if (part.kind == Kind::Text && part.length == 1) {
            part.kind = Kind::Character;
            part.character = m_texts[part.from];
        }
    }
}

void DateFormatReader::addAmPmLetters(QStringView am, QStringView pm) {
    DateFormatPart& part = add(Kind::AmPmLetters);
    part.from = m_texts.size();
    part.length = am.size();
    m_texts.append(am);
    // The pm letters are stored directly after the am letters. amPmLetters finds them at from +
    // length, so both markers have the same length.
    m_texts.append(pm);
}

} // namespace

CompiledDateFormat::CompiledDateFormat(QStringView format) {
    DateFormatReader(format, m_parts, m_texts).read();
}
