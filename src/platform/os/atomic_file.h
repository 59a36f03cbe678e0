#pragma once
// Document files are written to a hidden temporary sibling and renamed into place.
#include <QByteArray>
#include <QString>

#include <functional>
#include <sys/types.h>

// Files holding secrets: readable and writable by their owner only.
inline constexpr mode_t PrivateFileMode = 0600;

// ".<name>.<random>.part" in the folder of the target; never matches "*.tif".
QString TemporarySiblingPath(const QString& target);

// Writes the bytes to a new temporary sibling created with the mode (as open(2), less the umask),
// flushes it to disk and renames it over the target. On any failure the temporary file is removed
// and std::runtime_error names the target; the target is untouched then.
void WriteFileAtomically(const QString& target, const QByteArray& bytes, mode_t mode = 0666);

// Writes the bytes to a new temporary sibling of the target as WriteFileAtomically does, but leaves it
// there with its writing to the disk started, for CommitTemporaryFile to put in place later; returns its
// path. On a failure nothing is left behind and std::runtime_error names the target.
QString WriteTemporarySibling(const QString& target, const QByteArray& bytes, mode_t mode = 0666);

// Renames an already written temporary file over the target (fsync'd first). Throws on failure.
void CommitTemporaryFile(const QString& temporary, const QString& target);

// Renames a file over the target within one file system, its data flushed to the disk first; false,
// with nothing changed, when the two lie on different file systems. Throws on any other failure.
bool MoveWithinFileSystem(const QString& from, const QString& target);

// Starts writing the file's data to the disk without waiting for it, so that a later flush waits less.
// Only a hint: a failure shows at that flush.
void StartWritingToDisk(const QString& path);

// Test seam: called with the temporary path once WriteFileAtomically has written the bytes, before
// they are flushed; an exception it throws fails the write there. An empty function removes it.
void SetAtomicWriteProbe(std::function<void(const QString& temporary)> probe);
