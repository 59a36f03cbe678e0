/*
 * Turns a parsed unit declaration into the structures the engine runs: symbol tables, global and
 * local slots, routines and trees of executable nodes. A Compiler works in fixed passes.
 * Constants, variables, classes and routine headings are declared first, so any body can refer to
 * any of them; then the queued routine bodies are compiled, then the unit's main body, and finally
 * each forward declaration is checked for a body. Names are looked up in the routine's locals,
 * then Self's class, then the unit and its used units, then built-ins, host functions and script
 * classes. A name none of these resolve becomes a host call decided at run time. m_scope is set
 * only while a body compiles, and m_line follows the construct being compiled so that any error
 * names that line.
 */
#include "platform/script/script_compiler.h"

#include "platform/script/script_functions.h"
#include "platform/script/script_nodes.h"

namespace scriptvm {

namespace {

using syntax::ExprKind;
using syntax::StmtKind;

// Every compile error leaves through this function, carrying the script line it belongs to.
[[noreturn]] void fail(const QString& message, int line) { throw ScriptError(message, line); }

class Compiler {
public:
    Compiler(Engine& engine, const syntax::UnitDecl& decl, UnitRuntime& unit)
        : m_engine(engine), m_decl(decl), m_unit(unit) {}

    // Any failure, also a value that does not convert or a failed allocation, is a ScriptError at the
    // line being compiled.
    void run() {
        try {
            compileUnit();
        } catch (const ScriptError&) {
            // A ScriptError keeps its own line; script exceptions and other C++ exceptions are
            // raised again at m_line, the last line recorded by compileExpr, compileStmt or
            // constantValue.
            throw;
        } catch (const ScriptException& e) {
            fail(e.object()->message(), m_line);
        } catch (const std::exception& e) {
            fail(ForeignErrorMessage(e), m_line);
        }
    }

private:
    void compileUnit() {
        // The order matters. Constants come first so that variable initialisers can use them.
        // Classes come before routines so that a "TClass.Method" body finds its method. Every
        // heading exists before any body compiles, so a body can call a routine declared further
        // down.
        declareConsts();
        declareVars();
        declareClasses();
        declareRoutines();
        for (const auto& [routine, body, heading] : m_pending)
            compileRoutine(*routine, *body, *heading);
        compileBody();
        // Class methods start without a body too, so a method declared in a class but never
        // implemented also fails here.
        for (const auto& r : m_unit.routines)
            if (!r->hasBody)
                fail(QStringLiteral("Unsatisfied forward declaration: '%1'").arg(r->name), r->line);
    }

    // A name inside a routine: a slot number, where byRef means the index counts reference
    // parameters rather than value slots, or, when isConst, a compile-time value with no slot at
    // all.
    struct Local {
        int index = 0;
        ScriptDeclType type = ScriptDeclType::Variant;
        bool byRef = false;
        bool isConst = false;
        ScriptValue value;
    };

    // Compile state of one body. withSlots holds the slots of the enclosing with-objects,
    // innermost last; loops counts the enclosing loops for the break and continue check;
    // functionName is the lower-cased function name, so that assigning to it writes Result.
    struct Scope {
        Routine* routine = nullptr;
        const ClassInfo* cls = nullptr;
        QHash<QString, Local> names;
        std::vector<int> withSlots;
        int loops = 0;
        QString functionName;
    };

    // What a name denotes; only the members that match kind are filled in.
    struct Resolved {
        enum class Kind { None, Local, Symbol, Method, SelfMember, Builtin, BuiltinConst, Function, Class };
        Kind kind = Kind::None;
        Local local;
        Symbol symbol;
        Routine* method = nullptr;
        const BuiltinDef* builtin = nullptr;
        ScriptValue value;
        const ScriptFunction* function = nullptr;
        const ScriptClass* cls = nullptr;
    };

    // A body waiting to be compiled; heading is the declaration whose parameter names the body
    // uses.
    struct Pending {
        Routine* routine;
        const syntax::RoutineDecl* body;
        const syntax::RoutineDecl* heading;
    };

    // --- declarations

    void declare(const QString& name, const Symbol& symbol, bool isPublic, int line) {
        // Keys are lower-cased, so "Count" and "count" collide as the same identifier.
        const QString key = name.toLower();
        if (m_unit.symbols.contains(key))
            fail(QStringLiteral("Identifier redeclared: '%1'").arg(name), line);
        m_unit.symbols.insert(key, symbol);
        if (isPublic)
            m_unit.publicSymbols.insert(key, symbol);
    }

    // Globals live in two parallel lists; the returned index is the slot a GlobalVar reads, so the
    // unit's first global gets 0.
    int addGlobal(const QString& typeName, ScriptValue initial) {
        m_unit.globalDefaults.push_back(std::move(initial));
        m_unit.globalTypeNames.append(typeName);
        return int(m_unit.globalDefaults.size()) - 1;
    }

    void declareConsts() {
        for (size_t i = 0; i < m_decl.consts.size(); ++i) {
            const auto& c = m_decl.consts[i];
            Symbol symbol;
            // An untyped constant is folded into each place it is used. A typed one becomes a
            // global slot holding the converted value, and staticTarget accepts assignments to it
            // like any variable.
            if (c.typeName.isEmpty()) {
                symbol.kind = Symbol::Kind::Constant;
                symbol.value = constantValue(*c.value);
            } else {
                symbol.kind = Symbol::Kind::Global;
                symbol.unit = &m_unit;
                symbol.type = ScriptDeclTypeFromName(c.typeName);
                symbol.slot = addGlobal(c.typeName, constantValue(*c.value).convertedTo(symbol.type));
            }
            declare(c.name, symbol, m_decl.constIsPublic[i], c.line);
        }
    }

