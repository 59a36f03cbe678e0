#pragma once
// Reads a unit ("unit X; ... end.") or a program ("program X; ... begin ... end.", the heading may be
// left out) into its syntax tree. Raises ScriptError with the line of the first error; nesting is
// bounded, so no text makes the parser run out of stack.
#include "platform/script/script_syntax.h"

namespace scriptvm {

syntax::UnitDecl ParseUnit(const QString& text);
// A routine heading alone: "function Name(A, B: T; var C: U): R;" ("function" may be left out).
syntax::RoutineDecl ParseRoutineHeading(const QString& text);

} // namespace scriptvm
