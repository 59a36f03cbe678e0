#include "platform/db/dump_replay.h"

#include "platform/db/db_error.h"

#include <stdexcept>

namespace {

bool isBlank(char c) { return uchar(c) <= 0x20; }
bool isWordByte(char c) {
    const uchar b = uchar(c);
    return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '_' ||
           b == '$' || b >= 0x80;
}

QByteArray trimmed(const QByteArray& line) {
    qsizetype from = 0, to = line.size();
    while (from < to && isBlank(line[from]))
        ++from;
    while (to > from && isBlank(line[to - 1]))
        --to;
    return line.mid(from, to - from);
}

// A quoted text or comment starting at i; returns the index of its last byte (the end of the text
// when it does not close).
qsizetype skipQuoted(const QByteArray& text, qsizetype i) {
    const char quote = text[i];
    for (++i; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\' && quote != '`')
            ++i;
        else if (c == quote) {
            if (i + 1 < text.size() && text[i + 1] == quote)
                ++i;
            else
                return i;
        }
    }
    return text.size() - 1;
}

qsizetype skipComment(const QByteArray& text, qsizetype i) {
    const qsizetype end = text.indexOf("*/", i + 2);
    return end < 0 ? text.size() - 1 : end + 1;
}

// The upper-cased words at the start of a statement, past blanks and comments; "/*!" and "/*M!"
// comments with their version digits are entered, as the server runs them.
QList<QByteArray> leadingWords(const QByteArray& s, int count) {
    QList<QByteArray> words;
    qsizetype i = 0;
    while (i < s.size() && words.size() < count) {
        if (isBlank(s[i]) || s[i] == '(') {
            ++i;
        } else if (s.mid(i, 3) == "/*!" || s.mid(i, 4) == "/*M!") {
            i += s[i + 2] == '!' ? 3 : 4;
            while (i < s.size() && s[i] >= '0' && s[i] <= '9')
                ++i;
        } else if (s.mid(i, 2) == "/*") {
            i = skipComment(s, i) + 1;
        } else if (isWordByte(s[i])) {
            const qsizetype from = i;
            while (i < s.size() && isWordByte(s[i]))
                ++i;
            words.append(s.mid(from, i - from).toUpper());
        } else {
            break;
        }
    }
    return words;
}

bool leavesDatabase(const QList<QByteArray>& w) {
    if (w.isEmpty())
        return false;
    if (w[0] == "USE")
        return true;
    return w.size() > 1 && (w[0] == "CREATE" || w[0] == "DROP") && (w[1] == "DATABASE" || w[1] == "SCHEMA");
}

// Names after "DROP TABLE [IF EXISTS]", back quotes removed.
QList<QByteArray> droppedTables(const QByteArray& s) {
    const QList<QByteArray> w = leadingWords(s, 2);
    if (w.size() < 2 || w[0] != "DROP" || w[1] != "TABLE")
        return {};
    qsizetype i = s.toUpper().indexOf("TABLE") + 5;
    const QByteArray rest = s.mid(i).trimmed();
    i = rest.toUpper().startsWith("IF EXISTS") ? 9 : 0;
    QList<QByteArray> names;
    while (i < rest.size()) {
        if (isBlank(rest[i]) || rest[i] == ',') {
            ++i;
        } else if (rest[i] == '`') {
            const qsizetype end = skipQuoted(rest, i);
            names.append(rest.mid(i + 1, end - i - 1).replace("``", "`"));
            i = end + 1;
        } else {
            const qsizetype from = i;
            while (i < rest.size() && isWordByte(rest[i]))
                ++i;
            if (i == from)
                break;
            names.append(rest.mid(from, i - from));
        }
    }
    return names;
}

} // namespace

QList<QByteArray> SplitDumpStatements(const QByteArray& text) {
    QList<QByteArray> parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\'' || c == '"' || c == '`')
            i = skipQuoted(text, i);
        else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*')
            i = skipComment(text, i);
        else if (c == ';') {
            parts.append(trimmed(text.mid(start, i - start)));
            start = i + 1;
        }
    }
    parts.append(trimmed(text.mid(start)));
    parts.removeAll(QByteArray());
    return parts;
}

QByteArray RewriteDumpStatement(const QByteArray& statement) {
    const QList<QByteArray> words = leadingWords(statement, 2);
    if (leavesDatabase(words))
        return {};
    if (words.size() == 2 && words[0] == "INSERT" && words[1] == "DELAYED" &&
        statement.left(6).toUpper() == "INSERT") {
        const qsizetype delayed = statement.toUpper().indexOf("DELAYED");
        return statement.left(6) + statement.mid(delayed + 7);
    }
    return statement;
}

DumpStatementReader::DumpStatementReader(QIODevice& dump, DumpLineHandler onLine)
    : m_dump(dump), m_onLine(std::move(onLine)) {}

bool DumpStatementReader::readLine() {
    if (m_dump.atEnd())
        return false;
    QByteArray line = trimmed(m_dump.readLine());
    ++m_lines;
    if (m_onLine)
        m_onLine(m_lines);
    if (line.startsWith("--"))
        line.clear();
    m_buffer += line;
    if (!line.isEmpty() && line.indexOf(';') == line.size() - 1) {
        for (const QByteArray& part : SplitDumpStatements(m_buffer)) {
            QByteArray statement = RewriteDumpStatement(part);
            if (!statement.isEmpty())
                m_ready.push_back(std::move(statement));
        }
        m_buffer.clear();
    }
    return true;
}

bool DumpStatementReader::Next(QByteArray& statement) {
    while (m_ready.empty())
        if (!readLine())
            return false;
    statement = std::move(m_ready.front());
    m_ready.pop_front();
    return true;
}

DumpSurvey SurveyDump(QIODevice& dump) {
    DumpSurvey survey;
    DumpStatementReader reader(dump);
    QByteArray statement;
    while (reader.Next(statement)) {
        survey.longestStatement = qMax(survey.longestStatement, qint64(statement.size()) + 1);
        survey.droppedTables += droppedTables(statement);
    }
    survey.lines = reader.LinesRead();
    return survey;
}

ReplayOutcome ReplayDump(Connection& c, QIODevice& dump, ReplayErrors errors,
                         const std::function<void(const QString&)>& onRefusal,
                         const DumpLineHandler& onLine) {
    ReplayOutcome outcome;
    DumpStatementReader reader(dump, onLine);
    QByteArray statement;
    while (reader.Next(statement)) {
        try {
            c.ExecuteBytes(statement);
            ++outcome.executed;
        } catch (const DbError& e) {
            outcome.refusals.append(e.message());
            if (onRefusal)
                onRefusal(e.message());
            if (errors == ReplayErrors::StopAtFirst || !c.Connected())
                return outcome;
        }
    }
    outcome.leftover = reader.Leftover();
    return outcome;
}

QByteArray WriteClientInput(QIODevice& dump, QIODevice& out, const DumpLineHandler& onLine) {
    DumpStatementReader reader(dump, onLine);
    QByteArray statement;
    while (reader.Next(statement)) {
        statement += ";\n";
        if (out.write(statement) != statement.size())
            throw std::runtime_error(out.errorString().toStdString());
    }
    return reader.Leftover();
}