    void declareVars() {
        for (size_t i = 0; i < m_decl.vars.size(); ++i) {
            const auto& v = m_decl.vars[i];
            const ScriptDeclType type = ScriptDeclTypeFromName(v.typeName);
            // The initial value is computed once and copied into the slot of each name in the
            // group.
            const ScriptValue initial =
                v.init ? constantValue(*v.init).convertedTo(type) : DefaultValue(type);
            for (const QString& name : v.names) {
                Symbol symbol;
                symbol.kind = Symbol::Kind::Global;
                symbol.unit = &m_unit;
                symbol.type = type;
                symbol.slot = addGlobal(v.typeName, initial);
                declare(name, symbol, m_decl.varIsPublic[i], v.line);
            }
        }
    }

    // A class without a parent derives from TObject. For a class declared in this unit, resolve
    // yields its base ScriptClass, so deriving from a script class means deriving from that
    // class's base.
    const ScriptClass* baseClass(const QString& parentName, int line) {
        if (parentName.isEmpty())
            return &ScriptClassNamed(QStringLiteral("TObject"));
        const Resolved r = resolve(parentName.toLower());
        if (r.kind == Resolved::Kind::Class)
            return r.cls;
        fail(QStringLiteral("Unknown class '%1'").arg(parentName), line);
    }

    void declareClasses() {
        for (const auto& c : m_decl.classes) {
            auto info = std::make_unique<ClassInfo>();
            info->name = c.name;
            info->base = baseClass(c.parentName, c.line);
            for (const auto& field : c.fields)
                for (const QString& name : field.names)
                    info->fields.insert(name.toLower(), field.typeName);
            for (const auto& method : c.methods) {
                Routine* routine = newRoutine(method);
                routine->ownerClass = info.get();
                routine->name = c.name + QLatin1Char('.') + method.name;
                // Self is added after the parameter and Result slots, so a method function with
                // one value parameter gets slot 0 for that parameter, 1 for Result and 2 for Self.
                // A selfSlot of 0 or more is what marks a routine as a method.
                routine->selfSlot = addSlot(*routine, ScriptDeclType::Object);
                if (info->methods.contains(method.name.toLower()))
                    fail(QStringLiteral("Identifier redeclared: '%1'").arg(method.name), method.line);
                info->methods.insert(method.name.toLower(), routine);
                // The class declaration is recorded as the heading, so a body that leaves out the
                // parameter list still gets these parameter names.
                m_headings.insert(routine, &method);
            }
            Symbol symbol;
            symbol.kind = Symbol::Kind::Class;
            symbol.classInfo = info.get();
            declare(c.name, symbol, c.isPublic, c.line);
            m_unit.classes.push_back(std::move(info));
        }
    }

    // Each call appends a default value, so a routine's slots are numbered 0, 1, 2 in order of
    // creation; with-objects and except variables take slots here too.
    static int addSlot(Routine& routine, ScriptDeclType type) {
        routine.slotDefaults.push_back(DefaultValue(type));
        return int(routine.slotDefaults.size()) - 1;
    }

    Routine* newRoutine(const syntax::RoutineDecl& decl) {
        auto routine = std::make_unique<Routine>();
        routine->name = decl.name;
        routine->unit = &m_unit;
        routine->isFunction = decl.isFunction;
        routine->line = decl.line;
        for (const auto& p : decl.params) {
            ParamSlot slot;
            slot.type = ScriptDeclTypeFromName(p.typeName);
            slot.byRef = p.mode == syntax::ParamMode::Var || p.mode == syntax::ParamMode::Out;
            // var and out parameters get no value slot; they are numbered separately through
            // refCount. For example, (a: Integer; var b: String; c: Real) gives a slot 0, b
            // reference 0 and c slot 1.
            slot.index = slot.byRef ? routine->refCount++ : addSlot(*routine, slot.type);
            routine->params.push_back(slot);
        }
        if (decl.isFunction) {
            routine->resultType = ScriptDeclTypeFromName(decl.resultType);
            routine->resultSlot = addSlot(*routine, routine->resultType);
        }
        m_unit.routines.push_back(std::move(routine));
        return m_unit.routines.back().get();
    }

    void attachBody(Routine* routine, const syntax::RoutineDecl& decl) {
        const syntax::RoutineDecl* heading = m_headings.value(routine);
        // A second body for the same routine is an error.
        if (routine->hasBody)
            fail(QStringLiteral("Identifier redeclared: '%1'").arg(decl.name), decl.line);
        // A body that repeats the parameter list must have as many parameters as the heading;
        // names and types are not compared. A body with no list falls back to the heading's names.
        if (!decl.params.empty() && decl.params.size() != heading->params.size())
            fail(QStringLiteral("Declaration of '%1' differs from previous declaration").arg(decl.name),
                 decl.line);
        routine->hasBody = true;
        m_pending.push_back({routine, &decl, decl.params.empty() ? heading : &decl});
    }

