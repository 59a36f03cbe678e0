/*
 * Runs a layout's report code in a script program built from that code plus one generated function
 * per distinct expression. load collects component names and builds and runs the program once, and
 * it must come before beforeReport, beforeBand and evaluate. Each of those points m_scope at the
 * given scope and then calls a routine. Identifiers the program cannot resolve come to answer,
 * which makes component or pipeline objects that reach the report through m_scope. Script errors
 * are rethrown as ReportError, naming the expression when the error line falls inside a generated
 * function.
 */
#include "platform/report/report_script_runner.h"

#include "platform/report/report_error.h"
#include "platform/report/report_functions.h"
#include "platform/report/report_pipeline.h"
#include "platform/report/report_script_values.h"
#include "platform/script/script_error.h"
#include "platform/script/script_functions.h"
#include "platform/script/script_object.h"
#include "platform/script/script_program.h"

namespace {

// A component of the report as report code sees it.
class ComponentObject : public ScriptObject {
public:
    // Keeps a reference to the runner's m_scope pointer, not its value, so each access uses the
    // scope set by the latest call; the runner must outlive the object.
    ComponentObject(ReportCodeScope* const& scope, QString name) : m_scope(scope), m_name(std::move(name)) {}
    const ScriptClass& scriptClass() const override {
        static const ScriptClass& cls = ScriptClassNamed(QStringLiteral("TReportComponent"));
        return cls;
    }
    // Reads go to the current scope by component name; a write converts Caption and Text to
    // strings and Visible to a boolean before passing them on.
    ScriptValue get(ComponentProperty property) const {
        return ScriptValueOf(m_scope->componentProperty(m_name, property));
    }
    void set(ComponentProperty property, const QVariant& value) {
        m_scope->setComponentProperty(m_name, property, value);
    }

private:
    ReportCodeScope* const& m_scope;
    QString m_name;
};

// A pipeline: Pipeline['field'] reads the field of its current row.
class PipelineObject : public ScriptObject {
public:
    PipelineObject(ReportCodeScope* const& scope, QString name) : m_scope(scope), m_name(std::move(name)) {}
    const ScriptClass& scriptClass() const override {
        static const ScriptClass& cls = ScriptClassNamed(QStringLiteral("TReportPipeline"));
        return cls;
    }
    ScriptValue field(const QString& name) const { return ScriptValueOf(m_scope->fieldValue(m_name, name)); }

private:
    ReportCodeScope* const& m_scope;
    QString m_name;
};

// The static flag registers both classes only on the first load; later loads reuse them by name.
void registerClasses() {
    static bool done = false;
    if (done)
        return;
    done = true;
    using C = ComponentObject;
    ScriptClassBuilder<C>(RegisterScriptClass(QStringLiteral("TReportComponent")))
        .property(
            QStringLiteral("Caption"), [](C& c) { return c.get(ComponentProperty::Caption); },
            [](C& c, const ScriptValue& v) { c.set(ComponentProperty::Caption, v.toString()); })
        .property(
            QStringLiteral("Text"), [](C& c) { return c.get(ComponentProperty::Text); },
            [](C& c, const ScriptValue& v) { c.set(ComponentProperty::Text, v.toString()); })
        .property(
            QStringLiteral("Visible"), [](C& c) { return c.get(ComponentProperty::Visible); },
            [](C& c, const ScriptValue& v) { c.set(ComponentProperty::Visible, v.toBoolean()); });
    // FieldValues reads the current row's field named by the first index argument. Its setter
    // throws, so assigning a pipeline field in report code fails with that message.
    ScriptClassBuilder<PipelineObject>(RegisterScriptClass(QStringLiteral("TReportPipeline")))
        .indexed(
            QStringLiteral("FieldValues"),
            [](PipelineObject& p, const ScriptArgs& a) { return p.field(a[0].toString()); },
            [](PipelineObject&, const ScriptArgs&, const ScriptValue&) {
                throw ReportError(QStringLiteral("Pipeline fields are read only"));
            },
            true);
}

// String, and any value outside the three cases, gives "String".
QString categoryName(ReportFunctionCategory category) {
    switch (category) {
    case ReportFunctionCategory::DateTime:
        return QStringLiteral("DateTime");
    case ReportFunctionCategory::Math:
        return QStringLiteral("Math");
    case ReportFunctionCategory::String:
        break;
    }
    return QStringLiteral("String");
}

} // namespace

ReportScriptRunner::ReportScriptRunner() = default;

ReportScriptRunner::~ReportScriptRunner() = default;

// Clears all state from a previous layout, including cached identifier answers. Component names
// are stored lowercased for the case-free lookup in objectNamed. Function registration and the
// first run share one try, so both report failures through fail. After a failure the program is
// reset, and later events and evaluations throw "not loaded".
void ReportScriptRunner::load(const ReportTemplate& layout, ReportCodeScope& scope) {
    registerClasses();
    m_scope = &scope;
    m_components.clear();
    m_answers.clear();
    m_answersScope = nullptr;
    for (const ReportComponent* c : AllComponents(layout))
        m_components.insert(c->name.toLower());
    m_events.clear();
    m_program = std::make_unique<ScriptProgram>();
    m_program->setSource(sourceOf(layout));
    m_program->setFunctionRegistry(&m_functions);
    m_program->setValueCallback([this](const QString& identifier, const ScriptArgs&, ScriptValue& result) {
        return answer(identifier, result);
    });
    try {
        registerFunctions(scope.functions());
        m_program->run();
    } catch (const std::exception& error) {
        m_program.reset();
        fail(error);
    }
}

