#pragma once
// One dump file restored into a session, in-process or by the command-line client (in its sandbox
// mode), both fed the same rewritten statements; a client command in the dump is refused and named
// in the memo. An entry with a statement longer than the server's max_allowed_packet is refused
// before anything is sent; each existing table that the dump drops is renamed aside first, and put
// back in place of the new one unless the dump restored it whole.
#include "platform/db/connection.h"
#include "platform/db/dump_replay.h"

#include <QString>
#include <QStringList>

#include <functional>

class ClientOptionFile;

struct RestoreProgress {
    std::function<void(const QString& line)> memo;
    // The dump's line count once it is known, then each line read.
    std::function<void(qint64 lines)> lineCount;
    DumpLineHandler onLine;
};

// The command-line client's run: the program, the login and the work folder.
struct ClientRun {
    QString program;
    const ClientOptionFile* login = nullptr;
    QString database;
    QString folder; // the temporary folder, ending in "/"
    QString base;   // the work files' "restore_" + base
};

// Returns the number of errors written to the memo (0: restored).
int ReplayDumpFile(Connection& connection, const QString& file, const RestoreProgress& progress);
int RestoreDumpWithClient(Connection& connection, const QString& file, const ClientRun& run,
                          const RestoreProgress& progress);

// "mariadb", else "mysql", from PATH; empty when there is neither.
QString FindClientProgram();
// The command that lists the client's options.
QStringList ClientHelpArguments();
// Whether the client lists the sandbox option (MariaDB 10.11.8 and later), which the restore needs.
bool ClientTakesSandbox(const QString& program);
// The entry's name with every occurrence of its extension removed, letter case ignored.
QString RestoreBaseName(const QString& entryName);
// 1234567 -> "1,234,567".
QString WithThousands(qint64 number);
