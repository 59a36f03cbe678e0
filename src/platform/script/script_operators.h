#pragma once
// The operators on values, with the rules of Variants: Null in arithmetic gives Null, Empty counts as
// 0 or '', text next to a number is read as a number, "+" joins texts, "/" always gives a Double,
// "div" and "mod" work on whole numbers, and/or/xor/not are logical on Booleans and bitwise on
// Integers. Comparisons order Null before every other value.
#include "platform/script/script_lexer.h"
#include "platform/script/script_value.h"

namespace scriptvm {

ScriptValue ApplyBinary(Tok op, const ScriptValue& a, const ScriptValue& b);
ScriptValue ApplyUnary(Tok op, const ScriptValue& a);
bool ValuesEqual(const ScriptValue& a, const ScriptValue& b);
// Negative, zero or positive; raises when the values cannot be ordered.
int CompareValues(const ScriptValue& a, const ScriptValue& b);
// Same ordinal family (whole number, character, Boolean) and the same ordinal.
bool OrdinalsEqual(const ScriptValue& a, const ScriptValue& b);
// "x in [..]": the set is an array value (or Empty, the empty set).
bool ValueInSet(const ScriptValue& x, const ScriptValue& set);

} // namespace scriptvm
