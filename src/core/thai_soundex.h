#pragma once
// Phonetic key of a Thai name: names spelt differently but pronounced alike get the same key.
#include <QString>

// The empty key for an empty or blank text. A pure function over constant tables; thread-safe.
QString ThaiSoundexCode(const QString& text);
