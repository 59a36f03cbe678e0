/*
 * Reads a dump device line by line into statements that the restore can send, or write for the
 * command-line client. DumpStatementReader trims and joins lines, splits the joined text at
 * unquoted ";" with SplitDumpStatements, drops USE and database-level statements, rewrites INSERT
 * DELAYED and flags client commands. Finished statements wait in a queue that Next hands out one
 * at a time. SurveyDump, ReplayDump and WriteClientInput each drive their own reader and consume
 * the device they read.
 */
#include "platform/db/dump_replay.h"

#include "platform/db/db_error.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Every byte up to 0x20 counts as blank, control bytes included.
bool isBlank(char c) { return uchar(c) <= 0x20; }
bool isWordByte(char c) {
    const uchar b = uchar(c);
    // Bytes from 0x80 up count as word bytes, so a multibyte character in the dump's character set
    // stays inside a word.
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
    // A backslash escapes the next byte inside single and double quotes but not inside back
    // quotes. A doubled quote stays inside, so 'it''s' ends at its last quote.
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
        // An opening parenthesis is skipped, so "(SELECT" still yields SELECT.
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
            // Any other byte, such as a quote or "*", ends the scan.
            break;
        }
    }
    return words;
}

bool isUse(const QList<QByteArray>& w) { return !w.isEmpty() && w[0] == "USE"; }

bool leavesDatabase(QList<QByteArray> w) {
    if (w.isEmpty())
        return false;
    if (isUse(w))
        return true;
    // w is a copy, so removing OR REPLACE leaves the caller's words as they were; CREATE OR
    // REPLACE SCHEMA s is then read as CREATE SCHEMA.
    if (w.size() > 3 && w[0] == "CREATE" && w[1] == "OR" && w[2] == "REPLACE")
        w.remove(1, 2);
    return w.size() > 1 && (w[0] == "CREATE" || w[0] == "DROP") && (w[1] == "DATABASE" || w[1] == "SCHEMA");
}

// The client's command words; "sandbox" only narrows what it does.
const QByteArray ClientCommandWords[] = {
    "?",    "charset", "clear",   "connect", "delimiter", "edit",  "ego",   "exit",
    "go",   "help",    "nopager", "notee",   "nowarning", "pager", "print", "prompt",
    "quit", "rehash",  "source",  "status",  "system",    "tee",   "use",   "warnings"};

bool isPlainCommentStart(const QByteArray& s, qsizetype i) {
    return s.mid(i, 2) == "/*" && s.mid(i, 3) != "/*!" && s.mid(i, 4) != "/*M!";
}

// Past blanks and plain comments, where the client looks for a command.
qsizetype firstCodeByte(const QByteArray& s) {
    qsizetype i = 0;
    while (i < s.size()) {
        if (isBlank(s[i]))
            ++i;
        else if (isPlainCommentStart(s, i))
            i = skipComment(s, i) + 1;
        else
            break;
    }
    return i;
}

bool isBackslashCommand(const QByteArray& s, qsizetype i) {
    // "\N" and "\-" are excluded, and a backslash as the last byte is no command.
    return s[i] == '\\' && i + 1 < s.size() && s[i + 1] != 'N' && s[i + 1] != '-';
}

// The first word as the client takes it: up to a blank.
bool startsWithCommandWord(const QByteArray& s, qsizetype i) {
    qsizetype end = i;
    while (end < s.size() && !isBlank(s[end]))
        ++end;
    // The word is lower-cased and compared whole, so "SOURCE x.sql" matches but "sourced" or
    // "use;" does not.
    const QByteArray word = s.mid(i, end - i).toLower();
    return std::find(std::begin(ClientCommandWords), std::end(ClientCommandWords), word) !=
           std::end(ClientCommandWords);
}

bool isLineComment(const QByteArray& s, qsizetype i) {
    // "--" starts a comment only when a blank or the end follows it, so "--1" stays code.
    return s[i] == '#' || (s.mid(i, 2) == "--" && (i + 2 == s.size() || isBlank(s[i + 2])));
}

// A backslash command where the client looks for one: outside quotes, back quotes, plain comments
// and the rest of a line after "#" or "-- "; "/*!" and "/*M!" comments are entered.
bool holdsBackslashCommand(const QByteArray& s) {
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '\\') {
            if (isBackslashCommand(s, i))
                return true;
            // Any other backslash escapes the next byte, so an escaped quote does not open a text.
            ++i;
        } else if (c == '\'' || c == '"' || c == '`') {
            i = skipQuoted(s, i);
        } else if (isPlainCommentStart(s, i)) {
            i = skipComment(s, i);
        } else if (isLineComment(s, i)) {
            // Scanning stops at the first line comment, and because lines were joined without
            // breaks, that covers the rest of the statement.
            return false;
        }
    }
    return false;
}

} // namespace

