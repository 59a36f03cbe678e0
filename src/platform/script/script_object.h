#pragma once
// Host objects in scripts. Every object belongs to a registered class that lists its members by name:
// properties, indexed properties (Strings[i], Fields[i]) and methods, looked up case-insensitively.
// The core classes (TObject, Exception and its descendants, TStrings, the data classes) are registered
// on the registry's first use; the form's widget classes by RegisterFormScriptClasses.
#include "platform/script/script_value.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <type_traits>

class ScriptClass;

class ScriptObject : public std::enable_shared_from_this<ScriptObject> {
public:
    virtual ~ScriptObject();
    virtual const ScriptClass& scriptClass() const = 0;
    // Members found by name after the class's own ones (the components of a form); lowerName is lower case.
    virtual bool findDynamicMember(const QString& lowerName, ScriptValue& value);
};
using ScriptObjectPtr = std::shared_ptr<ScriptObject>;

// Arguments in the order written; an argument that was not passed reads as Empty.
class ScriptArgs {
public:
    ScriptArgs() = default;
    ScriptArgs(const ScriptValue* values, int count) : m_values(values), m_count(count) {}
    int count() const { return m_count; }
    const ScriptValue& operator[](int index) const;

private:
    const ScriptValue* m_values = nullptr;
    int m_count = 0;
};

struct ScriptMember {
    enum class Kind { Property, IndexedProperty, Method };
    QString name;
    Kind kind = Kind::Property;
    // Property: no arguments; indexed property: the indices; method: the call's arguments.
    std::function<ScriptValue(ScriptObject&, const ScriptArgs&)> get;
    // Empty for read-only properties and methods.
    std::function<void(ScriptObject&, const ScriptArgs&, const ScriptValue&)> set;
};

class ScriptClass {
public:
    using Constructor = std::function<ScriptObjectPtr(const ScriptClass&, const ScriptArgs&)>;

    ScriptClass(QString name, const ScriptClass* parent);
    const QString& name() const { return m_name; }
    const ScriptClass* parent() const { return m_parent; }
    bool inherits(const ScriptClass& other) const;
    // Searches this class, then its ancestors.
    const ScriptMember* findMember(const QString& lowerName) const;
    const ScriptMember* defaultProperty() const;
    const Constructor* findConstructor(const QString& lowerName) const;

    void addMember(ScriptMember member);
    // The indexed property that "object[i]" stands for.
    void setDefaultProperty(const QString& name);
    void addConstructor(const QString& name, Constructor constructor);

private:
    QString m_name;
    const ScriptClass* m_parent;
    QHash<QString, ScriptMember> m_members;
    QString m_default;
    // Found on first use: "object[i]" is read on every row of a report.
    mutable const ScriptMember* m_defaultMember = nullptr;
    QHash<QString, Constructor> m_constructors;
};

// Registers a class under its name (once; a second call returns the same class). The parent must exist.
ScriptClass& RegisterScriptClass(const QString& name, const QString& parentName = QStringLiteral("TObject"));
const ScriptClass* FindScriptClass(const QString& name);
// The class of that name; it must be registered.
const ScriptClass& ScriptClassNamed(const QString& name);

// Typed member registration for objects of class T (the objects of a class are always T).
template <class T> class ScriptClassBuilder {
public:
    explicit ScriptClassBuilder(ScriptClass& cls) : m_class(cls) {}

    template <class Get> ScriptClassBuilder& property(const QString& name, Get get) {
        return add(name, ScriptMember::Kind::Property, wrapGet(get), {});
    }
    template <class Get, class Set> ScriptClassBuilder& property(const QString& name, Get get, Set set) {
        return add(
            name, ScriptMember::Kind::Property, wrapGet(get),
            [set](ScriptObject& o, const ScriptArgs&, const ScriptValue& v) { set(static_cast<T&>(o), v); });
    }
    template <class Get, class Set>
    ScriptClassBuilder& indexed(const QString& name, Get get, Set set, bool isDefault = false) {
        add(name, ScriptMember::Kind::IndexedProperty, wrapCall(get),
            [set](ScriptObject& o, const ScriptArgs& a, const ScriptValue& v) {
                set(static_cast<T&>(o), a, v);
            });
        if (isDefault)
            m_class.setDefaultProperty(name);
        return *this;
    }
    template <class Get> ScriptClassBuilder& indexed(const QString& name, Get get) {
        return add(name, ScriptMember::Kind::IndexedProperty, wrapCall(get), {});
    }
    // fn(T&, const ScriptArgs&) -> ScriptValue
    template <class Fn> ScriptClassBuilder& method(const QString& name, Fn fn) {
        return add(name, ScriptMember::Kind::Method, wrapCall(fn), {});
    }

private:
    template <class Get> static auto wrapGet(Get get) {
        return [get](ScriptObject& o, const ScriptArgs&) { return ScriptValue(get(static_cast<T&>(o))); };
    }
    template <class Fn> static auto wrapCall(Fn fn) {
        return [fn](ScriptObject& o, const ScriptArgs& a) {
            if constexpr (std::is_void_v<decltype(fn(static_cast<T&>(o), a))>) {
                fn(static_cast<T&>(o), a);
                return ScriptValue();
            } else {
                return ScriptValue(fn(static_cast<T&>(o), a));
            }
        };
    }
    ScriptClassBuilder& add(const QString& name, ScriptMember::Kind kind,
                            std::function<ScriptValue(ScriptObject&, const ScriptArgs&)> get,
                            std::function<void(ScriptObject&, const ScriptArgs&, const ScriptValue&)> set) {
        m_class.addMember({name, kind, std::move(get), std::move(set)});
        return *this;
    }
    ScriptClass& m_class;
};

// An exception object: Exception and its descendants (EConvertError, EDivByZero, ...).
class ScriptExceptionObject : public ScriptObject {
public:
    ScriptExceptionObject(const ScriptClass& cls, QString message)
        : m_class(cls), m_message(std::move(message)) {}
    const ScriptClass& scriptClass() const override { return m_class; }
    const QString& message() const { return m_message; }
    void setMessage(const QString& message) { m_message = message; }

private:
    const ScriptClass& m_class;
    QString m_message;
};

// A host value with no members of its own that travels through scripts (a data packet, say).
template <class T> class ScriptBox : public ScriptObject {
public:
    explicit ScriptBox(T value) : m_value(std::move(value)) {}
    const ScriptClass& scriptClass() const override { return ScriptClassNamed(QStringLiteral("TObject")); }
    const T& value() const { return m_value; }

private:
    T m_value;
};
