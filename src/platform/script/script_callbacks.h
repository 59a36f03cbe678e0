#pragma once
// The host's side of the interpreter.
//
// Value callback: asked for every identifier the script does not resolve itself (locals, globals, the
// script's routines, the runtime library, registered functions and classes come first). It receives
// the identifier as written (hosts compare it case-insensitively), the arguments in the order written
// (an argument the script did not pass reads as Empty) and the result; it returns true when it
// handled the identifier. An identifier nobody handles ends the script with "Unknown identifier 'X'"
// and its line. An exception thrown by the callback becomes a script exception that try/except sees.
//
// Unit-source callback: the text of a unit named in "uses" (the standard Delphi units such as
// SysUtils, Classes, Forms or StdCtrls are built in and never asked for); false leaves it unanswered.
// Form-file callback: the path of the form text (".dfm") of a unit; false leaves it unanswered.
#include "platform/script/script_object.h"

#include <functional>

using ScriptValueCallback =
    std::function<bool(const QString& identifier, const ScriptArgs& args, ScriptValue& result)>;
using ScriptUnitSourceCallback = std::function<bool(const QString& unitName, QString& source)>;
using ScriptFormFileCallback = std::function<bool(const QString& unitName, QString& fileName)>;
