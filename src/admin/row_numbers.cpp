/*
 * Prepends an integer column row_no to a packet and numbers its rows from 1 in their current
 * order; an unassigned packet comes back unchanged.
 */
#include "admin/row_numbers.h"

DataPacket WithRowNumbers(DataPacket packet) {
    if (!packet.isAssigned())
        return packet;
    FieldDef number;
    number.name = QStringLiteral("row_no");
    number.type = FieldType::Integer;
    number.size = 11;
    packet.fields.prepend(number);
    for (size_t i = 0; i < packet.rows.size(); ++i) {
        // Row index i gets i + 1, e.g. the third row gets 3.
        Row numbered{DbValue(qint64(i + 1))};
        numbered.insert(numbered.end(), packet.rows[i].begin(), packet.rows[i].end());
        packet.rows[i] = std::move(numbered);
    }
    return packet;
}
