#pragma once
// The program's own regional settings: month and day names, separators and the default
// date and time formats. Thai defaults, never read from the process locale; changeable at run time.
#include <QChar>
#include <QString>

#include <array>

struct RegionalSettings {
    QChar dateSeparator;
    QChar timeSeparator;
    // Format strings in the letters of FormatDateTime.
    QString shortDateFormat;
    QString longDateFormat;
    QString shortTimeFormat;
    QString longTimeFormat;
    QString timeAMString;
    QString timePMString;
    // Amounts: the currency symbol before the number, digits grouped by the thousands separator.
    QString currencyString;
    QChar thousandSeparator;
    // January first.
    std::array<QString, 12> shortMonthNames;
    std::array<QString, 12> longMonthNames;
    // Sunday first.
    std::array<QString, 7> shortDayNames;
    std::array<QString, 7> longDayNames;
};

// The defaults of a Thai workstation: "/" and ":", short date "d/M/yyyy", long date "d mmmm yyyy",
// times "h:mm" and "h:mm:ss" (24-hour clock), "AM"/"PM", currency "฿" with "," between thousands,
// Thai month and day names.
RegionalSettings ThaiRegionalSettings();

// A copy of the settings in force; safe from any thread.
RegionalSettings CurrentRegionalSettings();
// The settings in force without copying them: the reference holds until this thread next asks for
// the settings, whatever another thread changes meanwhile.
const RegionalSettings& RegionalSettingsInForce();
void SetRegionalSettings(const RegionalSettings& settings);
// The one value the program changes at run time; the rest of the settings stay.
void SetShortDateFormat(const QString& format);
