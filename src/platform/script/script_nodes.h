#pragma once
// The node classes of the executable tree. Internal.
#include "platform/script/script_lexer.h"
#include "platform/script/script_rtl.h"
#include "platform/script/script_vm.h"

#include <new>

struct ScriptFunction;

namespace scriptvm {

constexpr int kMaxCallDepth = 1000;

inline bool HasDeclType(const ScriptValue& v, ScriptDeclType t) {
    // The type of the values each declared type holds, in the order of ScriptDeclType.
    static constexpr ScriptType kHeld[] = {ScriptType::Empty,   ScriptType::Integer,  ScriptType::Double,
                                           ScriptType::Boolean, ScriptType::DateTime, ScriptType::Char,
                                           ScriptType::String,  ScriptType::Object};
    return t == ScriptDeclType::Variant || v.type() == kHeld[int(t)];
}

inline void StoreValue(ScriptValue& target, ScriptValue&& value, ScriptDeclType type) {
    if (HasDeclType(value, type))
        target = std::move(value);
    else
        target = value.convertedTo(type);
}

inline void StoreValue(ScriptValue& target, const ScriptValue& value, ScriptDeclType type) {
    if (HasDeclType(value, type))
        target = value;
    else
        target = value.convertedTo(type);
}

ScriptValue DefaultValue(ScriptDeclType type);

// Text = (equal) or <>: false when a value is not a text, else true with the answer in result. One
// character is compared without the call into Qt.
Q_ALWAYS_INLINE bool TextEquality(bool equal, const ScriptValue& a, const ScriptValue& b, bool& result) {
    if (!a.isText() || !b.isText())
        return false;
    const QStringView x = a.textView();
    const QStringView y = b.textView();
    const bool same = x.size() == y.size() && (x.size() == 1 ? x.front() == y.front() : x == y);
    result = same == equal;
    return true;
}

// Up to N values on the stack, constructed only as far as they are used.
template <size_t N> class ScratchValues {
public:
    ScratchValues() = default;
    ScratchValues(const ScratchValues&) = delete;
    ScratchValues& operator=(const ScratchValues&) = delete;
    ~ScratchValues() {
        for (size_t i = 0; i < m_count; ++i)
            std::launder(reinterpret_cast<ScriptValue*>(m_storage) + i)->~ScriptValue();
    }
    // Constructs the first count values (once).
    ScriptValue* take(size_t count) {
        for (; m_count < count; ++m_count)
            new (reinterpret_cast<ScriptValue*>(m_storage) + m_count) ScriptValue();
        return std::launder(reinterpret_cast<ScriptValue*>(m_storage));
    }

private:
    alignas(ScriptValue) unsigned char m_storage[N * sizeof(ScriptValue)];
    size_t m_count = 0;
};

// Values of arguments, on the stack for short lists.
class ArgBuffer {
public:
    explicit ArgBuffer(size_t count);
    ScriptValue* values;
    ScriptValue** pointers;

private:
    static constexpr size_t kInline = 6;
    ScriptValue m_inline[kInline];
    ScriptValue* m_inlinePointers[kInline];
    std::unique_ptr<ScriptValue[]> m_heap;
    std::unique_ptr<ScriptValue*[]> m_heapPointers;
};

class ConstNode : public Expr {
public:
    ConstNode(int line, ScriptValue value) : Expr(line), value(std::move(value)) {}
    ScriptValue eval(Exec&) const override { return value; }
    const ScriptValue& evalRef(Exec&, ScriptValue&) const override { return value; }
    bool isConstant() const override { return true; }
    bool isPure() const override { return true; }
    ScriptValue value;
};

class VariableNode : public LValue {
public:
    VariableNode(int line, ScriptDeclType type) : LValue(line), m_type(type) {}
    ScriptValue eval(Exec& exec) const override { return *ref(exec); }
    const ScriptValue& evalRef(Exec& exec, ScriptValue&) const override { return *ref(exec); }
    bool isPure() const override { return true; }
    void assign(Exec& exec, ScriptValue value) const override {
        StoreValue(*ref(exec), std::move(value), m_type);
    }
    bool isVariable() const override { return true; }
    ScriptDeclType declType() const override { return m_type; }

private:
    ScriptDeclType m_type;
};

class LocalVar final : public VariableNode {
public:
    LocalVar(int line, int slot, ScriptDeclType type) : VariableNode(line, type), m_slot(slot) {}
    ScriptValue* ref(Exec& exec) const override { return &exec.frame->values[m_slot]; }
    // Read straight from the frame, without the call through ref().
    ScriptValue eval(Exec& exec) const override { return exec.frame->values[m_slot]; }
    const ScriptValue& evalRef(Exec& exec, ScriptValue&) const override { return exec.frame->values[m_slot]; }
    int slot() const { return m_slot; }

private:
    int m_slot;
};

// The frame slot a node reads when it is a local variable, else -1.
inline int LocalSlotOf(const Expr& expr) {
    const auto* local = dynamic_cast<const LocalVar*>(&expr);
    return local ? local->slot() : -1;
}

class GlobalVar : public VariableNode {
public:
    GlobalVar(int line, UnitRuntime* unit, int slot, ScriptDeclType type)
        : VariableNode(line, type), m_unit(unit), m_slot(slot) {}
    ScriptValue* ref(Exec&) const override { return &m_unit->globals[size_t(m_slot)]; }

private:
    UnitRuntime* m_unit;
    int m_slot;
};

// A node's operand, read without a virtual call when it is a local variable or a constant. The
// node owns the operand's expression.
class Operand {
public:
    explicit Operand(const Expr& expr);
    // As Expr::evalRef.
    const ScriptValue& value(Exec& exec, ScriptValue& scratch) const {
        if (m_slot >= 0)
            return exec.frame->values[m_slot];
        if (m_constant)
            return *m_constant;
        return m_expr->evalRef(exec, scratch);
    }
    // True when the operand is a local variable or a constant, which stored() reads.
    bool isStored() const { return m_slot >= 0 || m_constant; }
    const ScriptValue& stored(Exec& exec) const {
        return m_slot >= 0 ? exec.frame->values[m_slot] : *m_constant;
    }

private:
    const Expr* m_expr;
    const ScriptValue* m_constant;
    int m_slot;
};

class RefVar : public VariableNode {
public:
    RefVar(int line, int index, ScriptDeclType type) : VariableNode(line, type), m_index(index) {}
    ScriptValue* ref(Exec& exec) const override { return exec.frame->refs[m_index]; }

private:
    int m_index;
};

class UnaryNode : public Expr {
public:
    UnaryNode(int line, Tok op, ExprPtr operand) : Expr(line), m_op(op), m_operand(std::move(operand)) {}
    ScriptValue eval(Exec& exec) const override;
    bool isConstant() const override { return m_operand->isConstant(); }
    bool isPure() const override { return m_operand->isPure(); }

private:
    Tok m_op;
    ExprPtr m_operand;
};

// Any two operands: text = and <> compare in place, everything else as ApplyBinary.
class BinaryNode : public Expr {
public:
    BinaryNode(int line, Tok op, ExprPtr left, ExprPtr right);
    ScriptValue eval(Exec& exec) const override;
    bool isConstant() const override { return m_left->isConstant() && m_right->isConstant(); }
    bool isPure() const override { return m_left->isPure() && m_right->isPure(); }

protected:
    // The left side, read in place when the right side cannot change it, else copied into scratch.
    const ScriptValue& leftValue(Exec& exec, ScriptValue& scratch) const {
        const ScriptValue& value = m_leftRead.value(exec, scratch);
        if (m_leftByRef || &value == &scratch)
            return value;
        scratch = value;
        return scratch;
    }
    const ScriptValue& rightValue(Exec& exec, ScriptValue& scratch) const {
        return m_rightRead.value(exec, scratch);
    }
    // The operands when both are stored (Operand::isStored), read in place.
    const ScriptValue& storedLeft(Exec& exec) const { return m_leftRead.stored(exec); }
    const ScriptValue& storedRight(Exec& exec) const { return m_rightRead.stored(exec); }
    ScriptValue apply(const ScriptValue& a, const ScriptValue& b) const;
    // apply() as a condition.
    bool test(const ScriptValue& a, const ScriptValue& b) const;

private:
    // Text = and <>: true with the answer in result.
    bool compareTexts(const ScriptValue& a, const ScriptValue& b, bool& result) const;

