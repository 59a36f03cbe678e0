/*
 * Colours SQL one line at a time. A LineScanner walks the line left to right, choosing a token by
 * its first character, and records spans. The SqlLineState it returns carries an open block
 * comment or string into the next line. SqlSyntaxHighlighter stores that state as the block state,
 * so each QTextDocument block resumes where the previous one stopped.
 */
#include "core/sql_highlighter.h"

#include <QSet>

namespace {

const QSet<QString>& reservedWords() {
    // Built once on first use; lookups compare against these upper-case entries.
    static const QSet<QString> words = [] {
        const char* list[] = {
            "ADD",       "ALL",         "ALTER",   "AND",        "AS",      "ASC",      "BEGIN",
            "BETWEEN",   "BIGINT",      "BLOB",    "BY",         "CALL",    "CASE",     "CHAR",
            "CHECK",     "COLUMN",      "COMMIT",  "CONSTRAINT", "CREATE",  "CROSS",    "DATABASE",
            "DATE",      "DATETIME",    "DECIMAL", "DEFAULT",    "DELETE",  "DESC",     "DISTINCT",
            "DOUBLE",    "DROP",        "ELSE",    "END",        "ESCAPE",  "EXEC",     "EXECUTE",
            "EXISTS",    "FALSE",       "FLOAT",   "FOR",        "FOREIGN", "FROM",     "FULL",
            "FUNCTION",  "GRANT",       "GROUP",   "HAVING",     "IF",      "IN",       "INDEX",
            "INNER",     "INSERT",      "INT",     "INTEGER",    "INTO",    "IS",       "JOIN",
            "KEY",       "LEFT",        "LIKE",    "LIMIT",      "LOCK",    "LONGBLOB", "NOT",
            "NULL",      "OFFSET",      "ON",      "OR",         "ORDER",   "OUTER",    "PRIMARY",
            "PROCEDURE", "REFERENCES",  "REPLACE", "REVOKE",     "RIGHT",   "ROLLBACK", "SELECT",
            "SET",       "SHOW",        "TABLE",   "TABLES",     "TEXT",    "THEN",     "TIME",
            "TIMESTAMP", "TRANSACTION", "TRUE",    "TRUNCATE",   "UNION",   "UNIQUE",   "UNLOCK",
            "UPDATE",    "USE",         "USING",   "VALUES",     "VARCHAR", "VIEW",     "WHEN",
            "WHERE",     "WITH",
        };
        QSet<QString> set;
        for (const char* word : list)
            set.insert(QString::fromLatin1(word));
        return set;
    }();
    return words;
}

bool isWordStart(QChar c) {
    return c.isLetter() || c == u'_';
}
bool isWordPart(QChar c) {
    // A "$" is not a symbol and cannot start a word, so before a word it stays plain and the word
    // starts after it; inside a word, as in "a$b", it is part of the word.
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}
bool isSymbol(QChar c) {
    return QStringView(u"()[]{},;.=<>+-*/%!&|^~:?@").contains(c);
}

class LineScanner {
public:
    explicit LineScanner(QStringView line) : m_line(line) {}

    SqlLineSpans scan(SqlLineState state);

private:
    void add(qsizetype start, qsizetype end, SqlToken token);
    // Returns the end of the comment; sets the state when the comment goes on.
    qsizetype blockCommentEnd(qsizetype from, SqlLineState& state) const;
    qsizetype quotedEnd(qsizetype from, QChar quote, SqlLineState& state) const;
    qsizetype numberEnd(qsizetype from) const;
    qsizetype wordEnd(qsizetype from) const;
    bool startsComment(qsizetype at) const;

