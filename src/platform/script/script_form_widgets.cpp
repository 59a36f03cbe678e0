/*
 * Maps form-text objects onto Qt widgets and exposes them to scripts. It registers the TControl,
 * TForm and control script classes, whose property getters and setters act on the wrapped widget,
 * and builds a widget tree from a DfmObject with the kControls table. Properties are applied
 * through those setters, and OnXxx names are collected as ScriptFormEvent entries for later
 * wiring. Wrappers and list adapters hold QPointer, so using a control after its widget is gone
 * raises a script exception. The ScriptStrings adapters show the items of combo boxes and list
 * boxes and the lines of memos as string lists.
 */
#include "platform/script/script_form_widgets.h"

#include "platform/script/script_date_format.h"
#include "platform/script/script_error.h"
#include "platform/script/script_rtl.h"
#include "platform/script/script_strings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

namespace {

[[noreturn]] void gone() {
    // A ScriptException, so script try/except can catch it.
    throw ScriptException(QStringLiteral("Exception"), QStringLiteral("The control no longer exists"));
}

// Items of a combo box; every operation checks again that the box still exists.
class ComboItems : public ScriptStrings {
public:
    explicit ComboItems(QComboBox* box) : m_box(box) {}
    int count() const override { return box()->count(); }
    QString at(int i) const override { return box()->itemText(i); }
    void set(int i, const QString& text) override { box()->setItemText(i, text); }
    void append(const QString& text) override { box()->addItem(text); }
    void clear() override { box()->clear(); }

private:
    QComboBox* box() const {
        if (!m_box)
            gone();
        return m_box;
    }
    QPointer<QComboBox> m_box;
};

// Items of a list widget, with the same existence check on every call.
class ListItems : public ScriptStrings {
public:
    explicit ListItems(QListWidget* list) : m_list(list) {}
    int count() const override { return list()->count(); }
    QString at(int i) const override { return list()->item(i)->text(); }
    void set(int i, const QString& text) override { list()->item(i)->setText(text); }
    void append(const QString& text) override { list()->addItem(text); }
    void clear() override { list()->clear(); }

private:
    QListWidget* list() const {
        if (!m_list)
            gone();
        return m_list;
    }
    QPointer<QListWidget> m_list;
};

// Memo lines are derived from the whole plain text on every call, and set and append rewrite the
// whole text.
class MemoLines : public ScriptStrings {
public:
    explicit MemoLines(QPlainTextEdit* edit) : m_edit(edit) {}
    int count() const override { return int(lines().size()); }
    QString at(int i) const override { return lines().at(i); }
    void set(int i, const QString& text) override {
        QStringList l = lines();
        l[i] = text;
        edit()->setPlainText(l.join(QLatin1Char('\n')));
    }
    void append(const QString& text) override {
        QStringList l = lines();
        l.append(text);
        edit()->setPlainText(l.join(QLatin1Char('\n')));
    }
    void clear() override { edit()->clear(); }

private:
    QStringList lines() const {
        const QString text = edit()->toPlainText();
        // Empty text has no lines rather than one empty line: "" gives 0, "a\nb" gives 2, and
        // "a\n" gives 2 with an empty last line.
        return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    }
    QPlainTextEdit* edit() const {
        if (!m_edit)
            gone();
        return m_edit;
    }
    QPointer<QPlainTextEdit> m_edit;
};

using W = ScriptWidget;
using Builder = ScriptClassBuilder<ScriptWidget>;

// The first match wins: any abstract button (push, check, radio) gives its text, a group box its
// title, a label its text, anything else (the form's dialog) its window title.
QString caption(W& w) {
    QWidget* widget = w.widget();
    if (auto* b = qobject_cast<QAbstractButton*>(widget))
        return b->text();
    if (auto* g = qobject_cast<QGroupBox*>(widget))
        return g->title();
    if (auto* l = qobject_cast<QLabel*>(widget))
        return l->text();
    return widget->windowTitle();
}

void setCaption(W& w, const ScriptValue& v) {
    QWidget* widget = w.widget();
    const QString text = v.toString();
    if (auto* b = qobject_cast<QAbstractButton*>(widget))
        b->setText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(widget))
        g->setTitle(text);
    else if (auto* l = qobject_cast<QLabel*>(widget))
        l->setText(text);
    else
        widget->setWindowTitle(text);
}