    Tok m_op;
    ExprPtr m_left, m_right;
    Operand m_leftRead, m_rightRead;
    bool m_leftByRef;
};

// The node of a binary operation: BinaryNode, or for an operator with a whole-number result on two
// Integers a node that computes that result inline.
ExprPtr MakeBinaryNode(int line, Tok op, ExprPtr left, ExprPtr right);

// "and" and "or": on Booleans the right side is evaluated only when needed.
class LogicalNode : public Expr {
public:
    LogicalNode(int line, bool isAnd, ExprPtr left, ExprPtr right)
        : Expr(line), m_isAnd(isAnd), m_left(std::move(left)), m_right(std::move(right)) {}
    ScriptValue eval(Exec& exec) const override;
    bool isConstant() const override { return m_left->isConstant() && m_right->isConstant(); }
    bool isPure() const override { return m_left->isPure() && m_right->isPure(); }

private:
    bool m_isAnd;
    ExprPtr m_left, m_right;
};

class ArrayNode : public Expr {
public:
    struct Item {
        ExprPtr low, high;
    };
    ArrayNode(int line, std::vector<Item> items) : Expr(line), m_items(std::move(items)) {}
    ScriptValue eval(Exec& exec) const override;
    bool isConstant() const override;

private:
    std::vector<Item> m_items;
};

struct CallArg {
    ExprPtr value;
    // The same node as a variable, when the argument is one (var parameters, written parameters).
    LValue* variable = nullptr;
};

class CallRoutineNode : public Expr {
public:
    CallRoutineNode(int line, const Routine* routine, std::vector<CallArg> args, ExprPtr self)
        : Expr(line), m_routine(routine), m_args(std::move(args)), m_self(std::move(self)) {}
    ScriptValue eval(Exec& exec) const override;
    // The result goes straight into scratch.
    const ScriptValue& evalRef(Exec& exec, ScriptValue& scratch) const override;

private:
    const Routine* m_routine;
    std::vector<CallArg> m_args;
    ExprPtr m_self;
};

class CallBuiltinNode : public Expr {
public:
    CallBuiltinNode(int line, const BuiltinDef* def, std::vector<CallArg> args);
    ScriptValue eval(Exec& exec) const override;
    bool isConstant() const override;
    bool isPure() const override;

private:
    const BuiltinDef* m_def;
    std::vector<CallArg> m_args;
    std::vector<ScriptDeclType> m_refTypes;
    // Bit i set: argument i may be read in place, as no later argument can change it.
    unsigned m_inPlace = 0;
};

// A call of a routine of the library without var parameters and with at most three arguments.
template <size_t N> class FixedBuiltinNode : public Expr {
public:
    FixedBuiltinNode(int line, const BuiltinDef* def, std::vector<CallArg> args) : Expr(line), m_def(def) {
        bool laterPure = true;
        for (size_t i = N; i-- > 0;) {
            m_args[i] = std::move(args[i].value);
            m_inPlace[i] = laterPure;
            laterPure = laterPure && m_args[i]->isPure();
        }
    }
    ScriptValue eval(Exec& exec) const override {
        ScriptValue scratch[N > 0 ? N : 1];
        const ScriptValue* inputs[N > 0 ? N : 1];
        for (size_t i = 0; i < N; ++i) {
            if (m_inPlace[i]) {
                inputs[i] = &m_args[i]->evalRef(exec, scratch[i]);
            } else {
                scratch[i] = m_args[i]->eval(exec);
                inputs[i] = &scratch[i];
            }
        }
        ScriptValue* const refs[N > 0 ? N : 1] = {};
        const BuiltinArgs args(inputs, refs, nullptr, int(N));
        return GuardHost([&] { return m_def->fn(args); });
    }
    bool isConstant() const override {
        for (size_t i = 0; i < N; ++i)
            if (!m_args[i]->isConstant())
                return false;
        return m_def->pure;
    }
    bool isPure() const override {
        for (size_t i = 0; i < N; ++i)
            if (!m_args[i]->isPure())
                return false;
        return m_def->pure;
    }

private:
    const BuiltinDef* m_def;
    ExprPtr m_args[N > 0 ? N : 1];
    bool m_inPlace[N > 0 ? N : 1] = {};
};

// The node for a call of a routine of the library.
ExprPtr MakeBuiltinCall(int line, const BuiltinDef* def, std::vector<CallArg> args);

class CallFunctionNode : public Expr {
public:
    CallFunctionNode(int line, const ScriptFunction* function, std::vector<CallArg> args)
        : Expr(line), m_function(function), m_args(std::move(args)) {}
    ScriptValue eval(Exec& exec) const override;

private:
    const ScriptFunction* m_function;
    std::vector<CallArg> m_args;
};

class HostCallNode : public Expr {
public:
    HostCallNode(int line, QString name, std::vector<ExprPtr> args)
        : Expr(line), m_name(std::move(name)), m_args(std::move(args)) {}
    ScriptValue eval(Exec& exec) const override;

private:
    QString m_name;
    std::vector<ExprPtr> m_args;
};

// A member named after an object: a property, an indexed property with its indices, or a method with
// its arguments.
struct MemberSite {
    MemberSite(QString name, std::vector<ExprPtr> indices, std::vector<ExprPtr> args, bool hasIndices,
               bool hasArgs);
    const ScriptMember* lookup(const ScriptClass& cls) const;
    QString name;
    QString lower;
    std::vector<ExprPtr> indices;
    std::vector<ExprPtr> args;
    bool hasIndices;
    bool hasArgs;
    mutable const ScriptClass* cachedClass = nullptr;
    mutable const ScriptMember* cachedMember = nullptr;
};

// Reads the member; false when the object has none of that name.
bool ReadMember(Exec& exec, ScriptObject& object, const MemberSite& site, ScriptValue& value);
bool WriteMember(Exec& exec, ScriptObject& object, const MemberSite& site, const ScriptValue& value);

class MemberNode : public LValue {
public:
    MemberNode(int line, ExprPtr object, MemberSite site)
        : LValue(line), m_object(std::move(object)), m_site(std::move(site)) {}
    ScriptValue eval(Exec& exec) const override;
    void assign(Exec& exec, ScriptValue value) const override;

private:
    ScriptObjectPtr object(Exec& exec) const;
    ExprPtr m_object;
    MemberSite m_site;
};

class IndexNode : public LValue {
public:
    IndexNode(int line, ExprPtr base, std::vector<ExprPtr> indices)
        : LValue(line), m_base(std::move(base)), m_indices(std::move(indices)), m_baseRead(*m_base),
          m_firstIndexRead(*(m_indices.empty() ? m_base : m_indices[0])), // unread without indices
          m_onePureIndex(m_indices.size() == 1 && m_indices[0]->isPure()) {}
    ScriptValue eval(Exec& exec) const override;
    // The element goes straight into scratch.
    const ScriptValue& evalRef(Exec& exec, ScriptValue& scratch) const override;
    void assign(Exec& exec, ScriptValue value) const override;

private:
    ExprPtr m_base;
    std::vector<ExprPtr> m_indices;
    Operand m_baseRead, m_firstIndexRead;
    // The base may be read in place when its one index cannot change it.
    bool m_onePureIndex;
};

// An identifier inside "with": a member of the innermost object that has one, else what the
// identifier means outside the with statement.
class WithNode : public LValue {
public:
    WithNode(int line, std::vector<int> objectSlots, MemberSite site, ExprPtr fallback,
             LValue* fallbackTarget)
        : LValue(line), m_slots(std::move(objectSlots)), m_site(std::move(site)),
          m_fallback(std::move(fallback)), m_fallbackTarget(fallbackTarget) {}
    ScriptValue eval(Exec& exec) const override;
    void assign(Exec& exec, ScriptValue value) const override;

private:
    std::vector<int> m_slots;
    MemberSite m_site;
    ExprPtr m_fallback;
    LValue* m_fallbackTarget;
};

class ConstructNode : public Expr {
public:
    ConstructNode(int line, const ScriptClass* cls, const ScriptClass::Constructor* constructor,
                  std::vector<ExprPtr> args)
        : Expr(line), m_class(cls), m_constructor(constructor), m_args(std::move(args)) {}
    ScriptValue eval(Exec& exec) const override;

private:
    const ScriptClass* m_class;
    const ScriptClass::Constructor* m_constructor;
    std::vector<ExprPtr> m_args;
};

// "TButton(Sender)": the object unchanged, after checking its class.
class CastNode : public Expr {
public:
    CastNode(int line, const ScriptClass* cls, ExprPtr value)
        : Expr(line), m_class(cls), m_value(std::move(value)) {}
    ScriptValue eval(Exec& exec) const override;

private:
    const ScriptClass* m_class;
    ExprPtr m_value;
};

// --- statements

class CompoundStmt : public Stmt {
public:
    CompoundStmt(int line, std::vector<StmtPtr> body) : Stmt(line), m_body(std::move(body)) {}
    Flow exec(Exec& exec) const override;

private:
    std::vector<StmtPtr> m_body;
};

class ExprStmt : public Stmt {
public:
    ExprStmt(int line, ExprPtr expr) : Stmt(line), m_expr(std::move(expr)) {}
    Flow exec(Exec& exec) const override;

private:
    ExprPtr m_expr;
};

class AssignStmt : public Stmt {
public:
    AssignStmt(int line, std::unique_ptr<LValue> target, ExprPtr value)
        : Stmt(line), m_target(std::move(target)), m_value(std::move(value)) {}
    Flow exec(Exec& exec) const override;

private:
    std::unique_ptr<LValue> m_target;
    ExprPtr m_value;
};

// An assignment to a variable.
class AssignVarStmt : public Stmt {
public:
    AssignVarStmt(int line, std::unique_ptr<LValue> target, ExprPtr value)
        : Stmt(line), m_target(std::move(target)), m_value(std::move(value)), m_type(m_target->declType()),
          m_slot(LocalSlotOf(*m_target)), m_valueSlot(LocalSlotOf(*m_value)) {}
    Flow exec(Exec& exec) const override;

private:
    ScriptValue& target(Exec& exec) const {
        return m_slot >= 0 ? exec.frame->values[m_slot] : *m_target->ref(exec);
    }

