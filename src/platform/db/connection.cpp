/*
 * Runs one client session through libmariadb: Connect picks the session's character set from the
 * options, sets client options and opens the handle in m_mysql, which every statement method then
 * requires. ExecuteBytes, OpenBytes and ReadRawRows send statement bytes and route each error
 * through fail, which records ErrorText, reports to the statement monitor and throws DbError. When
 * the error means the server is gone, fail closes the handle first, so Connected turns false.
 * Literal and QuoteIdentifier turn values and names into statement text in the session's character
 * set.
 */
#include "platform/db/connection.h"

#include "platform/db/db_error.h"
#include "platform/db/kept_statements.h"
#include "platform/db/result_reader.h"
#include "platform/db/statement_monitor.h"

#include <cmath>
#include <errmsg.h>
#include <memory>
#include <mysql.h>

namespace {

// Lets a result set be freed on every exit, including when fail throws out of a statement method.
struct ResultDeleter {
    void operator()(MYSQL_RES* r) const { mysql_free_result(r); }
};
using ResultPtr = std::unique_ptr<MYSQL_RES, ResultDeleter>;

QByteArray quoted(const QByteArray& inner) { return '\'' + inner + '\''; }

// mysql_options takes a pointer to the value, so the number is passed through a local.
void setUnsigned(MYSQL* mysql, mysql_option option, unsigned value) { mysql_options(mysql, option, &value); }

// Must run between mysql_init and mysql_real_connect, since the options take effect at connect.
void setClientOptions(MYSQL* mysql, const ConnectionOptions& options, const CharsetCodec& codec,
                      bool socket) {
    // The codec's session name becomes the connection character set, so the server sends and
    // expects text in the same encoding the codec decodes and encodes.
    mysql_options(mysql, MYSQL_SET_CHARSET_NAME, codec.sessionName().constData());
    if (options.Flag(QStringLiteral("compress")))
        mysql_options(mysql, MYSQL_OPT_COMPRESS, nullptr);
    if (!socket)
        setUnsigned(mysql, MYSQL_OPT_PROTOCOL, MYSQL_PROTOCOL_TCP);
    // A zero here refuses LOAD DATA LOCAL INFILE for the session.
    setUnsigned(mysql, MYSQL_OPT_LOCAL_INFILE, 0);
    // Seconds falls back to the default when the option is absent, not a number or 0, e.g.
    // "connect_timeout=0" gives 10.
    setUnsigned(mysql, MYSQL_OPT_CONNECT_TIMEOUT,
                options.Seconds(QStringLiteral("connect_timeout"), DefaultConnectTimeout));
    setUnsigned(mysql, MYSQL_OPT_READ_TIMEOUT,
                options.Seconds(QStringLiteral("read_timeout"), DefaultReadTimeout));
    setUnsigned(mysql, MYSQL_OPT_WRITE_TIMEOUT,
                options.Seconds(QStringLiteral("write_timeout"), DefaultWriteTimeout));
}

// Only these two client codes close the session in fail; any other error leaves it open.
bool sessionGone(unsigned code) { return code == CR_SERVER_GONE_ERROR || code == CR_SERVER_LOST; }

} // namespace

// The codec starts as tis620 and is chosen again on each Connect.
Connection::Connection(const QString& name, bool monitored)
    : m_name(name), m_monitored(monitored), m_codec(CharsetCodec::ForName(QStringLiteral("tis620"))) {}

// Closes the handle without a disconnect report to the monitor.
Connection::~Connection() {
    if (m_mysql)
        CloseSession(m_mysql);
}

// The "unicode" flag beats every key; otherwise the first key in this order with a non-empty value
// decides, e.g. "charset=utf8" with no "client_codepage" gives utf8.
CharsetCodec Connection::sessionCodec() const {
    if (Properties.Flag(QStringLiteral("unicode")))
        return CharsetCodec::ForName(QStringLiteral("utf8mb4"));
    for (const char* key : {"client_codepage", "charset", "mysql_codepage"}) {
        const QString name = Properties.Value(QLatin1String(key));
        if (!name.isEmpty())
            return CharsetCodec::ForName(name);
    }
    return CharsetCodec::ForName(QStringLiteral("tis620"));
}

