#pragma once
// Reports that call the program's report functions, rendered by the engine with the report code
// runner.
#include "platform/report/report_document.h"
#include "platform/report/report_pipeline.h"
#include "platform/report/report_template.h"

// A layout whose detail band holds the expression text "Value"; code is the layout's code.
ReportTemplate ExpressionLayout(const QString& expression, const QString& code = {});
// Renders the layout with the program's report functions (registered first).
ReportDocument RenderWithFunctions(const ReportTemplate& layout, const ReportPipelines& pipelines = {});
// The lines "Value" prints in the rendered layout.
QStringList PrintedLines(const ReportTemplate& layout, const ReportPipelines& pipelines = {});
// The lines "Value" prints in a report of one detail band, joined by "|".
QString PrintedValue(const QString& expression, const QString& code = {});
