#pragma once
// The parameter list of a report template: entries "caption^position-length^default" joined by ":",
// ten at most; positions count from 0 in the SQL text with every line break as two characters.
#include <QList>
#include <QString>
#include <QStringList>

inline constexpr int MaxReportParams = 10;

struct ReportParamEntry {
    QString caption;
    int position = 0;
    int length = 0;
    QString defaultValue;
};

// Entries 1 to 10 of the list, each with its "^" turned into ":" (the ReportParamList form
// "caption:position-length:default"); an absent entry (" ") is left out, keeping the order.
QStringList ReadReportParamList(const QString& sqlparam);
// Items of one entry of the ReportParamList form; throws std::runtime_error when the position or
// the length is no whole number.
ReportParamEntry ParseReportParamEntry(const QString& entry);
QList<ReportParamEntry> ParseReportParamEntries(const QStringList& entries);

// One row of the designer's parameter list: caption, "position-length", default.
struct ReportParamRow {
    QString caption;
    QString positionAndLength;
    QString defaultValue;
};

// The rows joined as the stored list; an empty list gives the empty text.
QString BuildSqlParamText(const QList<ReportParamRow>& rows);
// Throws std::runtime_error naming the parameter when the list would not read back: more than ten
// rows, an empty caption, ":" or "^" in a caption or a default.
void CheckReportParamRows(const QList<ReportParamRow>& rows);