void Connection::Connect() {
    // Connecting while connected does nothing and sends no report.
    if (m_mysql)
        return;
    m_errorText.clear();
    const QString message =
        QStringLiteral("Connect to %1:%2 database %3").arg(HostName).arg(Port).arg(Database);
    try {
        if (!Protocol.isEmpty() && !Protocol.startsWith(QLatin1String("mysql"), Qt::CaseInsensitive))
            throw DbError(QStringLiteral("Unsupported protocol \"%1\"").arg(Protocol));
        // Chosen before the credentials are encoded, so user, password and database travel in the
        // session's character set; the host is always UTF-8.
        m_codec = sessionCodec();
        const QByteArray host = HostName.toUtf8();
        const QByteArray user = m_codec.encode(User);
        const QByteArray password = m_codec.encode(Password);
        const QByteArray database = m_codec.encode(Database);
        MYSQL* mysql = mysql_init(nullptr);
        if (!mysql)
            throw DbError(QStringLiteral("Out of memory"));
        const bool socket = HostName.startsWith(QLatin1Char('/'));
        setClientOptions(mysql, Properties, m_codec, socket);
        if (!mysql_real_connect(mysql, socket ? nullptr : host.constData(), user.constData(),
                                password.constData(), database.isEmpty() ? nullptr : database.constData(),
                                unsigned(Port), socket ? host.constData() : nullptr, CLIENT_FOUND_ROWS)) {
            const QString error = QString::fromUtf8(mysql_error(mysql));
            // The failed handle is closed here because m_mysql is not yet set, so nothing else
            // would free it.
            CloseSession(mysql);
            throw DbError(error);
        }
        m_mysql = mysql;
    } catch (const DbError& e) {
        m_errorText = e.message();
        if (m_monitored)
            StatementMonitor::instance().report({MonitorEventKind::Connect, m_name, message, m_errorText});
        throw;
    }
    // Reported only after m_mysql holds the new handle.
    if (m_monitored)
        StatementMonitor::instance().report({MonitorEventKind::Connect, m_name, message, QString()});
}

void Connection::Disconnect() {
    if (!m_mysql)
        return;
    CloseSession(m_mysql);
    m_mysql = nullptr;
    reportDisconnect();
}

void Connection::reportDisconnect() {
    if (m_monitored)
        StatementMonitor::instance().report({MonitorEventKind::Disconnect,
                                             m_name,
                                             QStringLiteral("Disconnect from %1:%2").arg(HostName).arg(Port),
                                             {}});
}

void Connection::requireConnected() const {
    if (!m_mysql)
        throw DbError(QStringLiteral("Not connected: %1").arg(m_name));
}

void Connection::reportExecute(const QByteArray& statement, const QString& error) {
    StatementMonitor& monitor = StatementMonitor::instance();
    if (m_monitored && monitor.hasListeners())
        monitor.report({MonitorEventKind::Execute, m_name, m_codec.decode(statement), error});
}

void Connection::fail(const QByteArray& statement) {
    // The statement goes in a lambda so that the overload below turns it into text only when the
    // monitor has listeners.
    fail(mysql_errno(m_mysql), m_codec.decode(QByteArray(mysql_error(m_mysql))), [&] { return statement; });
}

void Connection::fail(unsigned code, const QString& error, const std::function<QByteArray()>& statement) {
    m_errorText = error;
    const bool gone = sessionGone(code);
    // Closed before reporting, so a listener that asks Connected already sees false.
    if (gone) {
        CloseSession(m_mysql);
        m_mysql = nullptr;
    }
    if (m_monitored && StatementMonitor::instance().hasListeners())
        reportExecute(statement(), error);
    if (gone)
        reportDisconnect();
    throw DbError(error);
}

quint64 Connection::ExecuteBytes(const QByteArray& statement) {
    requireConnected();
    if (mysql_real_query(m_mysql, statement.constData(), (unsigned long)(statement.size())) != 0)
        fail(statement);
    // A null result with a zero field count means the statement gives no rows, e.g. an UPDATE;
    // with a non-zero count, storing the rows failed.
    ResultPtr result(mysql_store_result(m_mysql));
    if (!result && mysql_field_count(m_mysql) != 0)
        fail(statement);
    // For a statement with rows this returns the number of rows read, otherwise the affected rows.
    const quint64 affected = result ? mysql_num_rows(result.get()) : mysql_affected_rows(m_mysql);
    reportExecute(statement, QString());
    return affected;
}

DataPacket Connection::OpenBytes(const QByteArray& statement) {
    DataPacket packet;
    // The columns callback runs before any row, so each row is converted against the packet's
    // finished field list.
    ReadRawRows(
        statement, [&](const FieldDefs& fields) { packet.fields = fields; },
        [&](const RawRow& raw) { packet.rows.push_back(RowValues(raw, packet.fields, m_codec)); });
    return packet;
}

