/*
 * Tests the password cipher against fixed answers in both directions, checks round trips and the
 * refusal of malformed stored text, and checks the key-phrase setting and its file.
 * ReadStoredPassword is checked to accept both enciphered values and plain passwords.
 */
#include "platform/crypto/password_cipher.h"
#include "tests/support/test_env.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Computed independently by tests/data/password_cipher_vectors.py.
struct KnownAnswer {
    const char* phrase;
    const char* password;
    const char* stored;
};
// The rows cover a Thai password, quotes and backslashes, a second key phrase, and an empty
// password that stores as empty text.
const KnownAnswer kKnownAnswers[] = {
    {"qpl.vendsite.7193", "secret", "JAmUzvBdAmfI1XTS"},
    {"qpl.vendsite.7193", "a", "Ngs="},
    {"qpl.vendsite.7193", "รหัสผ่าน123", "dAUdvLNUThRt0p6f7WFp5Y3ltAw+oQ=="},
    {"qpl.vendsite.7193", "P@ss word!\"'\\", "Bwt2svFaFxpR3KGRsG8C69jlpwwvoTC970g="},
    {"another phrase", "secret", "VyJuKrYJcC4Cl/81"},
    {"qpl.vendsite.7193", "", ""},
};

} // namespace

TEST(PasswordCipher, KnownAnswers) {
    for (const auto& c : kKnownAnswers) {
        const QString phrase = QString::fromUtf8(c.phrase);
        const QString password = QString::fromUtf8(c.password);
        // Each answer is checked both ways, so both the encoding and the decoding must agree with
        // the fixed data.
        EXPECT_EQ(EncipherPassword(password, phrase), QString::fromUtf8(c.stored)) << c.password;
        EXPECT_EQ(DecipherPassword(QString::fromUtf8(c.stored), phrase), password) << c.stored;
    }
}

TEST(PasswordCipher, RoundTripsAndRefusesBrokenText) {
    const QString phrase = DefaultPasswordKeyPhrase();
    // Includes an empty password, a 200-character one and a character outside the 16-bit range.
    for (const QString& password : {QString(), QStringLiteral("ทดสอบ ภาษาไทย"), QString(200, QChar(u'x')),
                                    QStringLiteral("emoji \U0001F600")})
        EXPECT_EQ(DecipherPassword(EncipherPassword(password, phrase), phrase), password);

    // Besides text that is not base64 at all, two entries are known answers with their last
    // character cut off.
    const char* broken[] = {"not base64!", "JAtTsuFaFhoU3KK", "Ngs", "AA==", "ทดสอบ"};
    for (const char* text : broken)
        EXPECT_FALSE(DecipherPassword(QString::fromUtf8(text), phrase).has_value()) << text;

    // A wrong phrase must not give back the password; it may give other text or nothing.
    EXPECT_NE(DecipherPassword(QStringLiteral("JAmUzvBdAmfI1XTS"), QStringLiteral("wrong")),
              QStringLiteral("secret"));
}

TEST(PasswordCipher, KeyPhraseIsAPrivateSetting) {
    // Before any write, the phrase is the one the known answers were made with.
    EXPECT_EQ(PasswordKeyPhrase(), QStringLiteral("qpl.vendsite.7193"));
    // The trailing space and the Thai text must be kept exactly.
    WritePasswordKeyPhrase(QStringLiteral("site phrase ไทย "));
    EXPECT_EQ(PasswordKeyPhrase(), QStringLiteral("site phrase ไทย "));
    // The file must be readable and writable by its owner only.
    EXPECT_EQ(QFile::permissions(PasswordKeyPhraseFile()),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    EXPECT_TRUE(PasswordKeyPhraseFile().startsWith(TestHome() + "/.config/quoralis/"));
}

TEST(PasswordCipher, StoredPasswordsOfEveryVersionReadInClear) {
    const QString phrase = DefaultPasswordKeyPhrase();
    struct Case {
        QString stored;
        QString clear;
    };
    // The enciphered cases are made here; the plain cases are values stored in the clear, which
    // must come back unchanged.
    const Case cases[] = {
        {EncipherPassword(QStringLiteral("replica-pw 1!~"), phrase), QStringLiteral("replica-pw 1!~")},
        {EncipherPassword(QStringLiteral("รหัสฐานสำรอง๙"), phrase), QStringLiteral("รหัสฐานสำรอง๙")},
        {QStringLiteral("password"), QStringLiteral("password")},
        {QStringLiteral("12345678"), QStringLiteral("12345678")},
        {QStringLiteral("admin123"), QStringLiteral("admin123")},
        {QStringLiteral("รหัสเดิม"), QStringLiteral("รหัสเดิม")},
        {QString(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadStoredPassword(c.stored, phrase), c.clear) << c.stored.toStdString();
}
