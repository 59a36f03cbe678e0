#pragma once
// Functions the host adds to the language by their declaration text, such as
// "function GetThaiAge(BirthDay,VisitDay:TDateTime): string;" (the word "function" may be left out).
// A call converts each argument to its parameter's type and the result to the result type; the
// argument count must match. The body may write its parameters: a written parameter whose argument is
// a variable is written back to that variable, whether or not the declaration says "var" (a "var"
// parameter must be given a variable).
#include "platform/script/script_value.h"

#include <QList>
#include <QString>
#include <QVarLengthArray>

#include <functional>
#include <memory>
#include <vector>

struct ScriptParameter {
    QString name;
    QString typeName;
    ScriptDeclType type = ScriptDeclType::Variant;
    bool isVar = false;
};

struct ScriptSignature {
    QString name;
    QList<ScriptParameter> params;
    bool isFunction = false;
    QString resultTypeName;
    ScriptDeclType resultType = ScriptDeclType::Variant;
};

// Raises ScriptError when the text is not a routine heading.
ScriptSignature ParseScriptSignature(const QString& declaration);

// The most parameters a function added by the host may declare.
constexpr int kMaxFunctionParams = 64;

// The parameters of one call, by index in the order of the declaration, over the caller's values.
class ScriptParams {
public:
    // At most kMaxFunctionParams values.
    ScriptParams(ScriptValue* values, int count) : m_values(values), m_count(count) {
        Q_ASSERT(count >= 0 && count <= kMaxFunctionParams);
    }
    int count() const { return m_count; }
    const ScriptValue& operator[](int index) const {
        Q_ASSERT(index >= 0 && index < count());
        return m_values[index];
    }
    void set(int index, const ScriptValue& value);
    bool written(int index) const { return ((m_written >> index) & 1u) != 0; }

private:
    ScriptValue* m_values;
    int m_count;
    quint64 m_written = 0;
};

using ScriptFunctionBody = std::function<ScriptValue(ScriptParams& params)>;

struct ScriptFunction {
    QString declaration;
    ScriptSignature signature;
    // The engine's list the function is shown in (string, date-and-time, mathematical).
    QString category;
    ScriptFunctionBody body;
};

class ScriptFunctionRegistry {
public:
    // Raises ScriptError when the declaration does not parse or declares more than kMaxFunctionParams
    // parameters; a later function of the same name replaces it.
    void add(const QString& declaration, ScriptFunctionBody body, const QString& category = {});
    // Case-insensitive; nullptr when there is none.
    const ScriptFunction* find(const QString& name) const;
    // In the order of registration.
    QList<const ScriptFunction*> functions() const;

private:
    std::vector<std::unique_ptr<ScriptFunction>> m_functions;
};

// The declared type a type name stands for: the whole-number, floating, text, character, Boolean and
// date types; "Variant" or no name gives Variant; any other name an object type.
ScriptDeclType ScriptDeclTypeFromName(const QString& typeName);
