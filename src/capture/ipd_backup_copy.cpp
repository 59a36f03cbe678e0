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

void IpdBackupMoves::copy(const QString& workFile, const QByteArray& bytes, const QString& folder) {
    if (!QDir().mkpath(folder))
        fail(QStringLiteral("สร้างโฟลเดอร์ไม่ได้:"), folder);
    WriteFileAtomically(QDir(folder).filePath(QFileInfo(workFile).fileName()), bytes);
    if (!m_folders.contains(folder))
        m_folders.append(folder);
    m_workFiles.append(workFile);
    if (m_workFiles.size() >= MostPending)
        finish();
}

void IpdBackupMoves::finish() {
    while (!m_folders.isEmpty()) {
        syncFolder(m_folders.first());
        m_folders.removeFirst();
    }
    while (!m_workFiles.isEmpty()) {
        if (!QFile::remove(m_workFiles.first()))
            fail(QStringLiteral("ลบไฟล์ไม่ได้:"), m_workFiles.first());
        m_workFiles.removeFirst();
    }
}
