/*
 * Serializes doubles and strings through the little-endian u16/u32 writers, and frames each BIFF
 * record as its type, a 16-bit body length and the body itself.
 */
#include "platform/sheet/biff_stream.h"

#include <cstring>

void ByteWriter::f64(double v) {
    quint64 bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    u32(quint32(bits));
    u32(quint32(bits >> 32));
}

void ByteWriter::utf16(const QString& s) {
    for (const QChar c : s)
        u16(c.unicode());
}

void WriteRecord(ByteWriter& out, quint16 type, const QByteArray& body) {
    out.u16(type);
    out.u16(quint16(body.size()));
    out.bytes(body);
}
