/*
 * Evaluates the script's syntax tree. Expression nodes produce ScriptValues through eval, evalRef
 * (which may return a reference instead of a copy) or isTrue for conditions. Statement nodes
 * return a Flow that loops and blocks pass along for break and exit. A call of a script routine
 * builds a CallFrame holding parameters, locals and result, and a CallScope swaps exec.frame, the
 * call depth and g_scriptLocation for the length of the call. Host code (builtins, member
 * accessors, constructors) runs inside GuardHost, and script errors are thrown as ScriptException
 * with a class name such as ERangeError.
 */
#include "platform/script/script_nodes.h"

#include "platform/script/script_functions.h"
#include "platform/script/script_limits.h"
#include "platform/script/script_operators.h"

#include <memory>

namespace scriptvm {

namespace {

// cls names the script exception class, for example "ERangeError" or "EInvalidCast".
[[noreturn]] void raise(const char* cls, const QString& message) {
    throw ScriptException(QLatin1String(cls), message);
}

// Only the line changes here; CallScope sets and restores the unit.
void setLine(int line) { g_scriptLocation.line = line; }

// Setting the line first means an error in a loop test is reported at the condition, not at the
// last statement of the body.
bool condition(Exec& exec, const Expr& expr) {
    setLine(expr.line);
    return expr.isTrue(exec);
}

// buffer must have room for exprs.size() values, so callers size their ArgBuffer from the same
// list or a larger one. The returned ScriptArgs views buffer.values and is valid only while buffer
// lives.
ScriptArgs evalInto(Exec& exec, const std::vector<ExprPtr>& exprs, ArgBuffer& buffer) {
    for (size_t i = 0; i < exprs.size(); ++i)
        buffer.values[i] = exprs[i]->eval(exec);
    return ScriptArgs(buffer.values, int(exprs.size()));
}

// Checks the type before nil, so a non-object gives EInvalidCast and a nil object gives a plain
// Exception naming member.
ScriptObject& requireObject(const ScriptValue& value, const QString& member) {
    if (value.type() != ScriptType::Object)
        raise("EInvalidCast",
              QStringLiteral("Object expected before '%1' (found %2)").arg(member, value.typeName()));
    if (!value.object())
        raise("Exception", QStringLiteral("Object reference is nil (reading '%1')").arg(member));
    return *value.object();
}

[[noreturn]] void stringIndexError(qint64 index, qsizetype length) {
    raise("ERangeError",
          QStringLiteral("Range check error: index %1 of a string of length %2").arg(index).arg(length));
}

// Script strings are 1-based: for "abc", index 1 reads text[0], indices 1..3 are valid, and 0 or 4
// raise ERangeError.
ScriptValue charAt(QStringView text, qint64 index) {
    if (index < 1 || index > text.size())
        stringIndexError(index, text.size());
    return text[qsizetype(index - 1)];
}

// Strings, chars and arrays read only indices[0]. Arrays are 0-based, unlike strings, so an array
// of 3 accepts 0..2. Objects pass all indices to their class's default property.
ScriptValue indexValue(const ScriptValue& value, const ScriptArgs& indices) {
    switch (value.type()) {
    case ScriptType::String:
    case ScriptType::Char:
        return charAt(value.textView(), indices[0].toInteger());
    case ScriptType::Array: {
        const qint64 i = indices[0].toInteger();
        if (i < 0 || i >= qint64(value.items().size()))
            raise("ERangeError", QStringLiteral("Range check error: index %1").arg(i));
        return value.items()[size_t(i)];
    }
    case ScriptType::Object: {
        ScriptObject& object = requireObject(value, QStringLiteral("[]"));
        const ScriptMember* member = object.scriptClass().defaultProperty();
        if (!member)
            raise("EInvalidCast",
                  QStringLiteral("Class %1 has no default property").arg(object.scriptClass().name()));
        return GuardHost([&] { return member->get(object, indices); });
    }
    default:
        raise("EInvalidCast", QStringLiteral("Array type required (found %1)").arg(value.typeName()));
    }
}

void assignIndex(ScriptValue& target, const ScriptArgs& indices, const ScriptValue& value) {
    // A string target is changed in its own storage. Callers pass either the variable's storage or
    // a copy that they store back.
    if (QString* text = target.stringPointer()) {
        const qint64 i = indices[0].toInteger();
        if (i < 1 || i > text->size())
            stringIndexError(i, text->size());
        (*text)[i - 1] = value.toChar();
        return;
    }
    // Any other target must be an object whose default property has a setter.
    ScriptObject& object = requireObject(target, QStringLiteral("[]"));
    const ScriptMember* member = object.scriptClass().defaultProperty();
    if (!member || !member->set)
        raise("EInvalidCast",
              QStringLiteral("Class %1 has no writable default property").arg(object.scriptClass().name()));
    GuardHost([&] { member->set(object, indices, value); });
}

// The elements of low..high; the set may not grow beyond the limit of the set type.
void appendRange(std::vector<ScriptValue>& values, const ScriptValue& low, const ScriptValue& high) {
    qint64 from = 0;
    qint64 to = 0;
    // Both bounds become ordinals; Char bounds give their code units.
    if (!ScriptOrdinal(low, from) || !ScriptOrdinal(high, to))
        raise("EInvalidCast", QStringLiteral("Ordinal type required in a range"));
    if (to < from)
        return;
    // One less than the number of elements; it cannot overflow.
    const quint64 span = quint64(to) - quint64(from);
    // The bound counts the elements already in the literal, allowing up to kScriptMaxSetElements
    // in total. Into an empty list, 0..65535 (span 65535) fits, while 0..65536 raises.
    if (span >= quint64(kScriptMaxSetElements) || values.size() + span >= quint64(kScriptMaxSetElements))
        raise("ERangeError", QStringLiteral("Range too large"));
    values.reserve(values.size() + span + 1);
    // The element type follows the low bound: an Integer low bound gives Integers, and any other
    // ordinal gives QChar values.
    const bool isChar = low.type() != ScriptType::Integer;
    // Testing i == to after appending includes both bounds, so 3..3 yields one element and the
    // counter never steps past to.
    for (qint64 i = from;; ++i) {
        if (isChar)
            values.emplace_back(QChar(char16_t(i)));
        else
            values.emplace_back(i);
        if (i == to)
            break;
    }
}

// Scoped guard for one call. It checks the depth limit, swaps in the callee's frame and unit, and
// its destructor restores all three, including when an exception unwinds the call.
class CallScope {
public:
    CallScope(Exec& exec, Frame& frame, const Routine& routine)
        : m_exec(exec), m_saved(exec.frame), m_location(g_scriptLocation) {
        // The check comes before any change, so a throw here leaves depth, frame and location
        // untouched; the destructor does not run for a constructor that threw.
        if (exec.engine.depth >= kMaxCallDepth)
            ThrowScriptError(QStringLiteral("Stack overflow"));
        ++exec.engine.depth;
        exec.frame = &frame;
        // Stores a pointer to the unit's name, so the routine's unit must outlive the call.
        g_scriptLocation.unit = &routine.unit->name;
    }
    ~CallScope() {
        --m_exec.engine.depth;
        m_exec.frame = m_saved;
        // Restoring the whole location also restores the caller's line, so errors after the return
        // point at the call site.
        g_scriptLocation = m_location;
    }

private:
    Exec& m_exec;
    Frame* m_saved;
    ScriptLocation m_location;
};

// A call of a routine: its frame, on the stack for small routines, with the value parameters first,
// in their order, each built in its slot, then the other slots from their defaults.
class CallFrame {
public:
    // Slots live in the inline raw storage unless the slot count or the reference count exceeds
    // kInline. In that case both move to one heap block: 10 slots and 2 references give a block of
    // 10 ScriptValues followed by 2 pointers. No slot is built here; pushParameter and
    // fillDefaults construct them in order.
    explicit CallFrame(const Routine& routine)
        : m_routine(routine), m_values(std::launder(reinterpret_cast<ScriptValue*>(m_inline))) {
        const size_t count = routine.slotDefaults.size();
        const auto refCount = size_t(routine.refCount);
        if (count > kInline || refCount > kInline) {
            // One block: the values, then the references.
            m_heap = ::operator new(count * sizeof(ScriptValue) + refCount * sizeof(ScriptValue*));
            m_values = static_cast<ScriptValue*>(m_heap);
            m_refs = reinterpret_cast<ScriptValue**>(m_values + count);
        }
    }
    CallFrame(const CallFrame&) = delete;
    CallFrame& operator=(const CallFrame&) = delete;
    ~CallFrame() {
        // Destroys only the slots built so far, so a throw while an argument is being evaluated
        // leaves the unbuilt slots alone.
        std::destroy_n(m_values, m_constructed);
        if (m_heap)
            ::operator delete(m_heap);
    }

