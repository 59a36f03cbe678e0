/*
 * Collects bytes in one growing buffer and appends every value least-significant byte first: u32
 * becomes two u16 writes, and each u16 becomes two u8 appends.
 */
#pragma once
// Little-endian record writing for BIFF8 streams.
#include <QByteArray>
#include <QString>

class ByteWriter {
public:
    void u8(quint8 v) { m_bytes.append(char(v)); }
    void u16(quint16 v) {
        u8(quint8(v));
        u8(quint8(v >> 8));
    }
    void u32(quint32 v) {
        u16(quint16(v));
        u16(quint16(v >> 16));
    }
    void f64(double v);
    void utf16(const QString& s);
    void bytes(const QByteArray& b) { m_bytes.append(b); }
    void zeros(qsizetype n) { m_bytes.append(n, '\0'); }
    qsizetype size() const { return m_bytes.size(); }
    const QByteArray& data() const { return m_bytes; }
    // The mutable buffer lets a caller patch bytes it has already written, such as an offset that
    // is only known later.
    QByteArray& data() { return m_bytes; }

private:
    QByteArray m_bytes;
};

// One record: type, size, body.
void WriteRecord(ByteWriter& out, quint16 type, const QByteArray& body);
