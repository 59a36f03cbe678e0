#pragma once
// Windows file masks ("*" any run of characters, "?" one character, letter case ignored).
#include <QString>

// "*.*" matches every name, also one without a dot.
bool MatchesFileMask(const QString& name, const QString& mask);

// Deletes the files of one folder whose names match the mask of the path's last part
// (e.g. "<folder>/*_old.tif"); sub-folders are skipped and nothing outside the folder is touched.
// False when nothing matches or a file cannot be deleted (it stops there); otherwise true, also
// when only folders matched.
bool DeleteFilesByMask(const QString& pathWithMask);