    // The next value parameter: the value value() gives, converted to the parameter's type.
    template <class F> void pushParameter(F&& value, ScriptDeclType type) {
        // Each value parameter is built at the next free slot, so they must be pushed in slot
        // order. value is a callable so the argument is evaluated straight into the slot. If it
        // throws, m_constructed is not advanced and the destructor skips the slot.
        Q_ASSERT(m_constructed < m_routine.slotDefaults.size());
        ScriptValue* slot = new (m_values + m_constructed) ScriptValue(value());
        ++m_constructed;
        // Converts only when the type differs, for example an Integer passed to a Double
        // parameter.
        if (!HasDeclType(*slot, type))
            *slot = slot->convertedTo(type);
    }
    // The frame does not own the target, which must outlive the call.
    void setReference(int index, ScriptValue* target) { m_refs[index] = target; }

    // Runs the body on the frame, then moves the routine's result into result (Empty for a procedure);
    // a C++ exception of the body becomes a script exception at its line.
    Q_ALWAYS_INLINE void run(Exec& exec, const ScriptValue* self, ScriptValue& result) {
        // Slots not filled by parameters get copies of their defaults before the body, which may
        // read any slot, runs.
        fillDefaults();
        // Without a self, or in a routine with no self slot, that slot keeps its default.
        if (m_routine.selfSlot >= 0 && self)
            m_values[m_routine.selfSlot] = *self;
        Frame frame{m_values, m_refs};
        {
            CallScope scope(exec, frame, m_routine);
            GuardHost([&] { m_routine.body->exec(exec); });
        }
        if (m_routine.resultSlot >= 0)
            result = std::move(m_values[m_routine.resultSlot]);
        else
            result = ScriptValue();
    }

private:
    static constexpr size_t kInline = 8;

    // The slots after the parameters.
    void fillDefaults() {
        const ScriptValue* defaults = m_routine.slotDefaults.data();
        const size_t count = m_routine.slotDefaults.size();
        for (size_t i = m_constructed; i < count; ++i)
            new (m_values + i) ScriptValue(defaults[i]);
        m_constructed = count;
    }

