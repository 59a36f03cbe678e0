#pragma once
// The file work of the inpatient import: reading a page file, and its move from the work folder
// into its backup folder.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The whole file. Throws std::runtime_error naming the file when it cannot be read.
QByteArray ReadPageFileBytes(const QString& path);

// Moves of waiting files into their backup folders. Each copy is written at once, under the file's own
// name in its folder (created with its parents when missing) to a hidden temporary name, its writing to
// the disk started; later the copies are flushed and renamed over any older file of that name, the
// folders' entry lists flushed together, and only then are the waiting files removed. So a file never
// leaves the work folder before its copy is safe, while the disk writes the copies during the work that
// follows them and one folder flush serves several copies.
class IpdBackupMoves {
public:
    // Copies at most this many files before the moves are finished on their own.
    static constexpr int MostPending = 16;

    IpdBackupMoves() = default;
    // Removes the copies not yet in place; their waiting files stay.
    ~IpdBackupMoves();
    IpdBackupMoves(const IpdBackupMoves&) = delete;
    IpdBackupMoves& operator=(const IpdBackupMoves&) = delete;
    IpdBackupMoves(IpdBackupMoves&&) = default;
    IpdBackupMoves& operator=(IpdBackupMoves&&) = delete;

    // Throws std::runtime_error naming the file; the work file stays then.
    void copy(const QString& workFile, const QByteArray& bytes, const QString& folder);
    // Flushes the copies made so far and puts them in place, flushes their folders, then removes their
    // waiting files. Throws std::runtime_error naming the folder or file; the files not yet removed stay
    // waiting, and a copy not yet in place is removed again.
    void finish();
    bool pending() const { return !m_copies.isEmpty() || !m_placed.isEmpty(); }

private:
    struct Copy {
        QString workFile;
        QString temporary;
        QString target;
    };
    void placeCopies();
    void removeCopies();

    QList<Copy> m_copies;  // written, not yet in place
    QStringList m_placed;  // the waiting files whose copies are in place
    QStringList m_folders; // the folders of both
};
