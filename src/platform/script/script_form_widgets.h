#pragma once
// The Qt controls of a script's form and what scripts see of them.
//   TControl (every control): Name, Left, Top, Width, Height, Visible, Enabled, Hint, Tag, SetFocus
//   TForm: Caption, ClientWidth, ClientHeight, ModalResult, Close      (a ScriptForm dialog)
//   TLabel: Caption                                                    (QLabel)
//   TEdit: Text, ReadOnly; OnChange                                    (QLineEdit)
//   TMemo: Lines, Text, ReadOnly; OnChange                             (QPlainTextEdit)
//   TButton: Caption, ModalResult; OnClick                             (QPushButton)
//   TCheckBox: Caption, Checked; OnClick                               (QCheckBox)
//   TRadioButton: Caption, Checked; OnClick                            (QRadioButton)
//   TComboBox: Items, ItemIndex, Text; OnChange                        (QComboBox)
//   TListBox: Items, ItemIndex; OnClick, OnDblClick                    (QListWidget)
//   TPanel: Caption                                                    (a framed QLabel)
//   TGroupBox: Caption                                                 (QGroupBox)
//   TDateTimePicker, TDateEdit: Date; OnChange                         (QDateEdit)
// A form text's other properties (fonts, colours, tab order, ...) are not applied.
#include "platform/script/script_dfm.h"
#include "platform/script/script_object.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class ScriptStrings;

// The modal form of a script.
class ScriptForm : public QDialog {
    Q_OBJECT
public:
    explicit ScriptForm(QWidget* parent = nullptr) : QDialog(parent) {}
};

class ScriptWidget : public ScriptObject {
public:
    ScriptWidget(QWidget* widget, const ScriptClass& cls) : m_widget(widget), m_class(cls) {}
    const ScriptClass& scriptClass() const override { return m_class; }
    // Raises when the control no longer exists.
    QWidget* widget() const;
    template <class W> W* as() const { return qobject_cast<W*>(widget()); }
    // The Items or Lines of a list control.
    std::shared_ptr<ScriptStrings> strings();
    // Hooks OnClick, OnChange or OnDblClick to the control's signal; false when it has no such event.
    bool connectEvent(const QString& event, std::function<void()> handler);

    qint64 tag = 0;
    int modalResult = 0;

private:
    QPointer<QWidget> m_widget;
    const ScriptClass& m_class;
    std::shared_ptr<ScriptStrings> m_strings;
};

// The form; its components are members by name.
class ScriptFormObject : public ScriptWidget {
public:
    using ScriptWidget::ScriptWidget;
    bool findDynamicMember(const QString& lowerName, ScriptValue& value) override;
    const std::vector<std::shared_ptr<ScriptWidget>>& components() const { return m_components; }
    // Raises ScriptError when the name is taken.
    void addComponent(const QString& name, std::shared_ptr<ScriptWidget> component, int line);

private:
    std::vector<std::shared_ptr<ScriptWidget>> m_components;
    QHash<QString, std::shared_ptr<ScriptWidget>> m_byName;
};

struct ScriptFormEvent {
    std::shared_ptr<ScriptWidget> sender;
    QString event;
    QString handler;
    int line = 0;
};

struct BuiltScriptForm {
    std::unique_ptr<ScriptForm> dialog;
    std::shared_ptr<ScriptFormObject> form;
    // Every "OnX = Handler" of the form text, the form's own included.
    std::vector<ScriptFormEvent> events;
};

// Registers the control classes above; safe to call repeatedly.
void RegisterFormScriptClasses();
// Builds the form and its controls from the form text; raises ScriptError on a control class that is
// not one of the above.
BuiltScriptForm BuildScriptForm(const DfmObject& root, QWidget* parent);
