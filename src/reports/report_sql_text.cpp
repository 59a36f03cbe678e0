/*
 * Binds a report's parameter values into its SQL text and splits the text into preamble statements
 * and the data query. The text is first made CR LF throughout so that stored mark positions apply.
 * serverTextOf then maps it to the text the server reads, with index tables in both directions,
 * and classify marks each server character as code, quoted literal, backquoted name or comment.
 * Binder places each entry's range on that map and turns the values into edits of the stored text,
 * refusing overlaps and ranges that cut a quote. statements() then splits off the lines ending in
 * ";" and renders everything with numbered placeholders.
 */
#include "reports/report_sql_text.h"

#include <QRegularExpression>

#include <algorithm>
#include <map>

namespace {

enum class CharClass { Code, Literal, Backquote, Comment };

// The stored text as the server reads it: '"' is "'", "^^" is '"'.
struct ServerText {
    QString text;
    std::vector<int> storedOf;   // per server character: its first stored index
    std::vector<int> serverOf;   // per stored index (and the end): its server index, -1 inside "^^"
    std::vector<CharClass> kind; // per server character
    std::vector<int> literalOf;  // per server character: the literal it belongs to, -1 outside
    std::vector<bool> unitStart; // false on the second character of an escape or a doubled quote
    struct Literal {
        int open = 0;  // index of the opening quote
        int close = 0; // index of the closing quote, the text's size when there is none
    };
    std::vector<Literal> literals;
};

// E.g. stored a"b^^c gives the server text a'b"c, storedOf [0,1,2,3,5] and serverOf
// [0,1,2,3,-1,4,5]. A lone "^" stays as it is.
ServerText serverTextOf(const QString& stored) {
    ServerText s;
    s.serverOf.assign(size_t(stored.size()) + 1, -1);
    for (int i = 0; i < stored.size();) {
        s.serverOf[size_t(i)] = int(s.text.size());
        s.storedOf.push_back(i);
        if (stored[i] == u'^' && i + 1 < stored.size() && stored[i + 1] == u'^') {
            s.text.append(u'"');
            i += 2;
        } else {
            s.text.append(stored[i] == u'"' ? QChar(u'\'') : stored[i]);
            ++i;
        }
    }
    s.serverOf[size_t(stored.size())] = int(s.text.size());
    return s;
}

// Returns the index of the closing quote, or the text's size when the literal never closes. Escape
// pairs and doubled quotes are skipped, and their second character is marked as no unit start, so
// a mark boundary may not fall between the two.
int quotedEnd(ServerText& s, int open, bool escapes) {
    const QString& t = s.text;
    const QChar quote = t[open];
    int i = open + 1;
    while (i < t.size()) {
        if (escapes && t[i] == u'\\' && i + 1 < t.size()) {
            s.unitStart[size_t(i + 1)] = false;
            i += 2;
        } else if (t[i] == quote && i + 1 < t.size() && t[i + 1] == quote) {
            s.unitStart[size_t(i + 1)] = false;
            i += 2;
        } else if (t[i] == quote) {
            return i;
        } else {
            ++i;
        }
    }
    return int(t.size());
}

int commentEnd(const QString& t, int i) {
    if (t[i] == u'/') {
        const int end = int(t.indexOf(QStringLiteral("*/"), i + 2));
        return end < 0 ? int(t.size()) : end + 2;
    }
    int end = i;
    while (end < t.size() && t[end] != u'\r' && t[end] != u'\n')
        ++end;
    return end;
}

bool startsComment(const QString& t, int i) {
    if (t[i] == u'#')
        return true;
    if (i + 1 >= t.size())
        return false;
    if (t[i] == u'/' && t[i + 1] == u'*')
        return true;
    // "--" starts a comment only before whitespace or at the end of the text, so "a--b" stays
    // code.
    return t[i] == u'-' && t[i + 1] == u'-' && (i + 2 >= t.size() || t[i + 2].isSpace());
}

void mark(ServerText& s, int from, int to, CharClass kind, int literal) {
    // Bounded by the text's size because an unclosed literal reports close as that size, which
    // puts close + 1 past the end.
    for (int i = from; i < to && i < s.text.size(); ++i) {
        s.kind[size_t(i)] = kind;
        s.literalOf[size_t(i)] = literal;
    }
}

void classify(ServerText& s) {
    const QString& t = s.text;
    s.kind.assign(size_t(t.size()), CharClass::Code);
    s.literalOf.assign(size_t(t.size()), -1);
    // One more entry than there are characters, so the end of the text counts as a unit start.
    s.unitStart.assign(size_t(t.size()) + 1, true);
    for (int i = 0; i < t.size();) {
        // Quotes are tested before comments, so "--" or "#" inside a literal stays part of the
        // literal.
        if (t[i] == u'\'' || t[i] == u'"') {
            const int close = quotedEnd(s, i, true);
            s.literals.push_back({i, close});
            mark(s, i, close + 1, CharClass::Literal, int(s.literals.size()) - 1);
            i = close + 1;
        } else if (t[i] == u'`') {
            const int close = quotedEnd(s, i, false);
            mark(s, i, close + 1, CharClass::Backquote, -1);
            i = close + 1;
        } else if (startsComment(t, i)) {
            const int end = commentEnd(t, i);
            mark(s, i, end, CharClass::Comment, -1);
            i = end;
        } else {
            ++i;
        }
    }
}

QString decodeLiteralPart(const QString& t, int from, int to, QChar quote) {
    static const std::map<QChar, QString> escapes = {
        {u'0', QString(QChar(0))},     {u'b', QStringLiteral("\b")}, {u'n', QStringLiteral("\n")},
        {u'r', QStringLiteral("\r")},  {u't', QStringLiteral("\t")}, {u'Z', QString(QChar(26))},
        {u'%', QStringLiteral("\\%")}, {u'_', QStringLiteral("\\_")}};
    QString out;
    for (int i = from; i < to; ++i) {
        if (t[i] == u'\\' && i + 1 < to) {
            // An escape missing from the table gives its character alone, so "\q" gives "q"; "\%"
            // and "\_" keep their backslash.
            const auto found = escapes.find(t[++i]);
            out += found != escapes.end() ? found->second : QString(t[i]);
        } else {
            out += t[i];
            // A doubled quote gives one quote, so 'b''c' decodes to b'c.
            if (t[i] == quote && i + 1 < to && t[i + 1] == quote)
                ++i;
        }
    }
    return out;
}

const QString kQuotedText = QStringLiteral(R"('(?:[^'\\]|\\.|'')*'|"(?:[^"\\]|\\.|"")*")");

// The texts of a comma list of quoted literals (one or more), or nullopt when the value is not one.
std::optional<QList<DbValue>> quotedTexts(const QString& value) {
    static const QRegularExpression list(
        QStringLiteral(R"(^\s*(?:%1)(?:\s*,\s*(?:%1))*\s*$)").arg(kQuotedText),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression literal(kQuotedText, QRegularExpression::DotMatchesEverythingOption);
    // The whole value must be the list. Each literal is then decoded, so "'a', 'b''c'" gives a and
    // b'c.
    if (!list.match(value).hasMatch())
        return std::nullopt;
    QList<DbValue> texts;
    for (auto it = literal.globalMatch(value); it.hasNext();) {
        const QString quoted = it.next().captured();
        texts.append(decodeLiteralPart(quoted, 1, int(quoted.size()) - 1, quoted[0]));
    }
    return texts;
}

// Accepts "-1, 2.5" but not "1e3" or ".5".
bool isNumberList(const QString& value) {
    static const QRegularExpression numbers(
        QStringLiteral(R"(^\s*-?[0-9]+(\.[0-9]+)?(\s*,\s*-?[0-9]+(\.[0-9]+)?)*\s*$)"));
    return numbers.match(value).hasMatch();
}

bool isIdentifierPart(const QString& value) {
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z0-9_]+$"));
    return identifier.match(value).hasMatch();
}

// Only ASCII letters, digits and "_" count, so a Thai letter next to a mark does not make the mark
// part of a name.
bool isWordChar(QChar c) { return c == u'_' || (c.unicode() < 128 && c.isLetterOrNumber()); }

// A piece of the stored text [from, to) replaced by text, or by bound values joined by commas.
struct Edit {
    int from = 0;
    int to = 0;
    QString text;
    bool bound = false;
    QList<DbValue> values;
};

struct Placed {
    const ReportParamEntry* entry = nullptr;
    QString value;
    int serverFrom = 0;
    int serverTo = 0;
};

[[noreturn]] void refuse(const ReportParamEntry& entry, const QString& why, const QString& value) {
    throw ReportValueRefused(QStringLiteral("ค่าพารามิเตอร์ \"%1\" ใช้กับรายงานนี้ไม่ได้ เพราะ%2: %3")
                                 .arg(entry.caption, why, value)
                                 .toStdString());
}

const QString kCrossing = QStringLiteral("ตำแหน่งของพารามิเตอร์คร่อมขอบข้อความในเครื่องหมายคำพูด");

// Works out and checks every edit in its constructor. statements() splits and renders them,
// refusing only an edit that crosses a preamble line.
class Binder {
public:
    Binder(const QString& stored, const QList<ReportParamEntry>& entries, const QStringList& values)
        : m_stored(stored), m_server(serverTextOf(stored)) {
        classify(m_server);
        for (int k = 0; k < entries.size(); ++k)
            place(entries[k], k < values.size() ? values[k] : QString());
        addLiteralEdits();
        std::sort(m_edits.begin(), m_edits.end(),
                  [](const Edit& a, const Edit& b) { return a.from < b.from; });
        // With the edits in start order, any edit that starts before the previous one ends
        // overlaps it.
        for (size_t i = 1; i < m_edits.size(); ++i)
            if (m_edits[i].from < m_edits[i - 1].to)
                refuse(*m_owner[m_edits[i].from], QStringLiteral("ตำแหน่งของพารามิเตอร์ซ้อนกับพารามิเตอร์อื่น"),
                       QString());
    }

    ReportStatements statements() const {
        ReportStatements result;
        std::vector<Edit> dataEdits;
        // Runs while lineStart <= size, so the text after the last CR LF, even when empty, is
        // still seen as a line.
        for (int lineStart = 0; lineStart <= m_stored.size();) {
            int lineEnd = int(m_stored.indexOf(QStringLiteral("\r\n"), lineStart));
            if (lineEnd < 0)
                lineEnd = int(m_stored.size());
            if (isPreambleLine(lineStart, lineEnd)) {
                result.preamble.push_back(preambleStatement(lineStart, lineEnd));
                // In the query a preamble line becomes three blanks, so "SET @a=1;\r\nselect x"
                // gives the query "   \r\nselect x".
                dataEdits.push_back({lineStart, lineEnd, QStringLiteral("   "), false, {}});
            }
            lineStart = lineEnd + 2;
        }
        // Edits touching a preamble line were rendered in that statement and are left out of the
        // query.
        for (const Edit& edit : m_edits)
            if (std::none_of(dataEdits.begin(), dataEdits.end(),
                             [&](const Edit& line) { return edit.from < line.to && edit.to > line.from; }))
                dataEdits.push_back(edit);
        result.query = render(0, int(m_stored.size()), dataEdits);
        return result;
    }

private:
    void place(const ReportParamEntry& entry, const QString& value) {
        const int from = entry.position;
        const int to = entry.position + entry.length;
        // to may equal the text's size, which allows a mark at the very end.
        if (from < 0 || entry.length < 0 || to > m_stored.size())
            refuse(entry,
                   QStringLiteral("ตำแหน่งของพารามิเตอร์อยู่นอกข้อความ SQL (%1-%2)").arg(from).arg(entry.length),
                   value);
        const int sf = m_server.serverOf[size_t(from)];
        const int st = m_server.serverOf[size_t(to)];
        // A server index of -1 means the boundary falls between the two "^" of a "^^". A boundary
        // on a second unit character splits an escape or a doubled quote.
        if (sf < 0 || st < 0 || !m_server.unitStart[size_t(sf)] || !m_server.unitStart[size_t(st)])
            refuse(entry, kCrossing, value);
        // Values inside one literal's content are gathered here and rebuilt as a whole by
        // addLiteralEdits.
        if (const int literal = literalHolding(sf, st); literal >= 0) {
            m_inLiteral[literal].push_back({&entry, value, sf, st});
            return;
        }
        // Outside a literal, the range may hold only whole literals, quotes included.
        for (int i = sf; i < st; ++i) {
            if (m_server.kind[size_t(i)] != CharClass::Literal)
                continue;
            const ServerText::Literal& l = m_server.literals[size_t(m_server.literalOf[size_t(i)])];
            if (l.open < sf || l.close >= st)
                refuse(entry, kCrossing, value);
        }
        placeOutside(entry, value, from, to, sf, st);
    }

    // The literal whose content holds [sf, st), -1 when none does.
    int literalHolding(int sf, int st) const {
        const auto& s = m_server;
        // An empty range at the end of the text probes the last character, which covers a mark at
        // the end of an unclosed literal.
        const int probe = sf < int(s.text.size()) ? sf : sf - 1;
        if (probe < 0 || s.kind[size_t(probe)] != CharClass::Literal)
            return -1;
        const int literal = s.literalOf[size_t(probe)];
        const ServerText::Literal& l = s.literals[size_t(literal)];
        // E.g. for 'abc', with open 0 and close 4, the range [1,4) and the empty range at 4 are
        // inside, but [0,4) is not.
        return sf > l.open && st <= l.close ? literal : -1;
    }

    void placeOutside(const ReportParamEntry& entry, const QString& value, int from, int to, int sf, int st) {
        // An empty value leaves the marked text as written and makes no edit.
        if (value.isEmpty())
            return;
        const QString& t = m_server.text;
        const bool quotedName = (sf < t.size() && m_server.kind[size_t(sf)] == CharClass::Backquote) ||
                                (st > 0 && m_server.kind[size_t(st - 1)] == CharClass::Backquote);
        const bool touching = (sf > 0 && isWordChar(t[sf - 1])) || (st < t.size() && isWordChar(t[st]));
        Edit edit{from, to, value, false, {}};
        // A mark inside a backquoted name, or joined to an ASCII word character, is part of a name
        // and takes only identifier characters.
        if (quotedName || touching) {
            if (!isIdentifierPart(value))
                refuse(entry, QStringLiteral("ส่วนของชื่อในคำสั่งรับได้เฉพาะ A-Z a-z 0-9 และ _"), value);
        } else if (const std::optional<QList<DbValue>> texts = quotedTexts(value);
                   texts && (texts->size() == 1 || quotedTexts(t.mid(sf, st - sf)))) {
            // One quoted text is always bound. A list of several is bound only where the marked
            // text is itself a list of quoted texts, so a mark over 'x' may take 'a','b' but a
            // mark over 123 may not.
            edit.bound = true;
            edit.values = *texts;
        } else if (!isNumberList(value)) {
            refuse(entry,
                   QStringLiteral("ตำแหน่งนี้รับได้เฉพาะตัวเลข รายการตัวเลขคั่นด้วยจุลภาค ข้อความในเครื่องหมายคำพูดหนึ่งชุด "
                                  "หรือรายการข้อความในเครื่องหมายคำพูดคั่นด้วยจุลภาคที่รายงานกำหนดไว้เป็นรายการ"),
                   value);
        }
        // The entry is recorded under the edit's stored start so that overlap errors can name it.
        m_owner[from] = &entry;
        m_edits.push_back(edit);
    }

    void addLiteralEdits() {
        for (auto& [literal, placed] : m_inLiteral) {
            const ServerText::Literal& l = m_server.literals[size_t(literal)];
            std::sort(placed.begin(), placed.end(),
                      [](const Placed& a, const Placed& b) { return a.serverFrom < b.serverFrom; });
            const QChar quote = m_server.text[l.open];
            QString text;
            int at = l.open + 1;
            for (const Placed& p : placed) {
                // Values within one literal are taken in start order; one that starts before the
                // previous one ends overlaps it.
                if (p.serverFrom < at)
                    refuse(*p.entry, QStringLiteral("ตำแหน่งของพารามิเตอร์ซ้อนกับพารามิเตอร์อื่น"), p.value);
                // The literal's text between values is decoded, while the values go in as given.
                // E.g. for 'Ward A' with a mark over A and the value B, the single text Ward B is
                // bound in place of the whole literal.
                text += decodeLiteralPart(m_server.text, at, p.serverFrom, quote) + p.value;
                at = p.serverTo;
            }
            text += decodeLiteralPart(m_server.text, at, l.close, quote);
            const int from = m_server.storedOf[size_t(l.open)];
            // The closing quote takes two stored characters when it came from "^^"; an unclosed
            // literal runs to the stored end.
            const int to = l.close < m_server.text.size()
                               ? m_server.storedOf[size_t(l.close)] +
                                     (m_stored[m_server.storedOf[size_t(l.close)]] == u'^' ? 2 : 1)
                               : int(m_stored.size());
            m_owner[from] = placed.front().entry;
            m_edits.push_back({from, to, QString(), true, {text}});
        }
    }

    bool isPreambleLine(int lineStart, int lineEnd) const {
        const QString trimmed = m_stored.mid(lineStart, lineEnd - lineStart).trimmed();
        return !trimmed.isEmpty() && trimmed.endsWith(u';');
    }

    // The line's trimmed text with its values; a value must stand inside that text.
    BoundStatement preambleStatement(int lineStart, int lineEnd) const {
        int from = lineStart;
        int to = lineEnd;
        // isPreambleLine ensured a non-blank character, so both loops stop within the line.
        while (m_stored[from].isSpace())
            ++from;
        while (m_stored[to - 1].isSpace())
            --to;
        std::vector<Edit> inLine;
        for (const Edit& edit : m_edits) {
            if (edit.from >= lineEnd || edit.to <= lineStart)
                continue;
            // An edit touching the line must lie within its trimmed text, since only that text is
            // rendered.
            if (edit.from < from || edit.to > to)
                refuse(*m_owner.at(edit.from), QStringLiteral("ตำแหน่งของพารามิเตอร์คร่อมบรรทัดคำสั่งนำ"),
                       edit.text);
            inLine.push_back(edit);
        }
        return render(from, to, inLine);
    }

    BoundStatement render(int from, int to, std::vector<Edit> edits) const {
        std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.from < b.from; });
        BoundStatement statement;
        int at = from;
        for (const Edit& edit : edits) {
            statement.sql += m_stored.mid(at, edit.from - at);
            if (edit.bound) {
                QStringList names;
                for (const DbValue& value : edit.values) {
                    statement.params.append(value);
                    // Numbers follow the count of values so far in this statement, so each
                    // statement starts again at :report_value_1, and two values give
                    // ":report_value_1,:report_value_2".
                    names.append(QStringLiteral(":report_value_%1").arg(statement.params.size()));
                }
                statement.sql += names.join(u',');
            } else {
                statement.sql += edit.text;
            }
            at = edit.to;
        }
        statement.sql += m_stored.mid(at, to - at);
        return statement;
    }

    // Refers to the caller's text, which must outlive the Binder; BindReportValues keeps it in a
    // local for the whole call.
    const QString& m_stored;
    ServerText m_server;
    std::map<int, std::vector<Placed>> m_inLiteral;
    std::vector<Edit> m_edits;
    std::map<int, const ReportParamEntry*> m_owner; // by the stored start of an edit
};

} // namespace

QString ToCrLfText(const QString& text) {
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    // CR LF is tried first in the alternation, so it is not doubled: "a\nb\rc\r\nd" becomes
    // "a\r\nb\r\nc\r\nd".
    return text.split(lineBreak).join(QStringLiteral("\r\n"));
}

ReportStatements BindReportValues(const QString& sqlText, const QList<ReportParamEntry>& entries,
                                  const QStringList& values) {
    // Mark positions count each line break as two characters, so binding runs on the CR LF text.
    const QString stored = ToCrLfText(sqlText);
    return Binder(stored, entries, values).statements();
}

SqlTextParts SplitReportSql(const QString& sqlText) {
    // With no entries nothing is bound, and the statements carry no values.
    const ReportStatements statements = BindReportValues(sqlText, {}, {});
    SqlTextParts parts;
    for (const BoundStatement& statement : statements.preamble)
        parts.preamble.append(statement.sql);
    parts.dataStatement = statements.query.sql;
    return parts;
}
