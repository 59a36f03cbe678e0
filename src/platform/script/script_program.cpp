/*
 * Keeps the source, callbacks and function registry for one owned engine and loads the engine
 * lazily. The source, unit-source and registry setters mark the program dirty. Before doing any
 * work, run and call reload the engine when the program is dirty or the engine reports that
 * nothing is loaded.
 */
#include "platform/script/script_program.h"

#include "platform/script/script_vm.h"

ScriptProgram::ScriptProgram() : m_engine(std::make_unique<scriptvm::Engine>()) {}

ScriptProgram::~ScriptProgram() = default;

void ScriptProgram::setSource(const QString& source) {
    m_source = source;
    m_dirty = true;
}

void ScriptProgram::setValueCallback(ScriptValueCallback callback) {
    // This setter leaves m_dirty as it is, so a loaded program stays loaded when only the value
    // callback changes.
    m_engine->valueCallback = std::move(callback);
}

void ScriptProgram::setUnitSourceCallback(ScriptUnitSourceCallback callback) {
    m_engine->unitSourceCallback = std::move(callback);
    m_dirty = true;
}

void ScriptProgram::setFunctionRegistry(const ScriptFunctionRegistry* registry) {
    m_engine->functions = registry;
    m_dirty = true;
}

void ScriptProgram::compile() {
    m_engine->load(m_source);
    m_dirty = false;
}

void ScriptProgram::ensureCompiled() {
    if (m_dirty || !m_engine->isLoaded())
        compile();
}

void ScriptProgram::run(const QString& entry) {
    ensureCompiled();
    m_engine->initialize();
    // A true result means the program had statements of its own, so the entry routine is not
    // looked up or called.
    if (m_engine->runProgramBody())
        return;
    call(entry);
}

ScriptValue ScriptProgram::call(const QString& routine, const QList<ScriptValue>& args) {
    ensureCompiled();
    const scriptvm::Routine* target = m_engine->findRoutine(routine);
    if (!target)
        throw ScriptError(QStringLiteral("Routine '%1' not found").arg(routine), 0);
    return m_engine->invoke(*target, args);
}
