#pragma once
// A small Excel 97 (BIFF8) writer: one worksheet in a compound-file container, text as UTF-16
// through the shared string table, numbers as numbers, dates and date-times as dates.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <variant>
#include <vector>

using SheetCell = std::variant<std::monostate, QString, double, QDate, QDateTime>;
using SheetRow = std::vector<SheetCell>;

// Throws std::runtime_error beyond the format's limits (65536 rows, 256 columns, 32767 characters
// in a cell, 31 in the sheet name).
QByteArray BuildXlsWorkbook(const QString& sheetName, const std::vector<SheetRow>& rows);
// Writes the workbook to a temporary sibling and renames it into place.
void WriteXlsFile(const QString& fileName, const QString& sheetName, const std::vector<SheetRow>& rows);
