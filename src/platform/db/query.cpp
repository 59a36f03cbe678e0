/*
 * Holds a statement's text, its parsed ':name' parameters and one value for each distinct name,
 * and sends it through the connection. The values go either inline as literals or bound to a
 * prepared statement. SetSql and SetParamCheck reparse the text and drop the values, while
 * SetSqlKeepingValues carries values over by name. Open stores the result packet plus a row cursor
 * that Next, MoveTo and Field read. Every change of text and every execution first closes the
 * query.
 */
#include "platform/db/query.h"

#include "platform/db/db_error.h"

#include <algorithm>

namespace {

// Names match without regard to case, so :ID and :id are one parameter.
qsizetype indexOfName(const QStringList& names, const QString& name) {
    for (qsizetype i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

Query::Query(Connection* connection, const QString& name) : Name(name), m_connection(connection) {}

void Query::SetConnection(Connection* connection) {
    Close();
    m_connection = connection;
}

void Query::SetSql(const QString& sql) {
    Close();
    m_sql = sql;
    // With the check off, the whole text is one piece with no parameters, so StatementBytes sends
    // it unchanged.
    m_parsed = m_paramCheck ? ParseStatementParams(sql) : ParsedStatement{{sql}, {}, {}};
    clearValues();
}

void Query::SetSqlKeepingValues(const QString& sql) {
    // Copies are needed because SetSql replaces both m_parsed and m_values.
    const QStringList names = m_parsed.names;
    const QList<DbValue> values = m_values;
    SetSql(sql);
    for (qsizetype i = 0; i < names.size(); ++i) {
        const qsizetype kept = indexOfName(m_parsed.names, names[i]);
        if (kept >= 0)
            m_values[kept] = values[i];
    }
}

void Query::SetParamCheck(bool on) {
    m_paramCheck = on;
    // The current text is reparsed, so any values set before are lost.
    SetSql(m_sql);
}

void Query::clearValues() {
    m_values.clear();
    m_values.resize(m_parsed.names.size());
}

void Query::SetParam(const QString& name, const DbValue& value) {
    const qsizetype i = indexOfName(m_parsed.names, name);
    if (i < 0)
        throw DbError(QStringLiteral("Parameter \"%1\" not found").arg(name));
    m_values[i] = value;
}

DbValue Query::Param(const QString& name) const {
    const qsizetype i = indexOfName(m_parsed.names, name);
    return i < 0 ? DbValue() : m_values[i];
}

void Query::SetParamValues(const QList<DbValue>& values) {
    // Fewer values than names is allowed; the remaining values stay unassigned and only fail once
    // the statement is built.
    if (values.size() > m_parsed.names.size())
        throw DbError(QStringLiteral("%1 parameter values given for %2 parameters")
                          .arg(values.size())
                          .arg(m_parsed.names.size()));
    clearValues();
    for (qsizetype i = 0; i < values.size(); ++i)
        m_values[i] = values[i];
}

Connection& Query::connection() const {
    if (!m_connection)
        throw DbError(QStringLiteral("Query %1 has no connection").arg(Name));
    return *m_connection;
}

QByteArray Query::StatementBytes() const {
    Connection& c = connection();
    // texts has one piece more than occurrences, so the output alternates text and literal,
    // starting and ending with text; a name that occurs twice gets its value twice.
    QByteArray out = c.Encode(m_parsed.texts.first());
    for (qsizetype i = 0; i < m_parsed.occurrences.size(); ++i) {
        const QString& name = m_parsed.occurrences[i];
        const DbValue& value = m_values[indexOfName(m_parsed.names, name)];
        if (value.isUnassigned())
            throw DbError(QStringLiteral("No value for parameter \"%1\"").arg(name));
        out += c.Literal(value);
        out += c.Encode(m_parsed.texts[i + 1]);
    }
    return out;
}

void Query::Open() {
    // BeforeOpen runs before Close and before the text is built, so any text it sets is the text
    // that gets sent.
    if (BeforeOpen)
        BeforeOpen(*this);
    Close();
    m_packet = connection().OpenBytes(StatementBytes());
    m_active = true;
}

quint64 Query::ExecSql() {
    Close();
    return connection().ExecuteBytes(StatementBytes());
}

quint64 Query::ExecSqlPrepared() {
    Close();
    Connection& c = connection();
    QByteArray marked = c.Encode(m_parsed.texts.first());
    QList<DbValue> values;
    for (qsizetype i = 0; i < m_parsed.occurrences.size(); ++i) {
        const QString& name = m_parsed.occurrences[i];
        const DbValue& value = m_values[indexOfName(m_parsed.names, name)];
        if (value.isUnassigned())
            throw DbError(QStringLiteral("No value for parameter \"%1\"").arg(name));
        values.append(value);
        // Each occurrence gets its own '?' and its own copy of the value, so a name used twice is
        // bound twice.
        marked += '?';
        marked += c.Encode(m_parsed.texts[i + 1]);
    }
    // The inlined text is handed over as a lambda, so it is built only if the connection calls for
    // it.
    return c.ExecutePrepared(marked, values, [this] { return StatementBytes(); });
}

void Query::Close() {
    m_active = false;
    m_packet = DataPacket();
    m_row = 0;
}

DataPacket Query::TakePacket() {
    // The packet is moved out before Close would discard it, which leaves the query closed and
    // empty.
    DataPacket packet = std::move(m_packet);
    Close();
    return packet;
}

void Query::Next() {
    if (!Eof())
        ++m_row;
}

// row may equal RecordCount, which is the end position, where Eof is true.
void Query::MoveTo(int row) { m_row = size_t(std::clamp(row, 0, RecordCount())); }

DbValue Query::FieldByName(const QString& name) const {
    const int i = IndexOfField(m_packet.fields, name);
    if (i < 0)
        throw DbError(QStringLiteral("Field \"%1\" not found").arg(name));
    return Field(i);
}

DbValue Query::Field(int index) const {
    if (Eof())
        throw DbError(QStringLiteral("Query %1 has no current row").arg(Name));
    return m_packet.rows[m_row].at(size_t(index));
}
