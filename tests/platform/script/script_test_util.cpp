#include "tests/platform/script/script_test_util.h"

ScriptRun RunScript(const QString& source, const ScriptValueCallback& extra,
                    const ScriptUnitSourceCallback& units) {
    ScriptRun run;
    QStringList out;
    ScriptProgram program;
    program.setSource(source);
    program.setUnitSourceCallback(units);
    program.setValueCallback([&](const QString& name, const ScriptArgs& args, ScriptValue& result) {
        if (extra && extra(name, args, result))
            return true;
        if (name.compare(QLatin1String("Out"), Qt::CaseInsensitive) != 0)
            return false;
        for (int i = 0; i < args.count(); ++i)
            out << (args[i].isNull() ? QStringLiteral("<null>") : args[i].toString());
        return true;
    });
    try {
        program.run();
    } catch (const ScriptError& e) {
        run.error = QString::fromUtf8(e.what());
    }
    run.output = out.join(QLatin1Char('|'));
    return run;
}