ScriptValue stringsOf(W& w) {
    return ScriptValue(std::static_pointer_cast<ScriptObject>(w.strings()));
}

// Anything that is not a combo box is treated as a list widget.
int itemIndex(W& w) {
    if (auto* c = w.as<QComboBox>())
        return c->currentIndex();
    return w.as<QListWidget>()->currentRow();
}

void setItemIndex(W& w, const ScriptValue& v) {
    const qint64 i = v.toInteger();
    const int count = w.strings()->count();
    // Out-of-range values clear the selection: with 3 items, 5 or -2 give -1 and 2 stays 2. The
    // count comes from strings(), so only controls with a list apply.
    const int index = i >= 0 && i < count ? int(i) : -1;
    if (auto* c = w.as<QComboBox>())
        c->setCurrentIndex(index);
    else
        w.as<QListWidget>()->setCurrentRow(index);
}

// TControl is the base of every control class. Left and Top move while keeping the other
// coordinate, Width and Height resize likewise, and Name is read-only. Visible reads isHidden, so
// a control reports true even while its form is hidden. Tag lives on the wrapper, not the widget.
void registerControl() {
    Builder(RegisterScriptClass(QStringLiteral("TControl")))
        .property(QStringLiteral("Name"), [](W& w) { return w.widget()->objectName(); })
        .property(
            QStringLiteral("Left"), [](W& w) { return w.widget()->x(); },
            [](W& w, const ScriptValue& v) { w.widget()->move(int(v.toInteger()), w.widget()->y()); })
        .property(
            QStringLiteral("Top"), [](W& w) { return w.widget()->y(); },
            [](W& w, const ScriptValue& v) { w.widget()->move(w.widget()->x(), int(v.toInteger())); })
        .property(
            QStringLiteral("Width"), [](W& w) { return w.widget()->width(); },
            [](W& w, const ScriptValue& v) { w.widget()->resize(int(v.toInteger()), w.widget()->height()); })
        .property(
            QStringLiteral("Height"), [](W& w) { return w.widget()->height(); },
            [](W& w, const ScriptValue& v) { w.widget()->resize(w.widget()->width(), int(v.toInteger())); })
        .property(
            QStringLiteral("Visible"), [](W& w) { return !w.widget()->isHidden(); },
            [](W& w, const ScriptValue& v) { w.widget()->setVisible(v.toBoolean()); })
        .property(
            QStringLiteral("Enabled"), [](W& w) { return w.widget()->isEnabled(); },
            [](W& w, const ScriptValue& v) { w.widget()->setEnabled(v.toBoolean()); })
        .property(
            QStringLiteral("Hint"), [](W& w) { return w.widget()->toolTip(); },
            [](W& w, const ScriptValue& v) { w.widget()->setToolTip(v.toString()); })
        .property(
            QStringLiteral("Tag"), [](W& w) { return w.tag; },
            [](W& w, const ScriptValue& v) { w.tag = v.toInteger(); })
        .method(QStringLiteral("SetFocus"), [](W& w, const ScriptArgs&) { w.widget()->setFocus(); });
}

// ClientWidth and ClientHeight act on the dialog's size, the same as Width and Height.
void registerForm() {
    Builder(RegisterScriptClass(QStringLiteral("TForm"), QStringLiteral("TControl")))
        .property(QStringLiteral("Caption"), caption, setCaption)
        .property(
            QStringLiteral("ClientWidth"), [](W& w) { return w.widget()->width(); },
            [](W& w, const ScriptValue& v) { w.widget()->resize(int(v.toInteger()), w.widget()->height()); })
        .property(
            QStringLiteral("ClientHeight"), [](W& w) { return w.widget()->height(); },
            [](W& w, const ScriptValue& v) { w.widget()->resize(w.widget()->width(), int(v.toInteger())); })
        .property(
            QStringLiteral("ModalResult"), [](W& w) { return w.as<QDialog>()->result(); },
            [](W& w, const ScriptValue& v) {
                // A nonzero result ends the modal loop through done. Zero only clears the stored
                // result and leaves the form open.
                const int result = int(v.toInteger());
                if (result != 0)
                    w.as<QDialog>()->done(result);
                else
                    w.as<QDialog>()->setResult(0);
            })
        .method(QStringLiteral("Close"), [](W& w, const ScriptArgs&) { w.as<QDialog>()->reject(); });
}

