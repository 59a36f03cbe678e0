#pragma once
// One named MariaDB/MySQL session over libmariadb. Text travels in the session's character set,
// converted from and to QString here; binary columns stay bytes.
#include "platform/db/charset_codec.h"
#include "platform/db/connection_options.h"
#include "platform/db/data_packet.h"
#include "platform/db/result_reader.h"

#include <QList>
#include <QString>

#include <functional>

struct st_mysql;

// Options read at connect, the last value of a key winning:
//   "client_codepage", "charset", then "mysql_codepage": the session's character set (default tis620);
//   "unicode=true": the session is utf8mb4 whatever the set options say;
//   "compress=true": the compressed protocol; "oidasblob": accepted, binary columns are always bytes;
//   "connect_timeout", "read_timeout", "write_timeout": seconds, the defaults below when absent.
// A host name beginning with "/" is a socket path; any other host is reached over TCP. No session
// reads local files (LOAD DATA LOCAL INFILE is refused).
inline constexpr unsigned DefaultConnectTimeout = 10;
inline constexpr unsigned DefaultReadTimeout = 600;
inline constexpr unsigned DefaultWriteTimeout = 600;

class Connection {
public:
    explicit Connection(const QString& name, bool monitored = true);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const QString& Name() const { return m_name; }
    bool Monitored() const { return m_monitored; }

    QString HostName;
    int Port = 3306;
    QString Database;
    QString User;
    QString Password;
    // "mysql-4.1", "mysql" or empty; anything else is refused at connect.
    QString Protocol;
    ConnectionOptions Properties;

    // Throws DbError with the server's error text; the connection stays closed then.
    void Connect();
    void Disconnect();
    // False also after a statement found the session gone (server gone away, connection lost):
    // the session then closed itself.
    bool Connected() const { return m_mysql != nullptr; }
    // The text of the last failure of this connection.
    const QString& ErrorText() const { return m_errorText; }

    // The session's character set; valid while connected.
    const CharsetCodec& Codec() const { return m_codec; }

    // Statement text already in the session's character set. Execute returns the affected
    // (found) rows; Open reads every row and fails when the statement gives no rows.
    quint64 ExecuteBytes(const QByteArray& statement);
    DataPacket OpenBytes(const QByteArray& statement);
    // Streams the rows of a statement as the server sends them: the column descriptions first, then
    // each row's bytes, unconverted. Throws DbError with the server's text.
    void ReadRawRows(const QByteArray& statement, const std::function<void(const FieldDefs&)>& columns,
                     const RawRowHandler& row);
    // Text statements, converted to the session's character set.
    quint64 Execute(const QString& statement) { return ExecuteBytes(Encode(statement)); }
    DataPacket Open(const QString& statement) { return OpenBytes(Encode(statement)); }

    QByteArray Encode(const QString& text) const;
    // A statement with "?" marks whose values travel in the binary protocol, so that a large blob
    // goes to the server as it is. The monitor is sent monitorText(), asked only while someone
    // listens. Returns the affected rows; throws DbError with the server's text.
    quint64 ExecutePrepared(const QByteArray& statement, const QList<DbValue>& values,
                            const std::function<QByteArray()>& monitorText);
    // The value as an SQL literal of this session: escaped text in quotes, binary as _binary'...',
    // NULL for Null. Throws DbError for an unassigned value.
    QByteArray Literal(const DbValue& value) const;
    // `name` with inner back quotes doubled.
    QByteArray QuoteIdentifier(const QString& name) const;

private:
    void requireConnected() const;
    // The session's last client error.
    [[noreturn]] void fail(const QByteArray& statement);
    // Reports and throws the error; an error that means the session is gone closes it first.
    [[noreturn]] void fail(unsigned code, const QString& error, const std::function<QByteArray()>& statement);
    void reportExecute(const QByteArray& statement, const QString& error);
    void reportDisconnect();
    QByteArray escaped(const QByteArray& bytes) const;
    CharsetCodec sessionCodec() const;

    QString m_name;
    bool m_monitored;
    st_mysql* m_mysql = nullptr;
    CharsetCodec m_codec;
    QString m_errorText;
};
