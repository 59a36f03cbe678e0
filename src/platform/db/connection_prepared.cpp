/*
 * Executes a statement with "?" marks through the prepared-statement protocol: BoundValues turns
 * each value into a MYSQL_BIND with buffers it owns, and ExecutePrepared binds them to a statement
 * handle. A handle kept for the same session and statement text is reused without preparing again;
 * otherwise a fresh one is prepared and, once it has executed without error, handed to
 * KeepStatement. Any failure goes through Connection::fail, which may close the session.
 */
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/kept_statements.h"
#include "platform/db/statement_monitor.h"

#include <memory>
#include <mysql.h>
#include <vector>

namespace {

struct StatementCloser {
    void operator()(MYSQL_STMT* s) const { mysql_stmt_close(s); }
};
using StatementPtr = std::unique_ptr<MYSQL_STMT, StatementCloser>;

MYSQL_TIME dateOf(const QDate& d) {
    MYSQL_TIME t{};
    t.year = unsigned(d.year());
    t.month = unsigned(d.month());
    t.day = unsigned(d.day());
    t.time_type = MYSQL_TIMESTAMP_DATE;
    return t;
}

void setTime(MYSQL_TIME& t, const QTime& time) {
    t.hour = unsigned(time.hour());
    t.minute = unsigned(time.minute());
    t.second = unsigned(time.second());
    // The library's fraction is in microseconds, e.g. 250 ms becomes 250000.
    t.second_part = (unsigned long)(time.msec()) * 1000;
}

// The bind buffers of one execution; every buffer lives as long as the object.
class BoundValues {
public:
    // Every vector is sized once here and never resized, so the buffer and length pointers stored
    // in the binds stay valid; the binds are value-initialized, so fields not set stay zero.
    BoundValues(const QList<DbValue>& values, const CharsetCodec& codec)
        : m_binds(size_t(values.size())), m_bytes(size_t(values.size())), m_numbers(size_t(values.size())),
          m_times(size_t(values.size())), m_lengths(size_t(values.size())) {
        for (size_t i = 0; i < m_binds.size(); ++i)
            bind(i, values[qsizetype(i)], codec);
    }
    MYSQL_BIND* data() { return m_binds.data(); }

private:
    // The bind points into m_bytes, so the bytes must outlive the statement's execution.
    void bindBytes(size_t i, enum_field_types type, QByteArray bytes) {
        m_bytes[i] = std::move(bytes);
        m_lengths[i] = (unsigned long)(m_bytes[i].size());
        m_binds[i].buffer_type = type;
        m_binds[i].buffer = m_bytes[i].data();
        m_binds[i].buffer_length = m_lengths[i];
        m_binds[i].length = &m_lengths[i];
    }
    void bindTime(size_t i, enum_field_types type, const MYSQL_TIME& t) {
        m_times[i] = t;
        m_binds[i].buffer_type = type;
        m_binds[i].buffer = &m_times[i];
    }
    void bindNumber(size_t i, enum_field_types type, void* number) {
        m_binds[i].buffer_type = type;
        m_binds[i].buffer = number;
    }
    void bindNull(size_t i) { m_binds[i].buffer_type = MYSQL_TYPE_NULL; }

    // An unassigned value throws before any statement handle is taken.
    void bind(size_t i, const DbValue& v, const CharsetCodec& codec) {
        Number& n = m_numbers[i];
        switch (v.kind()) {
        case DbValue::Kind::Unassigned:
            throw DbError(QStringLiteral("A value was not assigned"));
        case DbValue::Kind::Null:
            return bindNull(i);
        case DbValue::Kind::Int:
        case DbValue::Kind::Bool:
            // A Bool is sent as the integer 1 or 0.
            n.integer = v.kind() == DbValue::Kind::Bool ? (v.toBool() ? 1 : 0) : v.toInt();
            return bindNumber(i, MYSQL_TYPE_LONGLONG, &n.integer);
        case DbValue::Kind::Double:
            n.real = v.toDouble();
            return bindNumber(i, MYSQL_TYPE_DOUBLE, &n.real);
        case DbValue::Kind::Text:
            return bindBytes(i, MYSQL_TYPE_STRING, codec.encode(v.toString()));
        case DbValue::Kind::Bytes:
            // Bytes are sent unconverted as a long blob.
            return bindBytes(i, MYSQL_TYPE_LONG_BLOB, v.toBytes());
        case DbValue::Kind::Date:
            // Invalid dates, times and date-times are sent as NULL.
            return v.toDate().isValid() ? bindTime(i, MYSQL_TYPE_DATE, dateOf(v.toDate())) : bindNull(i);
        case DbValue::Kind::Time: {
            if (!v.toTime().isValid())
                return bindNull(i);
            MYSQL_TIME t{};
            t.time_type = MYSQL_TIMESTAMP_TIME;
            setTime(t, v.toTime());
            return bindTime(i, MYSQL_TYPE_TIME, t);
        }
        case DbValue::Kind::DateTime: {
            const QDateTime dt = v.toDateTime();
            if (!dt.isValid())
                return bindNull(i);
            MYSQL_TIME t = dateOf(dt.date());
            t.time_type = MYSQL_TIMESTAMP_DATETIME;
            setTime(t, dt.time());
            return bindTime(i, MYSQL_TYPE_DATETIME, t);
        }
        }
    }

    union Number {
        long long integer;
        double real;
    };
    std::vector<MYSQL_BIND> m_binds;
    std::vector<QByteArray> m_bytes;
    std::vector<Number> m_numbers;
    std::vector<MYSQL_TIME> m_times;
    std::vector<unsigned long> m_lengths;
};

} // namespace

quint64 Connection::ExecutePrepared(const QByteArray& statement, const QList<DbValue>& values,
                                    const std::function<QByteArray()>& monitorText) {
    requireConnected();
    // Built before a handle is taken, so a value that cannot be bound throws with no statement
    // left open.
    BoundValues bound(values, m_codec);
    StatementPtr fresh;
    MYSQL_STMT* s = KeptStatement(m_mysql, statement);
    if (!s) {
        fresh.reset(mysql_stmt_init(m_mysql));
        if (!fresh)
            throw DbError(QStringLiteral("Out of memory"));
        s = fresh.get();
    }
    // The chain stops at the first failing call; a kept handle skips prepare because it was
    // prepared when first kept.
    const bool failed =
        (fresh && mysql_stmt_prepare(s, statement.constData(), (unsigned long)(statement.size()))) ||
        mysql_stmt_param_count(s) != (unsigned long)(values.size()) ||
        mysql_stmt_bind_param(s, bound.data()) || mysql_stmt_execute(s);
    if (failed) {
        const unsigned code = mysql_stmt_errno(s);
        const QString error =
            code ? m_codec.decode(QByteArray(mysql_stmt_error(s)))
                 : QStringLiteral("%1 values given for the marks of the statement").arg(values.size());
        if (fresh)
            fresh.reset(); // before the session may close
        else
            ForgetStatement(m_mysql, s);
        fail(code, error, monitorText);
    }
    const quint64 affected = mysql_stmt_affected_rows(s);
    // Releases any result the statement left before the handle is reused.
    mysql_stmt_free_result(s);
    if (fresh)
        KeepStatement(m_mysql, statement, fresh.release());
    if (m_monitored && StatementMonitor::instance().hasListeners())
        reportExecute(monitorText(), QString());
    return affected;
}
