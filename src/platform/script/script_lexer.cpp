/*
 * Turns script source text into a vector of tokens in one pass. run repeatedly skips blanks and
 * comments, records the line and start offset, hands the first character to one reader, and takes
 * the length from how far the position moved. The keyword and symbol tables serve two purposes:
 * the readers use them for keyword lookup and symbol matching, and TokenSpelling uses them to turn
 * a token kind back into text for messages. Any lexical error throws ScriptError with the current
 * line, so a failed Tokenize returns no partial list.
 */
#include "platform/script/script_lexer.h"

#include "platform/script/script_error.h"

#include <QHash>

#include <limits>

namespace scriptvm {

namespace {

// Pairs a token kind with its lower-case spelling; both tables below use it, for lexing and for
// TokenSpelling.
struct Spelling {
    Tok kind;
    const char* text;
};

// Every entry is lower case because readIdentifier lowers the identifier before lookup; a
// mixed-case spelling added here would never match.
constexpr Spelling kKeywords[] = {
    {Tok::And, "and"},
    {Tok::Array, "array"},
    {Tok::As, "as"},
    {Tok::Begin, "begin"},
    {Tok::Case, "case"},
    {Tok::Class, "class"},
    {Tok::Const, "const"},
    {Tok::Constructor, "constructor"},
    {Tok::Destructor, "destructor"},
    {Tok::Div, "div"},
    {Tok::Do, "do"},
    {Tok::Downto, "downto"},
    {Tok::Else, "else"},
    {Tok::EndKw, "end"},
    {Tok::Except, "except"},
    {Tok::Finally, "finally"},
    {Tok::For, "for"},
    {Tok::Function, "function"},
    {Tok::If, "if"},
    {Tok::Implementation, "implementation"},
    {Tok::In, "in"},
    {Tok::Inherited, "inherited"},
    {Tok::Initialization, "initialization"},
    {Tok::Finalization, "finalization"},
    {Tok::Interface, "interface"},
    {Tok::Is, "is"},
    {Tok::Mod, "mod"},
    {Tok::Nil, "nil"},
    {Tok::Not, "not"},
    {Tok::Of, "of"},
    {Tok::Or, "or"},
    {Tok::Procedure, "procedure"},
    {Tok::Program, "program"},
    {Tok::Property, "property"},
    {Tok::Raise, "raise"},
    {Tok::Record, "record"},
    {Tok::Repeat, "repeat"},
    {Tok::Set, "set"},
    {Tok::Shl, "shl"},
    {Tok::Shr, "shr"},
    {Tok::Then, "then"},
    {Tok::To, "to"},
    {Tok::Try, "try"},
    {Tok::Type, "type"},
    {Tok::Unit, "unit"},
    {Tok::Until, "until"},
    {Tok::Uses, "uses"},
    {Tok::Var, "var"},
    {Tok::While, "while"},
    {Tok::With, "with"},
    {Tok::Xor, "xor"},
};

// readSymbol tries two-character spellings before one-character ones, so ":=" wins over ":" and
// "<=" over "<" whatever their order in this array.
constexpr Spelling kSymbols[] = {
    {Tok::Assign, ":="},  {Tok::Semicolon, ";"}, {Tok::Colon, ":"},      {Tok::Comma, ","},
    {Tok::Dot, "."},      {Tok::DotDot, ".."},   {Tok::LParen, "("},     {Tok::RParen, ")"},
    {Tok::LBracket, "["}, {Tok::RBracket, "]"},  {Tok::Plus, "+"},       {Tok::Minus, "-"},
    {Tok::Star, "*"},     {Tok::Slash, "/"},     {Tok::Equal, "="},      {Tok::NotEqual, "<>"},
    {Tok::Less, "<"},     {Tok::Greater, ">"},   {Tok::LessEqual, "<="}, {Tok::GreaterEqual, ">="},
};

// Built once on first use as a function-local static; it maps lower-case spelling to kind.
const QHash<QString, Tok>& keywordTable() {
    static const QHash<QString, Tok> table = [] {
        QHash<QString, Tok> t;
        for (const auto& k : kKeywords)
            t.insert(QLatin1String(k.text), k.kind);
        return t;
    }();
    return table;
}

// Any Unicode letter may start an identifier; digits and combining marks may only follow the first
// character.
bool isIdentStart(QChar c) { return c == QLatin1Char('_') || c.isLetter(); }
bool isIdentPart(QChar c) { return c == QLatin1Char('_') || c.isLetterOrNumber() || c.isMark(); }
// Only ASCII digits start numbers, so a non-ASCII digit can continue an identifier but never begin
// a number.
bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
// Lowering lets "$FF" and "$ff" both read as hex.
bool isHexDigit(QChar c) {
    return isAsciiDigit(c) || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'));
}

class Lexer {
public:
    explicit Lexer(const QString& text) : m_text(text) {}

