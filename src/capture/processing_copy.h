#pragma once
// What a processing that did not end leaves in its work folder: the processing copy (the whole batch)
// and the hidden temporaries of the writes it was making. The next processing keeps the one and
// clears the others before it starts.
#include <QString>

// When the folder holds the processing copy, its pages become a new visible page file
// "recovered_<ddMMyyyy_hhmmss>.tif" of the folder (a counter added when that is taken), in the page-file
// format, and the copy is removed; a copy that cannot be read is moved to that name as it is. Returns
// the recovered file's name; empty when there was no copy.
QString RecoverProcessingCopy(const QString& folder, const QString& copyName);

// Removes the folder's hidden temporaries (".<name>.<random>.part") that a killed write left behind.
void RemoveStaleTemporaries(const QString& folder);

// The start of a processing in the folder: the copy recovered (the operator told which file holds its
// pages), then the stale temporaries removed.
void ClearAfterUnfinishedProcessing(const QString& folder, const QString& copyName);

QString RecoveredCopyMessage(const QString& fileName);
