#pragma once
// The template file: a JSON document with a format name and a version, written the same way every
// time, so that saving a loaded template gives back the very bytes it was loaded from.
#include "platform/report/report_template.h"

#include <QByteArray>
#include <QString>

inline constexpr const char* ReportTemplateFormatName = "quoralis-report-template";
inline constexpr int ReportTemplateFormatVersion = 1;

QByteArray SaveReportTemplate(const ReportTemplate& layout);
// Throws ReportError with a clear text for anything that is not a template of this program.
ReportTemplate LoadReportTemplate(const QByteArray& bytes);

// The same through a file; saving goes through a temporary sibling.
void SaveReportTemplateFile(const ReportTemplate& layout, const QString& path);
ReportTemplate LoadReportTemplateFile(const QString& path);
