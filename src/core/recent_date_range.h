#pragma once
// The date range dialogs as report code and scripts open them: from today − 30 days to today.
#include <QDateTime>

#include <optional>
#include <utility>

// TGetDateRangeInputForm; the two chosen dates on OK.
std::optional<std::pair<QDate, QDate>> ChooseRecentDateRange();
// TGetDateTimeRangeInputForm; on OK each chosen date with the time of day of its time edit.
std::optional<std::pair<QDateTime, QDateTime>> ChooseRecentDateTimeRange();
