/*
 * Sends each statement unchanged to the connection, throwing DbError when none is set.
 */
#include "capture/connection_script.h"

#include "platform/db/connection.h"
#include "platform/db/db_error.h"

void ConnectionScript::execute(const QString& statement) {
    if (!m_connection)
        throw DbError(QStringLiteral("The script has no connection"));
    m_connection->Execute(statement);
}