    // The last token keeps the default kind Tok::End, length 0 and start equal to the text size,
    // so every result ends with one End token, even for empty or comment-only text.
    std::vector<Token> run() {
        std::vector<Token> tokens;
        for (;;) {
            skipBlanks();
            Token token;
            token.line = m_line;
            token.start = int(m_pos);
            if (m_pos >= m_text.size()) {
                tokens.push_back(token);
                return tokens;
            }
            read(token);
            // Length is the number of characters consumed: "begin" read from offset 10 leaves
            // m_pos at 15, giving length 5.
            token.length = int(m_pos) - token.start;
            tokens.push_back(std::move(token));
        }
    }

private:
    // Returns a null QChar past the end, so lookahead such as at(1) or at(2) never reads outside
    // the text; a null QChar matches none of the tests in the readers.
    QChar at(qsizetype offset = 0) const {
        const qsizetype i = m_pos + offset;
        return i < m_text.size() ? m_text[i] : QChar();
    }

    [[noreturn]] void fail(const QString& message) const { throw ScriptError(message, m_line); }

    // Only this step counts lines. The token readers move m_pos directly, and none of them
    // consumes a newline; the string reader rejects one.
    void advance() {
        if (m_text[m_pos] == QLatin1Char('\n'))
            ++m_line;
        ++m_pos;
    }

    void skipBlanks() {
        while (m_pos < m_text.size()) {
            const QChar c = at();
            // U+FEFF, the byte-order mark, is skipped like whitespace wherever it stands.
            if (c.isSpace() || c == QChar(0xFEFF)) {
                advance();
            } else if (c == QLatin1Char('/') && at(1) == QLatin1Char('/')) {
                // The newline itself is left for the next pass, which counts it through advance.
                while (m_pos < m_text.size() && at() != QLatin1Char('\n'))
                    advance();
            } else if (c == QLatin1Char('{')) {
                // Brace comments do not nest: "{ a { b } c }" ends at the first "}", leaving "c }"
                // as code.
                skipUntil(QStringLiteral("}"));
            } else if (c == QLatin1Char('(') && at(1) == QLatin1Char('*')) {
                skipUntil(QStringLiteral("*)"));
            } else {
                return;
            }
        }
    }

    void skipUntil(const QString& close) {
        const int startLine = m_line;
        // The search starts one character after the opener's first character. For "(*)" it starts
        // at the "*", finds "*)" there, and the three characters form a whole comment.
        const qsizetype end = m_text.indexOf(close, m_pos + 1);
        if (end < 0)
            throw ScriptError(QStringLiteral("Unterminated comment"), startLine);
        // Stepping through advance, not jumping to the end, keeps m_line counting the newlines
        // inside the comment.
        while (m_pos < end + close.size())
            advance();
    }

    void read(Token& token) {
        const QChar c = at();
        if (isIdentStart(c))
            return readIdentifier(token);
        if (isAsciiDigit(c))
            return readNumber(token);
        if (c == QLatin1Char('$'))
            return readHex(token);
        // A string may begin with '#', so "#13#10" on its own is a string constant.
        if (c == QLatin1Char('\'') || c == QLatin1Char('#'))
            return readString(token);
        readSymbol(token);
    }

    void readIdentifier(Token& token) {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && isIdentPart(at()))
            ++m_pos;
        token.text = m_text.mid(start, m_pos - start);
        // The token keeps its written case and only the lookup is lowered: "BEGIN" becomes
        // Tok::Begin, while "Foo" stays an Identifier with text "Foo".
        token.kind = keywordTable().value(token.text.toLower(), Tok::Identifier);
    }

    // Reads a run of digits in base 10 or 16 as a non-negative qint64. Overflow is only noted
    // while reading, so the whole run is consumed before the error is raised.
    qint64 digits(int base) {
        const qsizetype start = m_pos;
        quint64 value = 0;
        bool overflow = false;
        while (m_pos < m_text.size() && (base == 16 ? isHexDigit(at()) : isAsciiDigit(at()))) {
            const int d = isAsciiDigit(at()) ? at().unicode() - '0' : at().toLower().unicode() - 'a' + 10;
            // value * base + d fits in qint64 exactly when value <= (max - d) / base in integer
            // division, so this test flags the step before the value passes qint64's maximum.
            overflow |= value > (quint64(std::numeric_limits<qint64>::max()) - quint64(d)) / quint64(base);
            value = value * quint64(base) + quint64(d);
            ++m_pos;
        }
        // A "$" with no hex digit after it, as in "$" or "$g", ends here with "Number expected".
        if (m_pos == start)
            fail(QStringLiteral("Number expected"));
        if (overflow)
            fail(QStringLiteral("Integer constant too large"));
        // Numbers never carry a sign here; a leading minus is a separate Minus token.
        return qint64(value);
    }

    void readHex(Token& token) {
        // Skips the '$'; digits(16) then requires at least one hex digit.
        ++m_pos;
        token.kind = Tok::Integer;
        token.integer = digits(16);
    }

