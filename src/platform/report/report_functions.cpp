/*
 * Parses and registers the functions the program adds to the report language, and runs them on
 * report values. Each registration is checked against its declaration, then stored in the
 * process-wide registry from ReportFunctions(). Report code or call() finds a function there by
 * name, without regard to case. Running a function wraps the call's ScriptParams and a result slot
 * in ReportFunctionParams. Each of its Value objects addresses one index: indices below the
 * parameter count read and write the parameters, and the index equal to the count is the result.
 */
#include "platform/report/report_functions.h"

#include "platform/report/report_error.h"
#include "platform/report/report_script_values.h"
#include "platform/script/script_date_format.h"
#include "platform/script/script_error.h"
#include "platform/script/script_functions.h"

#include <QVarLengthArray>

namespace {

// Every rejected declaration throws this one message, quoting the declaration as it was given.
[[noreturn]] void badDeclaration(const QString& declaration) {
    throw ReportError(QStringLiteral("Not a function declaration: %1").arg(declaration));
}

// A ScriptError from the script's own parser becomes a ReportError, the error the report engine
// throws.
ScriptSignature routineHeading(const QString& declaration) {
    try {
        return ParseScriptSignature(declaration);
    } catch (const ScriptError&) {
        badDeclaration(declaration);
    }
}

} // namespace

const ScriptValue& ReportFunctionParams::Value::script() const {
    // Valid indices run from 0 to the parameter count inclusive; the count itself stands for the
    // result.
    Q_ASSERT(m_index >= 0 && m_index <= m_params.m_params.count());
    return m_index < m_params.m_params.count() ? m_params.m_params[m_index] : m_params.m_result;
}

void ReportFunctionParams::Value::set(ScriptValue value) {
    Q_ASSERT(m_index >= 0 && m_index <= m_params.m_params.count());
    // Parameters are written through ScriptParams::set, not in place; call later copies back the
    // parameters that written() reports.
    if (m_index < m_params.m_params.count())
        m_params.m_params.set(m_index, value);
    else
        m_params.m_result = std::move(value);
}

// Texts and date-times, what the functions mostly read, without the general conversion.
QString ReportFunctionParams::Value::toString() const {
    const ScriptValue& value = script();
    // A string value is returned as it is; any other value goes through its report QVariant.
    return value.isString() ? value.string() : toVariant().toString();
}

QDateTime ReportFunctionParams::Value::toDateTime() const {
    const ScriptValue& value = script();
    // A script date-time is converted from its day count to a Qt date-time in UTC; any other value
    // goes through QVariant.
    return value.type() == ScriptType::DateTime ? ScriptDateTimeToQt(value.days(), Qt::UTC)
                                                : toVariant().toDateTime();
}

QDate ReportFunctionParams::Value::toDate() const {
    const ScriptValue& value = script();
    // A script date-time gives its date straight from the day count instead of through a
    // date-time.
    return value.type() == ScriptType::DateTime ? ScriptDateToQt(value.days()) : toDateTime().date();
}

int ReportFunctionParams::Value::toInt() const { return toVariant().toInt(); }

double ReportFunctionParams::Value::toDouble() const { return toVariant().toDouble(); }

// The numeric conversions all pass through this one ReportValueOf conversion.
QVariant ReportFunctionParams::Value::toVariant() const { return ReportValueOf(script()); }

ReportFunctionParams::Value& ReportFunctionParams::Value::operator=(const QVariant& value) {
    set(ScriptValueOf(value));
    return *this;
}

ReportFunctionParams::Value& ReportFunctionParams::Value::operator=(QString text) {
    set(ScriptValue(std::move(text)));
    return *this;
}

ScriptValue ReportFunction::run(ScriptParams& params) const {
    // The result starts as a default ScriptValue. The body sets it through the index equal to the
    // parameter count; if it never does, the default is returned.
    ScriptValue result;
    ReportFunctionParams values(params, result);
    body(values);
    return result;
}

