// Scripts that ask for more than a value may hold, or for dates and numbers out of range: each ends in
// a ScriptError naming its line, quickly, and the process never holds much memory.
#include "tests/platform/script/script_test_util.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace {

// Each script must finish in under 5000 ms as measured by ThreadCpuTimer, so an oversized request
// has to be refused before any long-running work starts.
constexpr qint64 kMaxMilliseconds = 5000;
// 300 * 1024 kilobytes is 300 MiB, the ceiling for the process's peak resident size after the
// whole table has run; ru_maxrss is reported in kilobytes on Linux.
constexpr long kMaxPeakKilobytes = 300 * 1024;

// One oversized script and the exact error text it must end with, including the line number the
// error is reported at.
struct Limit {
    const char* source;
    const char* error;
};

// Builds the expected cap message at compile time by string-literal concatenation: the fixed
// prefix, the routine, the requested length, then "> 16777216". kWithin shows that exactly
// 16777216 is still allowed, so only longer requests reach this message.
#define CAP_ERROR(routine, length) "ข้อความหรือรายการยาวเกินขีดจำกัด: " routine ", " length " > 16777216"

const Limit kLimits[] = {
    {"var a: Integer;\nbegin\n  a := 0;\n  Out(5 in [a..9223372036854775807])\nend.",
     "Range too large at line 4"},
    {"begin\n  Out(5 in [-9223372036854775807..9223372036854775807])\nend.", "Range too large at line 2"},
    {"begin\n  Out(5 in [1..40000, 50000..90000])\nend.", "Range too large at line 2"},
    {"begin\n  Out(Length(StringOfChar('a', 4000000000)))\nend.",
     CAP_ERROR("StringOfChar", "4000000000") " at line 2"},
    {"begin\n  Out(Format('%2000000000d', [1]))\nend.", CAP_ERROR("Format", "2000000000") " at line 2"},
    {"begin\n  Out(Format('%.2000000000f', [1.5]))\nend.", CAP_ERROR("Format", "2000000000") " at line 2"},
    {"begin\n  Out(Format('%*d', [9223372036854775807, 1]))\nend.",
     CAP_ERROR("Format", "9223372036854775807") " at line 2"},
    {"begin\n  Out(IntToHex(1, 4000000000))\nend.", CAP_ERROR("IntToHex", "4000000000") " at line 2"},
    {"var s: string;\nbegin\n  s := StringOfChar('a', 10000000);\n  s := StringReplace(s, 'a', 'bb', "
     "[rfReplaceAll])\nend.",
     CAP_ERROR("StringReplace", "20000000") " at line 4"},
    {"var s: string;\nbegin\n  s := 'a';\n  while True do\n    s := s + s\nend.",
     CAP_ERROR("+", "33554432") " at line 5"},
    {"var s, t: string;\nbegin\n  s := 'a';\n  repeat\n    t := s + s;\n    s := t\n  until False\nend.",
     CAP_ERROR("+", "33554432") " at line 5"},
    {"const\n  c: Integer = 'abc';\nbegin\nend.",
     "Could not convert variant of type (String) into type (Integer) at line 2"},
    {"var\n  x: Double = 'x';\nbegin\nend.",
     "Could not convert variant of type (String) into type (Double) at line 2"},
    {"const\n  s = StringOfChar('a', 4000000000);\nbegin\nend.",
     CAP_ERROR("StringOfChar", "4000000000") " at line 2"},
    {"begin\n  Out(IncMonth(Date, 9223372036854775807))\nend.", "Integer overflow at line 2"},
    {"begin\n  Out(DayOfWeek(1e300))\nend.", "Invalid date at line 2"},
    {"begin\n  Out(DateToStr(-1e300))\nend.", "Invalid date at line 2"},
    {"begin\n  Out(IncMonth(EncodeDate(9999, 12, 1), 1))\nend.", "Invalid argument to date encode at line 2"},
    {"begin\n  Out(EncodeDate(4294969296, 1, 1))\nend.", "Invalid argument to date encode at line 2"},
};

// Reads the peak resident size of the whole process so far, so a single reading taken after the
// loop covers every script in the table.
long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(ScriptLimits, OversizedRequestsAreScriptErrorsWithoutTheMemory) {
    // The address-space limit must be unlimited. With a limit set, a huge allocation would simply
    // fail, and the test could not tell the interpreter's own cap from an exhausted limit.
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &limit), 0);
    ASSERT_EQ(limit.rlim_cur, RLIM_INFINITY) << "the table must run without a memory limit";
    for (const Limit& row : kLimits) {
        // Labels any failure inside the loop with the source of the script that caused it.
        SCOPED_TRACE(row.source);
        const ThreadCpuTimer timer;
        const ScriptRun run = RunScript(QString::fromUtf8(row.source));
        EXPECT_LT(timer.elapsedMilliseconds(), kMaxMilliseconds);
        EXPECT_EQ(run.error.toStdString(), row.error);
        // Output must stay empty: each error arises while Out's arguments are being evaluated, or
        // inside a loop that has no Out, so nothing is printed first.
        EXPECT_EQ(run.output.toStdString(), "");
    }
    // Checked once, after every row has run, because ru_maxrss only ever grows.
    EXPECT_LT(peakKilobytes(), kMaxPeakKilobytes);
}

// An expression at the edge of a limit, and the text Out prints for it, with values separated by
// |.
struct Within {
    const char* expression;
    const char* output;
};

// Makes gtest show the expression, rather than the struct's bytes, when it reports a failing
// parameter.
void PrintTo(const Within& row, std::ostream* os) { *os << row.expression; }

// The largest values still allowed, ranges at the ends of the integers, and integer arithmetic of the
// library that wraps as the operators do.
const Within kWithin[] = {
    {"Length(StringOfChar('a', 16777216)), Length(Format('%16777216d', [1]))", "16777216|16777216"},
    {"#$FFFF in [#0..#$FFFF], 9223372036854775807 in [9223372036854775806..9223372036854775807]",
     "True|True"},
    {"5 in [9223372036854775800..9223372036854775807], 5 in [1..65536]", "False|True"},
    {"-9223372036854775807 - 1 in [-9223372036854775807 - 1..-9223372036854775807], 0 in [5..-5]",
     "True|False"},
    {"Format('%d|%x', [-9223372036854775807 - 1, -1])", "-9223372036854775808|FFFFFFFFFFFFFFFF"},
    {"DateToStr(IncMonth(EncodeDate(9999, 11, 30), 1)), DayOfWeek(EncodeDate(1, 1, 1))", "30/12/9999|2"},
};

class ScriptLimitsWithin : public testing::TestWithParam<Within> {};

// The expression is wrapped in a one-line program. -9223372036854775807 - 1 is the smallest Int64,
// and %x of -1 prints sixteen F digits, its 64-bit two's complement.
TEST_P(ScriptLimitsWithin, GiveTheirResults) {
    const Within& row = GetParam();
    const ScriptRun run =
        RunScript(QStringLiteral("begin Out(%1) end.").arg(QString::fromUtf8(row.expression)));
    EXPECT_EQ(run.error.toStdString(), "");
    EXPECT_EQ(run.output.toStdString(), row.output);
}

// Names each instance with RowName, built from the row's expression and its index.
INSTANTIATE_TEST_SUITE_P(Table, ScriptLimitsWithin, testing::ValuesIn(kWithin),
                         [](const auto& info) { return RowName(info.param.expression, info.index); });

} // namespace
