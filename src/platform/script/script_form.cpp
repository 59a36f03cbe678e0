/*
 * Runs one unit as a modal dialog. The unit's source and the path of its form text come from host
 * callbacks. The unit is compiled, the form text parsed and checked against the unit's form class,
 * the widgets built, the units initialized, and the event names wired to script routines before
 * ExecModal. FormRun ties the engine, the form's ClassInfo and the built form together, and the
 * form object is self in every handler call. The engine is cleared whenever runFormModal leaves,
 * whether by return or by exception.
 */
#include "platform/script/script_form.h"

#include "platform/script/script_dfm.h"
#include "platform/script/script_form_widgets.h"
#include "platform/script/script_vm.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/modal_screens.h"

#include <QFile>
#include <QPushButton>

namespace {

using scriptvm::Engine;

QString unitSource(Engine& engine, const QString& unitName) {
    QString source;
    // A missing callback and a callback answering false give the same error, with no line.
    if (!engine.unitSourceCallback || !engine.unitSourceCallback(unitName, source))
        throw ScriptError(QStringLiteral("Unit '%1' not found").arg(unitName), 0);
    return source;
}

DfmObject formText(const ScriptFormFileCallback& lookup, const QString& unitName) {
    QString path;
    // The form text is read as UTF-8 from the path the host gives. Parse errors are rethrown with
    // that path as the unit name, so the report names the file.
    if (!lookup || !lookup(unitName, path))
        throw ScriptError(QStringLiteral("Form file of unit '%1' not found").arg(unitName), 0);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ScriptError(QStringLiteral("Cannot read form file %1: %2").arg(path, file.errorString()), 0);
    try {
        return ParseDfm(QString::fromUtf8(file.readAll()));
    } catch (const ScriptError& e) {
        throw ScriptError(e.message(), e.line(), path);
    }
}

// The form's class: one declared by the unit on TForm, or TForm itself.
const scriptvm::ClassInfo* formClass(Engine& engine, const DfmObject& root) {
    // When the unit declares the class, its base must inherit TForm. Otherwise the root must be
    // TForm itself and nullptr is returned; e.g. "object Form1: TForm" gives nullptr, while a unit
    // class based on TButton fails.
    const scriptvm::ClassInfo* cls = engine.findClass(root.className);
    const ScriptClass& form = ScriptClassNamed(QStringLiteral("TForm"));
    if (cls ? !cls->base->inherits(form)
            : root.className.compare(QLatin1String("TForm"), Qt::CaseInsensitive) != 0)
        throw ScriptError(QStringLiteral("%1 is not a form class of the unit").arg(root.className),
                          root.line);
    return cls;
}

class FormRun {
public:
    // The form object is wrapped once as a ScriptValue; it is the self of every handler and the
    // value given to form globals.
    FormRun(Engine& engine, const scriptvm::ClassInfo* cls, BuiltScriptForm& built)
        : m_engine(engine), m_class(cls), m_built(built),
          m_self(std::static_pointer_cast<ScriptObject>(built.form)) {}

    // Each main-unit global whose declared type equals the root's class name is set to the form,
    // e.g. "var Form1: TForm1". This writes globals directly, so it must follow initialize, which
    // resets globals to their defaults.
    void setFormGlobals(const QString& className) {
        scriptvm::UnitRuntime* unit = m_engine.mainUnit();
        for (qsizetype i = 0; i < unit->globalTypeNames.size(); ++i)
            if (unit->globalTypeNames[i].compare(className, Qt::CaseInsensitive) == 0)
                unit->globals[size_t(i)] = m_self;
    }

