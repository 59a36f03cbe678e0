#pragma once
// A barcode text as the name of a file directly inside a work folder.
#include <QString>

// Every character that a file name cannot safely hold (/ \ : * ? " < > | and control characters)
// becomes "_", one for one, so the name never leaves its folder. Empty when the text is empty,
// "." or "..", which name no file of their own.
QString SafeFileNameFromCode(const QString& code);
