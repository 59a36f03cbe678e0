/*
 * Converts between Qt strings and five server character sets. The single-byte sets run a
 * per-character map through shared encode and decode templates. Both UTF-8 kinds check only
 * surrogates and then use Qt's own UTF-8 conversion. Encoding throws DbError at the first
 * character the set cannot carry, giving its code point and 1-based position, while decoding puts
 * U+FFFD in place of any byte the set lacks.
 */
#include "platform/db/charset_codec.h"

#include "platform/db/db_error.h"

#include <array>

namespace {

// The server's latin1 is Windows-1252 with its five undefined bytes kept as C1 controls.
constexpr std::array<char16_t, 32> kLatin1High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr char16_t kReplacement = 0xFFFD;

// Bytes 0xA1-0xDA map upward from U+0E01 and bytes 0xDF-0xFB upward from U+0E3F, so 0xA2 gives
// U+0E02. 0xA0 and the gaps 0xDB-0xDE and 0xFC-0xFF become U+FFFD.
char16_t tis620ToUnicode(uchar b) {
    if (b < 0xA0)
        return b; // ASCII and the C1 controls, as the server maps them
    if (b >= 0xA1 && b <= 0xDA)
        return char16_t(0x0E01 + (b - 0xA1));
    if (b >= 0xDF && b <= 0xFB)
        return char16_t(0x0E3F + (b - 0xDF));
    return kReplacement;
}

// Inverse of tis620ToUnicode over the same two ranges, so U+0E3A gives 0xDA; -1 marks a character
// the set lacks, which the encoder turns into an error.
int unicodeToTis620(char16_t c) {
    if (c < 0xA0)
        return c;
    if (c >= 0x0E01 && c <= 0x0E3A)
        return 0xA1 + (c - 0x0E01);
    if (c >= 0x0E3F && c <= 0x0E5B)
        return 0xDF + (c - 0x0E3F);
    return -1;
}

char16_t latin1ToUnicode(uchar b) {
    // Only bytes 0x80-0x9F go through the table; every other byte is its own code point.
    return b >= 0x80 && b < 0xA0 ? kLatin1High[b - 0x80] : char16_t(b);
}

int unicodeToLatin1(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    // A linear search of the 32 entries finds the byte for a character that the table places at
    // 0x80-0x9F.
    for (int i = 0; i < int(kLatin1High.size()); ++i)
        if (kLatin1High[size_t(i)] == c)
            return 0x80 + i;
    return -1;
}

[[noreturn]] void unrepresentable(const QString& text, qsizetype at, const char* set) {
    // A high surrogate with a unit after it is combined with that unit, so the message shows the
    // whole code point.
    const char32_t code = text.at(at).isHighSurrogate() && at + 1 < text.size()
                              ? QChar::surrogateToUcs4(text.at(at), text.at(at + 1))
                              : text.at(at).unicode();
    throw DbError(QStringLiteral("The character U+%1 at position %2 cannot be stored in the character set %3")
                      .arg(QString::number(uint(code), 16).toUpper().rightJustified(4, QLatin1Char('0')))
                      .arg(at + 1)
                      .arg(QLatin1String(set)));
}

template <typename Map> QByteArray encodeSingleByte(const QString& text, Map map, const char* set) {
    // One output byte per UTF-16 unit. A surrogate pair therefore reaches the map as two units,
    // and each map here rejects the first half.
    QByteArray out(text.size(), Qt::Uninitialized);
    char* p = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int b = map(text.at(i).unicode());
        if (b < 0)
            unrepresentable(text, i, set);
        p[i] = char(b);
    }
    return out;
}

template <typename Map> QString decodeSingleByte(const char* data, qsizetype size, Map map) {
    QString out(size, Qt::Uninitialized);
    QChar* p = out.data();
    for (qsizetype i = 0; i < size; ++i)
        p[i] = QChar(map(uchar(data[i])));
    return out;
}

QByteArray encodeUtf8(const QString& text, bool fourByte, const char* set) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!c.isSurrogate())
            continue;
        // Utf8mb3 takes no surrogate at all, because those characters need four bytes. Utf8mb4
        // takes a high surrogate only when a low one follows, and the loop then steps over that
        // low half.
        if (!c.isHighSurrogate() || i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate() || !fourByte)
            unrepresentable(text, i, set);
        ++i;
    }
    return text.toUtf8();
}

} // namespace

CharsetCodec CharsetCodec::ForName(const QString& name) {
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("tis620"))
        return CharsetCodec(Kind::Tis620);
    if (n == QLatin1String("utf8") || n == QLatin1String("utf8mb3"))
        return CharsetCodec(Kind::Utf8mb3);
    if (n == QLatin1String("utf8mb4"))
        return CharsetCodec(Kind::Utf8mb4);
    if (n == QLatin1String("latin1"))
        return CharsetCodec(Kind::Latin1);
    if (n == QLatin1String("ascii"))
        return CharsetCodec(Kind::Ascii);
    throw DbError(QStringLiteral("Unsupported character set \"%1\"").arg(name));
}

QByteArray CharsetCodec::sessionName() const {
    switch (m_kind) {
    case Kind::Tis620:
        return "tis620";
    case Kind::Utf8mb3:
        return "utf8";
    case Kind::Utf8mb4:
        return "utf8mb4";
    case Kind::Latin1:
        return "latin1";
    case Kind::Ascii:
        return "ascii";
    }
    // Reached only for a value outside the enum; it falls back to the tis620 name.
    return "tis620";
}

int CharsetCodec::maxBytesPerChar() const {
    switch (m_kind) {
    case Kind::Utf8mb3:
        return 3;
    case Kind::Utf8mb4:
        return 4;
    default:
        return 1;
    }
}

QByteArray CharsetCodec::encode(const QString& text) const {
    switch (m_kind) {
    case Kind::Tis620:
        return encodeSingleByte(text, unicodeToTis620, "tis620");
    case Kind::Latin1:
        return encodeSingleByte(text, unicodeToLatin1, "latin1");
    case Kind::Ascii:
        return encodeSingleByte(
            text, [](char16_t c) { return c < 0x80 ? int(c) : -1; }, "ascii");
    case Kind::Utf8mb3:
        return encodeUtf8(text, false, "utf8mb3");
    case Kind::Utf8mb4:
        return encodeUtf8(text, true, "utf8mb4");
    }
    return QByteArray();
}

QString CharsetCodec::decode(const char* data, qsizetype size) const {
    switch (m_kind) {
    case Kind::Tis620:
        return decodeSingleByte(data, size, tis620ToUnicode);
    case Kind::Latin1:
        return decodeSingleByte(data, size, latin1ToUnicode);
    case Kind::Ascii:
        return decodeSingleByte(data, size, [](uchar b) { return b < 0x80 ? char16_t(b) : kReplacement; });
    case Kind::Utf8mb3:
    case Kind::Utf8mb4:
        return QString::fromUtf8(data, size);
    }
    return QString();
}