// The code, then a function per distinct expression (two lines each), then an empty program body.
QString ReportScriptRunner::sourceOf(const ReportTemplate& layout) {
    m_codeLines = int(layout.code.count(QLatin1Char('\n'))) + 1;
    m_expressions.clear();
    m_expressionTexts.clear();
    QString source = layout.code + QLatin1Char('\n');
    for (const ReportComponent* c : AllComponents(layout)) {
        // Duplicate expressions share one routine through m_expressions. Routines are numbered
        // from 1 in first-seen order, matching their index in m_expressionTexts.
        if (c->type != ComponentType::Expression || m_expressions.contains(c->expression))
            continue;
        m_expressionTexts.append(c->expression);
        const QString routine = QStringLiteral("ReportExpression%1").arg(m_expressionTexts.size());
        m_expressions.insert(c->expression, routine);
        QString expression = c->expression;
        // Newlines inside the expression become spaces, so every generated function takes exactly
        // two lines: the header with the expression, then "; end;".
        expression.replace(QLatin1Char('\n'), QLatin1Char(' '));
        source +=
            QStringLiteral("function %1: Variant; begin Result := %2\n; end;\n").arg(routine, expression);
    }
    return source + QStringLiteral("begin\nend.\n");
}

// Rebuilds the script registry on each load, copying every report function into its own lambda
// with its category's name.
void ReportScriptRunner::registerFunctions(const ReportFunctionRegistry& functions) {
    m_functions = ScriptFunctionRegistry();
    for (const ReportFunction& function : functions.functions())
        m_functions.add(
            function.declaration, [function](ScriptParams& params) { return function.run(params); },
            categoryName(function.category));
}

// Each identifier is looked up once for the scope: the objects reach the report through m_scope.
bool ReportScriptRunner::answer(const QString& identifier, ScriptValue& result) {
    // The cache is reset whenever the scope changes, so objects are made anew for each new scope.
    if (m_answersScope != m_scope) {
        m_answers.clear();
        m_answersScope = m_scope;
    }
    auto known = m_answers.constFind(identifier);
    if (known == m_answers.constEnd())
        known = m_answers.insert(identifier, objectNamed(identifier));
    // Empty results are cached too, so an unknown identifier is looked up once and then answered
    // false.
    if (known->isEmpty())
        return false;
    result = *known;
    return true;
}

// A component wins over a pipeline of the same name. Pipelines are found through the current
// scope, and with no scope only components resolve.
ScriptValue ReportScriptRunner::objectNamed(const QString& identifier) const {
    if (m_components.contains(identifier.toLower()))
        return ScriptValue(
            std::static_pointer_cast<ScriptObject>(std::make_shared<ComponentObject>(m_scope, identifier)));
    if (m_scope && m_scope->pipeline(identifier))
        return ScriptValue(
            std::static_pointer_cast<ScriptObject>(std::make_shared<PipelineObject>(m_scope, identifier)));
    return ScriptValue();
}

void ReportScriptRunner::beforeReport(ReportCodeScope& scope) {
    runEvent(QStringLiteral("ReportBeforePrint"), scope);
}

void ReportScriptRunner::beforeBand(const ReportBand& band, ReportCodeScope& scope) {
    runEvent(band.name + QStringLiteral("BeforePrint"), scope);
}

// Whether the routine exists is cached per name, so a missing event handler is skipped without
// asking the program again.
void ReportScriptRunner::runEvent(const QString& routine, ReportCodeScope& scope) {
    if (!m_program)
        throw ReportError(QStringLiteral("The report code is not loaded"));
    m_scope = &scope;
    auto known = m_events.find(routine);
    if (known == m_events.end())
        known = m_events.insert(routine, m_program->hasRoutine(routine));
    if (!*known)
        return;
    try {
        m_program->call(routine);
    } catch (const std::exception& error) {
        fail(error);
    }
}

// Only expressions collected at load can be evaluated, matched by exact text; any other text
// throws.
QVariant ReportScriptRunner::evaluate(const QString& expression, ReportCodeScope& scope) {
    const QString routine = m_expressions.value(expression);
    if (!m_program || routine.isEmpty())
        throw ReportError(
            QStringLiteral("The expression %1 is not part of the loaded report").arg(expression));
    m_scope = &scope;
    try {
        return ReportValueOf(m_program->call(routine));
    } catch (const std::exception& error) {
        fail(error);
    }
}

void ReportScriptRunner::fail(const std::exception& error) const {
    const auto* scriptError = dynamic_cast<const ScriptError*>(&error);
    if (scriptError && scriptError->line() > m_codeLines) {
        const int index = (scriptError->line() - m_codeLines - 1) / 2;
        if (index < m_expressionTexts.size())
            throw ReportError(
                QStringLiteral("Expression %1: %2").arg(m_expressionTexts[index], scriptError->message()));
    }
    throw ReportError(QStringLiteral("Report code: %1").arg(QString::fromUtf8(error.what())));
}
