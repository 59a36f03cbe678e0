#pragma once
// The runtime library's routines and constants (the list is in script_program.h). Internal.
#include "platform/script/script_value.h"

#include <QString>

namespace scriptvm {

class BuiltinArgs {
public:
    BuiltinArgs(const ScriptValue* const* values, ScriptValue* const* refs, const ScriptDeclType* refTypes,
                int count)
        : m_values(values), m_refs(refs), m_refTypes(refTypes), m_count(count) {}
    int count() const { return m_count; }
    // An argument that was not passed reads as Empty.
    const ScriptValue& operator[](int index) const {
        return index >= 0 && index < m_count ? *m_values[index] : kEmpty;
    }
    // The text of an argument, without a copy when it is a String.
    const QString& text(int index, QString& scratch) const {
        const ScriptValue& v = (*this)[index];
        if (v.isString())
            return v.string();
        scratch = v.toString();
        return scratch;
    }
    // Writes a var argument, converted to the variable's type.
    void setRef(int index, const ScriptValue& value) const;

private:
    static const ScriptValue kEmpty;
    const ScriptValue* const* m_values;
    ScriptValue* const* m_refs;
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
