#pragma once
// Renaming a ticket file of the lottery work folder: the check of the new name and the move.
#include <QString>

#include <functional>

// Whether both paths name one existing file (through links or another spelling of the path).
bool IsSameFile(const QString& a, const QString& b);

enum class NewTicketName {
    Ok,
    Empty,
    // Not usable as one file name in the folder: it holds "\", "/", ":" or a control character (NUL
    // among them), begins with "." (a hidden file), is a reserved name of the folder, or is too long for
    // a file name with its ".tif".
    Refused,
};

// The entry's own name is always Ok: renaming a file onto itself changes nothing.
NewTicketName CheckNewTicketName(const QString& name, const QString& oldEntry = QString());

struct TicketRename {
    QString folder;   // the work folder
    QString oldEntry; // the entry renamed
    QString oldPath;  // the file it stands for
    QString newName;  // a checked name; the target is folder + newName + ".tif"
};

enum class TicketRenameOutcome { Renamed, Unchanged, Failed };

struct TicketRenameResult {
    TicketRenameOutcome outcome = TicketRenameOutcome::Unchanged;
    int error = 0; // the system's error number of a failed move
};

// Moves the entry's file to its new name in one step, replacing a file of that name when
// confirmOverwrite (asked only then) agrees. Renaming an entry onto its own name or its own file
// changes nothing.
TicketRenameResult RenameTicketFile(const TicketRename& rename,
                                    const std::function<bool()>& confirmOverwrite);
