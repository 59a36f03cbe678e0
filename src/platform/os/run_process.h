#pragma once
// Runs an outside program and waits for its end while the program's own windows keep working.
#include <QMap>
#include <QString>
#include <QStringList>

// Members have initializers so that designated initializers may leave any of them out.
struct ProcessOptions {
    // Standard input; empty input when none is given. Relative names are taken in the folder.
    QString inputFile = {};
    // Standard output, replaced; otherwise it goes where ours goes. Relative names as above.
    QString outputFile = {};
    // Standard error is kept in ProcessEnd::errorText instead of going where ours goes.
    bool captureErrors = false;
    // Variables set for the program on top of our own environment.
    QMap<QString, QString> environment = {};
};

struct ProcessEnd {
    enum class Kind { NotStarted, Exited, Signalled };
    Kind kind = Kind::NotStarted;
    // The exit code, or the number of the signal that ended the program.
    int code = 0;
    QString errorText;

    bool Succeeded() const { return kind == Kind::Exited && code == 0; }
};

// Starts program with the argument vector (no shell) in folder (the current folder when folder is
// blank) and waits without a time limit, handling pending events meanwhile. None of our descriptors
// beyond the standard three reach the program.
ProcessEnd RunProcess(const QString& folder, const QString& program, const QStringList& arguments,
                      const ProcessOptions& options = {});

// Starts program without waiting, with its path as the whole argument vector (no shell). Returns the
// process id, or 0 when it could not be started.
qint64 StartProcessDetached(const QString& program);
