#pragma once
// The password cipher shared with the Windows installations: Base64 of RC4 over the UTF-16LE
// password, keyed with the SHA-1 digest of the UTF-16LE key phrase, fresh state for every value.
#include <QString>

#include <optional>

// The empty password gives the empty text.
QString EncipherPassword(const QString& password, const QString& keyPhrase);

// The empty text gives the empty password; text that is not valid Base64 or does not hold
// whole UTF-16 units gives nothing.
std::optional<QString> DecipherPassword(const QString& text, const QString& keyPhrase);

// A replica password as stored, in clear: the stored text counts as enciphered only when
// DecipherPassword gives printable ASCII (U+0020-U+007E) and Thai (U+0E01-U+0E5B) characters only;
// any other text is a clear value that an earlier version stored and is given as it stands.
QString ReadStoredPassword(const QString& stored, const QString& keyPhrase);

// The installation's key phrase, kept in its own file readable only by the user.
QString DefaultPasswordKeyPhrase();
QString PasswordKeyPhraseFile();
// The phrase of the file; the default when the file is missing or empty.
QString PasswordKeyPhrase();
// Writes the file, created with mode 0600. Throws std::runtime_error when it cannot be written.
void WritePasswordKeyPhrase(const QString& phrase);
