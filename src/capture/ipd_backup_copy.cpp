#include "capture/ipd_backup_copy.h"

#include "platform/os/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace {

[[noreturn]] void fail(const QString& what, const QString& path) {
    throw std::runtime_error((what + ' ' + path).toStdString());
}

// The rename is durable once the folder's entry list is on the disk.
void syncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        fail(QStringLiteral("เปิดโฟลเดอร์ไม่ได้:"), folder);
    const int rc = ::fsync(fd);
    ::close(fd);
    if (rc != 0)
        fail(QStringLiteral("บันทึกโฟลเดอร์ลงดิสก์ไม่ได้:"), folder);
}

} // namespace

QByteArray ReadPageFileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("อ่านไฟล์ไม่ได้:"), path);
    return file.readAll();
}

IpdBackupMoves::~IpdBackupMoves() { removeCopies(); }

void IpdBackupMoves::copy(const QString& workFile, const QByteArray& bytes, const QString& folder) {
    if (!QDir().mkpath(folder))
        fail(QStringLiteral("สร้างโฟลเดอร์ไม่ได้:"), folder);
    const QString target = QDir(folder).filePath(QFileInfo(workFile).fileName());
    m_copies.append({workFile, WriteTemporarySibling(target, bytes), target});
    if (!m_folders.contains(folder))
        m_folders.append(folder);
    if (m_copies.size() + m_placed.size() >= MostPending)
        finish();
}

// A copy that cannot be put in place is removed with those after it; their waiting files stay.
void IpdBackupMoves::placeCopies() {
    try {
        while (!m_copies.isEmpty()) {
            const Copy& copy = m_copies.first();
            CommitTemporaryFile(copy.temporary, copy.target);
            m_placed.append(copy.workFile);
            m_copies.removeFirst();
        }
    } catch (...) {
        removeCopies();
        throw;
    }
}

void IpdBackupMoves::removeCopies() {
    for (const Copy& copy : std::as_const(m_copies))
        QFile::remove(copy.temporary);
    m_copies.clear();
}

void IpdBackupMoves::finish() {
    placeCopies();
    while (!m_folders.isEmpty()) {
        syncFolder(m_folders.first());
        m_folders.removeFirst();
    }
    while (!m_placed.isEmpty()) {
        if (!QFile::remove(m_placed.first()))
            fail(QStringLiteral("ลบไฟล์ไม่ได้:"), m_placed.first());
        m_placed.removeFirst();
    }
}
