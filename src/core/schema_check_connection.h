#pragma once
// The schema check's and the script runner's statements on a session of the data layer.
#include "core/schema_check.h"
#include "platform/db/connection.h"

class ConnectionSchemaDatabase : public SchemaCheckDatabase {
public:
    explicit ConnectionSchemaDatabase(Connection& connection) : m_connection(connection) {}

    // Both throw DbError with the server's text.
    void execute(const QString& statement) override;
    SqlRows open(const QString& statement) override;

private:
    Connection& m_connection;
};
