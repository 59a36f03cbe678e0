#pragma once
// The host of the main form's scripts: the interpreters, datasets and host functions that scripts
// and reports reach. The main form owns one and installs it while it exists; tests install their own.
#include "platform/script/script_callbacks.h"

struct ReportParameters;

class ScriptHost {
public:
    explicit ScriptHost(ReportParameters& parameters);
    virtual ~ScriptHost();
    ScriptHost(const ScriptHost&) = delete;
    ScriptHost& operator=(const ScriptHost&) = delete;

    ReportParameters& Parameters() const { return m_parameters; }

    // Answers the identifiers scripts leave unresolved; false for one the host does not know.
    virtual bool GetValue(const QString& identifier, const ScriptArgs& args, ScriptValue& result);
    // The value callback to register on an interpreter; it calls GetValue of this host.
    ScriptValueCallback ValueCallback();

private:
    ReportParameters& m_parameters;
};

// Takes no ownership; nullptr uninstalls.
void InstallScriptHost(ScriptHost* host);
// nullptr while no host is installed.
ScriptHost* CurrentScriptHost();
