#pragma once
// What one script value may hold. Every routine that sizes a string or a list from its arguments
// checks the size against the cap before it allocates; a set literal checks its ranges against the
// limit of the set type.
#include <QString>

// The longest string (in UTF-16 code units) or string list (in lines) a script may build: 16 Mi,
// 32 MiB of text.
constexpr qint64 kScriptMaxLength = qint64(16) << 20;
// The most elements a set holds: the whole Char range.
constexpr qint64 kScriptMaxSetElements = 65536;

// Raises ERangeError naming the routine when length is beyond kScriptMaxLength.
void CheckScriptLength(qint64 length, const char* routine);
// Raises as CheckScriptLength when replacing every `from` in text by `to` builds a longer string.
void CheckScriptReplaceAll(const QString& text, const QString& from, const QString& to,
                           Qt::CaseSensitivity cs, const char* routine);
