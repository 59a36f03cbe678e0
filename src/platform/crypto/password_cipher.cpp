/*
 * Enciphers and deciphers stored passwords. Each value becomes UTF-16LE bytes and goes through
 * RC4, keyed by the SHA-1 digest of the key phrase's UTF-16LE bytes, and the result is carried as
 * Base64 text. ReadStoredPassword tries DecipherPassword and falls back to the stored text. The
 * key phrase is read from its own file by PasswordKeyPhrase, with a built-in default when that
 * file is missing or empty.
 */
#include "platform/crypto/password_cipher.h"

#include "platform/os/app_paths.h"
#include "platform/os/atomic_file.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <nettle/arcfour.h>
#include <nettle/base64.h>
#include <nettle/sha1.h>

namespace {

// Each UTF-16 unit is written low byte first, so "A" gives 0x41 0x00; a surrogate pair stays as
// its two units.
QByteArray utf16le(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// A fresh RC4 state is keyed on every call, so enciphering and deciphering are the same operation
// and no keystream carries over from one value to the next.
QByteArray rc4(const QByteArray& data, const QString& keyPhrase) {
    const QByteArray phrase = utf16le(keyPhrase);
    sha1_ctx sha;
    sha1_init(&sha);
    sha1_update(&sha, size_t(phrase.size()), reinterpret_cast<const uint8_t*>(phrase.constData()));
    uint8_t key[SHA1_DIGEST_SIZE];
    sha1_digest(&sha, SHA1_DIGEST_SIZE, key);

    arcfour_ctx ctx;
    arcfour_set_key(&ctx, SHA1_DIGEST_SIZE, key);
    QByteArray out(data.size(), Qt::Uninitialized);
    arcfour_crypt(&ctx, size_t(data.size()), reinterpret_cast<uint8_t*>(out.data()),
                  reinterpret_cast<const uint8_t*>(data.constData()));
    return out;
}

QString base64(const QByteArray& data) {
    // Raw encoding writes exactly the padded length the macro gives, for example 4 characters for
    // 1 to 3 bytes, with no terminator.
    QByteArray text(BASE64_ENCODE_RAW_LENGTH(data.size()), Qt::Uninitialized);
    base64_encode_raw(text.data(), size_t(data.size()), reinterpret_cast<const uint8_t*>(data.constData()));
    return QString::fromLatin1(text);
}

std::optional<QByteArray> unbase64(const QString& text) {
    const QByteArray source = text.toLatin1();
    // A character outside Latin-1 cannot survive toLatin1, so such text is refused before decoding
    // instead of being decoded from substituted bytes.
    if (QString::fromLatin1(source) != text)
        return std::nullopt;
    QByteArray out(BASE64_DECODE_LENGTH(source.size()), Qt::Uninitialized);
    base64_decode_ctx ctx;
    base64_decode_init(&ctx);
    size_t length = size_t(out.size());
    if (!base64_decode_update(&ctx, &length, reinterpret_cast<uint8_t*>(out.data()), size_t(source.size()),
                              source.constData()) ||
        !base64_decode_final(&ctx))
        return std::nullopt;
    out.truncate(qsizetype(length));
    return out;
}

} // namespace

QString EncipherPassword(const QString& password, const QString& keyPhrase) {
    if (password.isEmpty())
        return QString();
    return base64(rc4(utf16le(password), keyPhrase));
}

std::optional<QString> DecipherPassword(const QString& text, const QString& keyPhrase) {
    if (text.isEmpty())
        return QString();
    const std::optional<QByteArray> cipher = unbase64(text);
    // An empty or odd-length result cannot hold whole UTF-16 units; 3 bytes, for example, would
    // leave half a unit.
    if (!cipher || cipher->isEmpty() || cipher->size() % 2 != 0)
        return std::nullopt;
    const QByteArray plain = rc4(*cipher, keyPhrase);
    QString password(plain.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < password.size(); ++i)
        password[i] = QChar(char16_t(uint8_t(plain[2 * i]) | (uint8_t(plain[2 * i + 1]) << 8)));
    return password;
}

namespace {

bool isPasswordCharacter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x20 && u <= 0x7E) || (u >= 0x0E01 && u <= 0x0E5B);
}

} // namespace

QString ReadStoredPassword(const QString& stored, const QString& keyPhrase) {
    const std::optional<QString> password = DecipherPassword(stored, keyPhrase);
    // An empty stored text deciphers to an empty password, which is returned, so the result stays
    // empty.
    if (password && std::all_of(password->begin(), password->end(), isPasswordCharacter))
        return *password;
    return stored;
}

QString DefaultPasswordKeyPhrase() { return QStringLiteral("qpl.vendsite.7193"); }

QString PasswordKeyPhraseFile() { return AppConfigFile(QStringLiteral("password-key")); }

QString PasswordKeyPhrase() {
    QFile file(PasswordKeyPhraseFile());
    if (!file.open(QIODevice::ReadOnly))
        return DefaultPasswordKeyPhrase();
    QString phrase = QString::fromUtf8(file.readAll());
    // Trailing line ends are dropped because WritePasswordKeyPhrase appends a newline.
    while (phrase.endsWith(u'\n') || phrase.endsWith(u'\r'))
        phrase.chop(1);
    return phrase.isEmpty() ? DefaultPasswordKeyPhrase() : phrase;
}

void WritePasswordKeyPhrase(const QString& phrase) {
    WriteFileAtomically(PasswordKeyPhraseFile(), phrase.toUtf8() + '\n', PrivateFileMode);
}