    void declareRoutines() {
        for (const auto& r : m_decl.routines) {
            // A qualified name must name a class of this unit and a method declared in it; a
            // qualified declaration without a body adds nothing.
            if (!r.className.isEmpty()) {
                const Symbol cls = m_unit.symbols.value(r.className.toLower());
                Routine* method = cls.kind == Symbol::Kind::Class
                                      ? cls.classInfo->methods.value(r.name.toLower())
                                      : nullptr;
                if (cls.kind != Symbol::Kind::Class)
                    fail(QStringLiteral("Unknown class '%1'").arg(r.className), r.line);
                if (!method)
                    fail(QStringLiteral("Method '%1' is not declared in class '%2'").arg(r.name, r.className),
                         r.line);
                if (r.body)
                    attachBody(method, r);
                continue;
            }
            const Symbol existing = m_unit.symbols.value(r.name.toLower());
            // Only a bodiless earlier routine followed by a body completes a forward declaration;
            // a repeated heading or a second full routine falls through, and declare rejects it as
            // redeclared.
            if (existing.kind == Symbol::Kind::Routine && !existing.routine->hasBody && r.body) {
                attachBody(existing.routine, r);
                continue;
            }
            Routine* routine = newRoutine(r);
            m_headings.insert(routine, &r);
            Symbol symbol;
            symbol.kind = Symbol::Kind::Routine;
            symbol.routine = routine;
            declare(r.name, symbol, r.isPublic, r.line);
            if (r.body)
                attachBody(routine, r);
        }
    }

    // --- routines

    void addName(const QString& name, const Local& local, int line) {
        const QString key = name.toLower();
        if (m_scope->names.contains(key))
            fail(QStringLiteral("Identifier redeclared: '%1'").arg(name), line);
        m_scope->names.insert(key, local);
    }

    void compileRoutine(Routine& routine, const syntax::RoutineDecl& body,
                        const syntax::RoutineDecl& heading) {
        Scope scope;
        scope.routine = &routine;
        scope.cls = routine.ownerClass;
        m_scope = &scope;
        for (size_t i = 0; i < heading.params.size(); ++i) {
            const ParamSlot& p = routine.params[i];
            // Parameter names come from the heading, which may be the body itself; errors are
            // reported at the body's line.
            addName(heading.params[i].name, {p.index, p.type, p.byRef, false, {}}, body.line);
        }
        if (routine.isFunction) {
            // Result and Self share the name table with parameters, so a parameter called Result
            // fails as redeclared.
            addName(QStringLiteral("Result"), {routine.resultSlot, routine.resultType, false, false, {}},
                    body.line);
            scope.functionName = body.name.toLower();
        }
        if (routine.selfSlot >= 0)
            addName(QStringLiteral("Self"), {routine.selfSlot, ScriptDeclType::Object, false, false, {}},
                    body.line);
        // Local constants take no slot; each use compiles to a ConstNode holding this value.
        for (const auto& c : body.consts) {
            Local local;
            local.isConst = true;
            local.value = constantValue(*c.value);
            addName(c.name, local, c.line);
        }
        for (const auto& v : body.vars) {
            const ScriptDeclType type = ScriptDeclTypeFromName(v.typeName);
            for (const QString& name : v.names)
                addName(name, {addSlot(routine, type), type, false, false, {}}, v.line);
        }
        routine.body = routineBody(*body.body);
        // Clearing the scope makes resolve skip locals when constants and the main body compile
        // outside any routine.
        m_scope = nullptr;
    }

    void compileBody() {
        auto routine = std::make_unique<Routine>();
        routine->name = m_unit.name;
        routine->unit = &m_unit;
        // A unit without a begin..end body still gets a routine, with hasBody false and the unit's
        // own line.
        routine->hasBody = m_decl.body != nullptr;
        routine->line = m_decl.body ? m_decl.body->line : m_decl.line;
        if (m_decl.body) {
            Scope scope;
            scope.routine = routine.get();
            m_scope = &scope;
            routine->body = routineBody(*m_decl.body);
            m_scope = nullptr;
        }
        m_unit.body = std::move(routine);
    }

    // --- names

    Resolved resolve(const QString& lower) const {
        Resolved r;
        if (m_scope) {
            const auto it = m_scope->names.constFind(lower);
            if (it != m_scope->names.constEnd()) {
                r.kind = Resolved::Kind::Local;
                r.local = *it;
                return r;
            }
            // Inside a method, the class's own methods come before fields; a name that is a
            // declared field or a member the base ScriptClass finds becomes an access on Self.
            if (const ClassInfo* cls = m_scope->cls) {
                if (Routine* method = cls->methods.value(lower)) {
                    r.kind = Resolved::Kind::Method;
                    r.method = method;
                    return r;
                }
                if (cls->fields.contains(lower) || cls->base->findMember(lower)) {
                    r.kind = Resolved::Kind::SelfMember;
                    return r;
                }
            }
        }
        if (findSymbol(lower, r.symbol)) {
            r.kind = r.symbol.kind == Symbol::Kind::Class ? Resolved::Kind::Class : Resolved::Kind::Symbol;
            // A unit class symbol resolves to its class's base ScriptClass, which casts and
            // constructor calls then use.
            if (r.kind == Resolved::Kind::Class)
                r.cls = r.symbol.classInfo->base;
            return r;
        }
        // After the unit's symbols come built-in constants, built-in routines, host functions
        // (only when the engine has a function table) and script classes; when all of these miss,
        // the kind stays None.
        if (FindBuiltinConstant(lower, r.value)) {
            r.kind = Resolved::Kind::BuiltinConst;
        } else if ((r.builtin = FindBuiltin(lower))) {
            r.kind = Resolved::Kind::Builtin;
        } else if (m_engine.functions && (r.function = m_engine.functions->find(lower))) {
            r.kind = Resolved::Kind::Function;
        } else if ((r.cls = FindScriptClass(lower))) {
            r.kind = Resolved::Kind::Class;
        }
        return r;
    }

