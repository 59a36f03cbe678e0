#pragma once
// Loading a stored template into the exchange files. Each loader first removes every file it
// writes, writes each through a temporary file and a rename, and throws its errors to the caller,
// so no file of an earlier template is left beside a newer one.
#include "core/data_routines.h"

#include <QString>

// The four exchange files of the store's template of that name; false when there is no such row.
bool LoadReportTemplate(DataStore store, const QString& name);
bool HisLoadReportTemplate(const QString& name);
bool ArchiveLoadReportTemplate(const QString& name);
// The four exchange files and their as-loaded copies, for the designer.
bool LoadTemplateToTempFiles(DataStore store, const QString& name);

// The whole reporttemplate row of that name (the name bound) into the data module's fcds.
void FetchReportTemplateRow(DataStore store, const QString& name);