    QStringView m_line;
    SqlLineSpans m_result;
};

SqlLineSpans LineScanner::scan(SqlLineState state) {
    qsizetype at = 0;
    if (state == SqlLineState::InBlockComment) {
        state = SqlLineState::Normal;
        at = blockCommentEnd(0, state);
        add(0, at, SqlToken::Comment);
    } else if (state != SqlLineState::Normal) {
        const QChar quote = state == SqlLineState::InSingleQuoted ? u'\'' : u'"';
        state = SqlLineState::Normal;
        at = quotedEnd(0, quote, state);
        add(0, at, SqlToken::String);
    }
    // Once a comment or string is left open, its span already reaches the line end, so the loop
    // stops.
    while (at < m_line.size() && state == SqlLineState::Normal) {
        const QChar c = m_line[at];
        qsizetype end = at + 1;
        // The line-comment test comes first so that "#" and "-- " win over any other reading of
        // the same characters.
        if (startsComment(at)) {
            end = m_line.size();
            add(at, end, SqlToken::Comment);
        } else if (m_line.mid(at).startsWith(u"/*")) {
            end = blockCommentEnd(at + 2, state);
            add(at, end, SqlToken::Comment);
        } else if (c == u'\'' || c == u'"') {
            end = quotedEnd(at + 1, c, state);
            add(at, end, SqlToken::String);
        } else if (c == u'`') {
            end = m_line.indexOf(u'`', at + 1);
            end = end < 0 ? m_line.size() : end + 1;
        } else if (c.isDigit()) {
            end = numberEnd(at);
            add(at, end, SqlToken::Number);
        } else if (isWordStart(c)) {
            end = wordEnd(at);
            if (IsSqlReservedWord(m_line.mid(at, end - at)))
                add(at, end, SqlToken::ReservedWord);
        } else if (isSymbol(c)) {
            add(at, end, SqlToken::Symbol);
        }
        at = end;
    }
    m_result.endState = state;
    return m_result;
}

void LineScanner::add(qsizetype start, qsizetype end, SqlToken token) {
    if (end <= start)
        return;
    if (!m_result.spans.isEmpty()) {
        SqlSpan& last = m_result.spans.last();
        // Only symbols merge, so "<=" becomes one span of length 2, while two adjacent strings
        // stay separate spans.
        if (last.token == token && token == SqlToken::Symbol && last.start + last.length == start) {
            last.length += int(end - start);
            return;
        }
    }
    m_result.spans.append({int(start), int(end - start), token});
}

bool LineScanner::startsComment(qsizetype at) const {
    if (m_line[at] == u'#')
        return true;
    // "--" opens a comment only before a blank, a control character or the end of the line.
    if (!m_line.mid(at).startsWith(u"--"))
        return false;
    // For "a--b" this is false, so both dashes are coloured as one merged symbol span.
    return at + 2 >= m_line.size() || m_line[at + 2].isSpace() ||
           m_line[at + 2].category() == QChar::Other_Control;
}

qsizetype LineScanner::blockCommentEnd(qsizetype from, SqlLineState& state) const {
    const qsizetype close = m_line.indexOf(u"*/", from);
    if (close < 0) {
        state = SqlLineState::InBlockComment;
        return m_line.size();
    }
    return close + 2;
}

qsizetype LineScanner::quotedEnd(qsizetype from, QChar quote, SqlLineState& state) const {
    qsizetype at = from;
    while (at < m_line.size()) {
        const QChar c = m_line[at];
        // A backslash skips the next character, so \' does not close the string; a backslash as
        // the last character leaves the string open for the next line.
        if (c == u'\\') {
            at += 2;
        } else if (c == quote) {
            // A doubled quote is kept inside the string: 'it''s' ends after its final quote.
            if (at + 1 < m_line.size() && m_line[at + 1] == quote)
                at += 2;
            else
                return at + 1;
        } else {
            ++at;
        }
    }
    state = quote == u'\'' ? SqlLineState::InSingleQuoted : SqlLineState::InDoubleQuoted;
    return m_line.size();
}

qsizetype LineScanner::numberEnd(qsizetype from) const {
    qsizetype at = from;
    while (at < m_line.size() && (m_line[at].isDigit() || m_line[at] == u'.'))
        ++at;
    // An exponent is taken only when "e" or "E" is directly followed by a digit. "1.5e10" is one
    // number, while in "3e" only "3" is a number and "e" is scanned as a word.
    if (at < m_line.size() && (m_line[at] == u'e' || m_line[at] == u'E') && at + 1 < m_line.size() &&
        m_line[at + 1].isDigit()) {
        at += 2;
        while (at < m_line.size() && m_line[at].isDigit())
            ++at;
    }
    return at;
}

qsizetype LineScanner::wordEnd(qsizetype from) const {
    qsizetype at = from;
    while (at < m_line.size() && isWordPart(m_line[at]))
        ++at;
    return at;
}

} // namespace

bool IsSqlReservedWord(QStringView word) {
    return reservedWords().contains(word.toString().toUpper());
}

SqlLineSpans SqlHighlightLine(QStringView line, SqlLineState startState) {
    return LineScanner(line).scan(startState);
}

SqlSyntaxHighlighter::SqlSyntaxHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {}

QTextCharFormat SqlSyntaxHighlighter::TokenFormat(SqlToken token) {
    QTextCharFormat format;
    switch (token) {
    case SqlToken::Comment:
        format.setForeground(QColor(0x80, 0x80, 0x00));
        format.setFontItalic(true);
        break;
    case SqlToken::Number:
        format.setForeground(QColor(0x00, 0x00, 0x80));
        break;
    case SqlToken::String:
        format.setForeground(QColor(0x80, 0x00, 0x80));
        break;
    case SqlToken::Symbol:
        format.setForeground(QColor(0x00, 0x00, 0xFF));
        break;
    case SqlToken::ReservedWord:
        format.setFontWeight(QFont::Bold);
        break;
    }
    return format;
}

void SqlSyntaxHighlighter::highlightBlock(const QString& text) {
    const int previous = previousBlockState();
    // previousBlockState is -1 for the first block and for any block not yet highlighted, and that
    // is read as Normal. Other values are the integers stored by setCurrentBlockState below.
    const auto start = previous < 0 ? SqlLineState::Normal : SqlLineState(previous);
    const SqlLineSpans line = SqlHighlightLine(text, start);
    for (const SqlSpan& span : line.spans)
        setFormat(span.start, span.length, TokenFormat(span.token));
    setCurrentBlockState(int(line.endState));
}