    bool findSymbol(const QString& lower, Symbol& symbol) const {
        // The unit's own symbols win. Used units are searched from the last one backwards, so a
        // later unit's public symbol hides an earlier one's; private symbols of used units are
        // never visible.
        if (m_unit.symbols.contains(lower)) {
            symbol = m_unit.symbols.value(lower);
            return true;
        }
        for (auto it = m_unit.used.rbegin(); it != m_unit.used.rend(); ++it) {
            if ((*it)->publicSymbols.contains(lower)) {
                symbol = (*it)->publicSymbols.value(lower);
                return true;
            }
        }
        return false;
    }

    std::unique_ptr<LValue> localNode(const Local& local, int line) const {
        // A reference parameter is read and written through the reference it holds rather than
        // through a slot of its own.
        if (local.byRef)
            return std::make_unique<RefVar>(line, local.index, local.type);
        return std::make_unique<LocalVar>(line, local.index, local.type);
    }

    ExprPtr selfNode(int line) const {
        return std::make_unique<LocalVar>(line, m_scope->routine->selfSlot, ScriptDeclType::Object);
    }

    std::vector<ExprPtr> compileList(const std::vector<syntax::ExprPtr>& items) {
        std::vector<ExprPtr> list;
        for (const auto& item : items)
            list.push_back(compileExpr(*item));
        return list;
    }

    static void checkCount(size_t given, size_t min, size_t max, int line) {
        if (given < min)
            fail(QStringLiteral("Not enough actual parameters"), line);
        if (given > max)
            fail(QStringLiteral("Too many actual parameters"), line);
    }

    CallArg variableArg(const syntax::Expr& e) {
        std::unique_ptr<LValue> target;
        // Only a plain identifier that resolves to an assignable variable can be passed by
        // reference; an expression such as a[i] or obj.Prop fails with "Variable required".
        if (e.kind == ExprKind::Ident)
            target = staticTarget(e.name, e.line, false);
        if (!target || !target->isVariable())
            fail(QStringLiteral("Variable required"), e.line);
        CallArg arg;
        // The raw pointer refers to the node that arg.value now owns, so it stays valid as long as
        // the argument does.
        arg.variable = target.get();
        arg.value = std::move(target);
        return arg;
    }

    CallArg valueArg(const syntax::Expr& e) {
        CallArg arg;
        arg.value = compileExpr(e);
        // A value argument that happens to be a variable also records that variable alongside its
        // node.
        if (auto* variable = dynamic_cast<LValue*>(arg.value.get()); variable && variable->isVariable())
            arg.variable = variable;
        return arg;
    }

    std::vector<CallArg> routineArgs(const Routine& routine, const std::vector<syntax::ExprPtr>* args,
                                     int line) {
        const size_t count = args ? args->size() : 0;
        // Script routines take exactly as many arguments as they declare parameters; there are no
        // default parameters.
        checkCount(count, routine.params.size(), routine.params.size(), line);
        std::vector<CallArg> list;
        for (size_t i = 0; i < count; ++i)
            list.push_back(routine.params[i].byRef ? variableArg(*(*args)[i]) : valueArg(*(*args)[i]));
        return list;
    }

    ExprPtr builtinCall(const BuiltinDef* def, const std::vector<syntax::ExprPtr>* args, int line) {
        const size_t count = args ? args->size() : 0;
        checkCount(count, size_t(def->minArgs), size_t(def->maxArgs), line);
        std::vector<CallArg> list;
        for (size_t i = 0; i < count; ++i)
            list.push_back((def->refMask >> i) & 1u ? variableArg(*(*args)[i]) : valueArg(*(*args)[i]));
        // Folding turns a built-in call that reports itself constant into its value at compile
        // time.
        return fold(MakeBuiltinCall(line, def, std::move(list)));
    }

    ExprPtr functionCall(const ScriptFunction* function, const std::vector<syntax::ExprPtr>* args, int line) {
        const size_t count = args ? args->size() : 0;
        const auto& params = function->signature.params;
        checkCount(count, size_t(params.size()), size_t(params.size()), line);
        std::vector<CallArg> list;
        for (size_t i = 0; i < count; ++i)
            list.push_back(params[qsizetype(i)].isVar ? variableArg(*(*args)[i]) : valueArg(*(*args)[i]));
        return std::make_unique<CallFunctionNode>(line, function, std::move(list));
    }

    ExprPtr name(const QString& name, int line, const std::vector<syntax::ExprPtr>* args) {
        // Inside a with statement, a bare name is first looked up at run time as a member of the
        // with-objects; the name's static meaning is compiled as the fallback.
        if (m_scope && !m_scope->withSlots.empty()) {
            MemberSite site(name, {}, args ? compileList(*args) : std::vector<ExprPtr>(), false,
                            args != nullptr);
            return std::make_unique<WithNode>(line, m_scope->withSlots, std::move(site),
                                              staticName(name, line, args), nullptr);
        }
        return staticName(name, line, args);
    }

    bool insideWith(const syntax::Expr& e) const {
        return e.kind == ExprKind::Ident && m_scope && !m_scope->withSlots.empty();
    }

    // "Name[i]" inside "with": an indexed property of a with-object, else the name indexed.
    std::unique_ptr<WithNode> withIndexed(const syntax::Expr& e) {
        MemberSite site(e.left->name, compileList(e.items), {}, true, false);
        auto fallback = std::make_unique<IndexNode>(e.line, staticName(e.left->name, e.left->line, nullptr),
                                                    compileList(e.items));
        // The fallback is also handed over as an assignable target, so the WithNode can assign
        // through it when no with-object has the member.
        LValue* raw = fallback.get();
        return std::make_unique<WithNode>(e.line, m_scope->withSlots, std::move(site), std::move(fallback),
                                          raw);
    }

