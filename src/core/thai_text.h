#pragma once
// Numbers and dates in Thai text: whole numbers and money in words, dates in the Buddhist era.
#include <QDateTime>
#include <QString>
#include <cstdint>

// Thai words of a whole number, joined with no blank; 0 gives the empty text.
QString ThaiNumberWords(std::uint32_t n);
// Baht and satang in words; the empty text below 1 and above 4294967295.99. Satang are rounded
// (a half to even) before the amount is split, so 1.999 reads two baht.
QString ThaiBahtText(double amount);
// The amount text the rest of the program asks for: ThaiBahtText.
QString ThaiMoneyText(double amount);
// The date under one of the fixed codes, with the Buddhist-era year; other codes are formatted by
// FormatDateTime with their year letters turned into the Buddhist year. A code with "ee" outside
// the fixed codes shows an error box and gives the empty text.
QString FormatThaiDate(const QString& code, const QDateTime& date);
