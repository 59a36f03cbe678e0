#pragma once
// A statement on a connection, with ":name" parameters bound as literals of the session.
// With the parameter check off the text is sent as it is.
#include "platform/db/connection.h"
#include "platform/db/sql_params.h"

#include <QList>

#include <functional>

class Query {
public:
    explicit Query(Connection* connection = nullptr, const QString& name = QString());

    QString Name;
    Connection* GetConnection() const { return m_connection; }
    void SetConnection(Connection* connection);

    const QString& Sql() const { return m_sql; }
    // Closes the query; the parameters are parsed anew and lose their values.
    void SetSql(const QString& sql);
    // SetSql, the parameters that the new text still names keeping their values.
    void SetSqlKeepingValues(const QString& sql);
    bool ParamCheck() const { return m_paramCheck; }
    void SetParamCheck(bool on);

    const QStringList& ParamNames() const { return m_parsed.names; }
    // Throws DbError for a name the statement does not have.
    void SetParam(const QString& name, const DbValue& value);
    DbValue Param(const QString& name) const;
    // Values in the order of the names' first occurrence; more values than names is an error.
    void SetParamValues(const QList<DbValue>& values);

    // The statement as it goes to the server. Throws DbError for a parameter without a value.
    QByteArray StatementBytes() const;

    // Runs first in every Open; it may change the text (SetSqlKeepingValues).
    std::function<void(Query& sender)> BeforeOpen;
    void Open();
    // Returns the affected (found) rows.
    quint64 ExecSql();
    // ExecSql with the values bound in the binary protocol, for statements that carry large blobs.
    // The statement's own text must hold no "?".
    quint64 ExecSqlPrepared();
    void Close();
    bool Active() const { return m_active; }

    // Cursor over the rows read by Open.
    const DataPacket& Packet() const { return m_packet; }
    DataPacket TakePacket();
    int RecordCount() const { return int(m_packet.rows.size()); }
    bool Eof() const { return m_row >= m_packet.rows.size(); }
    void First() { m_row = 0; }
    void Next();
    // The current row, from 0 (RecordCount at the end).
    int Position() const { return int(m_row); }
    // To a row, kept within 0 .. RecordCount.
    void MoveTo(int row);
    // Throws DbError for an unknown field or when there is no current row.
    DbValue FieldByName(const QString& name) const;
    DbValue Field(int index) const;

private:
    Connection& connection() const;
    void clearValues();

    Connection* m_connection;
    QString m_sql;
    bool m_paramCheck = true;
    ParsedStatement m_parsed;
    QList<DbValue> m_values; // by m_parsed.names
    bool m_active = false;
    DataPacket m_packet;
    size_t m_row = 0;
};