    ExprPtr staticName(const QString& name, int line, const std::vector<syntax::ExprPtr>* args) {
        const Resolved r = resolve(name.toLower());
        // args is null when the name had no parentheses; an empty list means "()" was written.
        const bool isCall = args != nullptr;
        auto notRoutine = [&] {
            if (isCall)
                fail(QStringLiteral("'%1' is not a routine").arg(name), line);
        };
        switch (r.kind) {
        case Resolved::Kind::Local:
            notRoutine();
            if (r.local.isConst)
                return std::make_unique<ConstNode>(line, r.local.value);
            return localNode(r.local, line);
        case Resolved::Kind::Symbol:
            switch (r.symbol.kind) {
            case Symbol::Kind::Global:
                notRoutine();
                return std::make_unique<GlobalVar>(line, r.symbol.unit, r.symbol.slot, r.symbol.type);
            case Symbol::Kind::Constant:
                notRoutine();
                return std::make_unique<ConstNode>(line, r.symbol.value);
            default:
                // Here the symbol is a routine; a bare routine name without parentheses is a call
                // with no arguments.
                return std::make_unique<CallRoutineNode>(line, r.symbol.routine,
                                                         routineArgs(*r.symbol.routine, args, line), nullptr);
            }
        case Resolved::Kind::Method:
            return std::make_unique<CallRoutineNode>(line, r.method, routineArgs(*r.method, args, line),
                                                     selfNode(line));
        case Resolved::Kind::SelfMember:
            return std::make_unique<MemberNode>(
                line, selfNode(line),
                MemberSite(name, {}, args ? compileList(*args) : std::vector<ExprPtr>(), false, isCall));
        case Resolved::Kind::BuiltinConst:
            notRoutine();
            return std::make_unique<ConstNode>(line, r.value);
        case Resolved::Kind::Builtin:
            return builtinCall(r.builtin, args, line);
        case Resolved::Kind::Function:
            return functionCall(r.function, args, line);
        case Resolved::Kind::Class:
            // A class name called with exactly one argument is a type cast, for example
            // TButton(Sender).
            if (!args || args->size() != 1)
                fail(QStringLiteral("Class '%1' used as a value").arg(name), line);
            return std::make_unique<CastNode>(line, r.cls, compileExpr(*(*args)[0]));
        case Resolved::Kind::None:
            break;
        }
        // A name nothing resolves is left to the host's value callback at run time.
        ExprPtr host =
            std::make_unique<HostCallNode>(line, name, args ? compileList(*args) : std::vector<ExprPtr>());
        if (!inMethod())
            return host;
        // A method also reaches the members its class declaration does not list (a form's components).
        MemberSite site(name, {}, args ? compileList(*args) : std::vector<ExprPtr>(), false, isCall);
        return std::make_unique<WithNode>(line, std::vector<int>{m_scope->routine->selfSlot}, std::move(site),
                                          std::move(host), nullptr);
    }

    bool inMethod() const { return m_scope && m_scope->routine->selfSlot >= 0; }

    ExprPtr member(const syntax::Expr& e, const std::vector<syntax::ExprPtr>* indices,
                   const std::vector<syntax::ExprPtr>* args) {
        const syntax::Expr& base = *e.left;
        if (base.kind == ExprKind::Ident) {
            const Resolved r = resolve(base.name.toLower());
            // "ClassName.Something" on a known class must be a constructor call; indexing it is an
            // error.
            if (r.kind == Resolved::Kind::Class) {
                const ScriptClass::Constructor* ctor = r.cls->findConstructor(e.name.toLower());
                if (!ctor || indices)
                    fail(QStringLiteral("'%1' is not a constructor of %2").arg(e.name, r.cls->name()),
                         e.line);
                return std::make_unique<ConstructNode>(e.line, r.cls, ctor,
                                                       args ? compileList(*args) : std::vector<ExprPtr>());
            }
        }
        // Otherwise the member is looked up at run time on the evaluated base; indices come from
        // "a.b[i]" and arguments from "a.b(x)".
        MemberSite site(e.name, indices ? compileList(*indices) : std::vector<ExprPtr>(),
                        args ? compileList(*args) : std::vector<ExprPtr>(), indices != nullptr,
                        args != nullptr);
        return std::make_unique<MemberNode>(e.line, compileExpr(base), std::move(site));
    }

    // --- targets

    std::unique_ptr<LValue> staticTarget(const QString& name, int line, bool allowUnknown) {
        const QString lower = name.toLower();
        // Inside a function, assigning to the function's own name writes Result unless a local has
        // that name; in function Sum, "Sum := 3" stores 3 as the result.
        if (m_scope && m_scope->routine->isFunction && lower == m_scope->functionName &&
            !m_scope->names.contains(lower))
            return std::make_unique<LocalVar>(line, m_scope->routine->resultSlot,
                                              m_scope->routine->resultType);
        const Resolved r = resolve(lower);
        switch (r.kind) {
        case Resolved::Kind::Local:
            if (r.local.isConst)
                break;
            return localNode(r.local, line);
        case Resolved::Kind::Symbol:
            if (r.symbol.kind == Symbol::Kind::Global)
                return std::make_unique<GlobalVar>(line, r.symbol.unit, r.symbol.slot, r.symbol.type);
            if (r.symbol.kind == Symbol::Kind::Constant)
                break;
            // Routine and class symbols are not assignable.
            fail(QStringLiteral("Left side cannot be assigned to"), line);
        case Resolved::Kind::SelfMember:
            return std::make_unique<MemberNode>(line, selfNode(line), MemberSite(name, {}, {}, false, false));
        case Resolved::Kind::BuiltinConst:
            break;
        case Resolved::Kind::None:
            // In a method, an unknown name becomes a run-time assignment to a member of Self, with
            // no fallback.
            if (inMethod())
                return std::make_unique<WithNode>(line, std::vector<int>{m_scope->routine->selfSlot},
                                                  MemberSite(name, {}, {}, false, false), nullptr, nullptr);
            if (allowUnknown)
                return nullptr;
            fail(QStringLiteral("Unknown identifier '%1'").arg(name), line);
        default:
            fail(QStringLiteral("Left side cannot be assigned to"), line);
        }
        // Every constant case, whether local, unit or built-in, breaks out of the switch to this
        // error.
        fail(QStringLiteral("Cannot assign to constant '%1'").arg(name), line);
    }

