#include "platform/report/report_functions.h"

#include "platform/report/report_error.h"

#include <QRegularExpression>

namespace {

[[noreturn]] void badDeclaration(const QString& declaration) {
    throw ReportError(QStringLiteral("Not a function declaration: %1").arg(declaration));
}

QList<ReportFunctionParameter> parseParameters(const QString& list, const QString& declaration) {
    QList<ReportFunctionParameter> parameters;
    static const QRegularExpression group(
        QStringLiteral(
            R"(^\s*(?:(?:var|const|out)\s+)?([A-Za-z_]\w*(?:\s*,\s*[A-Za-z_]\w*)*)\s*:\s*([A-Za-z_]\w*)\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    for (const QString& part : list.split(u';')) {
        const auto match = group.match(part);
        if (!match.hasMatch())
            badDeclaration(declaration);
        for (const QString& name : match.captured(1).split(u','))
            parameters.append({name.trimmed(), match.captured(2)});
    }
    return parameters;
}

} // namespace

ReportFunctionSignature ParseReportFunctionDeclaration(const QString& declaration) {
    static const QRegularExpression shape(
        QStringLiteral(R"(^\s*function\s+([A-Za-z_]\w*)\s*(?:\(([^)]*)\))?\s*:\s*([A-Za-z_]\w*)\s*;\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto match = shape.match(declaration);
    if (!match.hasMatch())
        badDeclaration(declaration);
    ReportFunctionSignature signature{match.captured(1), {}, match.captured(3)};
    if (!match.captured(2).trimmed().isEmpty())
        signature.parameters = parseParameters(match.captured(2), declaration);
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
