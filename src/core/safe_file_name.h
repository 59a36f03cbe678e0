#pragma once
// File names made from outside text (a barcode, an operator's entry, a document title).
#include <QString>

// Every character that a file name cannot safely hold (/ \ : * ? " < > | and control characters)
// becomes "_", one for one, so the name never leaves its folder; so does a leading ".", so the file is
// never hidden. Empty when the text is empty, "." or "..", which name no file of their own.
QString SafeFileNameFromCode(const QString& code);
