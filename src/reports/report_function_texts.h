#pragma once
// The texts that the report functions work out: Thai ages, ISO dates, the report's parameter file,
// multiple-choice lists.
#include <QDate>
#include <QString>
#include <QStringList>

// The age between two dates in Thai: years and months, or days under a month, or "แรกเกิด".
QString ThaiAgeText(const QDate& birthDay, const QDate& visitDay);
// The ISO date text "yyyy-mm-dd" read through the regional short-date settings and formatted with f;
// the empty text on any error.
QString Iso2DateText(const QString& d, const QString& f);
// Item i (from 0) of the report's parameter file "Rodiro-param.txt" in the temporary folder; the empty
// text without the file. Throws ReportError beyond its lines.
QString UserParameter(int i);
// The ticked items, each stripped of its quotes, with its backslashes doubled, in double quotes,
// joined by ",".
QString MultipleListText(const QStringList& checkedItems);
