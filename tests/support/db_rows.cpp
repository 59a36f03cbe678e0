/*
 * Runs a statement on a Connection and turns its result into test-friendly forms: "|"-joined row
 * lines, or only the first value.
 */
#include "tests/support/db_rows.h"

#include "platform/db/connection.h"

QStringList RowTexts(Connection& session, const QString& statement) {
    QStringList lines;
    for (const Row& row : session.Open(statement).rows) {
        QStringList cells;
        for (const DbValue& v : row)
            cells.append(v.isNull() ? QStringLiteral("NULL") : v.toString());
        lines.append(cells.join('|'));
    }
    return lines;
}

DbValue FirstValue(Connection& session, const QString& statement) {
    const DataPacket packet = session.Open(statement);
    // With no rows this returns a default DbValue; otherwise it takes the first cell of the first
    // row.
    return packet.rows.empty() ? DbValue() : packet.rows.front().front();
}