// Names after "DROP TABLE [IF EXISTS]", back quotes removed.
QList<QByteArray> DroppedTableNames(const QByteArray& s) {
    const QList<QByteArray> w = leadingWords(s, 2);
    if (w.size() < 2 || w[0] != "DROP" || w[1] != "TABLE")
        return {};
    // The names start after the first "TABLE" in the statement; "IF EXISTS" is nine bytes long.
    qsizetype i = s.toUpper().indexOf("TABLE") + 5;
    const QByteArray rest = s.mid(i).trimmed();
    i = rest.toUpper().startsWith("IF EXISTS") ? 9 : 0;
    QList<QByteArray> names;
    // Blanks and commas separate names. A back-quoted name has its doubled back quotes undone.
    // Scanning stops at the first byte that is none of these and not a word byte.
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

bool StartsWithClientCommand(const QByteArray& statement) {
    const qsizetype i = firstCodeByte(statement);
    return i < statement.size() && (startsWithCommandWord(statement, i) || isBackslashCommand(statement, i));
}

bool IsClientCommand(const QByteArray& statement) {
    return StartsWithClientCommand(statement) || holdsBackslashCommand(statement);
}

QString ClientCommandRefusal(const DumpStatement& statement, const CharsetCodec& codec) {
    constexpr qsizetype Shown = 120;
    // At most 120 bytes are decoded, and "..." is added when the statement is longer.
    QString text = codec.decode(statement.text.left(Shown));
    if (statement.text.size() > Shown)
        text += QStringLiteral("...");
    return QStringLiteral("บรรทัด %1: ไม่ทำคำสั่งของโปรแกรม client ในแฟ้มสำรอง: %2").arg(statement.line).arg(text);
}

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
    // Removes the parts left empty by trimming, such as the one after a final ";".
    parts.removeAll(QByteArray());
    return parts;
}

QByteArray RewriteDumpStatement(const QByteArray& statement) {
    const QList<QByteArray> words = leadingWords(statement, 4);
    if (leavesDatabase(words))
        return {};
    if (words.size() >= 2 && words[0] == "INSERT" && words[1] == "DELAYED" &&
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
    // onLine hears of every line read, before it is handled.
    if (m_onLine)
        m_onLine(m_lines);
    // Any line starting "--", with or without a blank after it, is emptied but still counted.
    if (line.startsWith("--"))
        line.clear();
    if (m_buffer.isEmpty()) {
        // This is set for every line met with an empty buffer. An emptied line adds nothing and
        // the next line takes over, so a statement reports the first line that added text.
        m_bufferLine = m_lines;
        // The client takes a line that starts with its command and holds no ";" as that command.
        if (!line.contains(';') && StartsWithClientCommand(line)) {
            // USE is dropped here just as in a full statement; any other command is queued as
            // refused.
            if (!isUse(leadingWords(line, 1)))
                m_ready.push_back({line, m_lines, true});
            return true;
        }
    }
    m_buffer += line;
    // A statement is complete only when the line's first ";" is its last byte. "a; b;" keeps
    // buffering until a later line ends this way, and every part then shares m_bufferLine.
    if (!line.isEmpty() && line.indexOf(';') == line.size() - 1) {
        for (const QByteArray& part : SplitDumpStatements(m_buffer)) {
            if (isUse(leadingWords(part, 1)))
                continue;
            if (IsClientCommand(part)) {
                m_ready.push_back({part, m_bufferLine, true});
                continue;
            }
            QByteArray statement = RewriteDumpStatement(part);
            if (!statement.isEmpty())
                m_ready.push_back({std::move(statement), m_bufferLine, false});
        }
        m_buffer.clear();
    }
    return true;
}

bool DumpStatementReader::Next(DumpStatement& statement) {
    // One line may queue several statements or none, so lines are read until the queue holds one.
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
    DumpStatement statement;
    while (reader.Next(statement)) {
        if (statement.clientCommand)
            continue;
        // The +1 counts the ";" that the text lacks.
        survey.longestStatement = qMax(survey.longestStatement, qint64(statement.text.size()) + 1);
        survey.droppedTables += DroppedTableNames(statement.text);
    }
    survey.lines = reader.LinesRead();
    return survey;
}

namespace {

// Runs the statement; the refusal's text, empty when it ran.
QString run(Connection& c, const DumpStatement& statement) {
    if (statement.clientCommand)
        return ClientCommandRefusal(statement, c.Codec());
    try {
        c.ExecuteBytes(statement.text);
        return {};
    } catch (const DbError& e) {
        // Only DbError becomes a refusal; any other exception leaves the replay.
        return e.message();
    }
}

} // namespace

ReplayOutcome ReplayDump(Connection& c, QIODevice& dump, ReplayErrors errors,
                         const std::function<void(const QString&)>& onRefusal, const DumpLineHandler& onLine,
                         const DumpStatementHandler& onStatement) {
    ReplayOutcome outcome;
    DumpStatementReader reader(dump, onLine);
    DumpStatement statement;
    while (reader.Next(statement)) {
        // onStatement sees client commands too, before they are refused.
        if (onStatement)
            onStatement(statement);
        const QString refusal = run(c, statement);
        if (refusal.isEmpty()) {
            ++outcome.executed;
            continue;
        }
        outcome.refusals.append(refusal);
        if (onRefusal)
            onRefusal(refusal);
        if (errors == ReplayErrors::StopAtFirst || !c.Connected())
            return outcome;
    }
    outcome.leftover = reader.Leftover();
    return outcome;
}

QByteArray WriteClientInput(QIODevice& dump, QIODevice& out, const DumpLineHandler& onLine,
                            const DumpStatementHandler& onStatement) {
    DumpStatementReader reader(dump, onLine);
    DumpStatement statement;
    while (reader.Next(statement)) {
        if (onStatement)
            onStatement(statement);
        if (statement.clientCommand)
            continue;
        // Each statement's ";" is put back here, since the reader strips it.
        const QByteArray line = statement.text + ";\n";
        if (out.write(line) != line.size())
            throw std::runtime_error(out.errorString().toStdString());
    }
    // The leftover has no final ";" and is never written to out.
    return reader.Leftover();
}