void registerControls() {
    const QString control = QStringLiteral("TControl");
    for (const char* name : {"TLabel", "TPanel", "TGroupBox"})
        Builder(RegisterScriptClass(QLatin1String(name), control))
            .property(QStringLiteral("Caption"), caption, setCaption);
    Builder(RegisterScriptClass(QStringLiteral("TEdit"), control))
        .property(
            QStringLiteral("Text"), [](W& w) { return w.as<QLineEdit>()->text(); },
            [](W& w, const ScriptValue& v) { w.as<QLineEdit>()->setText(v.toString()); })
        .property(
            QStringLiteral("ReadOnly"), [](W& w) { return w.as<QLineEdit>()->isReadOnly(); },
            [](W& w, const ScriptValue& v) { w.as<QLineEdit>()->setReadOnly(v.toBoolean()); });
    Builder(RegisterScriptClass(QStringLiteral("TMemo"), control))
        .property(QStringLiteral("Lines"), stringsOf)
        .property(
            QStringLiteral("Text"),
            [](W& w) {
                // Lines are kept with '\n' in the widget and shown to scripts with CRLF.
                return w.as<QPlainTextEdit>()->toPlainText().replace(QLatin1Char('\n'),
                                                                     QLatin1String("\r\n"));
            },
            [](W& w, const ScriptValue& v) {
                // CRLF is replaced before lone CR. In the other order each CRLF would become two
                // line breaks. E.g. "a\r\nb\rc" becomes "a\nb\nc".
                w.as<QPlainTextEdit>()->setPlainText(v.toString()
                                                         .replace(QLatin1String("\r\n"), QLatin1String("\n"))
                                                         .replace(QLatin1Char('\r'), QLatin1Char('\n')));
            })
        .property(
            QStringLiteral("ReadOnly"), [](W& w) { return w.as<QPlainTextEdit>()->isReadOnly(); },
            [](W& w, const ScriptValue& v) { w.as<QPlainTextEdit>()->setReadOnly(v.toBoolean()); });
    Builder(RegisterScriptClass(QStringLiteral("TButton"), control))
        .property(QStringLiteral("Caption"), caption, setCaption)
        .property(
            QStringLiteral("ModalResult"), [](W& w) { return w.modalResult; },
            [](W& w, const ScriptValue& v) { w.modalResult = int(v.toInteger()); });
    for (const char* name : {"TCheckBox", "TRadioButton"})
        Builder(RegisterScriptClass(QLatin1String(name), control))
            .property(QStringLiteral("Caption"), caption, setCaption)
            .property(
                QStringLiteral("Checked"), [](W& w) { return w.as<QAbstractButton>()->isChecked(); },
                [](W& w, const ScriptValue& v) { w.as<QAbstractButton>()->setChecked(v.toBoolean()); });
    Builder(RegisterScriptClass(QStringLiteral("TComboBox"), control))
        .property(QStringLiteral("Items"), stringsOf)
        .property(QStringLiteral("ItemIndex"), itemIndex, setItemIndex)
        .property(
            QStringLiteral("Text"), [](W& w) { return w.as<QComboBox>()->currentText(); },
            [](W& w, const ScriptValue& v) {
                auto* box = w.as<QComboBox>();
                // An editable box takes the text as typed. Otherwise the matching item is
                // selected, and findText's -1 for no match clears the selection.
                if (box->isEditable())
                    box->setEditText(v.toString());
                else
                    box->setCurrentIndex(box->findText(v.toString()));
            });
    Builder(RegisterScriptClass(QStringLiteral("TListBox"), control))
        .property(QStringLiteral("Items"), stringsOf)
        .property(QStringLiteral("ItemIndex"), itemIndex, setItemIndex);
    Builder(RegisterScriptClass(QStringLiteral("TDateTimePicker"), control))
        .property(
            QStringLiteral("Date"),
            [](W& w) {
                // The date is read at the start of its day, and the setter drops any time part.
                return ScriptValue::dateTime(ScriptDateTimeFromQt(w.as<QDateEdit>()->date().startOfDay()));
            },
            [](W& w, const ScriptValue& v) {
                w.as<QDateEdit>()->setDate(ScriptDateTimeToQt(v.toDateTime()).date());
            });
    // TDateEdit inherits everything from TDateTimePicker.
    RegisterScriptClass(QStringLiteral("TDateEdit"), QStringLiteral("TDateTimePicker"));
}

