#pragma once
// Runs small scripts for the tests: Out(...) appends its arguments to the output, joined with "|".
#include "platform/script/script_program.h"

#include <QString>
#include <QStringList>

struct ScriptRun {
    QString output;
    // what() of the ScriptError, empty when the script ran to its end.
    QString error;
};

// Runs the program; extra answers other identifiers before Out does.
ScriptRun RunScript(const QString& source, const ScriptValueCallback& extra = {},
                    const ScriptUnitSourceCallback& units = {});
