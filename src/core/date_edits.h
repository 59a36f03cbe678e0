#pragma once
// Date and time edits that show their values in the program's regional formats.
#include "platform/os/regional_settings.h"

#include <QDateEdit>
#include <QTimeEdit>

// The Qt display format that writes a date-time as the format letters of FormatDateTime do: numbers,
// month and day names, am/pm, the regional separators and quoted text. The Buddhist-era letters
// (e, ee, eeee) have no Qt counterpart and show the Christian year.
QString QtDisplayFormat(const QString& format, const RegionalSettings& settings);

// A date only, in the regional short date format, with a calendar to pick from.
class RegionalDateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit RegionalDateEdit(QWidget* parent = nullptr);
};

// A time of day in the regional long time format.
class RegionalTimeEdit : public QTimeEdit {
    Q_OBJECT
public:
    explicit RegionalTimeEdit(QWidget* parent = nullptr);
};
