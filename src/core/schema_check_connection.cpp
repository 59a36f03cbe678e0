#include "core/schema_check_connection.h"

namespace {

QVariant toVariant(const DbValue& value) {
    switch (value.kind()) {
    case DbValue::Kind::Unassigned:
    case DbValue::Kind::Null:
        return {};
    case DbValue::Kind::Int:
        return value.toInt();
    case DbValue::Kind::Double:
        return value.toDouble();
    case DbValue::Kind::Bool:
        return value.toBool();
    case DbValue::Kind::Bytes:
        return value.toBytes();
    case DbValue::Kind::Date:
        return value.toDate();
    case DbValue::Kind::Time:
        return value.toTime();
    case DbValue::Kind::DateTime:
        return value.toDateTime();
    case DbValue::Kind::Text:
        break;
    }
    return value.toString();
}

} // namespace

void ConnectionSchemaDatabase::execute(const QString& statement) { m_connection.Execute(statement); }

SqlRows ConnectionSchemaDatabase::open(const QString& statement) {
    const DataPacket packet = m_connection.Open(statement);
    SqlRows result;
    for (const FieldDef& field : packet.fields)
        result.columns.append(field.name);
    for (const Row& row : packet.rows) {
        QVariantList values;
        for (const DbValue& value : row)
            values.append(toVariant(value));
        result.rows.append(values);
    }
    return result;
}
