// A plain random-input driver with a fixed seed: whatever the text, reading and resolving a script
// (and reading a form text) ends in success or a ScriptError, never in a crash or another exception;
// and scripts whose numbers become extreme values run to their end or to a ScriptError, in a child
// process under a memory cap, each within its time.
#include "platform/script/script_dfm.h"
#include "platform/script/script_program.h"
#include "tests/platform/script/script_test_util.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

#include <random>
#include <sys/resource.h>

namespace {

// Each of the three generators runs this many times, 9000 texts in all.
constexpr int kCasesPerGenerator = 3000;

// Keywords, operators, literals in each quoting form, the three comment forms and form-text words.
// '=', '<' and '>' appear twice, so they come up twice as often.
const char* const kVocabulary[] = {
    "program",
    "unit",
    "interface",
    "implementation",
    "uses",
    "var",
    "const",
    "type",
    "class",
    "procedure",
    "function",
    "begin",
    "end",
    "end.",
    "if",
    "then",
    "else",
    "case",
    "of",
    "for",
    "to",
    "downto",
    "do",
    "while",
    "repeat",
    "until",
    "try",
    "except",
    "finally",
    "raise",
    "on",
    "with",
    "exit",
    "break",
    "continue",
    "forward",
    "initialization",
    "not",
    "and",
    "or",
    "xor",
    "div",
    "mod",
    "in",
    "nil",
    "Result",
    "Self",
    "x",
    "y",
    "Foo",
    "TForm",
    "Exception",
    "Create",
    ":=",
    ";",
    ":",
    ",",
    ".",
    "..",
    "(",
    ")",
    "[",
    "]",
    "+",
    "-",
    "*",
    "/",
    "=",
    "<>",
    "<",
    ">",
    "<=",
    ">=",
    "0",
    "42",
    "$FF",
    "1.5",
    "1E3",
    "'s'",
    "''",
    "'it''s'",
    "#13#10",
    "{c}",
    "(*c*)",
    "//c\n",
    "Integer",
    "string",
    "Variant",
    "var x: Integer;",
    "procedure P; begin end;",
    "begin end.",
    "object",
    "Form1",
    "TButton",
    "=",
    "'a'",
    "True",
    "<",
    ">",
};

// Well-formed starting points for mutation: a program, a unit, exception handling, case and sets,
// a form unit, and a form text with string lists, sets, binary data and collections.
const char* const kSeeds[] = {
    "program P; var i, n: Integer; s: string; begin for i := 1 to 3 do s := s + IntToStr(i); n := Length(s) "
    "end.",
    "unit U; interface function F(a: Integer; var b: string): Integer; implementation\n"
    "function F(a: Integer; var b: string): Integer; begin Result := a; b := 'x' end; end.",
    "begin try raise Exception.Create('x') except on E: Exception do ShowMessage(E.Message) end end.",
    "var c: Char; begin case 3 of 1: c := 'a'; 2..4: c := 'b' else c := 'c' end; if c in ['a'..'z'] then "
    "exit end.",
    "unit F; type TForm1 = class(TForm) Button1: TButton; procedure B(Sender: TObject); end; var Form1: "
    "TForm1;\n"
    "implementation procedure TForm1.B(Sender: TObject); begin with TButton(Sender) do Caption := 'x' end; "
    "end.",
    "object Form1: TForm1\n  Caption = 'a' +\n    'b'\n  Items.Strings = (\n    'x'\n    'y')\n  Font.Style "
    "= [fsBold]\n"
    "  Data = {0A0B}\n  Cols = <\n    item\n      W = 1\n    end>\n  object B: TButton\n    Left = -3\n  "
    "end\nend\n",
};

void mustNotCrash(const QString& text) {
    ScriptProgram program;
    program.setSource(text);
    // Any unit name gets the same text back, so a uses clause in the text makes it load itself.
    program.setUnitSourceCallback([&](const QString&, QString& source) {
        source = text;
        return true;
    });
    // Only ScriptError is caught, so any other exception leaves the test and fails it. Both
    // compile() and ParseDfm see every text, whether it looks like a script or a form.
    try {
        program.compile();
    } catch (const ScriptError&) {
    }
    try {
        ParseDfm(text);
    } catch (const ScriptError&) {
    }
}

QString randomChars(std::mt19937& rng) {
    std::uniform_int_distribution<int> length(0, 200);
    std::uniform_int_distribution<int> kind(0, 9);
    // Nine in ten characters come from tab to tilde, so line breaks and printable ASCII dominate.
    // The rest span 1 to 0xFFFF, lone surrogate halves included, and zero is never produced.
    std::uniform_int_distribution<int> ascii(9, 126);
    std::uniform_int_distribution<int> any(1, 0xFFFF);
    QString text;
    for (int i = length(rng); i > 0; --i)
        text += QChar(char16_t(kind(rng) == 0 ? any(rng) : ascii(rng)));
    return text;
}

QString tokenSoup(std::mt19937& rng) {
    std::uniform_int_distribution<size_t> pick(0, std::size(kVocabulary) - 1);
    std::uniform_int_distribution<int> length(0, 80);
    QString text;
    // Tokens separated by spaces, 0 to 80 of them.
    for (int i = length(rng); i > 0; --i)
        text += QLatin1String(kVocabulary[pick(rng)]) + QLatin1Char(' ');
    return text;
}

QString mutation(std::mt19937& rng) {
    std::uniform_int_distribution<size_t> seed(0, std::size(kSeeds) - 1);
    QString text = QString::fromUtf8(kSeeds[seed(rng)]);
    std::uniform_int_distribution<int> edits(1, 6);
    std::uniform_int_distribution<int> op(0, 3);
    // One to six edits, stopping early once the text is empty, since at() needs at least one
    // character.
    for (int e = edits(rng); e > 0 && !text.isEmpty(); --e) {
        std::uniform_int_distribution<qsizetype> at(0, text.size() - 1);
        const qsizetype i = at(rng);
        // span is at most 12 and never runs past the end from i: with 5 characters and i = 3, it
        // is 1 or 2.
        std::uniform_int_distribution<qsizetype> span(1, std::min<qsizetype>(12, text.size() - i));
        switch (op(rng)) {
        case 0:
            text.remove(i, span(rng));
            break;
        case 1:
            // Duplicates a piece from a second random position; mid() clamps a span that runs past
            // the end there.
            text.insert(i, text.mid(at(rng), span(rng)));
            break;
        case 2:
            // The punctuation string has 13 characters, so i % 13 always picks one of them.
            text[i] = QLatin1Char(";:()[]'#{}.=-"[i % 13]);
            break;
        default:
            // Inserts a vocabulary entry chosen by the edit position.
            text.insert(i, QLatin1String(kVocabulary[size_t(i) % std::size(kVocabulary)]));
            break;
        }
    }
    return text;
}

TEST(ScriptFuzz, ArbitraryTextNeverCrashesTheParser) {
    // A fixed seed makes every run produce the same texts, so a failure can be repeated.
    std::mt19937 rng(20240521);
    for (int i = 0; i < kCasesPerGenerator; ++i) {
        mustNotCrash(randomChars(rng));
        mustNotCrash(tokenSoup(rng));
        mustNotCrash(mutation(rng));
    }
}

struct Deep {
    const char* unit;
    const char* before;
    const char* after;
    const char* error;
};

// Each unit is repeated to force the named limit. Nested brackets, not, begin, if and set brackets
// hit the nesting depth, while a 1+ chain or a dotted chain is reported as too complex. Repeated
// object headers hit the form parser's own limit.
const Deep kDeep[] = {
    {"(", "begin x := ", "1 end.", "Nesting too deep"},
    {"not ", "begin x := ", "1 end.", "Nesting too deep"},
    {"1+", "begin x := ", "1 end.", "Expression too complex"},
    {"begin ", "", "end.", "Nesting too deep"},
    {"if 1 then ", "begin ", "x := 1 end.", "Nesting too deep"},
    {"x.", "begin ", "y := 1 end.", "Expression too complex"},
    {"[", "begin x := ", "1 end.", "Nesting too deep"},
    {"object A: TForm\n", "", "", "Form nesting too deep"},
};

TEST(ScriptFuzz, DeepNestingIsAnErrorNotAStackOverflow) {
    for (const Deep& d : kDeep) {
        QString text = QString::fromUtf8(d.before);
        // The unit is repeated 100000 times between before and after. For example, "(" gives
        // "begin x := ((( … 1 end." with no closing brackets, and the expected message is the
        // depth error.
        for (int i = 0; i < 100000; ++i)
            text += QLatin1String(d.unit);
        text += QString::fromUtf8(d.after);
        QString message;
        try {
            // The form row goes to ParseDfm, and the others compile as scripts.
            if (QByteArray(d.unit).startsWith("object")) {
                ParseDfm(text);
            } else {
                ScriptProgram program;
                program.setSource(text);
                program.compile();
            }
        } catch (const ScriptError& e) {
            message = e.message();
        }
        // An empty message means no ScriptError was thrown, which fails the row.
        EXPECT_EQ(message.toStdString(), d.error) << d.unit;
    }
}

// Library calls and operators on numbers; each number between backquotes may become an extreme value.
// No number bounds a loop but through the length cap.
const char* const kNumberSeeds[] = {
    "var s: string; begin s := StringOfChar('a', `3`); s := Copy(s, `2`, `5`); Delete(s, `1`, `2`);\n"
    "Insert('xy', s, `4`); s := s + s[`1`]; s[`2`] := 'z'; Pos('a', s) end.",
    "var s: string; begin s := Format('%`5`d|%.`3`f|%*d|%-`2`s|%.*e|%`1`:s', [`42`, `1.5`, `7`, `9`, 'x', "
    "`4`, "
    "`2.5`]) end.",
    "var s: string; begin s := FormatFloat('0.00', `1.5`) + FloatToStr(`2.5`) + IntToHex(`255`, `4`) + "
    "IntToStr(`12`) + Chr(`65`) end.",
    "var d: TDateTime; y, m, n: Integer; begin d := IncMonth(EncodeDate(`2024`, `2`, `29`), `1`); "
    "DecodeDate(d, "
    "y, m, n);\nd := d + `1.5`; DayOfWeek(d); DateToStr(`45000`); FormatDateTime('yyyy-mm-dd hh:nn', "
    "`45000.5`);\n"
    "d := EncodeTime(`1`, `2`, `3`, `4`); DecodeTime(`0.75`, y, m, n, n) end.",
    "var b: Boolean; c: Char; begin b := `5` in [`1`..`9`, `20`..`30`]; c := Chr(`97`); b := c in "
    "[Chr(`97`)..Chr("
    "`122`)] end.",
    "var i: Integer; d: Double; begin i := `3`; Inc(i, `2`); Dec(i, `4`); i := i * `2` div `3` mod `5`;\n"
    "i := (i shl `3`) shr `2`; i := Abs(i) + Sqr(`7`) - `1`; i := Round(`2.5`) + Trunc(`1.5`);\n"
    "d := `1.5` / `2`; i := Max(`1`, `2`) + Min(`3`, `4`); d := Sqrt(`16`) + Int(`2.5`) + Frac(`2.5`) end.",
    "var s: string; begin s := 'x' + StringOfChar('x', `4`); while Length(s) < `100` do s := s + s end.",
    "var s: string; begin s := StringReplace(StringOfChar('a', `8`), 'a', StringOfChar('b', `3`), "
    "[rfReplaceAll]);\n"
    "s := QuotedStr(StringOfChar('''', `5`)) end.",
    "const c: Integer = `7`; k = `9` * `2`; var d: Double = `1.5`; i: Integer = c + k; begin i := "
    "StrToInt('`12`')"
    " + StrToIntDef('`3`', `4`) end.",
    "var i: Integer; begin try i := `1` div `0` except on E: Exception do i := Length(E.Message) end;\n"
    "case `3` of `1`: i := 1; `2`..`4`: i := 2 else i := 3 end end.",
};

// Replacements for backquoted numbers. The smallest 64-bit integer is written as a subtraction, so
// no literal exceeds the largest one.
const char* const kExtremes[] = {
    "0",
    "-1",
    "(-9223372036854775807 - 1)",
    "9223372036854775807",
    "1e300",
    "-1e300",
    "4000000000",
    "2147483648",
    "4294967296",
    "16777217",
    "65536",
    "-65536",
};

constexpr int kExtremeCases = 1500;
// Processor time allowed for one case, measured on the running thread.
constexpr qint64 kCaseMilliseconds = 5000;
// The child's whole run is capped in processor time, which a loaded machine does not stretch; the
// wait for it only has to stay within the test's own timeout.
constexpr rlim_t kChildCpuSeconds = 240;
// Nine minutes of wall time to wait for the child.
constexpr int kChildMilliseconds = 540000;
// 4 GiB, used as RLIMIT_AS in the plain build and as hard_rss_limit_mb (4096) under ASan.
constexpr rlim_t kAddressSpaceCap = rlim_t(4) << 30;
// Set only in the child's environment, where it selects the branch that runs the cases.
const char* const kChildVariable = "QUORALIS_SCRIPT_FUZZ_CHILD";

bool isSanitizerBuild() {
#if defined(__SANITIZE_ADDRESS__)
    // __SANITIZE_ADDRESS__ is defined by the compiler when AddressSanitizer is on.
    return true;
#else
    return false;
#endif
}

// The seed with each backquoted number kept or, one time in two, replaced by an extreme value.
QString withExtremes(std::mt19937& rng, const char* seed) {
    // There are twice as many outcomes as extremes. A draw below the count picks that extreme and
    // one above keeps the original, so each number changes one time in two.
    std::uniform_int_distribution<size_t> pick(0, std::size(kExtremes) * 2 - 1);
    const QStringList parts = QString::fromUtf8(seed).split(QLatin1Char('`'));
    QString text;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const size_t choice = pick(rng);
        // Splitting on backquotes puts the numbers at odd indices. For example, "s :=
        // StringOfChar('a', `3`)" splits into the text before, "3", and the rest. A choice is
        // drawn for every part, number or not.
        const bool isNumber = i % 2 == 1;
        text += isNumber && choice < std::size(kExtremes) ? QLatin1String(kExtremes[choice]) : parts[i];
    }
    return text;
}