    // Scans ahead only to decide between float and integer; an integer is then read again from
    // start through digits so its overflow is checked.
    void readNumber(Token& token) {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && isAsciiDigit(at()))
            ++m_pos;
        bool isFloat = false;
        // A digit must follow the dot, so "1..5" lexes as Integer 1, DotDot, Integer 5 rather than
        // as a float.
        if (at() == QLatin1Char('.') && isAsciiDigit(at(1))) {
            isFloat = true;
            ++m_pos;
            while (m_pos < m_text.size() && isAsciiDigit(at()))
                ++m_pos;
        }
        // An exponent counts only when digits follow: "1e5" is a Float without a dot, while "2e"
        // lexes as Integer 2 followed by identifier "e".
        if (at().toLower() == QLatin1Char('e') &&
            (isAsciiDigit(at(1)) ||
             ((at(1) == QLatin1Char('+') || at(1) == QLatin1Char('-')) && isAsciiDigit(at(2))))) {
            isFloat = true;
            // Skips the 'e' and either the sign or the first digit; the loop reads the remaining
            // digits.
            m_pos += 2;
            while (m_pos < m_text.size() && isAsciiDigit(at()))
                ++m_pos;
        }
        const QString text = m_text.mid(start, m_pos - start);
        if (isFloat) {
            token.kind = Tok::Float;
            token.real = text.toDouble();
            return;
        }
        // Rewinds to the first digit so digits(10) reads the integer again with its overflow
        // check.
        m_pos = start;
        token.kind = Tok::Integer;
        token.integer = digits(10);
    }

    // Joins quoted parts and #codes that follow each other with no gap: 'a'#13'b' is one string of
    // three characters. Any other character, including a space, ends the token.
    void readString(Token& token) {
        token.kind = Tok::String;
        for (;;) {
            if (at() == QLatin1Char('\'')) {
                ++m_pos;
                for (;;) {
                    // Strings cannot span lines. The end-of-text test comes before any read, so an
                    // unclosed quote fails instead of appending null characters.
                    if (m_pos >= m_text.size() || at() == QLatin1Char('\n'))
                        fail(QStringLiteral("Unterminated string"));
                    if (at() == QLatin1Char('\'')) {
                        // A single quote closes the part. A doubled quote skips the first and
                        // appends the second, so 'it''s' yields it's.
                        if (at(1) != QLatin1Char('\''))
                            break;
                        ++m_pos;
                    }
                    token.text += at();
                    ++m_pos;
                }
                // Steps over the closing quote found by the break above.
                ++m_pos;
            } else if (at() == QLatin1Char('#')) {
                ++m_pos;
                // "#$0D" gives the code in hex, "#13" in decimal.
                const bool hex = at() == QLatin1Char('$');
                if (hex)
                    ++m_pos;
                const qint64 code = digits(hex ? 16 : 10);
                // A QChar holds one UTF-16 code unit, so #65535 is the largest code accepted; #0
                // is accepted too.
                if (code > 0xFFFF)
                    fail(QStringLiteral("Character code too large"));
                token.text += QChar(char16_t(code));
            } else {
                return;
            }
        }
    }

    void readSymbol(Token& token) {
        // Tries a two-character match first, then a one-character match.
        for (int length = 2; length >= 1; --length) {
            const QString text = m_text.mid(m_pos, length);
            for (const auto& s : kSymbols) {
                if (text == QLatin1String(s.text)) {
                    token.kind = s.kind;
                    m_pos += length;
                    return;
                }
            }
        }
        // No symbol matched, so the character has no meaning in the language.
        fail(QStringLiteral("Illegal character '%1'").arg(at()));
    }

    // Only a reference is held, so the text must outlive the Lexer; Tokenize keeps it alive
    // through run().
    const QString& m_text;
    qsizetype m_pos = 0;
    // Lines count from 1.
    int m_line = 1;
};

} // namespace

// The temporary Lexer lives until run() returns, so its reference to text stays valid.
std::vector<Token> Tokenize(const QString& text) { return Lexer(text).run(); }

// Keywords are searched first, then symbols, then the generic names below. Tok::End and any kind
// not listed fall through to "end of file"; Tok::EndKw is the keyword and spells "end".
QString TokenSpelling(Tok kind) {
    for (const auto& k : kKeywords)
        if (k.kind == kind)
            return QLatin1String(k.text);
    for (const auto& s : kSymbols)
        if (s.kind == kind)
            return QLatin1String(s.text);
    switch (kind) {
    case Tok::Identifier:
        return QStringLiteral("identifier");
    case Tok::Integer:
    case Tok::Float:
        return QStringLiteral("number");
    case Tok::String:
        return QStringLiteral("string constant");
    default:
        return QStringLiteral("end of file");
    }
}

// Keywords and symbols are quoted, so Tok::Begin gives "'begin'" and Tok::Assign gives "':='".
// Literal tokens give a generic word without their value.
QString DescribeToken(const Token& token) {
    switch (token.kind) {
    case Tok::End:
        return QStringLiteral("end of file");
    case Tok::Identifier:
        return QStringLiteral("identifier '%1'").arg(token.text);
    case Tok::Integer:
    case Tok::Float:
    case Tok::String:
        return TokenSpelling(token.kind);
    default:
        return QStringLiteral("'%1'").arg(TokenSpelling(token.kind));
    }
}

} // namespace scriptvm
