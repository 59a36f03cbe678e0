#pragma once
// The file work of the inpatient import: reading a page file, and its move from the work folder
// into its backup folder.
#include <QByteArray>
#include <QString>
#include <QStringList>

// The whole file. Throws std::runtime_error naming the file when it cannot be read.
QByteArray ReadPageFileBytes(const QString& path);

// Moves of waiting files into their backup folders. Each copy is written at once, under the file's own
// name in its folder (created with its parents when missing): to a hidden temporary name, flushed and
// renamed over any older file of that name. The folders' entry lists are flushed together later, and
// only then are the waiting files removed, so that a file never leaves the work folder before its copy
// is safe while one folder flush serves several copies.
class IpdBackupMoves {
public:
    // Copies at most this many files before the moves are finished on their own.
    static constexpr int MostPending = 16;

    IpdBackupMoves() = default;
    IpdBackupMoves(const IpdBackupMoves&) = delete;
    IpdBackupMoves& operator=(const IpdBackupMoves&) = delete;
    IpdBackupMoves(IpdBackupMoves&&) = default;
    IpdBackupMoves& operator=(IpdBackupMoves&&) = default;

    // Throws std::runtime_error naming the file; the work file stays then.
    void copy(const QString& workFile, const QByteArray& bytes, const QString& folder);
    // Flushes the folders of the copies made so far, then removes their waiting files. Throws
    // std::runtime_error naming the folder or file; the files not yet removed stay waiting.
    void finish();
    bool pending() const { return !m_workFiles.isEmpty(); }

private:
    QStringList m_folders;
    QStringList m_workFiles;
};
