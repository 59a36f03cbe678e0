/*
 * Wraps a callback in START TRANSACTION and ends the transaction with COMMIT or ROLLBACK on the
 * same connection.
 */
#include "platform/db/transaction.h"

bool InTransaction(Connection& connection, const std::function<bool()>& work) {
    connection.Execute(QStringLiteral("START TRANSACTION"));
    bool done = false;
    try {
        done = work();
    } catch (...) {
        // ROLLBACK is sent only while connected, so a lost session does not replace the original
        // exception.
        if (connection.Connected())
            connection.Execute(QStringLiteral("ROLLBACK"));
        throw;
    }
    connection.Execute(done ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
    return done;
}
