#pragma once
// Small routines of the patient search.
#include <QString>

// True for a Thai citizen id: 13 digits once every "-" and blank is removed, the last one the check
// digit of the first twelve (weights 13 down to 2; the last digit of 11 - sum mod 11). Never throws.
bool IsValidThaiCitizenId(const QString& text);

// "0" put in front until the text has the length; a text that long or longer comes back unchanged.
QString PadLeftZero(const QString& text, int length);
