/*
 * Adapts a data-layer Connection to the check's interface: execute passes the statement straight
 * through, and open copies the packet's field names into columns and each row's values, converted
 * with toVariant, into rows, keeping their order.
 */
#include "core/schema_check_connection.h"

void ConnectionSchemaDatabase::execute(const QString& statement) { m_connection.Execute(statement); }

SqlRows ConnectionSchemaDatabase::open(const QString& statement) {
    const DataPacket packet = m_connection.Open(statement);
    SqlRows result;
    for (const FieldDef& field : packet.fields)
        result.columns.append(field.name);
    for (const Row& row : packet.rows) {
        QVariantList values;
        for (const DbValue& value : row)
            values.append(value.toVariant());
        result.rows.append(values);
    }
    return result;
}
