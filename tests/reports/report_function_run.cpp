/*
 * Builds report layouts whose one text component named "Value" shows an expression, and renders
 * them with the program's report functions through a script runner. PrintedValue passes the layout
 * from ExpressionLayout to PrintedLines, which renders it through RenderWithFunctions and collects
 * one string for each printed "Value" text.
 */
#include "tests/reports/report_function_run.h"

#include "platform/report/report_generator.h"
#include "platform/report/report_script_runner.h"
#include "reports/myRapFuncs.h"
#include "tests/platform/report/report_fixtures.h"

ReportTemplate ExpressionLayout(const QString& expression, const QString& code) {
    ReportTemplate layout = NewReportLayout();
    layout.code = code;
    layout.pipeline.clear();
    ReportComponent value = MakeText(ComponentType::Expression, QStringLiteral("Value"), 0, 0, 150000, 5000);
    value.expression = expression;
    layout.bands[1].components = {value};
    return layout;
}

ReportDocument RenderWithFunctions(const ReportTemplate& layout, const ReportPipelines& pipelines) {
    // Registration runs before every render, so the expression can call the program's functions
    // even when no earlier test registered them.
    RegisterMyRapFuncs();
    ReportScriptRunner runner;
    return GenerateReport(layout, pipelines, &runner);
}

QStringList PrintedLines(const ReportTemplate& layout, const ReportPipelines& pipelines) {
    QStringList lines;
    for (const auto& [page, text] : TextsOf(RenderWithFunctions(layout, pipelines), QStringLiteral("Value")))
        lines.append(text.text);
    return lines;
}

QString PrintedValue(const QString& expression, const QString& code) {
    // Each printed line becomes one part of the result, so two printed lines "a" and "b" give
    // "a|b", and nothing printed gives an empty string.
    return PrintedLines(ExpressionLayout(expression, code)).join(u'|');
}
