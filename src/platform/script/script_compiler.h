#pragma once
// Turns a parsed unit into its executable form, resolving every identifier. Internal.
#include "platform/script/script_syntax.h"
#include "platform/script/script_vm.h"

namespace scriptvm {

// The units that decl uses are compiled already and listed in unit.used. Raises ScriptError.
void CompileUnit(Engine& engine, const syntax::UnitDecl& decl, UnitRuntime& unit);

} // namespace scriptvm
