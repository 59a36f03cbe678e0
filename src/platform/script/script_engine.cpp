/*
 * Loads a main source and, recursively, the units it uses into UnitRuntime objects owned by the
 * Engine, then runs unit initialization, the program body or single routines. load clears all
 * state and compiles the main source; every non-builtin name in a uses clause goes through
 * loadUnit, which reuses an already compiled unit by case-insensitive name or asks
 * unitSourceCallback for its source. m_loading holds the lowercased names of units still being
 * compiled, so reaching one of them again raises a circular-reference error. Script code always
 * runs inside runGuarded, which turns any escaping exception into a ScriptError and restores
 * g_scriptLocation.
 */
#include "platform/script/script_compiler.h"
#include "platform/script/script_nodes.h"
#include "platform/script/script_parser.h"
#include "platform/script/script_rtl.h"

namespace scriptvm {

namespace {

// Errors found while reading a unit name that unit.
ScriptError inUnit(const ScriptError& error, const QString& unit) {
    // An error that already names a unit keeps it, so the innermost unit wins; errors of the main
    // source (empty unit) also stay as they are. Otherwise the error is copied with this unit's
    // name.
    if (!error.unitName().isEmpty() || unit.isEmpty())
        return error;
    return ScriptError(error.message(), error.line(), unit, error.exceptionClass());
}

} // namespace

Engine::Engine() = default;
Engine::~Engine() = default;

// m_main points into m_units, so both are dropped together.
void Engine::clear() {
    m_main = nullptr;
    m_units.clear();
    m_loading.clear();
}

// On any failure the partly loaded units are discarded, so the engine is never left half compiled,
// and the exception goes on to the caller.
void Engine::load(const QString& source) {
    clear();
    try {
        m_main = compileUnit(source, QString());
    } catch (...) {
        clear();
        throw;
    }
}

// The order matters: a finished unit is reused first, and only then is an in-progress name
// reported as circular. C++ exceptions from the host lookup become ScriptErrors at the line of the
// uses clause.
UnitRuntime* Engine::loadUnit(const QString& requested, int line) {
    const QString key = requested.toLower();
    for (const auto& unit : m_units)
        if (unit->name.toLower() == key)
            return unit.get();
    if (m_loading.contains(key))
        throw ScriptError(QStringLiteral("Circular unit reference to '%1'").arg(requested), line);
    QString source;
    bool found = false;
    if (unitSourceCallback) {
        try {
            found = unitSourceCallback(requested, source);
        } catch (const std::exception& e) {
            throw ScriptError(ForeignErrorMessage(e), line);
        }
    }
    if (!found)
        throw ScriptError(QStringLiteral("Unit '%1' not found").arg(requested), line);
    // The requested name is passed on so parse errors and an undeclared unit name fall back to it.
    return compileUnit(source, requested);
}

UnitRuntime* Engine::compileUnit(const QString& source, const QString& requested) {
    syntax::UnitDecl decl;
    try {
        decl = ParseUnit(source);
    } catch (const ScriptError& e) {
        throw inUnit(e, requested);
    } catch (const std::exception& e) {
        throw ScriptError(ForeignErrorMessage(e), 0, requested);
    }
    // A source without a declared name takes the requested one. For the main source that is empty,
    // and an empty key skips the circular and reuse checks below.
    const QString name = decl.name.isEmpty() ? requested : decl.name;
    const QString key = name.toLower();
    // This catches a cycle that only shows under the declared name, e.g. loading 'a' whose text
    // says "unit B" while B is still compiling.
    if (!key.isEmpty() && m_loading.contains(key))
        throw ScriptError(QStringLiteral("Circular unit reference to '%1'").arg(name), decl.line, requested);
    // A source requested under another name may declare a unit that is already compiled; the
    // existing unit is returned and this parse is dropped.
    for (const auto& unit : m_units)
        if (!key.isEmpty() && unit->name.toLower() == key)
            return unit.get();
    auto unit = std::make_unique<UnitRuntime>();
    unit->name = name;
    unit->isProgram = decl.isProgram;
    // Both the requested and the declared name are pushed, so a cycle is found under either. Both
    // exit paths pop exactly two entries, keeping m_loading a stack.
    m_loading << requested.toLower() << key;
    try {
        // Used units are compiled and appended to m_units before this one, so m_units ends in
        // dependency order, with each unit after the units it uses.
        for (const auto& used : decl.uses)
            if (!IsBuiltinUnit(used.name))
                unit->used.push_back(loadUnit(used.name, used.line));
        CompileUnit(*this, decl, *unit);
    } catch (const ScriptError& e) {
        m_loading.removeLast();
        m_loading.removeLast();
        throw inUnit(e, name);
    }
    m_loading.removeLast();
    m_loading.removeLast();
    // Globals start as a copy of their compiled defaults.
    unit->globals = unit->globalDefaults;
    m_units.push_back(std::move(unit));
    return m_units.back().get();
}

// The location in effect before the call is restored on every exit. An uncaught script exception
// becomes a ScriptError carrying its class name. A foreign C++ exception is built into an error at
// the current location before that location is restored.
void Engine::runGuarded(const std::function<void()>& body) {
    const ScriptLocation saved = g_scriptLocation;
    try {
        body();
    } catch (const ScriptException& e) {
        g_scriptLocation = saved;
        throw e.toError();
    } catch (const ScriptError&) {
        g_scriptLocation = saved;
        throw;
    } catch (const std::exception& e) {
        const ScriptError error(ForeignErrorMessage(e), g_scriptLocation.line,
                                g_scriptLocation.unit ? *g_scriptLocation.unit : QString());
        g_scriptLocation = saved;
        throw error;
    }
    g_scriptLocation = saved;
}

// Globals of every unit are reset first, then each non-program unit with an initialization body
// runs in m_units order, so used units initialize before their users.
void Engine::initialize() {
    runGuarded([&] {
        for (const auto& unit : m_units)
            unit->globals = unit->globalDefaults;
    });
    for (const auto& unit : m_units)
        if (!unit->isProgram && unit->body->hasBody)
            invoke(*unit->body, {});
}

// Returns false when there is no main source or it has no main block.
bool Engine::runProgramBody() {
    if (!m_main || !m_main->body->hasBody)
        return false;
    invoke(*m_main->body, {});
    return true;
}

// Only the main unit's symbol table is searched, by lowercased name; a symbol that is not a
// routine gives nullptr.
Routine* Engine::findRoutine(const QString& name) const {
    if (!m_main)
        return nullptr;
    const Symbol symbol = m_main->symbols.value(name.toLower());
    return symbol.kind == Symbol::Kind::Routine ? symbol.routine : nullptr;
}

// Only classes declared in the main unit are found, compared case-insensitively.
ClassInfo* Engine::findClass(const QString& name) const {
    if (!m_main)
        return nullptr;
    for (const auto& cls : m_main->classes)
        if (cls->name.compare(name, Qt::CaseInsensitive) == 0)
            return cls.get();
    return nullptr;
}

// Extra arguments are ignored and missing ones become default ScriptValues; e.g. three params with
// args (1) give 1, empty, empty. The pointers address the buffer's own copies, so writes by the
// routine do not reach args. self is passed only to routines with a self slot.
ScriptValue Engine::invoke(const Routine& routine, const QList<ScriptValue>& args, const ScriptValue& self) {
    ArgBuffer buffer(routine.params.size());
    for (size_t i = 0; i < routine.params.size(); ++i) {
        buffer.values[i] = qsizetype(i) < args.size() ? args[qsizetype(i)] : ScriptValue();
        buffer.pointers[i] = &buffer.values[i];
    }
    ScriptValue result;
    runGuarded([&] {
        Exec exec(*this);
        // Setting the line to the routine's declaration makes errors before its first statement
        // report that line.
        g_scriptLocation.line = routine.line;
        result = InvokeRoutine(exec, routine, buffer.pointers, routine.selfSlot >= 0 ? &self : nullptr);
    });
    return result;
}

// With no valueCallback, or when it reports the name as not handled, the call fails with "Unknown
// identifier" at the current location.
ScriptValue Engine::callHost(const QString& name, const ScriptValue* args, int count) {
    ScriptValue result;
    const bool handled =
        valueCallback && GuardHost([&] { return valueCallback(name, ScriptArgs(args, count), result); });
    if (!handled)
        ThrowScriptError(QStringLiteral("Unknown identifier '%1'").arg(name));
    return result;
}

} // namespace scriptvm