// The script's own heading parser, held to the stricter form of a registration: the word
// "function", typed parameters and the closing ";".
ReportFunctionSignature ParseReportFunctionDeclaration(const QString& declaration) {
    // Surrounding whitespace is trimmed before the keyword and ';' checks; only the keyword is
    // matched without regard to case.
    const QString text = declaration.trimmed();
    if (!text.startsWith(QLatin1String("function"), Qt::CaseInsensitive) || !text.endsWith(u';'))
        badDeclaration(declaration);
    const ScriptSignature heading = routineHeading(text);
    // A heading the parser does not mark as a function is rejected, even when it has the keyword
    // and the ';'.
    if (!heading.isFunction)
        badDeclaration(declaration);
    ReportFunctionSignature signature{heading.name, {}, heading.resultTypeName};
    for (const ScriptParameter& parameter : heading.params) {
        // Each parameter must carry a type.
        if (parameter.typeName.isEmpty())
            badDeclaration(declaration);
        signature.parameters.append({parameter.name, parameter.typeName});
    }
    return signature;
}

void ReportFunctionRegistry::registerFunction(const QString& name, ReportFunctionCategory category,
                                              const QString& declaration, ReportFunctionBody body) {
    auto signature = ParseReportFunctionDeclaration(declaration);
    // A declaration with more than kMaxFunctionParams parameters is refused.
    if (signature.parameters.size() > kMaxFunctionParams)
        throw ReportError(QStringLiteral("ฟังก์ชันมีพารามิเตอร์มากเกินไป (%1 declares more than %2 parameters)")
                              .arg(name)
                              .arg(kMaxFunctionParams));
    // The registered name must match the declared one, without regard to case.
    if (signature.name.compare(name, Qt::CaseInsensitive) != 0)
        throw ReportError(QStringLiteral("The declaration of %1 declares %2").arg(name, signature.name));
    ReportFunction function{declaration, std::move(signature), category, std::move(body)};
    // A name already registered is replaced in place and keeps its position in functions(); a new
    // name is appended.
    for (auto& existing : m_functions)
        if (existing.signature.name.compare(name, Qt::CaseInsensitive) == 0) {
            existing = std::move(function);
            return;
        }
    m_functions.append(std::move(function));
}

const ReportFunction* ReportFunctionRegistry::find(const QString& name) const {
    // A linear search. Names are unique without regard to case, because registerFunction replaces
    // a duplicate instead of adding it.
    for (const auto& function : m_functions)
        if (function.signature.name.compare(name, Qt::CaseInsensitive) == 0)
            return &function;
    return nullptr;
}

QVariant ReportFunctionRegistry::call(const QString& name, QVariantList& arguments) const {
    const ReportFunction* function = find(name);
    if (!function)
        throw ReportError(QStringLiteral("Unknown function %1").arg(name));
    const qsizetype count = function->signature.parameters.size();
    // The argument count must equal the declared parameter count exactly.
    if (arguments.size() != count)
        throw ReportError(
            QStringLiteral("%1 takes %2 arguments, not %3").arg(name).arg(count).arg(arguments.size()));
    // Up to 8 values are held without a heap allocation.
    QVarLengthArray<ScriptValue, 8> values;
    for (const QVariant& argument : arguments)
        values.append(ScriptValueOf(argument));
    ScriptParams params(values.data(), int(values.size()));
    const ScriptValue result = function->run(params);
    // Only parameters the body wrote are converted back, so the other arguments keep their
    // original QVariant.
    for (int i = 0; i < params.count(); ++i)
        if (params.written(i))
            arguments[i] = ReportValueOf(params[i]);
    return ReportValueOf(result);
}

ReportFunctionRegistry& ReportFunctions() {
    // A function-local static, created on first use and shared by every caller.
    static ReportFunctionRegistry registry;
    return registry;
}
