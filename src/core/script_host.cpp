#include "core/script_host.h"

namespace {
ScriptHost* installedHost = nullptr;
}

ScriptHost::ScriptHost(ReportParameters& parameters) : m_parameters(parameters) {}

ScriptHost::~ScriptHost() {
    if (installedHost == this)
        installedHost = nullptr;
}

bool ScriptHost::GetValue(const QString&, const ScriptArgs&, ScriptValue&) { return false; }

ScriptValueCallback ScriptHost::ValueCallback() {
    return [this](const QString& identifier, const ScriptArgs& args, ScriptValue& result) {
        return GetValue(identifier, args, result);
    };
}

void InstallScriptHost(ScriptHost* host) { installedHost = host; }

ScriptHost* CurrentScriptHost() { return installedHost; }
