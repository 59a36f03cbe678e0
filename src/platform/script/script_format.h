#pragma once
// Format and FormatFloat of the runtime library.
#include "platform/script/script_value.h"

// Format(Fmt, Args): "%" [index ":"] ["-"] [width] ["." precision] type, type one of d u e f g n s x
// (width and precision may be "*"), "%%" for a percent sign. Args is an array value, or one value.
// Raises EConvertError on a directive that does not fit its argument.
QString ScriptFormat(const QString& format, const ScriptValue& args);
// FormatFloat(Fmt, Value): the "0", "#", ".", ",", "E+"/"E-" placeholders, quoted literals and up to
// three sections "positive;negative;zero".
QString ScriptFormatFloat(const QString& format, double value);
