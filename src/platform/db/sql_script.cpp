/*
 * Splits a dump-style script into statements line by line. SplitSqlScript finds where each
 * statement starts, feeds its lines to a fresh StatementScanner and cuts it at the ";" the scanner
 * reports. The scanner carries quote and block-comment state from line to line. For a CREATE of a
 * routine it also counts BEGIN/CASE ... END depth, so semicolons inside the body do not end the
 * statement. RunSqlScript sends the pieces through SqlExecutor in order and wraps the first
 * failure with its index.
 */
#include "platform/db/sql_script.h"

#include <exception>

namespace {

bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

bool isCommentLine(QStringView line) {
    return line.trimmed().startsWith(u"--");
}

// The words of a routine header that decide whether a CREATE statement has a compound body.
bool isRoutineWord(const QString& w) {
    return w == u"FUNCTION" || w == u"PROCEDURE" || w == u"TRIGGER" || w == u"EVENT";
}
bool isObjectWord(const QString& w) {
    return w == u"TABLE" || w == u"VIEW" || w == u"INDEX" || w == u"DATABASE" || w == u"SCHEMA" ||
           w == u"USER";
}
// END followed by one of these closes a block that did not open with BEGIN or CASE.
bool isLoopWord(const QString& w) {
    return w == u"IF" || w == u"LOOP" || w == u"WHILE" || w == u"REPEAT" || w == u"FOR";
}

// Scans the code of one statement line by line: quotes and comments, the routine header and the
// BEGIN ... END depth of a routine body.
class StatementScanner {
public:
    // Scans one line; returns the position within the line of a terminating ";" or -1.
    qsizetype scanLine(QStringView line) {
        qsizetype lastCode = -1;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line[i];
            // Inside a quote, the private skipQuoted takes one character per pass and clears
            // m_quote at the closing quote.
            if (m_quote != QChar()) {
                i = skipQuoted(line, i);
                continue;
            }
            if (m_blockComment) {
                if (c == u'*' && i + 1 < line.size() && line[i + 1] == u'/') {
                    m_blockComment = false;
                    ++i;
                }
                continue;
            }
            // A line comment ends the scan of this line; lastCode keeps the last code before it,
            // so "x; -- note" still ends at the ";".
            if (startsLineComment(line, i))
                break;
            if (c == u'/' && i + 1 < line.size() && line[i + 1] == u'*') {
                m_blockComment = true;
                ++i;
                continue;
            }
            if (c.isSpace())
                continue;
            // lastCode is the last non-blank character outside comments. Only a ";" there ends a
            // statement, so a ";" in the middle of a line never does.
            lastCode = i;
            if (c == u'\'' || c == u'"' || c == u'`') {
                // A quote, or any punctuation below, right after END settles a pending END as a
                // real close.
                closePendingEnd();
                m_quote = c;
                continue;
            }
            if (isWordChar(c)) {
                qsizetype j = i;
                while (j < line.size() && isWordChar(line[j]))
                    ++j;
                // Words are compared in upper case, so keywords match in any letter case.
                word(line.mid(i, j - i).toString().toUpper());
                lastCode = j - 1;
                i = j - 1;
                continue;
            }
            closePendingEnd();
        }
        // A ";" inside an open quote or block comment does not count. In a routine body a ";" ends
        // the statement only once the depth is back to 0 or below.
        const bool ends = lastCode >= 0 && line[lastCode] == u';' && m_quote == QChar() && !m_blockComment;
        return ends && (!m_routine || m_depth <= 0) ? lastCode : -1;
    }

    // Inside a quoted text or a block comment that goes on past the line.
    bool insideText() const { return m_quote != QChar() || m_blockComment; }

private:
    qsizetype skipQuoted(QStringView line, qsizetype i) {
        const QChar c = line[i];
        if (c == u'\\' && m_quote != u'`')
            return i + 1;
        if (c != m_quote)
            return i;
        if (i + 1 < line.size() && line[i + 1] == m_quote)
            return i + 1;
        m_quote = QChar();
        return i;
    }

    static bool startsLineComment(QStringView line, qsizetype i) {
        if (line[i] == u'#')
            return true;
        return line[i] == u'-' && i + 1 < line.size() && line[i + 1] == u'-' &&
               (i + 2 >= line.size() || line[i + 2].isSpace());
    }

