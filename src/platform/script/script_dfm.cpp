/*
 * Parses the text form of a form file into a tree of objects, each with its properties, values and
 * child objects. One recursive-descent parser walks a single position in the text and counts
 * lines, so any failure throws ScriptError with the current line. The root must be one object with
 * only blanks after it. Objects, lists and collection items nest through object and value, and
 * each depth is checked against kMaxNesting, so deep input raises instead of exhausting the stack.
 */
#include "platform/script/script_dfm.h"

#include "platform/script/script_error.h"

namespace {

constexpr int kMaxNesting = 100;

class DfmParser {
public:
    explicit DfmParser(const QString& text) : m_text(text) {}

    DfmObject document() {
        skipBlanks();
        // Blanks, including a byte order mark, are skipped first so the binary signature is still
        // seen after them.
        if (m_text.mid(m_pos, 4) == QLatin1String("TPF0"))
            fail(QStringLiteral("Binary form files are not supported"));
        DfmObject root = object(0);
        skipBlanks();
        if (m_pos < m_text.size())
            fail(QStringLiteral("End of form expected"));
        return root;
    }

private:
    [[noreturn]] void fail(const QString& message) const { throw ScriptError(message, m_line); }

    QChar at(qsizetype offset = 0) const {
        const qsizetype i = m_pos + offset;
        // Past the end this gives a null QChar, so lookahead never reads out of range and matches
        // no expected character.
        return i < m_text.size() ? m_text[i] : QChar();
    }

    void skipBlanks() {
        // Only '\n' counts a line, so CR LF text counts each line once.
        while (m_pos < m_text.size() && (at().isSpace() || at() == QChar(0xFEFF))) {
            if (at() == QLatin1Char('\n'))
                ++m_line;
            ++m_pos;
        }
    }

    bool isWordChar(QChar c) const {
        // A dot is a word character, so a dotted name such as Font.Name reads as one word. A word
        // must still start with a letter or an underscore.
        return c == QLatin1Char('_') || c == QLatin1Char('.') || c.isLetterOrNumber();
    }

    QString word() {
        skipBlanks();
        if (!(at().isLetter() || at() == QLatin1Char('_')))
            fail(QStringLiteral("Identifier expected"));
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && isWordChar(at()))
            ++m_pos;
        return m_text.mid(start, m_pos - start);
    }

    bool peekWord(const char* lower) {
        skipBlanks();
        const QLatin1String w(lower);
        // The match is case-insensitive and needs a non-word character after it, so "endless" is
        // not "end". Nothing is consumed.
        return m_text.mid(m_pos, w.size()).compare(w, Qt::CaseInsensitive) == 0 && !isWordChar(at(w.size()));
    }

    void expect(QChar c) {
        skipBlanks();
        if (at() != c)
            fail(QStringLiteral("'%1' expected").arg(c));
        ++m_pos;
    }

    DfmObject object(int depth) {
        if (depth > kMaxNesting)
            fail(QStringLiteral("Form nesting too deep"));
        skipBlanks();
        DfmObject o;
        o.line = m_line;
        if (!peekWord("object") && !peekWord("inherited") && !peekWord("inline"))
            fail(QStringLiteral("'object' expected"));
        // Skips the keyword just seen; a following colon tells "Name: Class" from a class alone.
        word();
        QString first = word();
        skipBlanks();
        if (at() == QLatin1Char(':')) {
            ++m_pos;
            o.name = first;
            o.className = word();
        } else {
            o.className = first;
        }
        skipBlanks();
        // An optional "[n]" after the class is read and dropped.
        if (at() == QLatin1Char('[')) {
            ++m_pos;
            integerDigits();
            expect(QLatin1Char(']'));
        }
        for (;;) {
            if (peekWord("end")) {
                word();
                return o;
            }
            if (peekWord("object") || peekWord("inherited") || peekWord("inline")) {
                o.children.push_back(object(depth + 1));
                continue;
            }
            // At the end of text without "end", this raises here instead of letting property
            // report a missing identifier.
            if (m_pos >= m_text.size())
                fail(QStringLiteral("'end' expected"));
            o.properties.push_back(property(depth));
        }
    }

    DfmProperty property(int depth) {
        DfmProperty p;
        p.name = word();
        // Taken after the name is read, so it is the name's line even when blank lines came before
        // it.
        p.line = m_line;
        expect(QLatin1Char('='));
        p.value = value(depth);
        return p;
    }

