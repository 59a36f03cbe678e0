/*
 * Checks the check digit of a citizen id and left-pads texts with zeros for the patient search.
 */
#include "core/patient_search_routines.h"

namespace {
constexpr int kCitizenIdDigits = 13;
} // namespace

bool IsValidThaiCitizenId(const QString& text) {
    QString digits = text;
    digits.remove(QLatin1Char('-')).remove(QLatin1Char(' '));
    if (digits.size() != kCitizenIdDigits)
        return false;
    int sum = 0;
    for (int i = 0; i < kCitizenIdDigits - 1; ++i) {
        const QChar c = digits[i];
        if (c < u'0' || c > u'9')
            return false;
        // Only the first twelve characters are tested as digits here; a non-digit in the
        // thirteenth place just fails the final comparison.
        sum += (c.unicode() - u'0') * (kCitizenIdDigits - i);
    }
    // The outer % 10 turns a result of 10 or 11 into one digit: sum % 11 of 1 gives 10, so 0; sum
    // % 11 of 0 gives 11, so 1.
    const int check = (11 - sum % 11) % 10;
    return digits[kCitizenIdDigits - 1] == QChar(u'0' + check);
}

QString PadLeftZero(const QString& text, int length) {
    return text.rightJustified(length, QLatin1Char('0'));
}
