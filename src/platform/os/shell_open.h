#pragma once
// Opens a file or folder with the desktop's program for it.
#include <QString>

// Starts "xdg-open" on the file (relative names are taken in the folder, else in the current folder),
// without a shell. Returns the process id of the opener, or 0 when it could not be started.
qint64 ShellOpenFile(const QString& file, const QString& folder = QString());
