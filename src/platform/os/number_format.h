#pragma once
// Numbers in the forms of the program's regional settings.
#include "platform/os/regional_settings.h"

#include <QString>

// A currency amount without decimals: "-" for a negative amount, the currency symbol, then the
// digits grouped in thousands ("฿1,234,567").
QString FormatCurrencyWhole(qint64 amount, const RegionalSettings& settings);
