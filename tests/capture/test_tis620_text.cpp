/*
 * Checks Tis620ToUnicode against a fixed table: bytes below 0x80 pass through unchanged, Thai
 * bytes map to Thai letters, bytes without a mapping each become one replacement character, and
 * empty input gives empty text.
 */
#include "capture/tis620_text.h"

#include <gtest/gtest.h>

TEST(Tis620Text, FixedTable) {
    struct Case {
        QByteArray bytes;
        QString text;
    };
    const Case cases[] = {
        {"69-12 ~\x7f", QString::fromLatin1("69-12 ~\x7f")},
        {"\xA1\xD2\xC3", QString::fromUtf8("การ")},
        {"\xDA\xDF\xFB", QStringView(u"\u0E3A\u0E3F\u0E5B").toString()},
        {"\x80\xA0\xFC\xFF", QString(4, QChar::ReplacementCharacter)},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Tis620ToUnicode(c.bytes), c.text) << c.bytes.toHex().toStdString();
    }
}
