/*
 * Checks that a script host with no main form becomes the current host once installed and answers
 * the identifiers a script asks for through its value callback. It also checks that the host stops
 * being current when it goes out of scope. The global report parameters are reset before and after
 * the test, so other tests see defaults.
 */
#include "core/report_printing.h"
#include "core/script_host.h"
#include "platform/script/script_program.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

// Answers "Twice" with twice its argument and the first report value as "FirstValue".
class DoublingHost : public ScriptHost {
public:
    using ScriptHost::ScriptHost;
    bool JvInterGetValue(const QString& identifier, const ScriptArgs& args, ScriptValue& result) override {
        if (identifier.compare(QLatin1String("Twice"), Qt::CaseInsensitive) == 0) {
            // Reads the first argument without checking the count, so a script must pass one;
            // Twice(21) gives 42.
            result = 2 * args[0].toInteger();
            return true;
        }
        if (identifier.compare(QLatin1String("FirstValue"), Qt::CaseInsensitive) == 0) {
            // value(0) falls back to an empty value when entry 0 is absent; the test sets it
            // beforehand.
            result = Parameters().ReportValues.value(0);
            return true;
        }
        return false;
    }
};

} // namespace

TEST(ScriptHostInstall, AHostWithoutAMainFormAnswersScriptsAndUninstallsWhenFreed) {
    HospitalReportParameters() = ReportParameters();
    HospitalReportParameters().ReportValues[0] = QStringLiteral("670000001");
    // With no host installed beforehand, the check after the block shows that freeing the host
    // clears it.
    ASSERT_EQ(CurrentScriptHost(), nullptr);
    {
        QDateTime dateselect1, dateselect2;
        DoublingHost host(HospitalReportParameters(), dateselect1, dateselect2);
        InstallScriptHost(&host);
        ASSERT_EQ(CurrentScriptHost(), &host);
        // The host must refer to the global parameters object itself, so FirstValue sees the value
        // set above.
        EXPECT_EQ(&CurrentScriptHost()->Parameters(), &HospitalReportParameters());

        ScriptProgram program;
        program.setSource(QStringLiteral("function F: Integer; begin Result := Twice(21) end;\n"
                                         "function V: String; begin Result := FirstValue end;\nbegin end."));
        program.setValueCallback(CurrentScriptHost()->ValueCallback());
        program.run();
        EXPECT_EQ(program.call(QStringLiteral("F")).toInteger(), 42);
        EXPECT_EQ(program.call(QStringLiteral("V")).toString(), QStringLiteral("670000001"));

        ScriptProgram unknown;
        unknown.setSource(QStringLiteral("begin Nobody end."));
        unknown.setValueCallback(host.ValueCallback());
        // Nobody matches neither branch, so the host answers false and the run must throw.
        EXPECT_THROW(unknown.run(), ScriptError);
    }
    // Leaving the block destroys host, which must uninstall itself.
    EXPECT_EQ(CurrentScriptHost(), nullptr);
    HospitalReportParameters() = ReportParameters();
}
