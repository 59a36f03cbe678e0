#pragma once
// The executable tree: expressions and statements with every identifier resolved to a slot, a
// routine, a runtime-library entry, a registered function or a host-callback call at compile time.
// Internal to the interpreter.
#include "platform/script/script_callbacks.h"
#include "platform/script/script_error.h"
#include "platform/script/script_object.h"

#include <QHash>

#include <memory>
#include <vector>

class ScriptFunctionRegistry;

namespace scriptvm {

class Engine;
struct UnitRuntime;

struct Frame {
    ScriptValue* values = nullptr;
    ScriptValue** refs = nullptr;
};

struct Exec {
    explicit Exec(Engine& e) : engine(e) {}
    Engine& engine;
    Frame* frame = nullptr;
    // The exceptions whose handlers are running, innermost last (for a bare "raise").
    std::vector<const ScriptException*> handling;
};

enum class Flow { Normal, Break, Continue, Exit };

class Expr {
public:
    explicit Expr(int line) : line(line) {}
    virtual ~Expr() = default;
    virtual ScriptValue eval(Exec& exec) const = 0;
    // The value, possibly as a reference to where it is stored (a variable, a constant) to spare a
    // copy; scratch holds it otherwise. The reference is valid until the next statement runs.
    virtual const ScriptValue& evalRef(Exec& exec, ScriptValue& scratch) const {
        scratch = eval(exec);
        return scratch;
    }
    // The value as a condition; comparisons answer without building a Boolean value.
    virtual bool isTrue(Exec& exec) const;
    // True when the value is known at compile time (literals and pure operations on them).
    virtual bool isConstant() const { return false; }
    // True when evaluating changes nothing (no assignment, no call of a routine or of the host).
    virtual bool isPure() const { return false; }
    int line;
};
using ExprPtr = std::unique_ptr<Expr>;

class LValue : public Expr {
public:
    using Expr::Expr;
    virtual void assign(Exec& exec, ScriptValue value) const = 0;
    // The storage of a variable; nullptr for properties and other targets.
    virtual ScriptValue* ref(Exec&) const { return nullptr; }
    virtual bool isVariable() const { return false; }
    virtual ScriptDeclType declType() const { return ScriptDeclType::Variant; }
};

class Stmt {
public:
    explicit Stmt(int line) : line(line) {}
    virtual ~Stmt() = default;
    virtual Flow exec(Exec& exec) const = 0;
    int line;
};
using StmtPtr = std::unique_ptr<Stmt>;

struct ParamSlot {
    ScriptDeclType type = ScriptDeclType::Variant;
    bool byRef = false;
    // The value slot, or the reference slot of a var parameter.
    int index = 0;
};

struct ClassInfo;

struct Routine {
    QString name;
    UnitRuntime* unit = nullptr;
    bool isFunction = false;
    std::vector<ParamSlot> params;
    int resultSlot = -1;
    ScriptDeclType resultType = ScriptDeclType::Variant;
    int selfSlot = -1;
    const ClassInfo* ownerClass = nullptr;
    // One default value per slot of the frame.
    std::vector<ScriptValue> slotDefaults;
    int refCount = 0;
    StmtPtr body;
    bool hasBody = false;
    int line = 0;
};

// A class declared by the script ("TForm1 = class(TForm)"): its components and methods.
struct ClassInfo {
    QString name;
    const ScriptClass* base = nullptr;
    QHash<QString, QString> fields;
    QHash<QString, Routine*> methods;
};

struct Symbol {
    enum class Kind { Global, Constant, Routine, Class };
    Kind kind = Kind::Constant;
    int slot = 0;
    ScriptDeclType type = ScriptDeclType::Variant;
    UnitRuntime* unit = nullptr;
    Routine* routine = nullptr;
    ScriptValue value;
    const ClassInfo* classInfo = nullptr;
};

struct UnitRuntime {
    QString name;
    bool isProgram = false;
    std::vector<ScriptValue> globals;
    std::vector<ScriptValue> globalDefaults;
    // The declared type name of each global ("TForm1", "Integer").
    QStringList globalTypeNames;
    std::vector<std::unique_ptr<Routine>> routines;
    std::vector<std::unique_ptr<ClassInfo>> classes;
    // The program's statements or the unit's initialization part, as a routine of its own.
    std::unique_ptr<Routine> body;
    QHash<QString, Symbol> symbols;
    QHash<QString, Symbol> publicSymbols;
    std::vector<UnitRuntime*> used;
};

// Runs a routine: args are the values of the value parameters and the storage of the var parameters,
// in the order of the routine's parameters.
ScriptValue InvokeRoutine(Exec& exec, const Routine& routine, ScriptValue* const* args,
                          const ScriptValue* self);

// Converts a C++ exception of host code (an adapter, a callback, a registered function) or of the
// interpreter itself (a failed allocation) into a script exception at the current location.
template <class F> Q_ALWAYS_INLINE auto GuardHost(F&& body) -> decltype(body()) {
    try {
        return body();
    } catch (const ScriptException&) {
        throw;
    } catch (const ScriptError&) {
        throw;
    } catch (const std::exception& e) {
        throw ScriptException(QStringLiteral("Exception"), ForeignErrorMessage(e));
    }
}

class Engine {
public:
    Engine();
    ~Engine();

    ScriptValueCallback valueCallback;
    ScriptUnitSourceCallback unitSourceCallback;
    const ScriptFunctionRegistry* functions = nullptr;
    int depth = 0;

    // Compiles the main unit and every unit it uses; raises ScriptError.
    void load(const QString& source);
    void clear();
    bool isLoaded() const { return m_main != nullptr; }
    UnitRuntime* mainUnit() const { return m_main; }
    // Gives every global its initial value and runs the units' initialization parts.
    void initialize();
    // Runs the program's statements; false when it has none.
    bool runProgramBody();
    Routine* findRoutine(const QString& name) const;
    ClassInfo* findClass(const QString& name) const;
    ScriptValue invoke(const Routine& routine, const QList<ScriptValue>& args, const ScriptValue& self = {});
    // Asks the host's value callback; raises "Unknown identifier" when it is not handled.
    ScriptValue callHost(const QString& name, const ScriptValue* args, int count);

private:
    UnitRuntime* loadUnit(const QString& requested, int line);
    UnitRuntime* compileUnit(const QString& source, const QString& requested);
    void runGuarded(const std::function<void()>& body);

    std::vector<std::unique_ptr<UnitRuntime>> m_units;
    QStringList m_loading;
    UnitRuntime* m_main = nullptr;
};

} // namespace scriptvm
