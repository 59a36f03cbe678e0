// Five shapes of script work in the interpreter beside the same code in Python 3 (/usr/bin/python3,
// run here in the same run): an integer loop, string append, Length, recursive calls and string
// indexing. Each side runs every shape five times, one shape after the other; the medians and their
// ratio are printed.
//   bench_script                 the timings and their ratios
//   bench_script --script KEY    runs the shape's script once (to count its instructions)
//   bench_script --python KEY    prints the Python program that runs the shape once
#include "platform/script/script_program.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kRuns = 5;

struct Shape {
    // The name of the shape on the command line.
    const char* key;
    const char* name;
    // A script whose function Work returns the result; the Python function work() does the same.
    const char* script;
    const char* python;
};

const Shape kShapes[] = {
    {"loop", "integer loop",
     "function Work: Integer; var i, total: Integer;\n"
     "begin total := 0; for i := 1 to 3000000 do total := total + i mod 7; Result := total end;",
     "def work():\n"
     "    total = 0\n"
     "    for i in range(1, 3000001):\n"
     "        total = total + i % 7\n"
     "    return total\n"},
    {"append", "string append",
     "function Work: Integer; var i: Integer; s: string;\n"
     "begin s := ''; for i := 1 to 1000000 do s := s + 'x'; Result := Length(s) end;",
     "def work():\n"
     "    s = ''\n"
     "    for i in range(1, 1000001):\n"
     "        s = s + 'x'\n"
     "    return len(s)\n"},
    {"length", "Length",
     "function Work: Integer; var i, total: Integer; s: string;\n"
     "begin s := 'abcdefghij'; total := 0; for i := 1 to 3000000 do total := total + Length(s);\n"
     "Result := total end;",
     "def work():\n"
     "    s = 'abcdefghij'\n"
     "    total = 0\n"
     "    for i in range(1, 3000001):\n"
     "        total = total + len(s)\n"
     "    return total\n"},
    {"fib27", "recursive calls fib(27)",
     "function Fib(n: Integer): Integer; begin if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - "
     "2) "
     "end;\n"
     "function Work: Integer; begin Result := Fib(27) end;",
     "def fib(n):\n"
     "    return n if n < 2 else fib(n - 1) + fib(n - 2)\n"
     "def work():\n"
     "    return fib(27)\n"},
    {"fib30", "recursive calls fib(30)",
     "function Fib(n: Integer): Integer; begin if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - "
     "2) "
     "end;\n"
     "function Work: Integer; begin Result := Fib(30) end;",
     "def fib(n):\n"
     "    return n if n < 2 else fib(n - 1) + fib(n - 2)\n"
     "def work():\n"
     "    return fib(30)\n"},
    {"index", "string indexing",
     "function Work: Integer; var r, i, count: Integer; s: string;\n"
     "begin s := ''; for i := 1 to 200 do s := s + 'abcde'; count := 0;\n"
     "for r := 1 to 3000 do for i := 1 to 1000 do if s[i] = 'c' then count := count + 1;\n"
     "Result := count end;",
     "def work():\n"
     "    s = 'abcde' * 200\n"
     "    count = 0\n"
     "    for r in range(3000):\n"
     "        for i in range(1000):\n"
     "            if s[i] == 'c':\n"
     "                count = count + 1\n"
     "    return count\n"},
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The median seconds of runs of the script's Work and its result; a negative time when the script
// failed.
double timeScript(const Shape& shape, int runs, QString& result) {
    ScriptProgram program;
    program.setSource(QString::fromUtf8(shape.script) + QStringLiteral("\nbegin end."));
    std::vector<double> seconds;
    try {
        program.run();
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer timer;
            timer.start();
            result = program.call(QStringLiteral("Work")).toString();
            seconds.push_back(double(timer.nsecsElapsed()) / 1e9);
        }
    } catch (const ScriptError& e) {
        std::printf("%s: script error: %s\n", shape.name, e.what());
        return -1;
    }
    return median(seconds);
}

// A Python program that prints the result of runs of work() and their median seconds.
QString pythonProgram(const Shape& shape, int runs) {
    return QStringLiteral("import time\nimport sys\nsys.setrecursionlimit(10000)\n") +
           QString::fromUtf8(shape.python) +
           QStringLiteral("times = []\n"
                          "for run in range(%1):\n"
                          "    start = time.perf_counter()\n"
                          "    result = work()\n"
                          "    times.append(time.perf_counter() - start)\n"
                          "times.sort()\n"
                          "print(result, times[len(times) // 2])\n")
               .arg(runs);
}

// The median seconds of the shape in Python and its result; a negative time when python3 failed.
double timePython(const Shape& shape, QString& result) {
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), pythonProgram(shape, kRuns)});
    if (!python.waitForFinished(600000) || python.exitCode() != 0) {
        std::printf("%s: python3 did not run: %s\n", shape.name, qPrintable(python.errorString()));
        return -1;
    }
    const QStringList fields =
        QString::fromUtf8(python.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
    if (fields.size() != 2) {
        std::printf("%s: unexpected python3 output\n", shape.name);
        return -1;
    }
    result = fields[0];
    return fields[1].toDouble();
}

const Shape* shapeNamed(const char* key) {
    for (const Shape& shape : kShapes)
        if (std::strcmp(shape.key, key) == 0)
            return &shape;
    std::printf("unknown shape %s; the shapes:", key);
    for (const Shape& shape : kShapes)
        std::printf(" %s", shape.key);
    std::printf("\n");
    return nullptr;
}

// One shape alone: the script run once, or the Python program that runs it once.
int runAlone(const char* mode, const char* key) {
    const Shape* shape = shapeNamed(key);
    if (!shape)
        return 1;
    if (std::strcmp(mode, "--python") == 0) {
        std::printf("%s", qPrintable(pythonProgram(*shape, 1)));
        return 0;
    }
    QString result;
    const double seconds = timeScript(*shape, 1, result);
    if (seconds < 0)
        return 1;
    std::printf("%s %g\n", qPrintable(result), seconds);
    return 0;
}

} // namespace

// Each shape runs in Python and then in the script right after, so that both see the same load.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 3 && (std::strcmp(argv[1], "--script") == 0 || std::strcmp(argv[1], "--python") == 0))
        return runAlone(argv[1], argv[2]);
    std::printf("median of %d runs each          script      python3    ratio  (results)\n", kRuns);
    bool allFaster = true;
    for (const Shape& shape : kShapes) {
        QString pythonResult;
        QString scriptResult;
        const double pythonSeconds = timePython(shape, pythonResult);
        const double scriptSeconds = timeScript(shape, kRuns, scriptResult);
        if (pythonSeconds < 0 || scriptSeconds < 0)
            return 1;
        const double ratio = scriptSeconds / pythonSeconds;
        allFaster = allFaster && ratio < 1;
        std::printf("%-30s %8.3f s  %8.3f s  %6.2f  (%s, %s)\n", shape.name, scriptSeconds, pythonSeconds,
                    ratio, qPrintable(scriptResult), qPrintable(pythonResult));
    }
    std::printf(allFaster ? "every shape is faster than python3\n"
                          : "some shape is not faster than python3\n");
    return 0;
}
