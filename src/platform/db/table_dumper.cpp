/*
 * Writes one table as SQL text. DumpTable first writes session settings, DROP and CREATE. It then
 * streams the rows of SELECT * through ReadRawRows into RowDumper, which formats each cell by its
 * column's form and groups rows into INSERT statements. At the end it restores the settings. Every
 * line goes through DumpWriter, which buffers lines and writes them to the device in chunks of
 * about 1 MB. The row count read first only drives the percentages passed to the progress handler.
 */
#include "platform/db/table_dumper.h"

#include "platform/db/db_error.h"

#include <mysql.h>

namespace {

// In Backup mode a COMMIT line follows every this many rows.
constexpr int CommitEvery = 100;
// In Default mode a multi-row INSERT is cut once it reaches this many bytes.
constexpr qsizetype MultiRowLimit = 1024 * 1024;
constexpr qsizetype WriteChunk = 1024 * 1024;

QByteArray rawText(const RawRow& row, unsigned column) {
    return QByteArray(row.cells[column], qsizetype(row.lengths[column]));
}

// Line breaks outside quotes become blanks, so the CREATE text is one line.
QByteArray oneLine(QByteArray text) {
    char quote = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            // Inside a quote, a backslash skips the next byte except in back quotes, so an escaped
            // quote does not close it.
            if (c == '\\' && quote != '`')
                ++i;
            else if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"' || c == '`') {
            quote = c;
        } else if (c == '\n' || c == '\r') {
            text[i] = ' ';
        }
    }
    return text;
}

void appendEscaped(QByteArray& out, const char* data, unsigned long length) {
    out += '\'';
    for (unsigned long i = 0; i < length; ++i) {
        const char c = data[i];
        // NUL, newline, carriage return, Ctrl-Z, quote and backslash become backslash escapes,
        // which also keeps each value on one line. Every other byte, including the bytes of
        // multi-byte characters, is copied unchanged.
        switch (c) {
        case '\0':
            out += "\\0";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\x1a':
            out += "\\Z";
            break;
        case '\'':
            out += "\\'";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            out += c;
        }
    }
    out += '\'';
}

void appendHex(QByteArray& out, const char* data, unsigned long length) {
    static const char digits[] = "0123456789ABCDEF";
    out += "X'";
    const qsizetype start = out.size();
    // The buffer grows once, by two digits per byte. Example: bytes 0x0A 0xFF give X'0AFF'.
    out.resize(start + qsizetype(length) * 2);
    char* p = out.data() + start;
    for (unsigned long i = 0; i < length; ++i) {
        const uchar b = uchar(data[i]);
        *p++ = digits[b >> 4];
        *p++ = digits[b & 15];
    }
    out += '\'';
}

enum class ValueForm { Number, Text, Hex };

QList<ValueForm> valueForms(const FieldDefs& fields) {
    QList<ValueForm> forms;
    for (const FieldDef& f : fields) {
        // Columns accepted by IsBinaryField, and BIT columns, are written in hex so no raw bytes
        // reach the text. Numeric columns are copied bare, and all others are quoted and escaped.
        if (IsBinaryField(f.type) || f.nativeType == MYSQL_TYPE_BIT)
            forms.append(ValueForm::Hex);
        else if (IsNumericField(f.type))
            forms.append(ValueForm::Number);
        else
            forms.append(ValueForm::Text);
    }
    return forms;
}

class DumpWriter {
public:
    DumpWriter(QIODevice& out, const QString& table) : m_out(out), m_table(table) {}
    ~DumpWriter() = default;

    void line(const QByteArray& text) {
        m_buffer += text;
        m_buffer += '\n';
        // The buffer is written once it reaches WriteChunk, so it stays near 1 MB plus one line.
        if (m_buffer.size() >= WriteChunk)
            flush();
    }
    void flush() {
        // A short write throws DbError with the table name and the device's error text.
        if (!m_buffer.isEmpty() && m_out.write(m_buffer) != m_buffer.size())
            throw DbError(
                QStringLiteral("เขียนแฟ้มสำรองข้อมูลของตาราง %1 ไม่ได้: %2").arg(m_table, m_out.errorString()));
        m_buffer.clear();
    }

private:
    QIODevice& m_out;
    QString m_table;
    QByteArray m_buffer;
};

class RowDumper {
public:
    RowDumper(DumpWriter& writer, DumpStatementSet set, const QByteArray& insertHead, qint64 total,
              std::function<void(int)> percent)
        : m_writer(writer), m_set(set), m_head(insertHead), m_total(total), m_percent(std::move(percent)) {}

    void columns(const FieldDefs& fields) { m_forms = valueForms(fields); }

    void row(const RawRow& raw) {
        // Backup starts a new statement for every row. Default appends to the open statement after
        // a comma.
        if (m_set == DumpStatementSet::Backup || m_statement.isEmpty())
            m_statement = m_head;
        else
            m_statement += ',';
        const qsizetype rowStart = m_statement.size();
        appendValues(raw);
        ++m_rows;
        if (m_set == DumpStatementSet::Backup) {
            endStatement();
            if (m_rows % CommitEvery == 0)
                m_writer.line("COMMIT;");
        } else if (m_statement.size() >= MultiRowLimit && rowStart > m_head.size()) {
            const QByteArray last = m_statement.mid(rowStart);
            // Truncating to rowStart - 1 also drops the comma before the moved row.
            m_statement.truncate(rowStart - 1);
            endStatement();
            m_writer.line("COMMIT;");
            m_statement = m_head + last;
        }
        reportPercent();
    }

