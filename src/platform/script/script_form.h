#pragma once
// The form interpreter: runs a unit with its form text as a modal form. The unit's source and the
// path of its form text come from the host's lookups (script_callbacks.h); the form's controls are
// those of script_form_widgets.h. The form text's root object is of the unit's form class
// ("object Form1: TForm1", with "TForm1 = class(TForm)" in the unit) or of TForm itself; its event
// names ("OnClick = Button1Click") name methods of that class or procedures of the unit, called with
// the control as Sender. Globals of the form's class are set to the form. The form's OnCreate runs
// after the units' initialization, OnShow before it is shown and OnClose after it closes; an error
// in the handler of a control's event is shown in the error box and the form stays open. A button
// with a ModalResult closes the form with it after its OnClick.
#include "platform/script/script_callbacks.h"
#include "platform/script/script_error.h"

#include <memory>

class QWidget;
class ScriptFunctionRegistry;

namespace scriptvm {
class Engine;
}

class ScriptFormInterpreter {
public:
    ScriptFormInterpreter();
    ~ScriptFormInterpreter();
    ScriptFormInterpreter(const ScriptFormInterpreter&) = delete;
    ScriptFormInterpreter& operator=(const ScriptFormInterpreter&) = delete;

    void setValueCallback(ScriptValueCallback callback);
    void setUnitSourceCallback(ScriptUnitSourceCallback callback);
    void setFormFileCallback(ScriptFormFileCallback callback);
    void setFunctionRegistry(const ScriptFunctionRegistry* registry);

    // Runs the unit as a modal form through ExecModal and returns the form's modal result. Raises
    // ScriptError when a lookup is not answered, the unit or form text has an error, or OnCreate,
    // OnShow or OnClose raises.
    int runFormModal(const QString& unitName, QWidget* parent = nullptr);

private:
    std::unique_ptr<scriptvm::Engine> m_engine;
    ScriptFormFileCallback m_formFile;
};
