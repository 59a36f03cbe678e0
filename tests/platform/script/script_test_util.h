#pragma once
// Runs small scripts for the tests: Out(...) appends its arguments to the output, joined with "|".
#include "platform/script/script_program.h"

#include <QString>
#include <QStringList>

#include <string>

struct ScriptRun {
    QString output;
    // what() of the ScriptError, empty when the script ran to its end.
    QString error;
};

// Runs the program; extra answers other identifiers before Out does.
ScriptRun RunScript(const QString& source, const ScriptValueCallback& extra = {},
                    const ScriptUnitSourceCallback& units = {});

// Processor time the calling thread has used since the timer began: what a script run costs,
// whatever else the machine is doing meanwhile.
class ThreadCpuTimer {
public:
    ThreadCpuTimer();
    qint64 elapsedMilliseconds() const;

private:
    qint64 m_startNanoseconds;
};

// The leading word of a table row's text ("Copy" of "Copy('abc', 2)"), to name the row.
std::string LeadingWord(const char* text);
// A test name from a table row: the row's leading word and its index ("Copy_0").
std::string RowName(const char* text, size_t index);