    // Handlers are resolved here, so a missing one aborts before the form is shown. The form's own
    // events are skipped; formEvent runs them. The lambdas capture this, so FormRun must outlive
    // the dialog.
    void connectEvents() {
        for (const ScriptFormEvent& e : m_built.events) {
            if (e.sender == m_built.form)
                continue;
            const scriptvm::Routine* handler = find(e);
            const ScriptValue sender(std::static_pointer_cast<ScriptObject>(e.sender));
            e.sender->connectEvent(
                e.event, [this, handler, sender] { GuardHandler([&] { call(*handler, sender); }); });
        }
        // Qt calls slots in connection order, so this connection, made after the OnClick wiring,
        // runs after the button's OnClick. modalResult is read at click time, so a change made by
        // the script is honoured.
        for (const auto& component : m_built.form->components()) {
            if (auto* button = qobject_cast<QPushButton*>(component->widget())) {
                QObject::connect(button, &QPushButton::clicked, button, [this, component] {
                    if (component->modalResult != 0)
                        m_built.dialog->done(component->modalResult);
                });
            }
        }
    }

    // Runs the form's own OnCreate, OnShow or OnClose, when the form text names one.
    void formEvent(const char* name) {
        // Every matching entry runs. These calls are not guarded, so an error here leaves
        // runFormModal.
        for (const ScriptFormEvent& e : m_built.events)
            if (e.sender == m_built.form && e.event.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                call(*find(e), m_self);
    }

private:
    const scriptvm::Routine* find(const ScriptFormEvent& e) const {
        // Methods of the form's class are looked up first by lowercased name, then procedures of
        // the main unit.
        const scriptvm::Routine* handler = m_class ? m_class->methods.value(e.handler.toLower()) : nullptr;
        if (!handler)
            handler = m_engine.findRoutine(e.handler);
        if (!handler)
            throw ScriptError(QStringLiteral("Event handler '%1' of %2 not found").arg(e.handler, e.event),
                              e.line);
        return handler;
    }

    void call(const scriptvm::Routine& handler, const ScriptValue& sender) {
        // The sender is the only argument; the form goes in as self, and Engine::invoke uses it
        // only for methods.
        m_engine.invoke(handler, {sender}, m_self);
    }

    Engine& m_engine;
    const scriptvm::ClassInfo* m_class;
    BuiltScriptForm& m_built;
    ScriptValue m_self;
};

} // namespace

ScriptFormInterpreter::ScriptFormInterpreter() : m_engine(std::make_unique<Engine>()) {
    RegisterFormScriptClasses();
}

ScriptFormInterpreter::~ScriptFormInterpreter() = default;

void ScriptFormInterpreter::setValueCallback(ScriptValueCallback callback) {
    m_engine->valueCallback = std::move(callback);
}

void ScriptFormInterpreter::setUnitSourceCallback(ScriptUnitSourceCallback callback) {
    m_engine->unitSourceCallback = std::move(callback);
}

void ScriptFormInterpreter::setFormFileCallback(ScriptFormFileCallback callback) {
    m_formFile = std::move(callback);
}

void ScriptFormInterpreter::setFunctionRegistry(const ScriptFunctionRegistry* registry) {
    m_engine->functions = registry;
}

int ScriptFormInterpreter::runFormModal(const QString& unitName, QWidget* parent) {
    // Its destructor clears the engine on every way out of this function, exceptions included.
    struct Clear {
        ~Clear() { engine.clear(); }
        Engine& engine;
    } clear{*m_engine};
    m_engine->load(unitSource(*m_engine, unitName));
    const DfmObject root = formText(m_formFile, unitName);
    // The class check needs the unit compiled, so it follows load.
    const scriptvm::ClassInfo* cls = formClass(*m_engine, root);
    BuiltScriptForm built = BuildScriptForm(root, parent);
    // Unit initialization runs after the widgets exist and before OnCreate.
    m_engine->initialize();
    FormRun run(*m_engine, cls, built);
    run.setFormGlobals(root.className);
    run.connectEvents();
    run.formEvent("OnCreate");
    run.formEvent("OnShow");
    const int result = ExecModal(*built.dialog);
    run.formEvent("OnClose");
    // The dialog, whose connections call into run, is destroyed while run is still alive.
    built.dialog.reset();
    return result;
}