    std::unique_ptr<LValue> target(const syntax::Expr& e) {
        switch (e.kind) {
        case ExprKind::Ident: {
            if (m_scope && !m_scope->withSlots.empty()) {
                // Inside a with statement an assignment first tries the with-objects; the static
                // target, which may be null for an unknown name, is the fallback.
                std::unique_ptr<LValue> fallback = staticTarget(e.name, e.line, true);
                LValue* raw = fallback.get();
                return std::make_unique<WithNode>(e.line, m_scope->withSlots,
                                                  MemberSite(e.name, {}, {}, false, false),
                                                  std::move(fallback), raw);
            }
            return staticTarget(e.name, e.line, false);
        }
        case ExprKind::Member:
            return asTarget(member(e, nullptr, nullptr), e.line);
        case ExprKind::Index:
            if (e.left->kind == ExprKind::Member)
                return asTarget(member(*e.left, &e.items, nullptr), e.line);
            if (insideWith(*e.left))
                return withIndexed(e);
            return std::make_unique<IndexNode>(e.line, compileExpr(*e.left), compileList(e.items));
        default:
            fail(QStringLiteral("Left side cannot be assigned to"), e.line);
        }
    }

    static std::unique_ptr<LValue> asTarget(ExprPtr node, int line) {
        auto* target = dynamic_cast<LValue*>(node.get());
        if (!target)
            fail(QStringLiteral("Left side cannot be assigned to"), line);
        // Ownership moves only after the cast has succeeded; on failure the unique_ptr still
        // destroys the node.
        node.release();
        return std::unique_ptr<LValue>(target);
    }

    // --- expressions

    ExprPtr fold(ExprPtr node) {
        // An existing ConstNode is returned as it is, so it is not wrapped again.
        if (!node->isConstant() || dynamic_cast<ConstNode*>(node.get()))
            return node;
        try {
            Exec exec(m_engine);
            return std::make_unique<ConstNode>(node->line, node->eval(exec));
        } catch (const ScriptException&) {
            // A constant subtree that raises a script exception stays unfolded, so the exception
            // happens at run time, only if the code is reached.
            return node;
        }
    }

    // A constant whose folding raised is evaluated again, so that its exception is the error.
    ScriptValue constantValue(const syntax::Expr& e) {
        ExprPtr node = compileExpr(e);
        if (auto* constant = dynamic_cast<ConstNode*>(node.get()))
            return constant->value;
        if (!node->isConstant())
            fail(QStringLiteral("Constant expression expected"), e.line);
        // The nested compile may have moved m_line, so it is set again so that a C++ failure
        // during evaluation reports this expression's line.
        m_line = e.line;
        Exec exec(m_engine);
        return node->eval(exec);
    }

    ExprPtr compileExpr(const syntax::Expr& e) {
        // This line is recorded before anything can fail, so run reports errors here.
        m_line = e.line;
        switch (e.kind) {
        case ExprKind::Literal:
            return std::make_unique<ConstNode>(e.line, e.value);
        case ExprKind::Nil:
            return std::make_unique<ConstNode>(e.line, ScriptValue::nil());
        case ExprKind::Ident:
            return name(e.name, e.line, nullptr);
        case ExprKind::Call:
            if (e.left->kind == ExprKind::Ident)
                return name(e.left->name, e.line, &e.items);
            if (e.left->kind == ExprKind::Member)
                return member(*e.left, nullptr, &e.items);
            fail(QStringLiteral("Routine name expected"), e.line);
        case ExprKind::Member:
            return member(e, nullptr, nullptr);
        case ExprKind::Index:
            if (e.left->kind == ExprKind::Member)
                return member(*e.left, &e.items, nullptr);
            if (insideWith(*e.left))
                return withIndexed(e);
            return std::make_unique<IndexNode>(e.line, compileExpr(*e.left), compileList(e.items));
        case ExprKind::Unary:
            return fold(std::make_unique<UnaryNode>(e.line, e.op, compileExpr(*e.left)));
        case ExprKind::Binary:
            // and and or are built as LogicalNode, with a flag that marks and; every other
            // operator goes through MakeBinaryNode.
            if (e.op == Tok::And || e.op == Tok::Or)
                return fold(std::make_unique<LogicalNode>(e.line, e.op == Tok::And, compileExpr(*e.left),
                                                          compileExpr(*e.right)));
            return fold(MakeBinaryNode(e.line, e.op, compileExpr(*e.left), compileExpr(*e.right)));
        case ExprKind::SetLiteral: {
            std::vector<ArrayNode::Item> items;
            for (const auto& item : e.items) {
                // A range keeps both bounds, and a single value keeps a null upper bound, so [1,
                // 3..5] gives items {1, null} and {3, 5}.
                if (item->kind == ExprKind::Range)
                    items.push_back({compileExpr(*item->left), compileExpr(*item->right)});
                else
                    items.push_back({compileExpr(*item), nullptr});
            }
            return fold(std::make_unique<ArrayNode>(e.line, std::move(items)));
        }
        case ExprKind::Range:
            break;
        }
        // A Range expression is valid only as a set item; reaching it anywhere else is an error.
        fail(QStringLiteral("'..' outside a set"), e.line);
    }

