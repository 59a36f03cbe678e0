/*
 * Maps declared type names to kinds, turns a routine heading into a signature and keeps the
 * functions the host adds. add parses the declaration and checks its parameter count, then
 * overwrites a function of the same name or appends a new one. find and functions hand out
 * pointers into heap entries, which stay where they are because a replacement overwrites the entry
 * rather than making a new one. ScriptParams records each parameter a body writes as one bit of a
 * 64-bit mask.
 */
#include "platform/script/script_functions.h"

#include "platform/script/script_error.h"
#include "platform/script/script_parser.h"

#include <QHash>

// The table is built on the first call; the name is lower-cased before lookup, so "LongInt" gives
// Integer, and any name not listed, such as a class name, gives Object.
ScriptDeclType ScriptDeclTypeFromName(const QString& typeName) {
    static const QHash<QString, ScriptDeclType> types = [] {
        QHash<QString, ScriptDeclType> t;
        for (const char* n : {"integer", "int64", "longint", "cardinal", "word", "byte", "smallint",
                              "shortint", "longword", "nativeint"})
            t.insert(QLatin1String(n), ScriptDeclType::Integer);
        for (const char* n : {"double", "real", "extended", "single", "currency"})
            t.insert(QLatin1String(n), ScriptDeclType::Double);
        for (const char* n : {"string", "ansistring", "widestring", "unicodestring", "shortstring"})
            t.insert(QLatin1String(n), ScriptDeclType::String);
        for (const char* n : {"char", "ansichar", "widechar"})
            t.insert(QLatin1String(n), ScriptDeclType::Char);
        for (const char* n : {"boolean", "bytebool", "wordbool", "longbool"})
            t.insert(QLatin1String(n), ScriptDeclType::Boolean);
        for (const char* n : {"tdatetime", "tdate", "ttime"})
            t.insert(QLatin1String(n), ScriptDeclType::DateTime);
        // The empty name maps to Variant, which covers untyped parameters and a procedure's
        // missing result type.
        for (const char* n : {"variant", "olevariant", ""})
            t.insert(QLatin1String(n), ScriptDeclType::Variant);
        return t;
    }();
    return types.value(typeName.toLower(), ScriptDeclType::Object);
}

ScriptSignature ParseScriptSignature(const QString& declaration) {
    const scriptvm::syntax::RoutineDecl heading = scriptvm::ParseRoutineHeading(declaration);
    ScriptSignature signature;
    signature.name = heading.name;
    signature.resultTypeName = heading.resultType;
    // A procedure has no result type, so its resultType comes out as Variant.
    signature.isFunction = !heading.resultType.isEmpty();
    signature.resultType = ScriptDeclTypeFromName(heading.resultType);
    for (const auto& p : heading.params)
        signature.params.append(
            {p.name, p.typeName, ScriptDeclTypeFromName(p.typeName),
             p.mode == scriptvm::syntax::ParamMode::Var || p.mode == scriptvm::syntax::ParamMode::Out});
    return signature;
}

void ScriptParams::set(int index, const ScriptValue& value) {
    Q_ASSERT(index >= 0 && index < count());
    m_values[index] = value;
    // index is below count, which is at most kMaxFunctionParams (64), so the shift stays within
    // the 64-bit mask.
    m_written |= quint64(1) << index;
}

void ScriptFunctionRegistry::add(const QString& declaration, ScriptFunctionBody body,
                                 const QString& category) {
    auto function = std::make_unique<ScriptFunction>();
    function->declaration = declaration;
    function->signature = ParseScriptSignature(declaration);
    // Checked after parsing and before anything is stored, so a rejected declaration leaves the
    // registry unchanged.
    if (function->signature.params.size() > kMaxFunctionParams)
        throw ScriptError(QStringLiteral("ฟังก์ชันมีพารามิเตอร์มากเกินไป (%1 declares more than %2 parameters)")
                              .arg(function->signature.name)
                              .arg(kMaxFunctionParams),
                          0);
    function->category = category;
    function->body = std::move(body);
    // Names are compared without case, and a replaced function keeps its place in the registration
    // order.
    for (auto& existing : m_functions) {
        if (existing->signature.name.compare(function->signature.name, Qt::CaseInsensitive) == 0) {
            // In place: compiled scripts keep pointing at it.
            *existing = std::move(*function);
            return;
        }
    }
    m_functions.push_back(std::move(function));
}

const ScriptFunction* ScriptFunctionRegistry::find(const QString& name) const {
    // A linear scan; add keeps at most one function per name regardless of case, so the first
    // match is the only one.
    for (const auto& f : m_functions)
        if (f->signature.name.compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

QList<const ScriptFunction*> ScriptFunctionRegistry::functions() const {
    QList<const ScriptFunction*> list;
    for (const auto& f : m_functions)
        list.append(f.get());
    return list;
}
