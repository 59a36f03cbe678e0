#pragma once
// Conversion between the program's UTF-16 strings and a session's character set. A character
// that the set cannot carry is an error, never a replacement character.
#include <QByteArray>
#include <QString>

class CharsetCodec {
public:
    enum class Kind { Tis620, Utf8mb3, Utf8mb4, Latin1, Ascii };

    // By the server's name of the set ("tis620", "utf8", "utf8mb3", "utf8mb4", "latin1", "ascii");
    // throws DbError for any other.
    static CharsetCodec ForName(const QString& name);

    Kind kind() const { return m_kind; }
    // The name given to the client library for the session.
    QByteArray sessionName() const;
    int maxBytesPerChar() const;

    // Throws DbError naming the first character that the set cannot carry.
    QByteArray encode(const QString& text) const;
    // Bytes the set does not define become U+FFFD.
    QString decode(const char* data, qsizetype size) const;
    QString decode(const QByteArray& bytes) const { return decode(bytes.constData(), bytes.size()); }

private:
    explicit CharsetCodec(Kind kind) : m_kind(kind) {}
    Kind m_kind;
};
