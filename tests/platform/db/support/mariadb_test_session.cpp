/*
 * Runs SQL on the test server through the MariaDB C client, sending and decoding all text as
 * TIS-620. A session connects in its constructor and throws if it cannot. query sends the
 * statement, then turns each result into column names and QVariant rows by field type; execute,
 * value and lines build on it. TestDatabase creates a uniquely named database through a session
 * with no default database, opens a second session inside it, and drops the database when it is
 * destroyed.
 */
#include "tests/platform/db/support/mariadb_test_session.h"

#include "tests/support/test_env.h"

#include <cstring>
#include <mysql.h>
#include <stdexcept>

namespace {

// TIS-620 is a fixed 1:1 table: ASCII, and Thai U+0E01..U+0E5B at 0xA1..0xFB.
QByteArray toTis620(const QString& text) {
    // Each UTF-16 unit becomes one byte; for example, U+0E01 becomes 0xA1, and any character
    // outside the table, surrogates included, becomes '?'.
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80)
            bytes.append(char(u));
        else if (u >= 0x0E01 && u <= 0x0E5B)
            bytes.append(char(u - 0x0E00 + 0xA0));
        else
            bytes.append('?');
    }
    return bytes;
}

QString fromTis620(const char* data, unsigned long length) {
    QString text;
    text.reserve(qsizetype(length));
    for (unsigned long i = 0; i < length; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        // Bytes outside ASCII and 0xA1..0xFB decode to U+FFFD.
        if (b < 0x80)
            text.append(QChar(b));
        else if (b >= 0xA1 && b <= 0xFB)
            text.append(QChar(char16_t(0x0E00 + b - 0xA0)));
        else
            text.append(QChar(0xFFFD));
    }
    return text;
}

QVariant fieldValue(const MYSQL_FIELD& field, const char* data, unsigned long length) {
    // A null data pointer is SQL NULL and gives a null QVariant.
    if (!data)
        return {};
    switch (field.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_YEAR:
        return QByteArray(data, qsizetype(length)).toLongLong();
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
        return QByteArray(data, qsizetype(length)).toDouble();
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_STRING:
        // Character set 63 is binary, so blob and string columns in it are returned as raw bytes,
        // not decoded.
        if (field.charsetnr == 63)
            return QByteArray(data, qsizetype(length));
        break;
    default:
        break;
    }
    // All other types, decimals and dates included, come back as decoded text.
    return fromTis620(data, length);
}

} // namespace

MariaDbTestSession::MariaDbTestSession(const QString& database, const QString& user,
                                       const QString& password) {
    const TestServer server = TestDatabaseServer();
    m_mysql = mysql_init(nullptr);
    // The session character set is tis620, so the bytes from toTis620 and the bytes fromTis620
    // decodes match what the server uses.
    mysql_options(m_mysql, MYSQL_SET_CHARSET_NAME, "tis620");
    const QByteArray host = server.host.toUtf8();
    // An empty user selects the server's own credentials, and the password argument is then
    // ignored.
    const QByteArray name = (user.isEmpty() ? server.user : user).toUtf8();
    const QByteArray secret = (user.isEmpty() ? server.password : password).toUtf8();
    const QByteArray db = database.toUtf8();
    if (!mysql_real_connect(m_mysql, host.constData(), name.constData(), secret.constData(),
                            db.isEmpty() ? nullptr : db.constData(), unsigned(server.port), nullptr, 0)) {
        const std::string error = mysql_error(m_mysql);
        // The handle is closed here because a constructor that throws never runs the destructor.
        mysql_close(m_mysql);
        m_mysql = nullptr;
        throw std::runtime_error("cannot connect to the test database server: " + error);
    }
}

MariaDbTestSession::~MariaDbTestSession() {
    if (m_mysql)
        mysql_close(m_mysql);
}

void MariaDbTestSession::execute(const QString& statement) {
    query(statement);
}

TestRows MariaDbTestSession::query(const QString& statement) {
    const QByteArray sql = toTis620(statement);
    if (mysql_real_query(m_mysql, sql.constData(), sql.size()) != 0) {
        const char* error = mysql_error(m_mysql);
        throw std::runtime_error(fromTis620(error, unsigned(strlen(error))).toStdString());
    }
    TestRows result;
    MYSQL_RES* res = mysql_store_result(m_mysql);
    // A statement with no result set gives empty TestRows.
    if (!res)
        return result;
    const unsigned count = mysql_num_fields(res);
    const MYSQL_FIELD* fields = mysql_fetch_fields(res);
    for (unsigned i = 0; i < count; ++i)
        result.columns.append(fromTis620(fields[i].name, fields[i].name_length));
    while (MYSQL_ROW row = mysql_fetch_row(res)) {
        const unsigned long* lengths = mysql_fetch_lengths(res);
        QVariantList values;
        for (unsigned i = 0; i < count; ++i)
            values.append(fieldValue(fields[i], row[i], lengths[i]));
        result.rows.append(values);
    }
    mysql_free_result(res);
    return result;
}

QVariant MariaDbTestSession::value(const QString& statement) {
    const TestRows rows = query(statement);
    // Returns the first column of the first row, or a null QVariant when there are no rows.
    return rows.rows.isEmpty() ? QVariant() : rows.rows.first().value(0);
}

QStringList MariaDbTestSession::lines(const QString& statement) {
    QStringList lines;
    for (const QVariantList& row : query(statement).rows) {
        QStringList cells;
        for (const QVariant& v : row)
            cells.append(v.isNull() ? QStringLiteral("NULL") : v.toString());
        lines.append(cells.join(u'|'));
    }
    return lines;
}

TestDatabase::TestDatabase(const QString& suffix) : m_name(TestDatabaseName(suffix)) {
    // Any database left with this name is dropped first, so the new one starts empty.
    m_server.execute("DROP DATABASE IF EXISTS `" + m_name + "`");
    m_server.execute("CREATE DATABASE `" + m_name + "` CHARACTER SET tis620 COLLATE tis620_thai_ci");
    m_session = std::make_unique<MariaDbTestSession>(m_name);
}

TestDatabase::~TestDatabase() {
    // The session inside the database is closed before the drop. Errors from the drop are
    // swallowed because a destructor must not throw.
    m_session.reset();
    try {
        m_server.execute("DROP DATABASE IF EXISTS `" + m_name + "`");
    } catch (const std::exception&) {
    }
}
