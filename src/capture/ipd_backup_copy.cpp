/*
 * Moves page files into backup folders in batches. Each move records a pending entry, with a
 * temporary sibling copy when source and folder lie on different file systems. finish places every
 * pending entry, syncs every touched folder, and only then deletes the work files whose copies
 * were placed, so a work file is removed only after its copy and folder entry have been synced. A
 * batch is finished automatically at MostPending, and the destructor removes temporary copies
 * still waiting.
 */
#include "capture/ipd_backup_copy.h"

#include "platform/os/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void fail(const QString& what, const QString& path) {
    throw std::runtime_error((what + ' ' + path).toStdString());
}

// The rename is durable once the folder's entry list is on the disk.
void syncFolder(const QString& folder) {
    // O_DIRECTORY makes the open fail for anything but a folder; fsync on a folder flushes its
    // entry list.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        fail(QStringLiteral("เปิดโฟลเดอร์ไม่ได้:"), folder);
    const int rc = ::fsync(fd);
    ::close(fd);
    if (rc != 0)
        fail(QStringLiteral("บันทึกโฟลเดอร์ลงดิสก์ไม่ได้:"), folder);
}

bool onOneFileSystem(const QString& folder, const QString& other) {
    struct stat a {};
    struct stat b {};
    // When either stat fails, the folders count as separate file systems and the file is copied.
    return ::stat(QFile::encodeName(folder).constData(), &a) == 0 &&
           ::stat(QFile::encodeName(other).constData(), &b) == 0 && a.st_dev == b.st_dev;
}

} // namespace

QByteArray ReadPageFileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("อ่านไฟล์ไม่ได้:"), path);
    return file.readAll();
}

IpdBackupMoves::~IpdBackupMoves() { removeCopies(); }

void IpdBackupMoves::move(const QString& workFile, const QByteArray& bytes, const QString& folder) {
    if (!QDir().mkpath(folder))
        fail(QStringLiteral("สร้างโฟลเดอร์ไม่ได้:"), folder);
    const QFileInfo file(workFile);
    const QString target = QDir(folder).filePath(file.fileName());
    const bool copied = !onOneFileSystem(file.absolutePath(), folder);
    // On one file system no temporary is written; an empty temporary marks the entry for a rename.
    m_copies.append({workFile, copied ? WriteTemporarySibling(target, bytes) : QString(), target});
    noteFolder(folder);
    // A rename also changes the source folder's entries, so that folder is synced too.
    if (!copied)
        noteFolder(file.absolutePath());
    // The limit counts both pending entries and placed files still waiting for deletion.
    if (m_copies.size() + m_placed.size() >= MostPending)
        finish();
}

void IpdBackupMoves::noteFolder(const QString& folder) {
    if (!m_folders.contains(folder))
        m_folders.append(folder);
}

// A file that cannot be put in place stays waiting with those after it; their copies are removed.
void IpdBackupMoves::placeCopies() {
    try {
        while (!m_copies.isEmpty()) {
            // An entry is dropped only after it is placed, so a failure leaves it at the head.
            place(m_copies.first());
            m_copies.removeFirst();
        }
    } catch (...) {
        removeCopies();
        throw;
    }
}

// A rename that meets another file system (a second mount of one) becomes a copy.
void IpdBackupMoves::place(Copy& copy) {
    if (copy.temporary.isEmpty()) {
        // When the rename does not succeed, the fallback reads the work file and writes a
        // temporary copy instead.
        if (MoveWithinFileSystem(copy.workFile, copy.target))
            return;
        copy.temporary = WriteTemporarySibling(copy.target, ReadPageFileBytes(copy.workFile));
    }
    CommitTemporaryFile(copy.temporary, copy.target);
    // Only placed entries have their work files deleted in finish.
    m_placed.append(copy.workFile);
}

void IpdBackupMoves::removeCopies() {
    for (const Copy& copy : std::as_const(m_copies))
        if (!copy.temporary.isEmpty())
            QFile::remove(copy.temporary);
    m_copies.clear();
}

void IpdBackupMoves::finish() {
    placeCopies();
    while (!m_folders.isEmpty()) {
        // Each folder is removed from the list only after its sync succeeds, so a failure leaves
        // it and the rest in the list.
        syncFolder(m_folders.first());
        m_folders.removeFirst();
    }
    while (!m_placed.isEmpty()) {
        // A failed delete throws and leaves that file and those after it in the list.
        if (!QFile::remove(m_placed.first()))
            fail(QStringLiteral("ลบไฟล์ไม่ได้:"), m_placed.first());
        m_placed.removeFirst();
    }
}