    std::unique_ptr<LValue> m_target;
    ExprPtr m_value;
    ScriptDeclType m_type;
    // The frame slots of a local target and of a local value, else -1.
    int m_slot, m_valueSlot;
};

// "s := s + x" on a variable: appends in place when both are texts.
class AppendStmt : public Stmt {
public:
    AppendStmt(int line, std::unique_ptr<LValue> target, ExprPtr right)
        : Stmt(line), m_target(std::move(target)), m_right(std::move(right)), m_rightRead(*m_right) {}
    Flow exec(Exec& exec) const override;

private:
    std::unique_ptr<LValue> m_target;
    ExprPtr m_right;
    // A local or constant text is appended from where it is.
    Operand m_rightRead;
};

class IfStmt : public Stmt {
public:
    IfStmt(int line, ExprPtr condition, StmtPtr then, StmtPtr otherwise)
        : Stmt(line), m_condition(std::move(condition)), m_then(std::move(then)),
          m_otherwise(std::move(otherwise)) {}
    Flow exec(Exec& exec) const override;

private:
    ExprPtr m_condition;
    StmtPtr m_then, m_otherwise;
};

class WhileStmt : public Stmt {
public:
    WhileStmt(int line, ExprPtr condition, StmtPtr body)
        : Stmt(line), m_condition(std::move(condition)), m_body(std::move(body)) {}
    Flow exec(Exec& exec) const override;

private:
    ExprPtr m_condition;
    StmtPtr m_body;
};

class RepeatStmt : public Stmt {
public:
    RepeatStmt(int line, StmtPtr body, ExprPtr condition, int conditionLine)
        : Stmt(line), m_body(std::move(body)), m_condition(std::move(condition)),
          m_conditionLine(conditionLine) {}
    Flow exec(Exec& exec) const override;

private:
    StmtPtr m_body;
    ExprPtr m_condition;
    int m_conditionLine;
};

class ForStmt : public Stmt {
public:
    ForStmt(int line, std::unique_ptr<LValue> variable, ExprPtr from, ExprPtr to, bool downto, StmtPtr body)
        : Stmt(line), m_variable(std::move(variable)), m_from(std::move(from)), m_to(std::move(to)),
          m_downto(downto), m_body(std::move(body)) {}
    Flow exec(Exec& exec) const override;

private:
    std::unique_ptr<LValue> m_variable;
    ExprPtr m_from, m_to;
    bool m_downto;
    StmtPtr m_body;
};

class CaseStmt : public Stmt {
public:
    struct Label {
        ScriptValue low, high;
        bool isRange = false;
    };
    struct Arm {
        std::vector<Label> labels;
        StmtPtr body;
    };
    CaseStmt(int line, ExprPtr selector, std::vector<Arm> arms, StmtPtr otherwise)
        : Stmt(line), m_selector(std::move(selector)), m_arms(std::move(arms)),
          m_otherwise(std::move(otherwise)) {}
    Flow exec(Exec& exec) const override;

private:
    ExprPtr m_selector;
    std::vector<Arm> m_arms;
    StmtPtr m_otherwise;
};

class TryExceptStmt : public Stmt {
public:
    struct Handler {
        // nullptr: every exception.
        const ScriptClass* cls = nullptr;
        int slot = -1;
        StmtPtr body;
    };
    TryExceptStmt(int line, StmtPtr body, std::vector<Handler> handlers)
        : Stmt(line), m_body(std::move(body)), m_handlers(std::move(handlers)) {}
    Flow exec(Exec& exec) const override;

private:
    StmtPtr m_body;
    std::vector<Handler> m_handlers;
};

class TryFinallyStmt : public Stmt {
public:
    TryFinallyStmt(int line, StmtPtr body, StmtPtr final)
        : Stmt(line), m_body(std::move(body)), m_final(std::move(final)) {}
    Flow exec(Exec& exec) const override;

private:
    StmtPtr m_body, m_final;
};

class RaiseStmt : public Stmt {
public:
    RaiseStmt(int line, ExprPtr value) : Stmt(line), m_value(std::move(value)) {}
    Flow exec(Exec& exec) const override;

private:
    ExprPtr m_value;
};

class JumpStmt : public Stmt {
public:
    JumpStmt(int line, Flow flow) : Stmt(line), m_flow(flow) {}
    Flow exec(Exec&) const override { return m_flow; }

private:
    Flow m_flow;
};

class WithStmt : public Stmt {
public:
    WithStmt(int line, std::vector<ExprPtr> objects, std::vector<int> objectSlots, StmtPtr body)
        : Stmt(line), m_objects(std::move(objects)), m_slots(std::move(objectSlots)),
          m_body(std::move(body)) {}
    Flow exec(Exec& exec) const override;

private:
    std::vector<ExprPtr> m_objects;
    std::vector<int> m_slots;
    StmtPtr m_body;
};

} // namespace scriptvm
