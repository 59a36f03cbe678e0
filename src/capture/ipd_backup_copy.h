#pragma once
// The file work of the inpatient import: reading a page file, and its move from the work folder
// into its backup folder.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The whole file. Throws std::runtime_error naming the file when it cannot be read.
QByteArray ReadPageFileBytes(const QString& path);

// Moves of waiting files into their backup folders (created with their parents when missing), each file
// keeping its name there and replacing any older file of that name. Within one file system a move is a
// rename of the flushed file; across file systems the file is copied at once to a hidden temporary name
// in its backup folder, its writing to the disk started, and later flushed and renamed into place. The
// moves are made when finishing: the renames and the copies' renames, then the folders' entry lists
// flushed together, and only then are the copied files removed from the work folder. So a file never
// leaves the work folder before it is safe in its backup folder, while the disk writes the copies during
// the work that follows them and one folder flush serves several moves.
class IpdBackupMoves {
public:
    // Takes at most this many files before the moves are finished on their own.
    static constexpr int MostPending = 16;

    IpdBackupMoves() = default;
    // Removes the copies not yet in place; their waiting files stay.
    ~IpdBackupMoves();
    IpdBackupMoves(const IpdBackupMoves&) = delete;
    IpdBackupMoves& operator=(const IpdBackupMoves&) = delete;
    IpdBackupMoves(IpdBackupMoves&&) = default;
    IpdBackupMoves& operator=(IpdBackupMoves&&) = delete;

    // Takes the file, with its bytes, for the folder. Throws std::runtime_error naming the file; the work
    // file stays then.
    void move(const QString& workFile, const QByteArray& bytes, const QString& folder);
    // Puts the files taken so far in place, flushes their folders, then removes the copied ones from the
    // work folder. Throws std::runtime_error naming the folder or file; the files not yet moved or removed
    // stay waiting, and a copy not yet in place is removed again.
    void finish();
    bool pending() const { return !m_copies.isEmpty() || !m_placed.isEmpty(); }

private:
    struct Copy {
        QString workFile;
        QString temporary; // empty for a rename
        QString target;
    };
    void noteFolder(const QString& folder);
    void placeCopies();
    void place(Copy& copy);
    void removeCopies();

    QList<Copy> m_copies;  // taken, not yet in place
    QStringList m_placed;  // the waiting files whose copies are in place
    QStringList m_folders; // to flush: the backup folders, and the work folder of renames
};
