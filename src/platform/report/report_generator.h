#pragma once
// Lays a template out over its pipelines' rows into pages of drawing primitives.
#include "platform/report/report_document.h"
#include "platform/report/report_functions.h"
#include "platform/report/report_pipeline.h"
#include "platform/report/report_template.h"

class ReportCodeRunner;

// Page headers and footers print on every page; the title after the first page header; the detail
// once per row of the layout's main pipeline (once when the layout names none), moving to the next
// page when it does not fit above the footers; the summary after the last row. A sub-report prints
// its bands once per row of its pipeline. Page counts are filled in by a second pass over the pages.
// The runner, when given, runs the layout's code; report code never changes the caller's layout.
ReportDocument GenerateReport(const ReportTemplate& layout, const ReportPipelines& pipelines,
                              ReportCodeRunner* runner = nullptr,
                              const ReportFunctionRegistry& functions = ReportFunctions());