// Runs the script; anything but success or a ScriptError is a failure of the test.
void mustEndInScriptError(const QString& text) {
    ScriptProgram program;
    program.setSource(text);
    // Thread processor time, so a busy machine does not push a case past its limit.
    const ThreadCpuTimer timer;
    try {
        program.run();
    } catch (const ScriptError&) {
    } catch (const std::exception& e) {
        ADD_FAILURE() << "C++ exception " << e.what() << " from: " << text.toStdString();
    } catch (...) {
        ADD_FAILURE() << "unknown exception from: " << text.toStdString();
    }
    EXPECT_LT(timer.elapsedMilliseconds(), kCaseMilliseconds) << text.toStdString();
}

void runExtremeNumbers() {
    std::mt19937 rng(20261216);
    std::uniform_int_distribution<size_t> seed(0, std::size(kNumberSeeds) - 1);
    for (int i = 0; i < kExtremeCases; ++i)
        mustEndInScriptError(withExtremes(rng, kNumberSeeds[seed(rng)]));
}

// The child runs this same test with the variable set: under RLIMIT_AS in the plain build; the
// sanitizer build reserves too much address space for that and caps the resident size instead.
TEST(ScriptFuzz, ExtremeNumbersRunUnderAMemoryCap) {
    // The child process runs the cases and returns; the parent has already set its limits.
    if (qEnvironmentVariableIsSet(kChildVariable)) {
        runExtremeNumbers();
        return;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kChildVariable), QStringLiteral("1"));
    QProcess child;
    const bool sanitized = isSanitizerBuild();
    // ASan's own option takes the place of RLIMIT_AS. It is appended after any options already
    // set, with 4 GiB given in megabytes.
    if (sanitized)
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           environment.value(QStringLiteral("ASAN_OPTIONS")) +
                               QStringLiteral(":hard_rss_limit_mb=%1").arg(kAddressSpaceCap >> 20));
    // The modifier runs in the child between fork and exec, so the limits bind the child only.
    // RLIMIT_CPU sends a signal at 240 seconds, and the hard limit ends the process 5 seconds
    // later.
    child.setChildProcessModifier([sanitized] {
        const rlimit cpu{kChildCpuSeconds, kChildCpuSeconds + 5};
        setrlimit(RLIMIT_CPU, &cpu);
        if (!sanitized) {
            const rlimit cap{kAddressSpaceCap, kAddressSpaceCap};
            setrlimit(RLIMIT_AS, &cap);
        }
    });
    child.setProcessEnvironment(environment);
    // stderr merges into the captured output, so every failure message shows it.
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Reruns this binary with only this test selected.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ScriptFuzz.ExtremeNumbersRunUnderAMemoryCap")});
    ASSERT_TRUE(child.waitForStarted());
    const bool finished = child.waitForFinished(kChildMilliseconds);
    // A child past its time is killed and then waited for, so its exit status and output can be
    // read.
    if (!finished)
        child.kill();
    child.waitForFinished();
    const std::string output = child.readAll().toStdString();
    EXPECT_TRUE(finished) << "the driver ran past its time\n" << output;
    // A crash or a kill, including the processor limit's signal, shows as an abnormal exit. A
    // nonzero code means the child's tests failed.
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(child.exitCode(), 0) << output;
}

} // namespace
