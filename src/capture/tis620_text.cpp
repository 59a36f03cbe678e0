/*
 * Maps one byte to one character, so the text has as many characters as there are input bytes. The
 * Thai range is a fixed offset: 0xA1 becomes U+0E01 and 0xFB becomes U+0E5B.
 */
#include "capture/tis620_text.h"

QString Tis620ToUnicode(QByteArrayView bytes) {
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            text.append(QChar(b));
        } else if (b >= 0xA1 && b <= 0xFB) {
            text.append(QChar(char16_t(0x0E01 + (b - 0xA1))));
        } else {
            text.append(QChar::ReplacementCharacter);
        }
    }
    return text;
}
