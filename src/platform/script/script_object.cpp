/*
 * Keeps the process-wide table of script classes, keyed by lower-case name, and answers lookups on
 * it. Every public lookup first runs ensureCoreClasses, which creates the root TObject with its
 * ClassName method and then the exception, string-list and data classes, so these exist before any
 * other class is registered under them. Member, default-property and constructor lookups walk from
 * a class up its parent chain, so the nearest definition wins over an inherited one of the same
 * name.
 */
#include "platform/script/script_object.h"

#include "platform/script/script_data.h"
#include "platform/script/script_error.h"
#include "platform/script/script_exceptions.h"
#include "platform/script/script_strings.h"

namespace {

// A function-local static, so the table is built on first use and not during static
// initialization.
QHash<QString, std::shared_ptr<ScriptClass>>& rawRegistry() {
    static QHash<QString, std::shared_ptr<ScriptClass>> classes;
    return classes;
}

void ensureCoreClasses() {
    static bool done = false;
    if (done)
        return;
    // Set before anything is registered, so a nested call that reaches ensureCoreClasses again,
    // such as one through RegisterScriptClass or FindScriptClass, returns at once instead of
    // recursing.
    done = true;
    // Inserted directly rather than through RegisterScriptClass, because that function needs an
    // existing parent and TObject has none.
    rawRegistry().insert(QStringLiteral("tobject"),
                         std::make_shared<ScriptClass>(QStringLiteral("TObject"), nullptr));
    ScriptClassBuilder<ScriptObject>(*rawRegistry().value(QStringLiteral("tobject")))
        .method(QStringLiteral("ClassName"),
                [](ScriptObject& o, const ScriptArgs&) { return o.scriptClass().name(); });
    RegisterExceptionScriptClasses();
    RegisterStringsScriptClass();
    RegisterDataScriptClasses();
}

} // namespace

ScriptObject::~ScriptObject() = default;

bool ScriptObject::findDynamicMember(const QString&, ScriptValue&) {
    return false;
}

const ScriptValue& ScriptArgs::operator[](int index) const {
    static const ScriptValue empty;
    // An index outside 0..count-1 reads one shared static Empty value. For example, with two
    // arguments passed, args[5] and args[-1] both give Empty.
    return index >= 0 && index < m_count ? m_values[index] : empty;
}

ScriptClass::ScriptClass(QString name, const ScriptClass* parent)
    : m_name(std::move(name)), m_parent(parent) {}

bool ScriptClass::inherits(const ScriptClass& other) const {
    for (const ScriptClass* c = this; c; c = c->m_parent)
        if (c == &other)
            return true;
    return false;
}

const ScriptMember* ScriptClass::findMember(const QString& lowerName) const {
    for (const ScriptClass* c = this; c; c = c->m_parent) {
        const auto it = c->m_members.constFind(lowerName);
        if (it != c->m_members.constEnd())
            return &*it;
    }
    return nullptr;
}

const ScriptMember* ScriptClass::defaultProperty() const {
    // A non-null cache is returned as it is. addMember and setDefaultProperty on this class reset
    // it to null, so the next call searches again.
    if (m_defaultMember)
        return m_defaultMember;
    // Takes the nearest class on the chain that named a default, then resolves that name from that
    // class upward. An unresolved name caches null, so the search runs again on the next call.
    for (const ScriptClass* c = this; c; c = c->m_parent)
        if (!c->m_default.isEmpty())
            return m_defaultMember = c->findMember(c->m_default);
    return nullptr;
}

const ScriptClass::Constructor* ScriptClass::findConstructor(const QString& lowerName) const {
    for (const ScriptClass* c = this; c; c = c->m_parent) {
        const auto it = c->m_constructors.constFind(lowerName);
        if (it != c->m_constructors.constEnd())
            return &*it;
    }
    return nullptr;
}

void ScriptClass::addMember(ScriptMember member) {
    // The key is the lower-cased name, and QHash::insert replaces an earlier member with the same
    // key. Registering "Count" after "count" therefore keeps only the later member.
    const QString key = member.name.toLower();
    m_members.insert(key, std::move(member));
    m_defaultMember = nullptr;
}

void ScriptClass::setDefaultProperty(const QString& name) {
    m_default = name.toLower();
    m_defaultMember = nullptr;
}

void ScriptClass::addConstructor(const QString& name, Constructor constructor) {
    m_constructors.insert(name.toLower(), std::move(constructor));
}

ScriptClass& RegisterScriptClass(const QString& name, const QString& parentName) {
    ensureCoreClasses();
    auto& classes = rawRegistry();
    const QString key = name.toLower();
    // A class that already exists is returned unchanged, even when parentName names a different
    // parent.
    if (const auto existing = classes.value(key))
        return *existing;
    const auto parent = classes.value(parentName.toLower());
    // With asserts compiled out, a missing parent leaves parent.get() null, so the new class
    // starts a chain of its own with no parent.
    Q_ASSERT(parent);
    auto cls = std::make_shared<ScriptClass>(name, parent.get());
    classes.insert(key, cls);
    return *cls;
}

const ScriptClass* FindScriptClass(const QString& name) {
    ensureCoreClasses();
    return rawRegistry().value(name.toLower()).get();
}

const ScriptClass& ScriptClassNamed(const QString& name) {
    const ScriptClass* cls = FindScriptClass(name);
    Q_ASSERT(cls);
    return *cls;
}
