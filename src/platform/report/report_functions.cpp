#include "platform/report/report_functions.h"

#include "platform/report/report_error.h"
#include "platform/script/script_error.h"
#include "platform/script/script_functions.h"

namespace {

[[noreturn]] void badDeclaration(const QString& declaration) {
    throw ReportError(QStringLiteral("Not a function declaration: %1").arg(declaration));
}

ScriptSignature routineHeading(const QString& declaration) {
    try {
        return ParseScriptSignature(declaration);
    } catch (const ScriptError&) {
        badDeclaration(declaration);
    }
}

} // namespace

// The script's own heading parser, held to the stricter form of a registration: the word
// "function", typed parameters and the closing ";".
ReportFunctionSignature ParseReportFunctionDeclaration(const QString& declaration) {
    const QString text = declaration.trimmed();
    if (!text.startsWith(QLatin1String("function"), Qt::CaseInsensitive) || !text.endsWith(u';'))
        badDeclaration(declaration);
    const ScriptSignature heading = routineHeading(text);
    if (!heading.isFunction)
        badDeclaration(declaration);
    ReportFunctionSignature signature{heading.name, {}, heading.resultTypeName};
    for (const ScriptParameter& parameter : heading.params) {
        if (parameter.typeName.isEmpty())
            badDeclaration(declaration);
        signature.parameters.append({parameter.name, parameter.typeName});
    }
    return signature;
}

void ReportFunctionRegistry::registerFunction(const QString& name, ReportFunctionCategory category,
                                              const QString& declaration, ReportFunctionBody body) {
    auto signature = ParseReportFunctionDeclaration(declaration);
    if (signature.name.compare(name, Qt::CaseInsensitive) != 0)
        throw ReportError(QStringLiteral("The declaration of %1 declares %2").arg(name, signature.name));
    ReportFunction function{declaration, std::move(signature), category, std::move(body)};
    for (auto& existing : m_functions)
        if (existing.signature.name.compare(name, Qt::CaseInsensitive) == 0) {
            existing = std::move(function);
            return;
        }
    m_functions.append(std::move(function));
}

const ReportFunction* ReportFunctionRegistry::find(const QString& name) const {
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
    if (arguments.size() != count)
        throw ReportError(
            QStringLiteral("%1 takes %2 arguments, not %3").arg(name).arg(count).arg(arguments.size()));
    QVariantList values = arguments;
    values.append(QVariant());
    function->body(values);
    const QVariant result = values.takeLast();
    arguments = values;
    return result;
}

ReportFunctionRegistry& ReportFunctions() {
    static ReportFunctionRegistry registry;
    return registry;
}