    // --- statements

    struct LoopGuard {
        // The counter is scoped, so it returns to its old value even when compiling the loop body
        // throws.
        explicit LoopGuard(Scope& s) : scope(s) { ++scope.loops; }
        ~LoopGuard() { --scope.loops; }
        Scope& scope;
    };

    StmtPtr compound(const std::vector<syntax::StmtPtr>& list, int line) {
        std::vector<StmtPtr> body;
        for (const auto& s : list)
            if (s->kind != StmtKind::Empty)
                body.push_back(compileStmt(*s));
        return std::make_unique<CompoundStmt>(line, std::move(body));
    }

    // The statements of a routine; one alone runs without a compound statement around it, as the call
    // turns a C++ exception of the body into a script exception itself.
    StmtPtr routineBody(const syntax::Stmt& s) {
        if (s.kind != StmtKind::Compound)
            return compileStmt(s);
        const syntax::Stmt* lone = nullptr;
        for (const auto& statement : s.body) {
            if (statement->kind == StmtKind::Empty)
                continue;
            // A second non-empty statement means the whole compound is compiled as usual.
            if (lone)
                return compileStmt(s);
            lone = statement.get();
        }
        // A body made only of empty statements still compiles to an empty compound.
        return lone ? compileStmt(*lone) : compileStmt(s);
    }

    StmtPtr assignment(const syntax::Stmt& s) {
        std::unique_ptr<LValue> left = target(*s.target);
        const syntax::Expr& value = *s.value;
        // "s := s + x", where s is a String or Variant variable, becomes an in-place append of x.
        // Only the target's own identifier on the left of + qualifies, compared
        // case-insensitively, so "s := x + s" stays an ordinary assignment.
        if (left->isVariable() && s.target->kind == ExprKind::Ident && value.kind == ExprKind::Binary &&
            value.op == Tok::Plus && value.left->kind == ExprKind::Ident &&
            value.left->name.compare(s.target->name, Qt::CaseInsensitive) == 0 &&
            (left->declType() == ScriptDeclType::String || left->declType() == ScriptDeclType::Variant))
            return std::make_unique<AppendStmt>(s.line, std::move(left), compileExpr(*value.right));
        // Variables are assigned with AssignVarStmt; other targets, such as members and indexed
        // items, use AssignStmt.
        if (left->isVariable())
            return std::make_unique<AssignVarStmt>(s.line, std::move(left), compileExpr(value));
        return std::make_unique<AssignStmt>(s.line, std::move(left), compileExpr(value));
    }

    StmtPtr caseStatement(const syntax::Stmt& s) {
        std::vector<CaseStmt::Arm> arms;
        for (const auto& a : s.arms) {
            CaseStmt::Arm arm;
            for (const auto& label : a.labels) {
                if (label->kind == ExprKind::Range)
                    arm.labels.push_back({constantValue(*label->left), constantValue(*label->right), true});
                else
                    arm.labels.push_back({constantValue(*label), {}, false});
            }
            arm.body = compileStmt(*a.body);
            arms.push_back(std::move(arm));
        }
        StmtPtr otherwise = s.hasElse ? compound(s.elseBody, s.line) : nullptr;
        return std::make_unique<CaseStmt>(s.line, compileExpr(*s.value), std::move(arms),
                                          std::move(otherwise));
    }

    StmtPtr forStatement(const syntax::Stmt& s) {
        // The control variable must be a plain identifier that resolves to a variable; the bounds
        // compile before the guard, so only the body counts as inside the loop.
        std::unique_ptr<LValue> variable = staticTarget(s.target->name, s.line, false);
        if (!variable->isVariable())
            fail(QStringLiteral("For loop control variable must be a variable"), s.line);
        ExprPtr from = compileExpr(*s.value);
        ExprPtr to = compileExpr(*s.limit);
        LoopGuard guard(*m_scope);
        return std::make_unique<ForStmt>(s.line, std::move(variable), std::move(from), std::move(to),
                                         s.downto, compileStmt(*s.then));
    }

    StmtPtr tryExcept(const syntax::Stmt& s) {
        StmtPtr body = compound(s.body, s.line);
        std::vector<TryExceptStmt::Handler> handlers;
        const ScriptClass& exception = ScriptClassNamed(QStringLiteral("Exception"));
        for (const auto& h : s.handlers) {
            TryExceptStmt::Handler handler;
            handler.cls = FindScriptClass(h.className);
            // Each handler class must be a known script class that inherits from Exception.
            if (!handler.cls || !handler.cls->inherits(exception))
                fail(QStringLiteral("Unknown exception class '%1'").arg(h.className), h.line);
            if (h.variable.isEmpty()) {
                handler.body = compileStmt(*h.body);
            } else {
                // "on E: X do" gives E a fresh Object slot that is visible only in that handler's
                // body; any earlier binding of the name is restored afterwards.
                handler.slot = addSlot(*m_scope->routine, ScriptDeclType::Object);
                const QString key = h.variable.toLower();
                const bool shadows = m_scope->names.contains(key);
                const Local previous = m_scope->names.value(key);
                m_scope->names.insert(key, {handler.slot, ScriptDeclType::Object, false, false, {}});
                handler.body = compileStmt(*h.body);
                if (shadows)
                    m_scope->names.insert(key, previous);
                else
                    m_scope->names.remove(key);
            }
            handlers.push_back(std::move(handler));
        }
        if (s.hasElse) {
            // The else part is kept as a last handler with no class, which catches anything the
            // handlers before it did not.
            TryExceptStmt::Handler handler;
            handler.body = compound(s.elseBody, s.line);
            handlers.push_back(std::move(handler));
        }
        return std::make_unique<TryExceptStmt>(s.line, std::move(body), std::move(handlers));
    }

