/*
 * Test helpers. RunScript runs a source through ScriptProgram, collecting Out arguments and any
 * ScriptError text. LeadingWord and RowName turn table rows into test names. ThreadCpuTimer reads
 * the calling thread's processor time through clock_gettime.
 */
#include "tests/platform/script/script_test_util.h"

#include <cctype>
#include <ctime>

ScriptRun RunScript(const QString& source, const ScriptValueCallback& extra,
                    const ScriptUnitSourceCallback& units) {
    ScriptRun run;
    QStringList out;
    ScriptProgram program;
    program.setSource(source);
    program.setUnitSourceCallback(units);
    program.setValueCallback([&](const QString& name, const ScriptArgs& args, ScriptValue& result) {
        // extra is asked first, so a test can even take over Out.
        if (extra && extra(name, args, result))
            return true;
        if (name.compare(QLatin1String("Out"), Qt::CaseInsensitive) != 0)
            return false;
        for (int i = 0; i < args.count(); ++i)
            out << (args[i].isNull() ? QStringLiteral("<null>") : args[i].toString());
        return true;
    });
    // Only ScriptError is caught; any other exception leaves RunScript.
    try {
        program.run();
    } catch (const ScriptError& e) {
        run.error = QString::fromUtf8(e.what());
    }
    run.output = out.join(QLatin1Char('|'));
    return run;
}

std::string LeadingWord(const char* text) {
    std::string word;
    // Skips leading non-alphanumerics, stops at the first one after a word and keeps at most 40
    // characters. For example, "fcds.Eof := True" gives "fcds".
    for (const char* c = text; *c && word.size() < 40; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c)))
            word += *c;
        else if (!word.empty())
            break;
    }
    return word;
}

std::string RowName(const char* text, size_t index) {
    return LeadingWord(text) + "_" + std::to_string(index);
}

namespace {

qint64 ThreadCpuNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

} // namespace

ThreadCpuTimer::ThreadCpuTimer() : m_startNanoseconds(ThreadCpuNanoseconds()) {}

qint64 ThreadCpuTimer::elapsedMilliseconds() const {
    return (ThreadCpuNanoseconds() - m_startNanoseconds) / 1000000;
}