// A form-text class name and the factory that creates its widget under a parent.
struct ControlKind {
    const char* className;
    QWidget* (*create)(QWidget* parent);
};

// The names must match registered script classes, because buildChildren looks up the script class
// of the same name.
const ControlKind kControls[] = {
    {"TLabel", [](QWidget* p) -> QWidget* { return new QLabel(p); }},
    {"TEdit", [](QWidget* p) -> QWidget* { return new QLineEdit(p); }},
    {"TMemo", [](QWidget* p) -> QWidget* { return new QPlainTextEdit(p); }},
    {"TButton",
     [](QWidget* p) -> QWidget* {
         auto* b = new QPushButton(p);
         // With auto-default off, pressing Enter in the dialog does not press whichever button has
         // focus; only the Default property makes a default button.
         b->setAutoDefault(false);
         return b;
     }},
    {"TCheckBox", [](QWidget* p) -> QWidget* { return new QCheckBox(p); }},
    {"TRadioButton", [](QWidget* p) -> QWidget* { return new QRadioButton(p); }},
    {"TComboBox",
     [](QWidget* p) -> QWidget* {
         auto* c = new QComboBox(p);
         // Combo boxes start editable; a Style in the form text can turn that off.
         c->setEditable(true);
         return c;
     }},
    {"TListBox", [](QWidget* p) -> QWidget* { return new QListWidget(p); }},
    {"TPanel",
     [](QWidget* p) -> QWidget* {
         // A TPanel is a framed label with its caption centred.
         auto* panel = new QLabel(p);
         panel->setFrameShape(QFrame::Panel);
         panel->setFrameShadow(QFrame::Raised);
         panel->setAlignment(Qt::AlignCenter);
         return panel;
     }},
    {"TGroupBox", [](QWidget* p) -> QWidget* { return new QGroupBox(p); }},
    {"TDateTimePicker",
     [](QWidget* p) -> QWidget* {
         auto* d = new QDateEdit(p);
         d->setCalendarPopup(true);
         d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
         return d;
     }},
    {"TDateEdit",
     [](QWidget* p) -> QWidget* {
         auto* d = new QDateEdit(p);
         d->setCalendarPopup(true);
         d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
         return d;
     }},
};

