#pragma once
// The host functions that scripts call by name, as a table of rows over a context. The program
// interpreter's table and the form interpreter's differ in three rows: "ExportDatasetToExcel" is
// the program's only, "GetGlobalValue" answers only in the form's, "SetGlobalValue" is the form's only.
#include "core/script_host_context.h"
#include "platform/db/data_packet.h"
#include "platform/script/script_object.h"

#include <vector>

enum class ScriptHostTable { Program, Form };

struct ScriptHostRow {
    using Answer = void (*)(ScriptHostContext& context, const ScriptArgs& args, ScriptValue& result);
    QStringList identifiers;
    Answer answer;
};

// The rows in the order they are tested.
const std::vector<ScriptHostRow>& ScriptHostRows(ScriptHostTable table);

// Runs the first row whose identifier matches (case-insensitively); false when none does.
bool AnswerScriptHostRow(ScriptHostTable table, ScriptHostContext& context, const QString& identifier,
                         const ScriptArgs& args, ScriptValue& result);

// The delta a script passed; throws DbError for any other value.
const Delta& ScriptDeltaArgument(const ScriptValue& value);

// The error the "applyupdate" rows raise when the server refused changes; the change log stays.
QString RefusedChangesMessage(int count, const QString& firstError);
