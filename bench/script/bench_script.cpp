// A million iterations of string and integer work in the script interpreter, beside the same loop in
// Python 3 (/usr/bin/python3, run here). Each side runs three times; the best time is printed.
#include "platform/script/script_program.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kRuns = 3;

const char* kScript = R"(program Bench;
var i, total: Integer; s, tail: string;
begin
  total := 0;
  tail := '';
  for i := 1 to 1000000 do
  begin
    s := IntToStr(i);
    total := total + Length(s) + i mod 7;
    if Pos('7', s) > 0 then
      total := total + 1;
    tail := tail + Copy(s, Length(s), 1);
  end;
  Report(total, Length(tail));
end.
)";

// The same loop; inside a function, as Python code is written, so that its variables are locals.
const char* kPython = R"(import time
def work():
    total = 0
    tail = ''
    for i in range(1, 1000001):
        s = str(i)
        total = total + len(s) + i % 7
        if s.find('7') >= 0:
            total = total + 1
        tail = tail + s[len(s) - 1:len(s)]
    return total, len(tail)
best = None
for run in range(3):
    start = time.perf_counter()
    total, length = work()
    elapsed = time.perf_counter() - start
    best = elapsed if best is None else min(best, elapsed)
print(total, length, best)
)";

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString result;
    ScriptProgram program;
    program.setSource(QString::fromUtf8(kScript));
    program.setValueCallback([&](const QString& name, const ScriptArgs& args, ScriptValue&) {
        if (name != QLatin1String("Report"))
            return false;
        result = args[0].toString() + QLatin1Char(' ') + args[1].toString();
        return true;
    });
    double best = 0;
    try {
        program.compile();
        for (int run = 0; run < kRuns; ++run) {
            QElapsedTimer timer;
            timer.start();
            program.run();
            const double seconds = double(timer.nsecsElapsed()) / 1e9;
            best = run == 0 ? seconds : std::min(best, seconds);
        }
    } catch (const ScriptError& e) {
        std::printf("script error: %s\n", e.what());
        return 1;
    }
    std::printf("1,000,000 iterations of string and integer work, best of %d runs\n", kRuns);
    std::printf("script interpreter: %8.3f s  (result %s)\n", best, qPrintable(result));
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(kPython)});
    if (!python.waitForFinished(600000) || python.exitCode() != 0) {
        std::printf("python3 did not run: %s\n", qPrintable(python.errorString()));
        return 1;
    }
    const QStringList fields =
        QString::fromUtf8(python.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
    if (fields.size() != 3) {
        std::printf("unexpected python3 output\n");
        return 1;
    }
    const double pythonSeconds = fields[2].toDouble();
    std::printf("python3:            %8.3f s  (result %s %s)\n", pythonSeconds, qPrintable(fields[0]),
                qPrintable(fields[1]));
    std::printf("the interpreter takes %.2f times the time of python3\n", best / pythonSeconds);
    return 0;
}