    // The last statement and commit.
    void finish() {
        // Only Default can have a statement still open here.
        if (m_set == DumpStatementSet::Default && !m_statement.isEmpty())
            endStatement();
        // Example in Backup: with 250 rows, commits follow rows 100 and 200 and this one follows
        // 250. With 200 rows none is added. An empty table gets no COMMIT.
        if (m_rows > 0 && (m_set == DumpStatementSet::Default || m_rows % CommitEvery != 0))
            m_writer.line("COMMIT;");
    }

    qint64 rows() const { return m_rows; }
    qint64 longest() const { return m_longest; }

private:
    void appendValues(const RawRow& raw) {
        m_statement += '(';
        for (unsigned i = 0; i < raw.count; ++i) {
            if (i)
                m_statement += ',';
            const char* data = raw.cells[i];
            // The raw row marks NULL with a null pointer.
            if (!data)
                m_statement += "NULL";
            else if (m_forms[i] == ValueForm::Hex)
                appendHex(m_statement, data, raw.lengths[i]);
            else if (m_forms[i] == ValueForm::Number)
                m_statement.append(data, qsizetype(raw.lengths[i]));
            else
                appendEscaped(m_statement, data, raw.lengths[i]);
        }
        m_statement += ')';
    }

    void endStatement() {
        m_statement += ';';
        m_longest = qMax(m_longest, qint64(m_statement.size()));
        m_writer.line(m_statement);
        m_statement.clear();
    }

    void reportPercent() {
        // Example: 250 of 1000 rows gives 25. A zero total reports 100, and rows beyond the
        // counted total are capped at 100. A percent is passed on only when it differs from the
        // last one.
        const int percent = m_total > 0 ? int(qMin<qint64>(100, m_rows * 100 / m_total)) : 100;
        if (percent != m_lastPercent) {
            m_lastPercent = percent;
            m_percent(percent);
        }
    }

    DumpWriter& m_writer;
    DumpStatementSet m_set;
    QByteArray m_head;
    qint64 m_total;
    std::function<void(int)> m_percent;
    QList<ValueForm> m_forms;
    QByteArray m_statement;
    qint64 m_rows = 0;
    qint64 m_longest = 0;
    int m_lastPercent = -1;
};

QByteArray createText(Connection& c, const QByteArray& name) {
    QByteArray text;
    // The second column of SHOW CREATE TABLE holds the CREATE statement; it is made one line so
    // the dump keeps one statement per line.
    c.ReadRawRows("SHOW CREATE TABLE " + name, {}, [&](const RawRow& row) { text = rawText(row, 1); });
    return oneLine(text);
}

qint64 rowCount(Connection& c, const QByteArray& name) {
    qint64 count = 0;
    c.ReadRawRows("SELECT COUNT(*) FROM " + name, {},
                  [&](const RawRow& row) { count = rawText(row, 0).toLongLong(); });
    return count;
}

} // namespace

TableDumpResult DumpTable(Connection& c, const QString& table, QIODevice& out, DumpStatementSet set,
                          const TableDumpProgressHandler& progress, int number, int count) {
    const auto report = [&](int percent) {
        if (progress)
            progress({table, number, count, percent});
    };
    report(0);
    // The quoted name is used as raw bytes in every statement below.
    const QByteArray name = c.QuoteIdentifier(table);
    DumpWriter writer(out, table);
    if (set == DumpStatementSet::Default) {
        writer.line("-- Table " + name + " of database " + c.QuoteIdentifier(c.Database));
        writer.line("-- Character set " + c.Codec().sessionName());
    }
    writer.line("SET NAMES " + c.Codec().sessionName() + ";");
    // The old SQL mode is saved here so the last line of the dump can restore it.
    writer.line("SET @OLD_SQL_MODE=@@SQL_MODE, SQL_MODE='NO_AUTO_VALUE_ON_ZERO';");
    writer.line("SET FOREIGN_KEY_CHECKS=0;");
    writer.line("DROP TABLE IF EXISTS " + name + ";");
    writer.line(createText(c, name) + ";");
    writer.line("LOCK TABLES " + name + " WRITE;");
    writer.line("ALTER TABLE " + name + " DISABLE KEYS;");
    writer.line("SET autocommit=0;");
    // The count is read before the SELECT and serves only for percentages.
    RowDumper rows(writer, set, "INSERT INTO " + name + " VALUES ", rowCount(c, name), report);
    // RowDumper needs the field definitions before the first row, because each row indexes its
    // per-column forms.
    c.ReadRawRows(
        "SELECT * FROM " + name, [&](const FieldDefs& fields) { rows.columns(fields); },
        [&](const RawRow& raw) { rows.row(raw); });
    rows.finish();
    writer.line("SET autocommit=1;");
    writer.line("ALTER TABLE " + name + " ENABLE KEYS;");
    writer.line("UNLOCK TABLES;");
    writer.line("SET FOREIGN_KEY_CHECKS=1;");
    writer.line("SET SQL_MODE=@OLD_SQL_MODE;");
    // The last flush writes what is still buffered; the device stays open.
    writer.flush();
    report(100);
    return {rows.rows(), rows.longest()};
}

QStringList BaseTables(Connection& c) {
    QStringList tables;
    c.ReadRawRows("SHOW FULL TABLES", {}, [&](const RawRow& row) {
        // SHOW FULL TABLES gives the table type in the second column. Only "BASE TABLE" rows are
        // kept, and names are decoded with the session's codec.
        if (rawText(row, 1) == "BASE TABLE")
            tables.append(c.Codec().decode(rawText(row, 0)));
    });
    return tables;
}

qint64 MaxAllowedPacket(Connection& c) {
    qint64 limit = 0;
    c.ReadRawRows("SELECT @@max_allowed_packet", {},
                  [&](const RawRow& row) { limit = rawText(row, 0).toLongLong(); });
    // Stays 0 when no row is read.
    return limit;
}
