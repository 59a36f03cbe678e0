/*
 * Replaces files so that the target name points at either the old contents or the complete new
 * ones. Each write goes through a TemporaryFile, created exclusively beside the target so that the
 * final rename stays within one file system. Its destructor removes it unless it was renamed or
 * kept. WriteFileAtomically writes, fsyncs, closes and renames in one go. WriteTemporarySibling
 * and CommitTemporaryFile split those steps, so the disk can start writing early and the fsync and
 * rename come later. A process-wide probe lets tests fail a write between writing and flushing.
 */
#include "platform/os/atomic_file.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace {

// A function-local static exists before its first use, whatever order static objects are
// initialized in.
std::function<void(const QString&)>& atomicWriteProbe() {
    static std::function<void(const QString&)> probe;
    return probe;
}

// The failed step with the system's reason, read from errno at once.
QString systemFailure(const char* step) {
    return QLatin1String(step) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

std::runtime_error fileError(const QString& target, const QString& detail) {
    return std::runtime_error(QStringLiteral("บันทึกแฟ้มไม่สำเร็จ %1: %2").arg(target, detail).toStdString());
}

void syncFile(const QString& path, const QString& target) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw fileError(target, systemFailure("open"));
    const int rc = ::fsync(fd);
    // The reason is taken before close, because close may overwrite errno.
    const QString failure = rc != 0 ? systemFailure("fsync") : QString();
    ::close(fd);
    if (rc != 0)
        throw fileError(target, failure);
}

void renameOver(const QByteArray& from, const QString& target) {
    if (std::rename(from.constData(), QFile::encodeName(target).constData()) != 0)
        throw fileError(target, systemFailure("rename"));
}

// A new temporary sibling of the target; closed and removed by its path unless it was renamed
// into place.
class TemporaryFile {
public:
    TemporaryFile(const QString& target, mode_t mode)
        : m_target(target), m_path(TemporarySiblingPath(target)), m_encoded(QFile::encodeName(m_path)) {
        // O_EXCL fails rather than opening a file that already has this name, so a clash of random
        // names throws instead of overwriting anything.
        m_fd = ::open(m_encoded.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (m_fd < 0)
            throw fileError(m_target, systemFailure("open"));
    }
    // When an exception leaves a write, this closes the descriptor and unlinks the temporary file.
    // After renameIntoPlace or closeAndKeep, m_renamed leaves the path alone.
    ~TemporaryFile() {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_renamed)
            ::unlink(m_encoded.constData());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const QString& path() const { return m_path; }

    void write(const QByteArray& bytes) {
        const char* at = bytes.constData();
        size_t left = size_t(bytes.size());
        while (left > 0) {
            // write may take fewer bytes than asked. The loop resumes after EINTR and treats a
            // return of 0 as a failure, so it cannot spin.
            const ssize_t n = ::write(m_fd, at, left);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                throw fileError(m_target, systemFailure("write"));
            at += n;
            left -= size_t(n);
        }
    }

    void syncAndClose() {
        // fsync comes before the rename so that the data is on the disk before the target name
        // points at it.
        if (::fsync(m_fd) != 0)
            throw fileError(m_target, systemFailure("fsync"));
        const int rc = ::close(m_fd);
        // m_fd is cleared before the result of close is checked, so the destructor never closes
        // the descriptor a second time.
        m_fd = -1;
        if (rc != 0)
            throw fileError(m_target, systemFailure("close"));
    }

    void renameIntoPlace() {
        renameOver(m_encoded, m_target);
        m_renamed = true;
    }

    // Starts writing the file to the disk, closes it and keeps it under its temporary name.
    void closeAndKeep() {
        ::sync_file_range(m_fd, 0, 0, SYNC_FILE_RANGE_WRITE);
        const int rc = ::close(m_fd);
        m_fd = -1;
        if (rc != 0)
            throw fileError(m_target, systemFailure("close"));
        // Setting m_renamed stops the destructor from unlinking the file that is being kept.
        m_renamed = true;
    }

private:
    QString m_target;
    QString m_path;
    QByteArray m_encoded;
    int m_fd = -1;
    bool m_renamed = false;
};

} // namespace

QString TemporarySiblingPath(const QString& target) {
    const QFileInfo info(target);
    // A 64-bit number in base 36 takes at most 13 characters.
    const QString random = QString::number(QRandomGenerator::global()->generate64(), 36);
    // For example, "/data/report.tif" gives "/data/.report.tif.<random>.part".
    return info.absolutePath() + "/." + info.fileName() + "." + random + ".part";
}

void WriteFileAtomically(const QString& target, const QByteArray& bytes, mode_t mode) {
    TemporaryFile file(target, mode);
    file.write(bytes);
    // The probe runs after the bytes are written but before syncAndClose, so a throw from it
    // leaves an unflushed temporary file for the destructor to remove.
    if (atomicWriteProbe())
        atomicWriteProbe()(file.path());
    file.syncAndClose();
    file.renameIntoPlace();
}

QString WriteTemporarySibling(const QString& target, const QByteArray& bytes, mode_t mode) {
    TemporaryFile file(target, mode);
    file.write(bytes);
    file.closeAndKeep();
    return file.path();
}

void CommitTemporaryFile(const QString& temporary, const QString& target) {
    // The file is reopened by path, because closeAndKeep has already closed the writer's
    // descriptor.
    syncFile(temporary, target);
    renameOver(QFile::encodeName(temporary), target);
}

bool MoveWithinFileSystem(const QString& from, const QString& target) {
    syncFile(from, target);
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    // EXDEV means the two paths are on different file systems. Returning false leaves the source
    // where it was.
    if (errno == EXDEV)
        return false;
    throw fileError(target, systemFailure("rename"));
}

void StartWritingToDisk(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    // This is only a hint, so a file that cannot be opened is skipped without an error.
    if (fd < 0)
        return;
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    ::close(fd);
}

void SetAtomicWriteProbe(std::function<void(const QString& temporary)> probe) {
    atomicWriteProbe() = std::move(probe);
}
