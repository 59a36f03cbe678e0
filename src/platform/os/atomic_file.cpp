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

std::runtime_error fileError(const QString& what, const QString& file) {
    return std::runtime_error(
        QStringLiteral("%1 %2: %3").arg(what, file, QString::fromLocal8Bit(std::strerror(errno))).toStdString());
}

void syncFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw fileError(QStringLiteral("Cannot open"), path);
    const int rc = ::fsync(fd);
    ::close(fd);
    if (rc != 0)
        throw fileError(QStringLiteral("Cannot flush"), path);
}

} // namespace

QString TemporarySiblingPath(const QString& target) {
    const QFileInfo info(target);
    const QString random = QString::number(QRandomGenerator::global()->generate64(), 36);
    return info.absolutePath() + "/." + info.fileName() + "." + random + ".part";
}

void WriteFileAtomically(const QString& target, const QByteArray& bytes) {
    const QString temporary = TemporarySiblingPath(target);
    {
        QFile file(temporary);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
            file.remove();
            throw std::runtime_error(QStringLiteral("Cannot write %1").arg(target).toStdString());
        }
    }
    try {
        CommitTemporaryFile(temporary, target);
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
}

void CommitTemporaryFile(const QString& temporary, const QString& target) {
    syncFile(temporary);
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0)
        throw fileError(QStringLiteral("Cannot rename into"), target);
}