void Connection::ReadRawRows(const QByteArray& statement,
                             const std::function<void(const FieldDefs&)>& columns, const RawRowHandler& row) {
    requireConnected();
    if (mysql_real_query(m_mysql, statement.constData(), (unsigned long)(statement.size())) != 0)
        fail(statement);
    // Rows are fetched from the server one at a time while the handler runs, so the session cannot
    // take another statement until the loop ends.
    ResultPtr result(mysql_use_result(m_mysql));
    if (!result) {
        if (mysql_field_count(m_mysql) != 0)
            fail(statement);
        // A statement without rows fails here without closing the session.
        m_errorText = QStringLiteral("Can not open a Resultset");
        reportExecute(statement, m_errorText);
        throw DbError(m_errorText);
    }
    if (columns)
        columns(ReadFieldDefs(result.get(), m_codec));
    ::ReadRawRows(result.get(), row);
    // An error while fetching shows up only in the session's error code after the loop.
    if (const unsigned code = mysql_errno(m_mysql)) {
        const QString error = m_codec.decode(QByteArray(mysql_error(m_mysql)));
        // The result is freed before fail, which may close the session under it.
        result.reset();
        fail(code, error, [&] { return statement; });
    }
    reportExecute(statement, QString());
}

QByteArray Connection::Encode(const QString& text) const { return m_codec.encode(text); }

QByteArray Connection::escaped(const QByteArray& bytes) const {
    requireConnected();
    // Twice the input plus one is the largest size the escaped text and its terminator can take.
    QByteArray out(bytes.size() * 2 + 1, Qt::Uninitialized);
    const unsigned long n =
        mysql_real_escape_string(m_mysql, out.data(), bytes.constData(), (unsigned long)(bytes.size()));
    // The library signals an escaping failure with this all-ones length.
    if (n == (unsigned long)(-1))
        throw DbError(QStringLiteral("Cannot escape a value for %1").arg(m_name));
    out.truncate(qsizetype(n));
    return out;
}

QByteArray Connection::Literal(const DbValue& value) const {
    switch (value.kind()) {
    case DbValue::Kind::Unassigned:
        throw DbError(QStringLiteral("A value was not assigned"));
    case DbValue::Kind::Null:
        return QByteArrayLiteral("NULL");
    case DbValue::Kind::Int:
        return QByteArray::number(value.toInt());
    case DbValue::Kind::Double: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            throw DbError(QStringLiteral("The number %1 cannot be stored").arg(d));
        return QByteArray::number(d, 'e', 16); // the exponent makes the server read a DOUBLE
    }
    case DbValue::Kind::Bool:
        return value.toBool() ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
    case DbValue::Kind::Bytes:
        // The raw bytes are escaped without conversion and marked binary so the server does not
        // read them in the session's character set.
        return "_binary" + quoted(escaped(value.toBytes()));
    case DbValue::Kind::Date:
        // An invalid date becomes NULL rather than an empty or malformed literal.
        return value.toDate().isValid() ? quoted(value.toDate().toString(Qt::ISODate).toLatin1()) : "NULL";
    case DbValue::Kind::Time: {
        const QTime t = value.toTime();
        if (!t.isValid())
            return QByteArrayLiteral("NULL");
        // Milliseconds appear only when non-zero, e.g. 10:05:03.250 gives '10:05:03.250' and
        // 10:05:03 gives '10:05:03'.
        return quoted(
            t.toString(t.msec() ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss")).toLatin1());
    }
    case DbValue::Kind::DateTime: {
        const QDateTime dt = value.toDateTime();
        if (!dt.isValid())
            return QByteArrayLiteral("NULL");
        const QString format = dt.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                                : QStringLiteral("yyyy-MM-dd HH:mm:ss");
        return quoted(dt.toString(format).toLatin1());
    }
    case DbValue::Kind::Text:
        // Text is encoded to the session's character set before escaping, so the escaping sees the
        // bytes the server will read.
        return quoted(escaped(m_codec.encode(value.toString())));
    }
    return QByteArrayLiteral("NULL");
}

QByteArray Connection::QuoteIdentifier(const QString& name) const {
    // E.g. a`b becomes `a``b`; the name is encoded like any other text.
    QByteArray encoded = m_codec.encode(name);
    encoded.replace('`', "``");
    return '`' + encoded + '`';
}
