#pragma once
// A script component on a connection: each statement of a script goes to the session unchanged.
#include "platform/db/sql_script.h"

class Connection;

class ConnectionScript : public SqlExecutor {
public:
    explicit ConnectionScript(Connection* connection = nullptr) : m_connection(connection) {}
    void SetConnection(Connection* connection) { m_connection = connection; }
    // Throws DbError with the server's text.
    void execute(const QString& statement) override;

private:
    Connection* m_connection;
};
