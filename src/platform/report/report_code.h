#pragma once
// The hook through which the report code (its events, written in the script language) runs while a
// report generates. The engine calls a ReportCodeRunner (ReportScriptRunner runs the code in the
// script interpreter); the runner reaches the report through the ReportCodeScope it is handed.
#include "platform/report/report_template.h"

#include <QStringList>
#include <QVariant>

class ReportFunctionRegistry;
class ReportRowSource;

// The component properties report code may read and change.
enum class ComponentProperty { Caption, Text, Visible };

class ReportCodeScope {
public:
    virtual ~ReportCodeScope() = default;
    virtual QStringList pipelineNames() const = 0;
    // nullptr for a name that no pipeline has.
    virtual ReportRowSource* pipeline(const QString& userName) const = 0;
    // The field of the pipeline's current row. Throws ReportError for an unknown pipeline.
    virtual QVariant fieldValue(const QString& pipeline, const QString& field) const = 0;
    // Caption and Text are the label's caption or the memo's lines (a database text's Text is its
    // field's value, read only); Visible is a bool. Throws ReportError for an unknown component.
    virtual QVariant componentProperty(const QString& component, ComponentProperty property) const = 0;
    virtual void setComponentProperty(const QString& component, ComponentProperty property,
                                      const QVariant& value) = 0;
    virtual const ReportFunctionRegistry& functions() const = 0;
};

class ReportCodeRunner {
public:
    virtual ~ReportCodeRunner() = default;
    // Once per generation, before anything prints: compiles the layout's code and the expressions of
    // its expression texts. Throws ReportError on an error.
    virtual void load(const ReportTemplate& layout, ReportCodeScope& scope) = 0;
    virtual void beforeReport(ReportCodeScope& scope) = 0;
    // Before every band prints (page headers and footers on every page, the detail once per row).
    virtual void beforeBand(const ReportBand& band, ReportCodeScope& scope) = 0;
    // The value of an expression text, each time it prints.
    virtual QVariant evaluate(const QString& expression, ReportCodeScope& scope) = 0;
};
