#pragma once
// Functions the program adds to the report language, each registered by name with its declaration
// text in that language ("function ThaiDay(x:string): string;"). Report code calls them by name.
#include <QDateTime>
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

class ScriptParams;
class ScriptValue;

// The values of one call of a report function, by index: the parameters from 0 in the order of the
// declaration, then the result. They are the report code's own values, each converted where the
// function reads it. A function may also write into its parameters; a written parameter whose
// argument is a variable is written back to it.
class ReportFunctionParams {
public:
    class Value {
    public:
        Value(const Value&) = delete;
        Value& operator=(const Value&) = delete;
        QString toString() const;
        QDateTime toDateTime() const;
        // The date of toDateTime.
        QDate toDate() const;
        int toInt() const;
        double toDouble() const;
        QVariant toVariant() const;
        Value& operator=(const QVariant& value);
        Value& operator=(QString text);

    private:
        friend class ReportFunctionParams;
        Value(ReportFunctionParams& params, int index) : m_params(params), m_index(index) {}
        const ScriptValue& script() const;
        void set(ScriptValue value);

        ReportFunctionParams& m_params;
        int m_index;
    };

    ReportFunctionParams(ScriptParams& params, ScriptValue& result) : m_params(params), m_result(result) {}
    Value operator[](int index) { return Value(*this, index); }

private:
    ScriptParams& m_params;
    ScriptValue& m_result;
};

using ReportFunctionBody = std::function<void(ReportFunctionParams& aParams)>;

struct ReportFunction {
    QString declaration;
    ReportFunctionSignature signature;
    ReportFunctionCategory category = ReportFunctionCategory::String;
    ReportFunctionBody body;

    // Runs the body on the values of a call of the report code and returns its result.
    ScriptValue run(ScriptParams& params) const;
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
    // Runs the function on the arguments (written back where the function writes them, as report
    // values: a date as a date-time) and returns its result. Throws ReportError for an unknown name or
    // a wrong number of arguments.
    QVariant call(const QString& name, QVariantList& arguments) const;

private:
    QList<ReportFunction> m_functions;
};

// The process-wide registry that the program fills once at start.
ReportFunctionRegistry& ReportFunctions();