    const Routine& m_routine;
    ScriptValue* m_values;
    ScriptValue** m_refs = m_inlineRefs;
    size_t m_constructed = 0;
    // Raw storage in which no constructors run; the alignment allows placement new of ScriptValue.
    alignas(ScriptValue) unsigned char m_inline[kInline * sizeof(ScriptValue)];
    ScriptValue* m_inlineRefs[kInline];
    // The slots of a frame beyond the inline ones, else nullptr.
    void* m_heap = nullptr;
};

// Argument i is by reference when bit i of refMask is set; refMask 0b101 marks arguments 0 and 2.
// Only these record their variable's declared type, and the others get Variant.
std::vector<ScriptDeclType> refTypesOf(const BuiltinDef* def, const std::vector<CallArg>& args) {
    std::vector<ScriptDeclType> types(args.size(), ScriptDeclType::Variant);
    for (size_t i = 0; i < args.size(); ++i)
        if ((def->refMask >> i) & 1u)
            types[i] = args[i].variable->declType();
    return types;
}

} // namespace

// Variant yields an Empty ScriptValue.
ScriptValue DefaultValue(ScriptDeclType type) {
    switch (type) {
    case ScriptDeclType::Integer:
        return qint64(0);
    case ScriptDeclType::Double:
        return 0.0;
    case ScriptDeclType::Boolean:
        return false;
    case ScriptDeclType::DateTime:
        return ScriptValue::dateTime(0);
    case ScriptDeclType::Char:
        return QChar();
    case ScriptDeclType::String:
        return QString();
    case ScriptDeclType::Object:
        return ScriptValue::nil();
    case ScriptDeclType::Variant:
        break;
    }
    return {};
}

ArgBuffer::ArgBuffer(size_t count) : values(m_inline), pointers(m_inlinePointers) {
    // When there are more than kInline values, both arrays move to the heap together.
    if (count > kInline) {
        m_heap = std::make_unique<ScriptValue[]>(count);
        m_heapPointers = std::make_unique<ScriptValue*[]>(count);
        values = m_heap.get();
        pointers = m_heapPointers.get();
    }
}

// args[i] belongs to params[i]. By-value arguments are moved out of the caller's values, and
// by-reference ones are bound to the pointer itself.
ScriptValue InvokeRoutine(Exec& exec, const Routine& routine, ScriptValue* const* args,
                          const ScriptValue* self) {
    CallFrame frame(routine);
    for (size_t i = 0; i < routine.params.size(); ++i) {
        const ParamSlot& p = routine.params[i];
        if (p.byRef)
            frame.setReference(p.index, args[i]);
        else
            frame.pushParameter([&] { return std::move(*args[i]); }, p.type);
    }
    ScriptValue result;
    frame.run(exec, self, result);
    return result;
}

// --- expressions

bool Expr::isTrue(Exec& exec) const { return eval(exec).toBoolean(); }

// Only a ConstNode sets m_constant; the slot comes from LocalSlotOf, so plain local reads can skip
// eval.
Operand::Operand(const Expr& expr) : m_expr(&expr), m_constant(nullptr), m_slot(LocalSlotOf(expr)) {
    if (const auto* constant = dynamic_cast<const ConstNode*>(&expr))
        m_constant = &constant->value;
}

ScriptValue UnaryNode::eval(Exec& exec) const { return ApplyUnary(m_op, m_operand->eval(exec)); }

BinaryNode::BinaryNode(int line, Tok op, ExprPtr left, ExprPtr right)
    : Expr(line), m_op(op), m_left(std::move(left)), m_right(std::move(right)), m_leftRead(*m_left),
      m_rightRead(*m_right), m_leftByRef(m_right->isPure()) {}

ScriptValue BinaryNode::eval(Exec& exec) const {
    ScriptValue left;
    ScriptValue right;
    // The left operand is read before the right, keeping left-to-right evaluation order.
    const ScriptValue& a = leftValue(exec, left);
    return apply(a, rightValue(exec, right));
}

// Returns true only when the operator is = or <> and TextEquality handled both operands, leaving
// its answer in result; otherwise the caller falls back to ApplyBinary.
bool BinaryNode::compareTexts(const ScriptValue& a, const ScriptValue& b, bool& result) const {
    return (m_op == Tok::Equal || m_op == Tok::NotEqual) && TextEquality(m_op == Tok::Equal, a, b, result);
}

ScriptValue BinaryNode::apply(const ScriptValue& a, const ScriptValue& b) const {
    bool equal = false;
    if (compareTexts(a, b, equal))
        return equal;
    return ApplyBinary(m_op, a, b);
}

// Same choice as apply, but it returns the condition as bool for isTrue.
bool BinaryNode::test(const ScriptValue& a, const ScriptValue& b) const {
    bool equal = false;
    if (compareTexts(a, b, equal))
        return equal;
    return ApplyBinary(m_op, a, b).toBoolean();
}

namespace {

// The whole-number result ApplyBinary gives for two Integers; Div and Mod only for a positive divisor.
template <Tok Op> constexpr bool IntegerOperandsFit(qint64 divisor) {
    // A zero or negative divisor goes to ApplyBinary instead. Inline, -7 div 2 truncates to -3,
    // while 7 div -2 takes the general path.
    return (Op != Tok::Div && Op != Tok::Mod) || divisor > 0;
}

template <Tok Op> auto IntegerResult(qint64 x, qint64 y) {
    // Plus, Minus and Star work in unsigned arithmetic so an overflow wraps instead of being
    // undefined; the qint64 maximum plus 1 gives the minimum.
    if constexpr (Op == Tok::Plus)
        return qint64(quint64(x) + quint64(y));
    else if constexpr (Op == Tok::Minus)
        return qint64(quint64(x) - quint64(y));
    else if constexpr (Op == Tok::Star)
        return qint64(quint64(x) * quint64(y));
    else if constexpr (Op == Tok::Div)
        return x / y;
    else if constexpr (Op == Tok::Mod)
        return x % y;
    else if constexpr (Op == Tok::Equal)
        return x == y;
    else if constexpr (Op == Tok::NotEqual)
        return x != y;
    else if constexpr (Op == Tok::Less)
        return x < y;
    else if constexpr (Op == Tok::Greater)
        return x > y;
    else if constexpr (Op == Tok::LessEqual)
        return x <= y;
    else
        return x >= y;
}

// An operation computed inline on two Integers, and = <> on two texts; other operands as BinaryNode.
// Stored: both operands are local variables or constants, read without scratch values.
template <Tok Op, bool Stored> class IntegerBinaryNode final : public BinaryNode {
public:
    IntegerBinaryNode(int line, ExprPtr left, ExprPtr right)
        : BinaryNode(line, Op, std::move(left), std::move(right)) {}
    ScriptValue eval(Exec& exec) const override { return compute<ScriptValue>(exec); }
    bool isTrue(Exec& exec) const override {
        if constexpr (kComparison)
            return compute<bool>(exec);
        else
            return eval(exec).toBoolean();
    }

private:
    // True for = <> < > <= >=, whose IntegerResult is bool.
    static constexpr bool kComparison = std::is_same_v<decltype(IntegerResult<Op>(0, 1)), bool>;

    // The value (ScriptValue) or the condition (bool).
    template <class R> R compute(Exec& exec) const {
        // The Stored form reads both operands directly from slots or constants, with no scratch
        // values.
        if constexpr (Stored) {
            return result<R>(storedLeft(exec), storedRight(exec));
        } else {
            ScriptValue left;
            ScriptValue right;
            const ScriptValue& a = leftValue(exec, left);
            return result<R>(a, rightValue(exec, right));
        }
    }
    template <class R> R result(const ScriptValue& a, const ScriptValue& b) const {
        // The inline path needs both operands to be Integer: 2 + 3.0 goes to apply because 3.0 is
        // not an Integer.
        if (a.type() == ScriptType::Integer && b.type() == ScriptType::Integer &&
            IntegerOperandsFit<Op>(b.integer()))
            return R(IntegerResult<Op>(a.integer(), b.integer()));
        if constexpr (Op == Tok::Equal || Op == Tok::NotEqual) {
            bool answer = false;
            if (TextEquality(Op == Tok::Equal, a, b, answer))
                return R(answer);
        }
        // A condition goes through test so it never builds a ScriptValue.
        if constexpr (std::is_same_v<R, bool>)
            return test(a, b);
        else
            return apply(a, b);
    }
};

template <Tok Op> ExprPtr integerBinary(int line, ExprPtr left, ExprPtr right) {
    // The Stored form is chosen only when both operands are stored.
    if (Operand(*left).isStored() && Operand(*right).isStored())
        return std::make_unique<IntegerBinaryNode<Op, true>>(line, std::move(left), std::move(right));
    return std::make_unique<IntegerBinaryNode<Op, false>>(line, std::move(left), std::move(right));
}

} // namespace

// Only + - * div mod and the six comparisons get integer nodes; any other operator gets a plain
// BinaryNode.
ExprPtr MakeBinaryNode(int line, Tok op, ExprPtr left, ExprPtr right) {
    switch (op) {
    case Tok::Plus:
        return integerBinary<Tok::Plus>(line, std::move(left), std::move(right));
    case Tok::Minus:
        return integerBinary<Tok::Minus>(line, std::move(left), std::move(right));
    case Tok::Star:
        return integerBinary<Tok::Star>(line, std::move(left), std::move(right));
    case Tok::Div:
        return integerBinary<Tok::Div>(line, std::move(left), std::move(right));
    case Tok::Mod:
        return integerBinary<Tok::Mod>(line, std::move(left), std::move(right));
    case Tok::Equal:
        return integerBinary<Tok::Equal>(line, std::move(left), std::move(right));
    case Tok::NotEqual:
        return integerBinary<Tok::NotEqual>(line, std::move(left), std::move(right));
    case Tok::Less:
        return integerBinary<Tok::Less>(line, std::move(left), std::move(right));
    case Tok::Greater:
        return integerBinary<Tok::Greater>(line, std::move(left), std::move(right));
    case Tok::LessEqual:
        return integerBinary<Tok::LessEqual>(line, std::move(left), std::move(right));
    case Tok::GreaterEqual:
        return integerBinary<Tok::GreaterEqual>(line, std::move(left), std::move(right));
    default:
        return std::make_unique<BinaryNode>(line, op, std::move(left), std::move(right));
    }
}

// Short-circuits only a Boolean left side: and with false, or or with true, returns without
// evaluating the right side. A right side reached this way is converted with toBoolean. A
// non-Boolean left side evaluates both sides and passes them to ApplyBinary.
ScriptValue LogicalNode::eval(Exec& exec) const {
    const ScriptValue a = m_left->eval(exec);
    if (a.type() == ScriptType::Boolean) {
        if (a.boolean() != m_isAnd)
            return a.boolean();
        return m_right->eval(exec).toBoolean();
    }
    return ApplyBinary(m_isAnd ? Tok::And : Tok::Or, a, m_right->eval(exec));
}

bool ArrayNode::isConstant() const {
    for (const Item& item : m_items)
        if (!item.low->isConstant() || (item.high && !item.high->isConstant()))
            return false;
    return true;
}

// Reserves one element per item; appendRange reserves more for ranges. Items are added in source
// order, and repeated values are kept.
ScriptValue ArrayNode::eval(Exec& exec) const {
    std::vector<ScriptValue> values;
    values.reserve(m_items.size());
    for (const Item& item : m_items) {
        ScriptValue low = item.low->eval(exec);
        if (!item.high) {
            values.push_back(std::move(low));
            continue;
        }
        appendRange(values, low, item.high->eval(exec));
    }
    return ScriptValue(std::move(values));
}

ScriptValue CallRoutineNode::eval(Exec& exec) const {
    ScriptValue result;
    CallRoutineNode::evalRef(exec, result);
    return result;
}

// The arguments go straight into the callee's frame.
const ScriptValue& CallRoutineNode::evalRef(Exec& exec, ScriptValue& scratch) const {
    // param walks alongside the arguments, so the argument list is as long as the routine's
    // parameter list.
    CallFrame frame(*m_routine);
    const ParamSlot* param = m_routine->params.data();
    for (const CallArg *arg = m_args.data(), *end = arg + m_args.size(); arg != end; ++arg, ++param) {
        if (param->byRef)
            frame.setReference(param->index, arg->variable->ref(exec));
        else
            frame.pushParameter([&] { return arg->value->eval(exec); }, param->type);
    }
    // Arguments are evaluated before self, so their side effects come first.
    if (!m_self) {
        frame.run(exec, nullptr, scratch);
        return scratch;
    }
    const ScriptValue self = m_self->eval(exec);
    frame.run(exec, &self, scratch);
    return scratch;
}

// Bit i of m_inPlace is set when every later argument is pure, and eval then reads argument i
// through evalRef instead of copying it. For (a, f(), b) with f not pure, bits 2 and 1 are set,
// giving 0b110.
CallBuiltinNode::CallBuiltinNode(int line, const BuiltinDef* def, std::vector<CallArg> args)
    : Expr(line), m_def(def), m_args(std::move(args)), m_refTypes(refTypesOf(m_def, m_args)) {
    Q_ASSERT(m_args.size() <= size_t(kMaxBuiltinArgs));
    bool laterPure = true;
    for (size_t i = m_args.size(); i-- > 0;) {
        if (laterPure)
            m_inPlace |= 1u << i;
        laterPure = laterPure && m_args[i].value->isPure();
    }
}

ExprPtr MakeBuiltinCall(int line, const BuiltinDef* def, std::vector<CallArg> args) {
    // Fixed-arity nodes are used only for builtins with no reference arguments and 0 to 3
    // arguments.
    if (def->refMask == 0) {
        switch (args.size()) {
        case 0:
            return std::make_unique<FixedBuiltinNode<0>>(line, def, std::move(args));
        case 1:
            return std::make_unique<FixedBuiltinNode<1>>(line, def, std::move(args));
        case 2:
            return std::make_unique<FixedBuiltinNode<2>>(line, def, std::move(args));
        case 3:
            return std::make_unique<FixedBuiltinNode<3>>(line, def, std::move(args));
        default:
            break;
        }
    }
    return std::make_unique<CallBuiltinNode>(line, def, std::move(args));
}

// Pure only when the builtin is pure and every argument is pure.
bool CallBuiltinNode::isPure() const {
    if (!m_def->pure)
        return false;
    for (const CallArg& arg : m_args)
        if (!arg.value->isPure())
            return false;
    return true;
}

// Constant only when the builtin is pure and every argument is constant.
bool CallBuiltinNode::isConstant() const {
    if (!m_def->pure)
        return false;
    for (const CallArg& arg : m_args)
        if (!arg.value->isConstant())
            return false;
    return true;
}

ScriptValue CallBuiltinNode::eval(Exec& exec) const {
    const size_t count = m_args.size();
    ScratchValues<kMaxBuiltinArgs> storage;
    ScriptValue* scratch = storage.take(count);
    const ScriptValue* inputs[kMaxBuiltinArgs];
    ScriptValue* refs[kMaxBuiltinArgs] = {};
    const CallArg* arg = m_args.data();
    for (size_t i = 0; i < count; ++i, ++arg) {
        const unsigned bit = 1u << i;
        // A reference argument passes its variable's storage in both inputs and refs. An in-place
        // argument may point at existing storage, and any other argument is copied into scratch.
        // refs stays null for non-reference arguments.
        if (m_def->refMask & bit) {
            refs[i] = arg->variable->ref(exec);
            inputs[i] = refs[i];
        } else if (m_inPlace & bit) {
            inputs[i] = &arg->value->evalRef(exec, scratch[i]);
        } else {
            scratch[i] = arg->value->eval(exec);
            inputs[i] = &scratch[i];
        }
    }
    const BuiltinArgs args(inputs, refs, m_refTypes.data(), int(count));
    return GuardHost([&] { return m_def->fn(args); });
}

ScriptValue CallFunctionNode::eval(Exec& exec) const {
    const ScriptSignature& signature = m_function->signature;
    QVarLengthArray<ScriptValue, 4> values(qsizetype(m_args.size()));
    // Each argument is stored already converted to its parameter's declared type.
    for (size_t i = 0; i < m_args.size(); ++i)
        StoreValue(values[qsizetype(i)], m_args[i].value->eval(exec), signature.params[qsizetype(i)].type);
    ScriptParams params(values.data(), int(m_args.size()));
    ScriptValue result = GuardHost([&] { return m_function->body(params); });
    // Arguments that are variables and that the function wrote are assigned back, so they behave
    // as by-reference parameters.
    for (size_t i = 0; i < m_args.size(); ++i)
        if (m_args[i].variable && params.written(int(i)))
            m_args[i].variable->assign(exec, params[int(i)]);
    // A procedure's return value is dropped in favour of Empty.
    if (!signature.isFunction)
        return ScriptValue();
    if (!HasDeclType(result, signature.resultType))
        result = result.convertedTo(signature.resultType);
    return result;
}

ScriptValue HostCallNode::eval(Exec& exec) const {
    ArgBuffer buffer(m_args.size());
    // Arguments are evaluated in order and passed unconverted to the host.
    for (size_t i = 0; i < m_args.size(); ++i)
        buffer.values[i] = m_args[i]->eval(exec);
    return exec.engine.callHost(m_name, buffer.values, int(m_args.size()));
}

MemberSite::MemberSite(QString name, std::vector<ExprPtr> indices, std::vector<ExprPtr> args, bool hasIndices,
                       bool hasArgs)
    : name(std::move(name)), lower(this->name.toLower()), indices(std::move(indices)), args(std::move(args)),
      hasIndices(hasIndices), hasArgs(hasArgs) {}

// Single-entry cache keyed by the class address. Repeated access on objects of one class skips
// findMember, a different class replaces the entry, and a failed lookup is cached as null.
const ScriptMember* MemberSite::lookup(const ScriptClass& cls) const {
    if (cachedClass != &cls) {
        cachedMember = cls.findMember(lower);
        cachedClass = &cls;
    }
    return cachedMember;
}

// Returns false only when the class has no such member and the object has no dynamic member by
// that name, letting callers try another object or raise. A dynamic member's value is read
// directly and treated as a plain property.
bool ReadMember(Exec& exec, ScriptObject& object, const MemberSite& site, ScriptValue& value) {
    const ScriptMember* member = site.lookup(object.scriptClass());
    if (!member && !GuardHost([&] { return object.findDynamicMember(site.lower, value); }))
        return false;
    const auto kind = member ? member->kind : ScriptMember::Kind::Property;
    if (site.hasArgs && kind != ScriptMember::Kind::Method)
        raise("EInvalidCast", QStringLiteral("'%1' is not a method").arg(site.name));
    if (kind == ScriptMember::Kind::IndexedProperty && !site.hasIndices)
        raise("EInvalidCast", QStringLiteral("'%1' needs an index").arg(site.name));
    // Sized for the larger list. For a method, the arguments are evaluated into the same buffer
    // after the indices and overwrite them; a method does not use the indices.
    ArgBuffer buffer(std::max(site.indices.size(), site.args.size()));
    const ScriptArgs indices = evalInto(exec, site.indices, buffer);
    if (!member) {
        if (site.hasIndices)
            value = indexValue(value, indices);
        return true;
    }
    switch (kind) {
    case ScriptMember::Kind::Property:
        value = GuardHost([&] { return member->get(object, {}); });
        if (site.hasIndices)
            value = indexValue(value, indices);
        return true;
    case ScriptMember::Kind::IndexedProperty:
        value = GuardHost([&] { return member->get(object, indices); });
        return true;
    case ScriptMember::Kind::Method: {
        const ScriptArgs args = evalInto(exec, site.args, buffer);
        value = GuardHost([&] { return member->get(object, args); });
        return true;
    }
    }
    return false;
}

bool WriteMember(Exec& exec, ScriptObject& object, const MemberSite& site, const ScriptValue& value) {
    const ScriptMember* member = site.lookup(object.scriptClass());
    ScriptValue dynamic;
    if (!member && !GuardHost([&] { return object.findDynamicMember(site.lower, dynamic); }))
        return false;
    const auto kind = member ? member->kind : ScriptMember::Kind::Property;
    if (kind == ScriptMember::Kind::Method)
        raise("EInvalidCast", QStringLiteral("Cannot assign to method '%1'").arg(site.name));
    // Indices are evaluated before any setter runs.
    ArgBuffer buffer(site.indices.size());
    const ScriptArgs indices = evalInto(exec, site.indices, buffer);
    if (!member) {
        if (!site.hasIndices)
            raise("EInvalidCast", QStringLiteral("Cannot assign to '%1'").arg(site.name));
        assignIndex(dynamic, indices, value);
        return true;
    }
    // A plain property indexed on the left writes into a copy of its value. Text is then stored
    // back through the setter, so obj.Name[1] := 'X' reads Name, changes its first character and
    // sets Name. An object value instead takes the write through its own default property.
    if (kind == ScriptMember::Kind::Property && site.hasIndices) {
        ScriptValue target = GuardHost([&] { return member->get(object, {}); });
        assignIndex(target, indices, value);
        if (target.isText() && member->set)
            GuardHost([&] { member->set(object, {}, target); });
        return true;
    }
    // Writing needs a setter, and an indexed property also needs an index.
    if (!member->set || (kind == ScriptMember::Kind::IndexedProperty && !site.hasIndices))
        raise("EInvalidCast", QStringLiteral("Property '%1' is read-only").arg(site.name));
    GuardHost([&] {
        member->set(object, kind == ScriptMember::Kind::IndexedProperty ? indices : ScriptArgs(), value);
    });
    return true;
}

// The returned pointer keeps the object alive for the member access even after base goes out of
// scope.
ScriptObjectPtr MemberNode::object(Exec& exec) const {
    const ScriptValue base = m_object->eval(exec);
    requireObject(base, m_site.name);
    return base.object();
}

ScriptValue MemberNode::eval(Exec& exec) const {
    const ScriptObjectPtr target = object(exec);
    ScriptValue value;
    if (!ReadMember(exec, *target, m_site, value))
        raise("EInvalidCast",
              QStringLiteral("'%1' is not a member of %2").arg(m_site.name, target->scriptClass().name()));
    return value;
}

void MemberNode::assign(Exec& exec, ScriptValue value) const {
    const ScriptObjectPtr target = object(exec);
    if (!WriteMember(exec, *target, m_site, value))
        raise("EInvalidCast",
              QStringLiteral("'%1' is not a member of %2").arg(m_site.name, target->scriptClass().name()));
}

ScriptValue IndexNode::eval(Exec& exec) const {
    ScriptValue value;
    IndexNode::evalRef(exec, value);
    return value;
}

const ScriptValue& IndexNode::evalRef(Exec& exec, ScriptValue& scratch) const {
    ScriptValue baseScratch;
    const ScriptValue& base = m_baseRead.value(exec, baseScratch);
    // Fast path: a string base with one pure index yields one character without copying the string
    // or filling an ArgBuffer.
    if (base.isString() && m_onePureIndex) {
        ScriptValue index;
        scratch = charAt(base.string(), m_firstIndexRead.value(exec, index).toInteger());
        return scratch;
    }
    // base may refer to a variable's storage. Copying it before the indices are evaluated keeps it
    // fixed if an index expression changes that variable.
    const ScriptValue value = base;
    ArgBuffer buffer(m_indices.size());
    scratch = indexValue(value, evalInto(exec, m_indices, buffer));
    return scratch;
}

void IndexNode::assign(Exec& exec, ScriptValue value) const {
    ArgBuffer buffer(m_indices.size());
    // Indices are evaluated before the base's storage is fetched.
    const ScriptArgs indices = evalInto(exec, m_indices, buffer);
    const auto* variable = dynamic_cast<const LValue*>(m_base.get());
    // A base with storage is changed in place.
    if (ScriptValue* storage = variable ? variable->ref(exec) : nullptr) {
        assignIndex(*storage, indices, value);
        return;
    }
    // Otherwise the base is a fresh copy: a write into its text would be lost, so text is
    // rejected, while an object takes the write through its default property.
    ScriptValue base = m_base->eval(exec);
    if (base.isText())
        raise("EInvalidCast", QStringLiteral("Left side cannot be assigned to"));
    assignIndex(base, indices, value);
}

ScriptValue WithNode::eval(Exec& exec) const {
    // Objects are searched innermost first, so the last object of the with list wins; the ordinary
    // identifier is the fallback.
    for (auto it = m_slots.rbegin(); it != m_slots.rend(); ++it) {
        // WithStmt filled these slots and already rejected nil and non-objects.
        const ScriptValue& object = exec.frame->values[*it];
        ScriptValue value;
        if (ReadMember(exec, *object.object(), m_site, value))
            return value;
    }
    if (!m_fallback)
        ThrowScriptError(QStringLiteral("Unknown identifier '%1'").arg(m_site.name));
    return m_fallback->eval(exec);
}

void WithNode::assign(Exec& exec, ScriptValue value) const {
    for (auto it = m_slots.rbegin(); it != m_slots.rend(); ++it) {
        const ScriptValue& object = exec.frame->values[*it];
        if (WriteMember(exec, *object.object(), m_site, value))
            return;
    }
    if (!m_fallbackTarget)
        ThrowScriptError(QStringLiteral("Unknown identifier '%1'").arg(m_site.name));
    m_fallbackTarget->assign(exec, std::move(value));
}

ScriptValue ConstructNode::eval(Exec& exec) const {
    ArgBuffer buffer(m_args.size());
    // Arguments are evaluated before the constructor is called.
    const ScriptArgs args = evalInto(exec, m_args, buffer);
    return ScriptValue(GuardHost([&] { return (*m_constructor)(*m_class, args); }));
}

ScriptValue CastNode::eval(Exec& exec) const {
    ScriptValue value = m_value->eval(exec);
    const ScriptObjectPtr object = value.toObject();
    // A nil value passes the cast, and the value is returned unchanged, not converted.
    if (object && !object->scriptClass().inherits(*m_class))
        raise("EInvalidCast", QStringLiteral("Invalid class typecast: %1 is not a %2")
                                  .arg(object->scriptClass().name(), m_class->name()));
    return value;
}

// --- statements

// A C++ exception of a statement (a failed allocation) becomes a script exception at its line.
Flow CompoundStmt::exec(Exec& exec) const {
    return GuardHost([&] {
        for (const StmtPtr& s : m_body) {
            // Any flow other than Normal ends the block and is passed up to the enclosing
            // statement.
            const Flow flow = s->exec(exec);
            if (flow != Flow::Normal)
                return flow;
        }
        return Flow::Normal;
    });
}

Flow ExprStmt::exec(Exec& exec) const {
    setLine(line);
    m_expr->eval(exec);
    return Flow::Normal;
}

Flow AssignStmt::exec(Exec& exec) const {
    setLine(line);
    m_target->assign(exec, m_value->eval(exec));
    return Flow::Normal;
}

Flow AssignVarStmt::exec(Exec& exec) const {
    setLine(line);
    // When the value is a local slot it is read from the frame directly, skipping eval. StoreValue
    // converts to the target's declared type in both cases.
    if (m_valueSlot >= 0) {
        StoreValue(target(exec), exec.frame->values[m_valueSlot], m_type);
        return Flow::Normal;
    }
    ScriptValue value = m_value->eval(exec);
    StoreValue(target(exec), std::move(value), m_type);
    return Flow::Normal;
}

Flow AppendStmt::exec(Exec& exec) const {
    setLine(line);
    ScriptValue scratch;
    // The right side is read before the target's storage is fetched.
    const ScriptValue& right = m_rightRead.value(exec, scratch);
    ScriptValue* storage = m_target->ref(exec);
    if (QString* text = storage->stringPointer(); text && right.isText()) {
        // The length is checked before appending: a string one character under the cap plus two
        // characters raises ERangeError and the target stays unchanged.
        CheckScriptLength(qint64(text->size()) + ScriptTextLength(right), "+");
        if (!right.isString())
            text->append(right.character());
        else if (right.string().size() == 1)
            text->append(right.string().front());
        else
            text->append(right.string());
        return Flow::Normal;
    }
    // Anything other than text appended to a string goes through the general Plus, and the result
    // is stored with the target's declared type.
    StoreValue(*storage, ApplyBinary(Tok::Plus, *storage, right), m_target->declType());
    return Flow::Normal;
}

Flow IfStmt::exec(Exec& exec) const {
    setLine(line);
    if (m_condition->isTrue(exec))
        return m_then->exec(exec);
    return m_otherwise ? m_otherwise->exec(exec) : Flow::Normal;
}

Flow WhileStmt::exec(Exec& exec) const {
    // Break ends the loop normally and Exit is returned to the caller; any other flow goes on to
    // the next test.
    while (condition(exec, *m_condition)) {
        const Flow flow = m_body->exec(exec);
        if (flow == Flow::Break)
            break;
        if (flow == Flow::Exit)
            return flow;
    }
    return Flow::Normal;
}

// The body runs at least once, and the loop stops once the condition is true.
Flow RepeatStmt::exec(Exec& exec) const {
    for (;;) {
        const Flow flow = m_body->exec(exec);
        if (flow == Flow::Break)
            break;
        if (flow == Flow::Exit)
            return flow;
        // The condition has its own line, so an error in it is reported there rather than at the
        // repeat.
        setLine(m_conditionLine);
        if (m_condition->isTrue(exec))
            break;
    }
    return Flow::Normal;
}

Flow ForStmt::exec(Exec& exec) const {
    setLine(line);
    // Both bounds are evaluated once, before the loop.
    const ScriptValue from = m_from->eval(exec);
    const ScriptValue to = m_to->eval(exec);
    // The loop counts characters when the variable is a Char, or a Variant whose start value is
    // text.
    const bool isChar = m_variable->declType() == ScriptDeclType::Char ||
                        (m_variable->declType() == ScriptDeclType::Variant && from.isText());
    qint64 first = 0;
    qint64 last = 0;
    if (isChar) {
        first = from.toChar().unicode();
        last = to.toChar().unicode();
    } else {
        first = from.toInteger();
        last = to.toInteger();
    }
    // An empty range runs nothing and leaves the variable unchanged, as in for i := 5 to 3.
    if (m_downto ? first < last : first > last)
        return Flow::Normal;
    ScriptValue* variable = m_variable->ref(exec);
    // The variable is set from i on each pass, so a body that assigns to it does not change the
    // count. Testing i == last after the body stops at last without stepping past it, so 1 to 3
    // leaves the variable at 3.
    for (qint64 i = first;; m_downto ? --i : ++i) {
        if (isChar)
            *variable = QChar(char16_t(i));
        else
            variable->setInteger(i);
        const Flow flow = m_body->exec(exec);
        if (flow == Flow::Break)
            break;
        if (flow == Flow::Exit)
            return flow;
        if (i == last)
            break;
    }
    return Flow::Normal;
}

Flow CaseStmt::exec(Exec& exec) const {
    setLine(line);
    // The selector is evaluated once. Arms are tried in order, and the first matching label wins;
    // ranges include both bounds.
    const ScriptValue selector = m_selector->eval(exec);
    for (const Arm& arm : m_arms) {
        for (const Label& label : arm.labels) {
            const bool match = label.isRange ? CompareValues(selector, label.low) >= 0 &&
                                                   CompareValues(selector, label.high) <= 0
                                             : ValuesEqual(selector, label.low);
            if (match)
                return arm.body->exec(exec);
        }
    }
    return m_otherwise ? m_otherwise->exec(exec) : Flow::Normal;
}

Flow TryExceptStmt::exec(Exec& exec) const {
    try {
        return m_body->exec(exec);
    } catch (const ScriptException& e) {
        // Handlers are tried in order. A handler without a class catches any ScriptException, and
        // if no handler matches, the exception is rethrown.
        for (const Handler& h : m_handlers) {
            if (h.cls && !e.object()->scriptClass().inherits(*h.cls))
                continue;
            // Binds the exception object to the handler's variable, if it has one.
            if (h.slot >= 0)
                exec.frame->values[h.slot] = ScriptValue(std::static_pointer_cast<ScriptObject>(e.object()));
            // The handled exception is pushed so a bare raise inside the handler can rethrow it.
            // Pop removes it on every exit, including a throw.
            exec.handling.push_back(&e);
            struct Pop {
                ~Pop() { handling.pop_back(); }
                std::vector<const ScriptException*>& handling;
            } pop{exec.handling};
            return h.body->exec(exec);
        }
        throw;
    }
}

Flow TryFinallyStmt::exec(Exec& exec) const {
    Flow flow = Flow::Normal;
    try {
        flow = m_body->exec(exec);
    } catch (...) {
        m_final->exec(exec);
        throw;
    }
    const Flow final = m_final->exec(exec);
    // A flow from the final block, such as Exit, overrides the body's flow.
    return final != Flow::Normal ? final : flow;
}

Flow RaiseStmt::exec(Exec& exec) const {
    setLine(line);
    // A bare raise rethrows the innermost exception being handled.
    if (!m_value) {
        if (exec.handling.empty())
            ThrowScriptError(
                QStringLiteral("Re-raising an exception is only allowed in an exception handler"));
        throw *exec.handling.back();
    }
    const ScriptValue value = m_value->eval(exec);
    // Only a ScriptExceptionObject can be raised; nil or any other value raises an error naming
    // its type.
    auto exception =
        std::dynamic_pointer_cast<ScriptExceptionObject>(value.isObject() ? value.object() : nullptr);
    if (!exception)
        ThrowScriptError(
            QStringLiteral("Only exception objects can be raised (found %1)").arg(value.typeName()));
    throw ScriptException(std::move(exception));
}

Flow WithStmt::exec(Exec& exec) const {
    setLine(line);
    // Objects are evaluated in order into their slots, where WithNode finds them while the body
    // runs.
    for (size_t i = 0; i < m_objects.size(); ++i) {
        const ScriptValue object = m_objects[i]->eval(exec);
        requireObject(object, QStringLiteral("with"));
        exec.frame->values[m_slots[i]] = object;
    }
    return m_body->exec(exec);
}

} // namespace scriptvm
