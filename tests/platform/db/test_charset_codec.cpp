/*
 * Checks the character-set codec that sessions use. For each set name, a string must encode to
 * exact bytes and decode back unchanged. A character the set cannot hold must raise a DbError that
 * names its code point and 1-based position. Bytes with no mapping must decode to U+FFFD, and a
 * set name the codec does not know must be refused when the codec is created.
 */
#include "platform/db/charset_codec.h"
#include "platform/db/db_error.h"

#include <gtest/gtest.h>

// Each case is checked in both directions, so a mapping that only works one way fails. The second
// tis620 case shows a control character passing through as its own byte value.
TEST(CharsetCodec, EncodesAndDecodesEachSet) {
    const struct {
        const char* set;
        QString text;
        QByteArray bytes;
    } cases[] = {
        {"tis620", QStringLiteral("กขฮ ฯะัาำิ ฿เแโใไๅๆ็่้๊๋์ํ๎๏๐๙๚๛ A1"),
         QByteArray::fromHex("A1A2CE20CFD0D1D2D3D420DFE0E1E2E3E4E5E6E7E8E9EAEBECEDEEEFF0F9FAFB204131")},
        {"tis620", QString(QChar(0x0085)), QByteArray::fromHex("85")},
        {"latin1", QStringLiteral("café €"), QByteArray::fromHex("636166E92080")},
        {"utf8", QStringLiteral("ไทย"), QByteArray("ไทย")},
        {"utf8mb3", QStringLiteral("é"), QByteArray("é")},
        {"utf8mb4", QStringLiteral("\U0001F600"), QByteArray("\U0001F600")},
        {"ascii", QStringLiteral("plain"), QByteArray("plain")},
    };
    for (const auto& c : cases) {
        const CharsetCodec codec = CharsetCodec::ForName(QLatin1String(c.set));
        EXPECT_EQ(codec.encode(c.text), c.bytes) << c.set;
        EXPECT_EQ(codec.decode(c.bytes), c.text) << c.set;
    }
}

TEST(CharsetCodec, RefusesCharactersTheSetCannotCarry) {
    const struct {
        const char* set;
        QString text;
        const char* message;
    } cases[] = {
        {"tis620", QStringLiteral("ราคา 5€"),
         "The character U+20AC at position 7 cannot be stored in the character set tis620"},
        {"tis620", QStringLiteral("é"), "U+00E9"},
        {"latin1", QStringLiteral("ก"), "U+0E01"},
        {"utf8", QStringLiteral("a\U0001F600"), "U+1F600 at position 2"},
        {"utf8mb4", QString(QChar(0xD800)), "U+D800"},
        {"ascii", QStringLiteral("ไ"), "U+0E44"},
    };
    for (const auto& c : cases) {
        try {
            // Encoding has to throw here; reaching the next line means the set carried a character
            // it should refuse.
            CharsetCodec::ForName(QLatin1String(c.set)).encode(c.text);
            ADD_FAILURE() << c.set << " carried " << c.text.toStdString();
        } catch (const DbError& e) {
            // Only a substring is matched, so the short cases check just the code point or the
            // position. Positions count characters from 1: in "ราคา 5€" the euro sign is the
            // seventh, and in "a" followed by the emoji the emoji is second.
            EXPECT_TRUE(e.message().contains(QLatin1String(c.message))) << e.message().toStdString();
        }
    }
    // Decoding does not throw: each of the three bytes becomes its own U+FFFD, giving three
    // replacement characters.
    EXPECT_EQ(CharsetCodec::ForName("tis620").decode(QByteArray::fromHex("A0DBFF")),
              QString(3, QChar(0xFFFD)));
    EXPECT_THROW(CharsetCodec::ForName("koi8r"), DbError);
}
