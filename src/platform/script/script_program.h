#pragma once
// The program interpreter of the Pascal-like script language.
//
// Language. "program X; ... begin ... end." (the heading may be left out) or "unit X; [interface]
// ... [implementation] ... [begin | initialization ...] end."; "uses" (the standard Delphi units
// are built in, others come from the unit-source callback; a unit reached again while it is being
// read is a circular reference); "const" and "var" sections, global and local ("var X: T = v" and
// typed constants at unit level); classes "TForm1 = class(TForm)" with fields and methods
// "procedure TForm1.X(...)" (Self and the members of the base class are in scope); procedures and
// functions with value, var, out and const parameters, "forward", Result and the function's name as
// the result. Statements: begin-end, :=, if-then-else, case-of-else (values and ranges), for-to/downto,
// while-do, repeat-until, try-except (with "on E: EClass do" and else) and try-finally, raise
// (a bare "raise" re-raises in a handler), exit (also "Exit(Value)" in a function), break,
// continue, with (on objects). Not in the language: nested routines, arrays, records, sets as
// declared types, "inherited", "is" and "as". Expressions:
// + - * / div mod and or xor not shl shr, = <> < > <= >=, in (sets of ordinals "[1, 3..5, 'a']"),
// string "+", s[i], typecasts "TButton(Sender)", constructors "Exception.Create(Msg)", literals
// 'it''s' #13#10 #$0D 123 $FF 1.5 1E3 nil; comments { }, (* *) and //. Identifiers are
// case-insensitive. The language has no file, process or network routine.
//
// Values: Integer (64-bit), Double, String, Char, Boolean, TDateTime, and Variant with Empty and Null
// kept apart (VarIsEmpty, VarIsNull); host objects travel inside values. Assignment converts to the
// variable's declared type by the rules of Variants.
//
// Runtime library.
//   Strings: Length Copy Pos Delete Insert Trim TrimLeft TrimRight UpperCase LowerCase AnsiUpperCase
//     AnsiLowerCase CompareText CompareStr SameText StringOfChar StringReplace (rfReplaceAll,
//     rfIgnoreCase) QuotedStr Chr Ord
//   Numbers and conversions: IntToStr IntToHex StrToInt StrToIntDef FloatToStr StrToFloat
//     StrToFloatDef FormatFloat Format Round Trunc Int Frac Abs Sqr Sqrt Odd Max Min Inc Dec
//   Dates: Now Date Time EncodeDate DecodeDate EncodeTime DecodeTime DateToStr TimeToStr DateTimeToStr
//     StrToDate StrToDateTime FormatDateTime IncMonth DayOfWeek (texts through script_date_format.h)
//   Variants and objects: VarIsNull VarIsEmpty VarToStr Null Unassigned Assigned
//   Dialogs (through the dialog service): ShowMessage MessageDlg with mtWarning mtError mtInformation
//     mtConfirmation mtCustom, mbYes mbNo mbOK mbCancel mbAbort mbRetry mbIgnore mbAll mbYesNo
//     mbYesNoCancel mbOKCancel, mrNone mrOk mrCancel mrAbort mrRetry mrIgnore mrYes mrNo mrAll
//   Constants: True False MaxInt sLineBreak loCaseInsensitive loPartialKey
//   Classes: Exception (and EConvertError, EVariantError, EDivByZero, EZeroDivide, ERangeError,
//     EListError, EInvalidCast), TStrings (script_strings.h), TField, TDataSet, TClientDataSet, TQuery
//     (script_data.h), and the form's controls (script_form_widgets.h).
//
// Resolution of an identifier: with-objects, locals and parameters, the members of Self in a method,
// the unit's globals, constants and routines, those of the units it uses, the runtime library,
// registered functions (script_functions.h), registered classes, then the host's value callback
// (script_callbacks.h).
#include "platform/script/script_callbacks.h"
#include "platform/script/script_error.h"

#include <QList>
#include <memory>

class ScriptFunctionRegistry;

namespace scriptvm {
class Engine;
}

class ScriptProgram {
public:
    ScriptProgram();
    ~ScriptProgram();
    ScriptProgram(const ScriptProgram&) = delete;
    ScriptProgram& operator=(const ScriptProgram&) = delete;

    // The program text.
    void setSource(const QString& source);
    const QString& source() const { return m_source; }
    void setValueCallback(ScriptValueCallback callback);
    void setUnitSourceCallback(ScriptUnitSourceCallback callback);
    // The registry must live as long as the program uses it.
    void setFunctionRegistry(const ScriptFunctionRegistry* registry);

    // Parses and resolves the text and the units it uses; raises ScriptError.
    void compile();
    // Gives the globals their initial values, runs the initialization parts of the units, then the
    // program's statements, or, when there are none, the procedure named entry. Raises ScriptError.
    void run(const QString& entry = QStringLiteral("main"));
    // Calls a routine of the main unit with the given arguments (missing ones read as Empty), after a
    // run has initialized the globals; raises ScriptError when there is none of that name.
    ScriptValue call(const QString& routine, const QList<ScriptValue>& args = {});

private:
    void ensureCompiled();
    QString m_source;
    bool m_dirty = true;
    std::unique_ptr<scriptvm::Engine> m_engine;
};
