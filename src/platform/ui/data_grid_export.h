#pragma once
// Export of a grid's rows to an Excel 97 (.xls) workbook.
#include "platform/sheet/xls_writer.h"

class DataGridModel;

// A header row of captions, then one row per dataset row: numeric fields as numbers, dates as
// dates, every other cell as the text it shows.
std::vector<SheetRow> GridSheetRows(const DataGridModel& model);
void ExportGridModelToXls(const DataGridModel& model, const QString& fileName);
