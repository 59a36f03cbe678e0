#pragma once
// Runs an outside program and waits for its end while the program's own windows keep working.
#include <QString>
#include <QStringList>

// Starts program with the argument vector (no shell) in folder (the current folder when folder is
// blank). Standard input is inputFile, or empty when none is given; standard output goes to
// outputFile (replaced) when one is given; otherwise output and errors go where ours go. Relative
// file names are taken in the folder. Our own
// descriptors are closed on exec. Waits without a time limit, handling pending events meanwhile.
// Returns true when the program started and has ended, false when it could not be started.
bool RunProcess(const QString& folder, const QString& program, const QStringList& arguments,
                const QString& inputFile = QString(), const QString& outputFile = QString());
