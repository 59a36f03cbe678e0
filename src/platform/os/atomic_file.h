#pragma once
// Document files are written to a hidden temporary sibling and renamed into place.
#include <QByteArray>
#include <QString>

// ".<name>.<random>.part" in the folder of the target; never matches "*.tif".
QString TemporarySiblingPath(const QString& target);

// Writes the bytes to a temporary sibling, flushes it and renames it over the target.
// Throws std::runtime_error naming the file on failure; the target is untouched then.
void WriteFileAtomically(const QString& target, const QByteArray& bytes);

// Renames an already written temporary file over the target (fsync'd first). Throws on failure.
void CommitTemporaryFile(const QString& temporary, const QString& target);