// Case-insensitive linear search; an unknown class gives nullptr.
const ControlKind* findControl(const QString& className) {
    for (const auto& k : kControls)
        if (className.compare(QLatin1String(k.className), Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

ScriptValue toValue(const DfmValue& v) {
    switch (v.kind) {
    case DfmValue::Kind::Integer:
        return v.integer;
    case DfmValue::Kind::Double:
        return v.real;
    case DfmValue::Kind::String:
    case DfmValue::Kind::Binary:
        return v.text;
    // Identifiers naming a builtin constant take its value; any other identifier stays as its
    // text.
    case DfmValue::Kind::Identifier: {
        ScriptValue constant;
        if (scriptvm::FindBuiltinConstant(v.text.toLower(), constant))
            return constant;
        return v.text;
    }
    case DfmValue::Kind::List: {
        std::vector<ScriptValue> items;
        for (const auto& item : v.items)
            items.push_back(toValue(item));
        return ScriptValue(std::move(items));
    }
    // Sets and collections give an empty ScriptValue.
    case DfmValue::Kind::Set:
    case DfmValue::Kind::Collection:
        break;
    }
    return {};
}

// Booleans in form text are identifiers, so only the text "True" (any case) counts as true.
bool isTrue(const DfmValue& v) {
    return v.text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

void applyOne(ScriptWidget& w, const DfmProperty& p, bool isRoot) {
    const QString name = p.name.toLower();
    // List contents in form text replace the control's items. Controls without a list ignore them.
    if (name == QLatin1String("items.strings") || name == QLatin1String("lines.strings")) {
        const auto strings = w.strings();
        if (!strings)
            return;
        strings->clear();
        for (const DfmValue& item : p.value.items)
            strings->append(item.text);
        return;
    }
    // Only csDropDown and csSimple make a combo box editable; any other Style makes it fixed.
    if (auto* box = qobject_cast<QComboBox*>(w.widget()); box && name == QLatin1String("style")) {
        box->setEditable(p.value.text.compare(QLatin1String("csDropDown"), Qt::CaseInsensitive) == 0 ||
                         p.value.text.compare(QLatin1String("csSimple"), Qt::CaseInsensitive) == 0);
        return;
    }
    if (auto* button = qobject_cast<QPushButton*>(w.widget()); button && name == QLatin1String("default")) {
        button->setDefault(isTrue(p.value));
        return;
    }
    // The root's Visible is ignored, so the form is shown only by the modal run.
    if (isRoot && name == QLatin1String("visible"))
        return;
    const ScriptMember* member = w.scriptClass().findMember(name);
    // Unknown, dotted (e.g. "Font.Name"), read-only and non-property names are skipped without
    // error.
    if (!member || member->kind != ScriptMember::Kind::Property || !member->set)
        return;
    try {
        member->set(w, {}, toValue(p.value));
    } catch (const ScriptException& e) {
        // A setter's script exception becomes a fatal error at the property's line, naming the
        // property.
        throw ScriptError(QStringLiteral("Invalid value of %1: %2").arg(p.name, e.object()->message()),
                          p.line);
    }
}

void apply(const std::shared_ptr<ScriptWidget>& w, const DfmObject& object,
           std::vector<ScriptFormEvent>& events, bool isRoot) {
    std::vector<const DfmProperty*> later;
    for (const DfmProperty& p : object.properties) {
        const QString name = p.name.toLower();
        // An event is a name longer than "on" that starts with it and has an identifier value; "On
        // = x" or "OnClick = 'x'" are treated as plain properties.
        if (name.size() > 2 && name.startsWith(QLatin1String("on")) &&
            p.value.kind == DfmValue::Kind::Identifier) {
            events.push_back({w, p.name, p.value.text, p.line});
            continue;
        }
        // ItemIndex is applied last so the items exist first. E.g. ItemIndex = 2 written before
        // Items.Strings would meet a count of 0 and become -1.
        if (name == QLatin1String("itemindex")) {
            later.push_back(&p);
            continue;
        }
        applyOne(*w, p, isRoot);
    }
    for (const DfmProperty* p : later)
        applyOne(*w, *p, isRoot);
}

// Each child's widget is created under its parent's widget, and its own children are built under
// it in turn.
void buildChildren(BuiltScriptForm& built, QWidget* parent, const DfmObject& object) {
    for (const DfmObject& child : object.children) {
        const ControlKind* kind = findControl(child.className);
        // Any class missing from kControls aborts the whole build.
        if (!kind)
            throw ScriptError(
                QStringLiteral("Unsupported control class %1 of '%2'").arg(child.className, child.name),
                child.line);
        QWidget* widget = kind->create(parent);
        widget->setObjectName(child.name);
        auto adapter =
            std::make_shared<ScriptWidget>(widget, ScriptClassNamed(QLatin1String(kind->className)));
        // Unnamed children are built and their events collected, but scripts cannot reach them by
        // name; a duplicate name aborts.
        if (!child.name.isEmpty())
            built.form->addComponent(child.name, adapter, child.line);
        apply(adapter, child, built.events, false);
        buildChildren(built, widget, child);
    }
}

} // namespace

QWidget* ScriptWidget::widget() const {
    // Fails with a script exception once Qt has destroyed the widget.
    if (!m_widget)
        gone();
    return m_widget;
}

// The adapter is made once and cached, so scripts see the same object every time. Widgets without
// a list give nullptr.
std::shared_ptr<ScriptStrings> ScriptWidget::strings() {
    if (!m_strings) {
        if (auto* c = qobject_cast<QComboBox*>(widget()))
            m_strings = std::make_shared<ComboItems>(c);
        else if (auto* l = qobject_cast<QListWidget*>(widget()))
            m_strings = std::make_shared<ListItems>(l);
        else if (auto* m = qobject_cast<QPlainTextEdit*>(widget()))
            m_strings = std::make_shared<MemoLines>(m);
    }
    return m_strings;
}

// Returns false when the event and widget pair has no mapping, and the handler is then never
// called. OnClick on a check box fires on every toggle, including setChecked from script; on a
// radio button it fires only when the button turns on.
bool ScriptWidget::connectEvent(const QString& event, std::function<void()> handler) {
    QWidget* w = widget();
    const QString e = event.toLower();
    const auto run = [handler] { handler(); };
    QMetaObject::Connection connection;
    if (e == QLatin1String("onclick")) {
        if (auto* b = qobject_cast<QPushButton*>(w))
            connection = QObject::connect(b, &QPushButton::clicked, b, run);
        else if (auto* c = qobject_cast<QCheckBox*>(w))
            connection = QObject::connect(c, &QCheckBox::toggled, c, run);
        else if (auto* r = qobject_cast<QRadioButton*>(w))
            connection = QObject::connect(r, &QRadioButton::toggled, r, [handler](bool on) {
                if (on)
                    handler();
            });
        else if (auto* l = qobject_cast<QListWidget*>(w))
            connection = QObject::connect(l, &QListWidget::itemClicked, l, run);
    } else if (e == QLatin1String("ondblclick")) {
        if (auto* l = qobject_cast<QListWidget*>(w))
            connection = QObject::connect(l, &QListWidget::itemDoubleClicked, l, run);
    } else if (e == QLatin1String("onchange")) {
        if (auto* l = qobject_cast<QLineEdit*>(w))
            connection = QObject::connect(l, &QLineEdit::textChanged, l, run);
        else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
            connection = QObject::connect(m, &QPlainTextEdit::textChanged, m, run);
        else if (auto* c = qobject_cast<QComboBox*>(w); c && c->isEditable())
            connection = QObject::connect(c, &QComboBox::editTextChanged, c, run);
        else if (c)
            connection = QObject::connect(c, &QComboBox::currentIndexChanged, c, run);
        else if (auto* d = qobject_cast<QDateEdit*>(w))
            connection = QObject::connect(d, &QDateEdit::dateChanged, d, run);
    }
    return bool(connection);
}

// Makes components reachable as members of the form by lowercased name, e.g. Form1.Button1.
bool ScriptFormObject::findDynamicMember(const QString& lowerName, ScriptValue& value) {
    const auto component = m_byName.value(lowerName);
    if (!component)
        return false;
    value = ScriptValue(std::static_pointer_cast<ScriptObject>(component));
    return true;
}

void ScriptFormObject::addComponent(const QString& name, std::shared_ptr<ScriptWidget> component, int line) {
    const QString key = name.toLower();
    // Names are unique case-insensitively; a second "button1" fails at its line.
    if (m_byName.contains(key))
        throw ScriptError(QStringLiteral("A component named %1 already exists").arg(name), line);
    m_byName.insert(key, component);
    m_components.push_back(std::move(component));
}

void RegisterFormScriptClasses() {
    // Registration happens once per process. TControl comes first because the other classes name
    // it as their base.
    static bool done = false;
    if (done)
        return;
    done = true;
    registerControl();
    registerForm();
    registerControls();
}

BuiltScriptForm BuildScriptForm(const DfmObject& root, QWidget* parent) {
    RegisterFormScriptClasses();
    BuiltScriptForm built;
    built.dialog = std::make_unique<ScriptForm>(parent);
    built.dialog->setObjectName(root.name);
    // The form object always has the script class TForm; methods of a unit class such as TForm1
    // are found through its ClassInfo when events are wired.
    built.form =
        std::make_shared<ScriptFormObject>(built.dialog.get(), ScriptClassNamed(QStringLiteral("TForm")));
    // The root's properties and events are applied before any child exists, so the root's events
    // come first in built.events.
    apply(built.form, root, built.events, true);
    buildChildren(built, built.dialog.get(), root);
    return built;
}
