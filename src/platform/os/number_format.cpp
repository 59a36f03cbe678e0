/*
 * Groups the digits of the absolute value in threes from the right, then puts the sign and the
 * currency symbol in front.
 */
#include "platform/os/number_format.h"

QString FormatCurrencyWhole(qint64 amount, const RegionalSettings& settings) {
    // Negating as unsigned also covers the lowest qint64, whose signed negation would overflow.
    const QString digits = QString::number(amount < 0 ? -quint64(amount) : quint64(amount));
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += settings.thousandSeparator;
        grouped += digits[i];
    }
    return (amount < 0 ? QStringLiteral("-") : QString()) + settings.currencyString + grouped;
}
