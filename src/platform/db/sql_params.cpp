/*
 * Cuts a statement into literal text and ":name" parameters in one left-to-right scan. Quoted text
 * and comments are stepped over whole, so a colon inside them never becomes a parameter.
 */
#include "platform/db/sql_params.h"

namespace {

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c.isMark() || c == u'_';
}

// Index just past the quoted text that starts at i (backslash escapes and doubled quotes).
qsizetype skipQuoted(const QString& sql, qsizetype i) {
    const QChar quote = sql[i];
    for (++i; i < sql.size(); ++i) {
        // A backslash escapes the next character in single and double quotes, but not in back
        // quotes.
        if (sql[i] == u'\\' && quote != u'`')
            ++i;
        else if (sql[i] == quote) {
            // A doubled quote stands for one quote character and does not close the text.
            if (i + 1 < sql.size() && sql[i + 1] == quote)
                ++i;
            else
                return i + 1;
        }
    }
    // Unclosed quoted text runs to the end of the statement.
    return sql.size();
}

// Index just past a comment starting at i, or i when none starts there.
qsizetype skipComment(const QString& sql, qsizetype i) {
    const qsizetype n = sql.size();
    // "--" starts a comment only when followed by whitespace, so "5--3" stays code.
    const bool dashes = sql[i] == u'-' && i + 2 < n && sql[i + 1] == u'-' && sql[i + 2].isSpace();
    if (sql[i] == u'#' || dashes) {
        const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
        // A line comment ends before its newline, which is then scanned as code.
        return end < 0 ? n : end;
    }
    if (sql[i] == u'/' && i + 1 < n && sql[i + 1] == u'*') {
        const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
        return end < 0 ? n : end + 2;
    }
    return i;
}

} // namespace

ParsedStatement ParseStatementParams(const QString& sql) {
    ParsedStatement parsed;
    qsizetype textStart = 0;
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"' || c == u'`') {
            i = skipQuoted(sql, i);
            continue;
        }
        if (const qsizetype end = skipComment(sql, i); end != i) {
            i = end;
            continue;
        }
        // ":=" and a lone ":" fail the name-character test and stay in the text.
        if (c == u':' && i + 1 < sql.size() && isNameChar(sql[i + 1])) {
            qsizetype end = i + 1;
            while (end < sql.size() && isNameChar(sql[end]))
                ++end;
            const QString name = sql.mid(i + 1, end - i - 1);
            // Example: "a=:x and b=:X" gives texts "a=", " and b=", "", occurrences x and X, and
            // names x only.
            parsed.texts.append(sql.mid(textStart, i - textStart));
            parsed.occurrences.append(name);
            if (!parsed.names.contains(name, Qt::CaseInsensitive))
                parsed.names.append(name);
            textStart = i = end;
            continue;
        }
        ++i;
    }
    parsed.texts.append(sql.mid(textStart));
    return parsed;
}
