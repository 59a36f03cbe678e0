#pragma once
// Functions the program adds to the report language, each registered by name with its declaration
// text in that language ("function ThaiDay(x:string): string;"). Report code calls them by name.
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

enum class ReportFunctionCategory { String, DateTime, Math };

struct ReportFunctionParameter {
    QString name;
    QString type;
    bool operator==(const ReportFunctionParameter&) const = default;
};

struct ReportFunctionSignature {
    QString name;
    QList<ReportFunctionParameter> parameters;
    QString resultType;
    bool operator==(const ReportFunctionSignature&) const = default;
};

// Reads "function Name(a,b:string;c:TDateTime): string;". Throws ReportError when it is not one.
ReportFunctionSignature ParseReportFunctionDeclaration(const QString& declaration);

// The values are read by index from 0 in the order of the declaration; the result goes to the index
// after the last parameter. A function may also write into its parameters.
using ReportFunctionBody = std::function<void(QVariantList& values)>;

struct ReportFunction {
    QString declaration;
    ReportFunctionSignature signature;
    ReportFunctionCategory category = ReportFunctionCategory::String;
    ReportFunctionBody body;
};

class ReportFunctionRegistry {
public:
    // Throws ReportError when the declaration does not declare a function of that name.
    void registerFunction(const QString& name, ReportFunctionCategory category, const QString& declaration,
                          ReportFunctionBody body);
    // nullptr when no function has that name (compared without regard to case).
    const ReportFunction* find(const QString& name) const;
    // In registration order.
    const QList<ReportFunction>& functions() const { return m_functions; }
    // Runs the function on the arguments (written back where the function changes them) and returns
    // its result. Throws ReportError for an unknown name or a wrong number of arguments.
    QVariant call(const QString& name, QVariantList& arguments) const;

private:
    QList<ReportFunction> m_functions;
};

// The process-wide registry that the program fills once at start.
ReportFunctionRegistry& ReportFunctions();
