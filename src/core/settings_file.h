#pragma once
// Minimal reading and writing of INI settings files (sections and keys compare without case).
#include <QString>

// The key's value; the default when the file, the section or the key is missing.
QString ReadIniString(const QString& path, const QString& section, const QString& key,
                      const QString& defaultValue);
// A value that is not a whole decimal number also gives the default.
int ReadIniInteger(const QString& path, const QString& section, const QString& key, int defaultValue);
// Sets the key, adding the section or key when missing; the file is replaced atomically.
void WriteIniString(const QString& path, const QString& section, const QString& key, const QString& value);
