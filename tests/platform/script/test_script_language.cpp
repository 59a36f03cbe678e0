// Golden scripts: each statement kind, parameters, values, exceptions and errors with their lines.
#include "tests/platform/script/script_test_util.h"

#include <gtest/gtest.h>

namespace {

// One golden case: a script given to RunScript, and the output and error it must produce.
struct Golden {
    // Becomes the test name after non-alphanumeric characters are replaced, so each name must stay
    // distinct after that step.
    const char* name;
    const char* source;
    // Every Out argument of every call, joined by '|'. The arithmetic row shows 7 / 2 as 3.5, 7
    // div 2 as 3 and -7 mod 3 as -1. Another row shows 7 div -2 as -3 and 7 mod -2 as 1, and
    // 9223372036854775807 + 1 wraps to -9223372036854775808.
    const char* output;
    const char* error;
};

// gtest calls this to show a row by its name in test output.
void PrintTo(const Golden& row, std::ostream* os) { *os << row.name; }

// The rows pin down behaviours the interpreter must keep. (1 < 2) or (1 div 0 = 0) is True without
// a division error, so or stops at a true left side. A for loop reads its bound once, leaving i at
// 2 though the body sets n to 5. String indices start at 1 and raise ERangeError past the length.
// Exit keeps Result as set. Handlers are tried in order, with else taking the rest. finally runs
// on exit and on exceptions. Routines with more than eight parameters, var ones included, still
// pass them correctly.
const Golden kGolden[] = {
    {"arithmetic", "begin Out(1 + 2 * 3, 7 div 2, 7 mod 3, 7 / 2, -7 mod 3, 2 - -3, $FF, 1.5E2) end.",
     "7|3|1|3.5|-1|5|255|150", ""},
    {"logic",
     "begin Out(True and not False, 6 and 3, 6 or 3, 6 xor 3, 1 shl 4, (1 < 2) or (1 div 0 = 0)) end.",
     "True|2|7|5|16|True", ""},
    {"comparisons", "begin Out(1 = 1.0, 'a' < 'b', 'abc' <> 'abd', 2 >= 3, 'B' > 'A', 10 <= 9) end.",
     "True|True|True|False|True|False", ""},
    {"string literals", "begin Out('it''s', Length('a'#13#10'b'), #65#$42, 'abc'[2], 'x' + 'y' + #33) end.",
     "it's|4|AB|b|xy!", ""},
    {"comments and case",
     "VAR X: integer; { one } (* two *) // three\nBEGIN x := 4; OUT(X, Length('{not a comment}')) END.",
     "4|15", ""},
    {"string index", "var s: string; begin s := 'abc'; s[2] := 'X'; Out(s, s[3], Ord(s[1])) end.", "aXc|c|97",
     ""},
    {"appending in place",
     "var g: string;\n"
     "procedure P; var s, t: string; c: Char; v: Variant;\n"
     "begin s := 'ab'; s := s + s; c := 'z'; t := ''; t := t + c; t := t + 'q'; t := t + 'rs'; v := 'V';\n"
     "t := t + v; t := t + s[2]; Out(s, t) end;\n"
     "begin g := 'x'; g := g + g; g := g + g; g := g + '!'; P; Out(g) end.",
     "abab|zqrsVb|xxxx!", ""},
    {"string index on locals",
     "procedure P; var s: string; v, k: Variant; c: Char; i, n: Integer;\n"
     "begin s := 'abcabc'; n := 0; for i := 1 to Length(s) do if s[i] = 'c' then n := n + 1;\n"
     "c := 'b'; v := 'xyz'; k := '3'; i := 2;\n"
     "Out(n, s[i] = c, s[i] <> 'b', s[1] = 'ab', s[i] = '', c = 'b', v[i], s[k], s[i] + s[i + 1], 'hey'[i]) "
     "end;\n"
     "begin P end.",
     "2|True|False|False|False|True|y|c|bc|e", ""},
    {"string index errors on locals",
     "procedure P; var s: string; v: Variant; i: Integer;\nbegin\n  s := 'abc'; v := 5; i := 0;\n"
     "  try Out(s[i]) except on E: ERangeError do Out(E.Message) end;\n"
     "  try Out(v[1]) except on E: EInvalidCast do Out(E.Message) end;\n"
     "  v := 'x';\n  try Out(s[v]) except on E: Exception do Out(E.ClassName) end;\n"
     "  i := 4;\n  Out(s[i])\nend;\nbegin P end.",
     "Range check error: index 0 of a string of length 3|Array type required (found Integer)|EVariantError",
     "Range check error: index 4 of a string of length 3 at line 9"},
    {"if else",
     "var i: Integer; begin for i := 1 to 3 do if i = 1 then Out('one') else if i = 2 then Out('two') else "
     "Out('many') end.",
     "one|two|many", ""},
    {"case",
     "var i: Integer; begin for i := 0 to 6 do case i of 0: Out('zero'); 1, 2: Out('small'); 3..4: "
     "Out('mid'); else Out('big') end end.",
     "zero|small|small|mid|mid|big|big", ""},
    {"case on text", "var s: string; begin s := 'b'; case s of 'a': Out(1); 'b': Out(2) end end.", "2", ""},
    {"for downto",
     "var i: Integer; c: Char; begin for i := 3 downto 1 do Out(i); for c := 'x' to 'z' do Out(c) end.",
     "3|2|1|x|y|z", ""},
    {"for bounds once", "var i, n: Integer; begin n := 2; for i := 1 to n do n := 5; Out(n, i) end.", "5|2",
     ""},
    {"while break continue",
     "var i: Integer; begin i := 0; while True do begin Inc(i); if i = 2 then continue; if i > 4 then break; "
     "Out(i) end end.",
     "1|3|4", ""},
    {"repeat", "var i: Integer; begin i := 0; repeat i := i + 2; Out(i) until i >= 5 end.", "2|4|6", ""},
    {"var and const parameters",
     "procedure Swap(var a, b: Integer); var t: Integer; begin t := a; a := b; b := t end;\n"
     "procedure Keep(x: Integer; const y: string); begin x := 9; Out(x, y) end;\n"
     "var p, q: Integer; begin p := 1; q := 2; Swap(p, q); Keep(p, 'k'); Out(p, q) end.",
     "9|k|2|1", ""},
    {"result and function name",
     "function Fact(n: Integer): Integer; begin if n <= 1 then Result := 1 else Result := n * Fact(n - 1) "
     "end;\n"
     "function Twice(s: string): string; begin Twice := s + s end;\n"
     "begin Out(Fact(10), Twice('ab')) end.",
     "3628800|abab", ""},
    {"integer operators beside other operands",
     "var v: Variant; begin v := 5;\n"
     "Out(7 div -2, 7 mod -2, -7 div 2, 3 * -4, v - 1, v = 5.0, 2.5 + 1, '2' < 10,\n"
     "9223372036854775807 + 1) end.",
     "-3|1|-3|-12|4|True|3.5|True|-9223372036854775808", ""},
    {"frames beyond eight slots",
     "function Sum(a, b, c, d, e, f, g, h, i: Integer; s: string): string; var x, y: Integer;\n"
     "begin x := a + b + c + d + e; y := f + g + h + i; if a > 0 then\n"
     "Result := Sum(a - 1, b, c, d, e, f, g, h, i, s + '.') else Result := s + IntToStr(x + y) end;\n"
     "procedure Nine(var a, b, c, d, e, f, g, h, i: Integer); begin a := 1; i := 9; Inc(e, 5) end;\n"
     "var a, b, c, d, e, f, g, h, i: Integer;\n"
     "begin e := 1; Nine(a, b, c, d, e, f, g, h, i);\n"
     "Out(Sum(2, 1, 1, 1, 1, 1, 1, 1, 1, 's'), a, e, i) end.",
     "s..8|1|6|9", ""},
    {"var parameters beyond eight",
     "function Walk(var a, b, c, d, e, f, g, h, i: Integer; n: Integer; s: string): string; var x: Integer;\n"
     "begin x := n * 10; a := a + x; i := i + 1;\n"
     "if n > 0 then Result := Walk(b, c, d, e, f, g, h, i, a, n - 1, s + '.') else Result := s end;\n"
     "var a, b, c, d, e, f, g, h, i: Integer;\n"
     "begin Out(Walk(a, b, c, d, e, f, g, h, i, 3, 's'), a, b, c, d, i) end.",
     "s...|31|21|11|0|1", ""},
    {"one-statement routines",
     "function Twice(x: Integer): Integer; begin Result := x * 2 end;\n"
     "function Pick(s: string; i: Integer): string; begin if i > Length(s) then Result := '-' else Result := "
     "s[i] end;\n"
     "procedure Shout(s: string); begin Out(s + '!') end;\n"
     "function Guarded(x: Integer): Integer; begin try Result := 10 div x except Result := -1 end end;\n"
     "function Early(x: Integer): Integer; begin Exit(x + 1) end;\n"
     "function Nothing: Integer; begin end;\n"
     "begin Out(Twice(21), Pick('abc', 2), Pick('abc', 5), Guarded(5), Guarded(0), Early(1), Nothing); "
     "Shout('hi') end.",
     "42|b|-|2|-1|2|0|hi!", ""},
    {"exceptions leave one-statement routines",
     "procedure Fail(m: string); begin raise Exception.Create(m) end;\n"
     "function Down(n: Integer): Integer; begin if n = 0 then Result := 1 div n else Result := Down(n - 1) "
     "end;\n"
     "begin try Fail('x') except on E: Exception do Out(E.Message) end;\n"
     "try Out(Down(3)) except on E: EDivByZero do Out(E.Message, E.ClassName) end end.",
     "x|Division by zero|EDivByZero", ""},
    {"error in a one-statement routine",
     "function At(s: string; i: Integer): Char;\nbegin\n  Result := s[i]\nend;\n"
     "begin\n  Out(At('abc', 3));\n  Out(At('abc', 4))\nend.",
     "c", "Range check error: index 4 of a string of length 3 at line 3"},
    {"integer operators on locals",
     "procedure P; var a, b, z, m: Integer; d: Double; v: Variant;\n"
     "begin a := 9223372036854775807; b := 1; z := 0; m := -1; d := 1.5; v := '5';\n"
     "Out(a + b, a * 2, b - a - 3, a div m, a mod m, a > b, b >= a, a = a, m <> m, v + b, d + b);\n"
     "try Out(a div z) except on E: EDivByZero do Out(E.Message) end;\n"
     "try Out(b mod z) except on E: EDivByZero do Out(E.Message) end end;\n"
     "begin P end.",
     "-9223372036854775808|-2|9223372036854775807|-9223372036854775807|0|True|False|True|False|6|2.5|"
     "Division by zero|Division by zero",
     ""},
    {"assignments from locals convert",
     "procedure P;\nvar i: Integer; d: Double; s: string; v: Variant;\nbegin\n"
     "  v := '12'; i := v; d := i; s := d; v := i; i := i;\n  Out(i, d / 5, s, v + 1);\n  v := 'x1';\n  i := "
     "v\n"
     "end;\nbegin P end.",
     "12|2.4|12|13", "Could not convert variant of type (String) into type (Integer) at line 7"},
    {"exit",
     "function F(x: Integer): string; begin Result := 'small'; if x < 10 then exit; Result := 'big' end;\n"
     "function G(x: Integer): Integer; begin if x > 0 then Exit(x * 2); Result := -1 end;\n"
     "begin Out(F(1), F(20), G(4), G(0)) end.",
     "small|big|8|-1", ""},
    {"forward and later routines",
     "procedure B; forward;\nprocedure A; begin B end;\nprocedure B; begin Out('b') end;\nbegin A end.", "b",
     ""},
    {"local const and typed conversion",
     "function F: Double; const k = 3; var i: Integer; begin i := '12'; Result := i / k end; begin Out(F) "
     "end.",
     "4", ""},
    {"empty and null",
     "var v: Variant; begin Out(VarIsEmpty(v), VarIsNull(v)); v := Null; Out(VarIsEmpty(v), VarIsNull(v), "
     "VarToStr(v) = '');\n"
     "v := v + 1; Out(VarIsNull(v), Null = Null, Unassigned = '') end.",
     "True|False|False|True|True|True|True|True", ""},
    {"sets",
     "var c: Char; begin c := 'q'; Out(c in ['a'..'z'], 3 in [1, 3..5], 6 in [1, 3..5], 'A' in ['a'..'z'], 1 "
     "in []) end.",
     "True|True|False|False|False", ""},
    {"exception caught",
     "begin try raise Exception.Create('boom'); Out('not here') except on E: Exception do Out(E.Message, "
     "E.ClassName) end end.",
     "boom|Exception", ""},
    {"exception re-raised",
     "begin try try StrToInt('abc') except on E: EConvertError do begin Out('inner'); raise end end\n"
     "except on E: Exception do Out(E.ClassName + ': ' + E.Message) end end.",
     "inner|EConvertError: 'abc' is not a valid integer value", ""},
    {"handler order and else",
     "begin try raise EDivByZero.Create('x') except on E: EConvertError do Out('convert'); on E: EDivByZero "
     "do Out('div') else Out('else') end;\n"
     "try raise ERangeError.Create('r') except on E: EConvertError do Out('convert') else Out('else') end "
     "end.",
     "div|else", ""},
    {"runtime errors are exceptions",
     "var i: Integer; begin try i := 0; Out(1 div i) except on E: EDivByZero do Out(E.Message) end;\n"
     "try Out(1 / i) except on E: EZeroDivide do Out(E.Message) end; try Out('ab'[3]) except Out('range') "
     "end end.",
     "Division by zero|Floating point division by zero|range", ""},
    {"finally runs",
     "procedure P; begin try Out('body'); exit finally Out('finally') end; Out('after') end;\n"
     "begin P; try try raise Exception.Create('e') finally Out('cleanup') end except Out('caught') end end.",
     "body|finally|cleanup|caught", ""},
    {"with object",
     "begin with Exception.Create('m') do begin Out(Message); Message := 'n'; Out(Message, ClassName) end "
     "end.",
     "m|n|Exception", ""},
    {"with and an indexed name",
     "var s: string; begin s := 'xyz'; with Exception.Create('m') do begin s[1] := 'X'; Out(Message, s[2], "
     "s) "
     "end end.",
     "m|y|Xyz", ""},
    {"typed globals and constants",
     "const Greeting = 'hi' + '!'; Limit = 2 * 21; var d: TDateTime; flag: Boolean = True; n: Integer = "
     "Limit;\n"
     "begin Out(Greeting, n, flag, d = 0) end.",
     "hi!|42|True|True", ""},
    {"uncaught exception", "begin\n  Out('a');\n  raise Exception.Create('boom');\nend.", "a",
     "boom at line 3"},
    {"unknown identifier", "var x: Integer;\nbegin\n  x := 1;\n  x := Nobody(x) + 1;\nend.", "",
     "Unknown identifier 'Nobody' at line 4"},
    {"unknown assignment target", "begin\n  y := 1\nend.", "", "Unknown identifier 'y' at line 2"},
    {"syntax error", "begin\n  Out(1)\n  Out(2)\nend.", "",
     "';' expected but identifier 'Out' found at line 3"},
    {"unterminated string", "begin\n Out('abc);\nend.", "", "Unterminated string at line 2"},
    {"parameter count", "procedure P(a: Integer); begin end;\nbegin\n P(1, 2)\nend.", "",
     "Too many actual parameters at line 3"},
    {"var parameter needs a variable", "procedure P(var a: Integer); begin end;\nbegin P(1) end.", "",
     "Variable required at line 2"},
    {"break outside loop", "begin\n break\nend.", "", "BREAK or CONTINUE outside of loop at line 2"},
    {"conversion error", "var i: Integer;\nbegin\n i := 'x1'\nend.", "",
     "Could not convert variant of type (String) into type (Integer) at line 3"},
    {"stack overflow", "procedure P; begin P end;\nbegin P end.", "", "Stack overflow at line 1"},
    {"entry procedure of a unit", "unit U; procedure main; begin Out('main ran') end; end.", "main ran", ""},
    {"unit without main", "unit U; procedure other; begin end; end.", "", "Routine 'main' not found"},
    {"redeclared", "var a: Integer;\nvar a: string;\nbegin end.", "", "Identifier redeclared: 'a' at line 2"},
};

// Parameterized fixture that runs each kGolden row as its own test.
class GoldenScripts : public testing::TestWithParam<Golden> {};

// Both fields are checked on every row, so a failing row must also match what it printed before
// the error, and a passing row must leave error empty.
TEST_P(GoldenScripts, ProduceTheirOutputOrError) {
    const Golden& g = GetParam();
    // RunScript gets only the source, with no value callback or unit lookup, so any name the
    // language does not resolve ends the run, as the unknown identifier rows expect.
    const ScriptRun run = RunScript(QString::fromUtf8(g.source));
    // toStdString lets gtest compare against the row's plain char text and print both sides on a
    // mismatch.
    EXPECT_EQ(run.output.toStdString(), g.output);
    EXPECT_EQ(run.error.toStdString(), g.error);
}

// The name generator turns each row name into a name gtest accepts.
INSTANTIATE_TEST_SUITE_P(Table, GoldenScripts, testing::ValuesIn(kGolden), [](const auto& info) {
    std::string name = info.param.name;
    // Each character that is not a letter or digit, such as the spaces and hyphen in one-statement
    // routines, becomes '_'; the cast to unsigned char keeps isalnum defined for bytes above 127.
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    // var and const parameters comes out as var_and_const_parameters, and two rows whose names
    // differ only in replaced characters would map to one name.
    return name;
});

} // namespace