    QString integerDigits() {
        skipBlanks();
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && at().isDigit())
            ++m_pos;
        if (m_pos == start)
            fail(QStringLiteral("Number expected"));
        return m_text.mid(start, m_pos - start);
    }

    DfmValue number() {
        DfmValue v;
        const qsizetype start = m_pos;
        if (at() == QLatin1Char('-') || at() == QLatin1Char('+'))
            ++m_pos;
        // Hex after '$' runs over letters and digits, and toULongLong rejects any letter that is
        // not hex. A leading minus is applied afterwards: "-$FF" gives -255.
        if (at() == QLatin1Char('$')) {
            ++m_pos;
            const qsizetype digits = m_pos;
            while (m_pos < m_text.size() && at().isLetterOrNumber())
                ++m_pos;
            bool ok = false;
            v.kind = DfmValue::Kind::Integer;
            v.integer = qint64(m_text.mid(digits, m_pos - digits).toULongLong(&ok, 16));
            if (!ok)
                fail(QStringLiteral("Invalid number"));
            if (m_text[start] == QLatin1Char('-'))
                v.integer = -v.integer;
            return v;
        }
        // Digits, dots, 'e' and a sign right after 'e' form the number, so "1.5e-3" is read whole
        // as a Double.
        while (m_pos < m_text.size() &&
               (at().isDigit() || at() == QLatin1Char('.') || at().toLower() == QLatin1Char('e') ||
                ((at() == QLatin1Char('-') || at() == QLatin1Char('+')) &&
                 m_text[m_pos - 1].toLower() == QLatin1Char('e'))))
            ++m_pos;
        const QString text = m_text.mid(start, m_pos - start);
        // One type letter s, d or c right after the number is skipped and kept out of the text, as
        // in "12.5d".
        if (m_pos < m_text.size() && QStringLiteral("sdc").contains(at().toLower()) && !isWordChar(at(1)))
            ++m_pos;
        bool ok = false;
        if (text.contains(QLatin1Char('.')) || text.contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
            v.kind = DfmValue::Kind::Double;
            v.real = text.toDouble(&ok);
        } else {
            v.kind = DfmValue::Kind::Integer;
            v.integer = text.toLongLong(&ok);
        }
        if (!ok)
            fail(QStringLiteral("Invalid number '%1'").arg(text));
        return v;
    }

    QString stringPart() {
        QString s;
        for (;;) {
            // Quoted runs and #codes follow each other with no blanks, so 'a'#65'b' is one string
            // of three characters. A doubled quote inside quotes is one quote, and a line end or
            // the end of text inside quotes fails.
            if (at() == QLatin1Char('\'')) {
                ++m_pos;
                for (;;) {
                    if (m_pos >= m_text.size() || at() == QLatin1Char('\n'))
                        fail(QStringLiteral("Unterminated string"));
                    if (at() == QLatin1Char('\'')) {
                        if (at(1) != QLatin1Char('\''))
                            break;
                        ++m_pos;
                    }
                    s += at();
                    ++m_pos;
                }
                ++m_pos;
            } else if (at() == QLatin1Char('#')) {
                ++m_pos;
                const qint64 code = integerDigits().toLongLong();
                // A char16_t holds one UTF-16 unit, so larger codes are refused.
                if (code > 0xFFFF)
                    fail(QStringLiteral("Character code too large"));
                s += QChar(char16_t(code));
            } else {
                return s;
            }
        }
    }

    DfmValue string() {
        DfmValue v;
        v.kind = DfmValue::Kind::String;
        v.text = stringPart();
        for (;;) {
            // Position and line are saved so that, when no '+' follows, the blanks skipped while
            // looking for it are given back to the caller. 'abc' + 'def' gives "abcdef", also
            // across lines.
            const qsizetype save = m_pos;
            const int line = m_line;
            skipBlanks();
            if (at() != QLatin1Char('+')) {
                m_pos = save;
                m_line = line;
                return v;
            }
            ++m_pos;
            skipBlanks();
            if (at() != QLatin1Char('\'') && at() != QLatin1Char('#'))
                fail(QStringLiteral("String expected"));
            v.text += stringPart();
        }
    }

    DfmValue value(int depth) {
        // Checked here too, since lists and collection items recurse through value without passing
        // through object.
        if (depth > kMaxNesting)
            fail(QStringLiteral("Form nesting too deep"));
        skipBlanks();
        const QChar c = at();
        DfmValue v;
        if (c == QLatin1Char('\'') || c == QLatin1Char('#'))
            return string();
        if (c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('+') || c == QLatin1Char('$'))
            return number();
        if (c == QLatin1Char('[')) {
            ++m_pos;
            v.kind = DfmValue::Kind::Set;
            skipBlanks();
            // Members are identifiers separated by commas; "[]" gives an empty set.
            while (at() != QLatin1Char(']')) {
                v.set << word();
                skipBlanks();
                if (at() == QLatin1Char(','))
                    ++m_pos;
                else if (at() != QLatin1Char(']'))
                    fail(QStringLiteral("']' expected"));
                skipBlanks();
            }
            ++m_pos;
            return v;
        }
        if (c == QLatin1Char('(')) {
            ++m_pos;
            v.kind = DfmValue::Kind::List;
            // List items are separated by blanks only, with no commas, and may be any value,
            // including nested lists.
            for (skipBlanks(); at() != QLatin1Char(')'); skipBlanks()) {
                if (m_pos >= m_text.size())
                    fail(QStringLiteral("')' expected"));
                v.items.push_back(value(depth + 1));
            }
            ++m_pos;
            return v;
        }
        if (c == QLatin1Char('{')) {
            ++m_pos;
            v.kind = DfmValue::Kind::Binary;
            // Letters and digits are gathered and blanks dropped, so hex data spread over several
            // lines becomes one text. It is not decoded here.
            for (skipBlanks(); at() != QLatin1Char('}'); skipBlanks()) {
                if (!at().isLetterOrNumber())
                    fail(QStringLiteral("'}' expected"));
                v.text += at();
                ++m_pos;
            }
            ++m_pos;
            return v;
        }
        if (c == QLatin1Char('<')) {
            ++m_pos;
            v.kind = DfmValue::Kind::Collection;
            // Each item holds properties up to "end", and the collection must close with '>'.
            while (peekWord("item")) {
                word();
                std::vector<DfmProperty> item;
                while (!peekWord("end")) {
                    if (m_pos >= m_text.size())
                        fail(QStringLiteral("'end' expected"));
                    item.push_back(property(depth + 1));
                }
                word();
                v.collection.push_back(std::move(item));
            }
            expect(QLatin1Char('>'));
            return v;
        }
        // Anything else is a bare identifier, such as True or an enumeration value.
        v.kind = DfmValue::Kind::Identifier;
        v.text = word();
        return v;
    }

    // A reference: the text must outlive the parser, as it does in ParseDfm, where the parser
    // lives for one expression.
    const QString& m_text;
    qsizetype m_pos = 0;
    int m_line = 1;
};

} // namespace

DfmObject ParseDfm(const QString& text) {
    return DfmParser(text).document();
}