    void word(const QString& w) {
        // Only the first six words are checked for the header. "CREATE TABLE t" is settled at
        // TABLE, so a later column named TRIGGER does not make it a routine.
        if (m_words < 6) {
            ++m_words;
            if (m_words == 1)
                m_create = w == u"CREATE";
            else if (m_create && !m_headerDone && isObjectWord(w))
                m_headerDone = true;
            else if (m_create && !m_headerDone && isRoutineWord(w))
                m_routine = m_headerDone = true;
        }
        if (!m_routine)
            return;
        // END IF, END LOOP and the like close blocks that never raised the depth, so the depth
        // stays. END CASE lowers it once and does not open a new CASE. Example: "BEGIN IF a THEN
        // SET x=1; END IF; END;" rises to 1, stays 1 after END IF, and the final END followed by
        // ";" brings it to 0, ending the statement.
        if (m_pendingEnd) {
            m_pendingEnd = false;
            if (isLoopWord(w))
                return;
            --m_depth;
            if (w == u"CASE")
                return;
        }
        if (w == u"BEGIN" || w == u"CASE")
            ++m_depth;
        else if (w == u"END")
            m_pendingEnd = true;
    }

    void closePendingEnd() {
        if (m_pendingEnd) {
            m_pendingEnd = false;
            --m_depth;
        }
    }

    QChar m_quote;
    bool m_blockComment = false;
    int m_words = 0;
    bool m_create = false;
    bool m_headerDone = false;
    bool m_routine = false;
    int m_depth = 0;
    bool m_pendingEnd = false;
};

qsizetype firstNonSpace(QStringView line) {
    qsizetype i = 0;
    while (i < line.size() && line[i].isSpace())
        ++i;
    return i;
}

} // namespace

SqlScriptError::SqlScriptError(int statementIndex, const QString& statement, const QString& serverText)
    : std::runtime_error(serverText.toStdString()), m_index(statementIndex), m_statement(statement),
      m_serverText(serverText) {}

QStringList SplitSqlScript(const QString& script) {
    QStringList statements;
    qsizetype start = -1;
    StatementScanner scanner;
    qsizetype pos = 0;
    while (pos < script.size()) {
        qsizetype eol = script.indexOf(u'\n', pos);
        if (eol < 0)
            eol = script.size();
        const QStringView line = QStringView(script).mid(pos, eol - pos);
        if (start < 0) {
            const qsizetype first = firstNonSpace(line);
            // A statement starts on the first line that has code and does not begin with "--".
            // Each statement gets a new scanner.
            if (first < line.size() && !isCommentLine(line)) {
                start = pos + first;
                scanner = StatementScanner();
            }
        }
        // After a statement's first line, "--" lines are skipped, unless they lie inside a quote
        // or block comment that spans lines.
        if (start >= 0 && !(start < pos && isCommentLine(line) && !scanner.insideText())) {
            // On the statement's first line, scanning starts at its first non-blank character; on
            // later lines it starts at column 0.
            const qsizetype from = qMax(start, pos) - pos;
            const qsizetype end = scanner.scanLine(line.mid(from));
            if (end >= 0) {
                // The text runs from the start up to the ";", excluded. Example: start 0 and ";"
                // at offset 12 of the first line give the first 12 characters.
                statements.append(script.mid(start, pos + from + end - start));
                start = -1;
            }
        }
        pos = eol + 1;
    }
    // Text after the last ";" becomes a last statement, with trailing whitespace cut.
    if (start >= 0) {
        const QString rest = script.mid(start);
        qsizetype n = rest.size();
        while (n > 0 && rest[n - 1].isSpace())
            --n;
        statements.append(rest.left(n));
    }
    return statements;
}

void RunSqlScript(SqlExecutor& executor, const QString& script) {
    const QStringList statements = SplitSqlScript(script);
    for (int i = 0; i < statements.size(); ++i) {
        try {
            executor.execute(statements[i]);
        } catch (const std::exception& e) {
            // Any std::exception from the executor becomes SqlScriptError with the 0-based index.
            // Statements executed before it are not undone.
            throw SqlScriptError(i, statements[i], QString::fromUtf8(e.what()));
        }
    }
}