    StmtPtr withStatement(const syntax::Stmt& s) {
        std::vector<ExprPtr> objects;
        std::vector<int> objectSlots;
        for (const auto& o : s.objects) {
            objects.push_back(compileExpr(*o));
            // Each with-object is evaluated into its own Variant slot. Later objects are pushed
            // last and so are searched first as the innermost; they are popped again after the
            // body compiles.
            objectSlots.push_back(addSlot(*m_scope->routine, ScriptDeclType::Variant));
            m_scope->withSlots.push_back(objectSlots.back());
        }
        StmtPtr body = compileStmt(*s.then);
        m_scope->withSlots.resize(m_scope->withSlots.size() - objectSlots.size());
        return std::make_unique<WithStmt>(s.line, std::move(objects), std::move(objectSlots),
                                          std::move(body));
    }

    StmtPtr exitStatement(const syntax::Stmt& s) {
        if (!s.value)
            return std::make_unique<JumpStmt>(s.line, Flow::Exit);
        // Exit(value) compiles as an assignment to Result followed by a plain exit.
        const Routine& routine = *m_scope->routine;
        if (!routine.isFunction)
            fail(QStringLiteral("Exit with a value outside a function"), s.line);
        std::vector<StmtPtr> body;
        body.push_back(std::make_unique<AssignVarStmt>(
            s.line, std::make_unique<LocalVar>(s.line, routine.resultSlot, routine.resultType),
            compileExpr(*s.value)));
        body.push_back(std::make_unique<JumpStmt>(s.line, Flow::Exit));
        return std::make_unique<CompoundStmt>(s.line, std::move(body));
    }

    StmtPtr compileStmt(const syntax::Stmt& s) {
        m_line = s.line;
        switch (s.kind) {
        case StmtKind::Empty:
            return std::make_unique<CompoundStmt>(s.line, std::vector<StmtPtr>());
        case StmtKind::Compound:
            return compound(s.body, s.line);
        case StmtKind::Assign:
            return assignment(s);
        case StmtKind::Call:
            return std::make_unique<ExprStmt>(s.line, compileExpr(*s.value));
        case StmtKind::If: {
            ExprPtr condition = compileExpr(*s.value);
            StmtPtr then = compileStmt(*s.then);
            return std::make_unique<IfStmt>(s.line, std::move(condition), std::move(then),
                                            s.otherwise ? compileStmt(*s.otherwise) : nullptr);
        }
        case StmtKind::Case:
            return caseStatement(s);
        case StmtKind::For:
            return forStatement(s);
        case StmtKind::While: {
            ExprPtr condition = compileExpr(*s.value);
            // The condition compiles outside the guard; only the body counts as inside the loop.
            LoopGuard guard(*m_scope);
            return std::make_unique<WhileStmt>(s.line, std::move(condition), compileStmt(*s.then));
        }
        case StmtKind::Repeat: {
            StmtPtr body;
            {
                LoopGuard guard(*m_scope);
                body = compound(s.body, s.line);
            }
            // The until condition compiles after the guard has ended and carries its own line.
            return std::make_unique<RepeatStmt>(s.line, std::move(body), compileExpr(*s.value),
                                                s.value->line);
        }
        case StmtKind::TryExcept:
            return tryExcept(s);
        case StmtKind::TryFinally:
            return std::make_unique<TryFinallyStmt>(s.line, compound(s.body, s.line),
                                                    compound(s.elseBody, s.line));
        case StmtKind::Raise:
            return std::make_unique<RaiseStmt>(s.line, s.value ? compileExpr(*s.value) : nullptr);
        case StmtKind::Exit:
            return exitStatement(s);
        case StmtKind::Break:
        case StmtKind::Continue:
            // This check relies on the loop counts that the LoopGuard instances keep.
            if (m_scope->loops == 0)
                fail(QStringLiteral("BREAK or CONTINUE outside of loop"), s.line);
            return std::make_unique<JumpStmt>(s.line,
                                              s.kind == StmtKind::Break ? Flow::Break : Flow::Continue);
        case StmtKind::With:
            return withStatement(s);
        }
        fail(QStringLiteral("Statement expected"), s.line);
    }

    Engine& m_engine;
    const syntax::UnitDecl& m_decl;
    UnitRuntime& m_unit;
    Scope* m_scope = nullptr;
    int m_line = 0;
    // Maps each routine to the declaration that holds its parameter names, which attachBody uses.
    QHash<const Routine*, const syntax::RoutineDecl*> m_headings;
    std::vector<Pending> m_pending;
};

} // namespace

void CompileUnit(Engine& engine, const syntax::UnitDecl& decl, UnitRuntime& unit) {
    // Compiles one parsed unit into unit; any error is thrown as a ScriptError with its line.
    Compiler(engine, decl, unit).run();
}

} // namespace scriptvm
