#pragma once
// The runtime library's routines and constants (the list is in script_program.h). Internal.
#include "platform/script/script_value.h"

#include <QString>

namespace scriptvm {

class BuiltinArgs {
public:
    BuiltinArgs(ScriptValue* const* values, const ScriptDeclType* refTypes, int count)
        : m_values(values), m_refTypes(refTypes), m_count(count) {}
    int count() const { return m_count; }
    // An argument that was not passed reads as Empty.
    const ScriptValue& operator[](int index) const;
    // Writes a var argument, converted to the variable's type.
    void setRef(int index, const ScriptValue& value) const;

private:
    ScriptValue* const* m_values;
    const ScriptDeclType* m_refTypes;
    int m_count;
};

using BuiltinFn = ScriptValue (*)(const BuiltinArgs&);

struct BuiltinDef {
    const char* name;
    BuiltinFn fn;
    int minArgs;
    int maxArgs;
    // Bit i set: argument i is a var parameter.
    unsigned refMask;
    // No side effects and no dependence on the clock: calls with constant arguments are folded.
    bool pure;
};

constexpr int kMaxBuiltinArgs = 6;

const BuiltinDef* FindBuiltin(const QString& lowerName);
bool FindBuiltinConstant(const QString& lowerName, ScriptValue& value);
// The standard units that "uses" may name without a unit-source lookup.
bool IsBuiltinUnit(const QString& name);

} // namespace scriptvm
