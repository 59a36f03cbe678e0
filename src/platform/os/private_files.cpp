/*
 * Creates owner-only folders and files: folders level by level with mode 0700, files opened for
 * owner read and write only.
 */
#include "platform/os/private_files.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>
#include <sys/stat.h>

namespace {

constexpr QFile::Permissions OwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

} // namespace

bool MakePrivateFolder(const QString& folder) {
    // Absolute and cleaned, so ".." parts are gone and the recursion ends at the root, whose
    // parent is itself.
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    if (QFileInfo(path).isDir())
        return true;
    const QString parent = QFileInfo(path).path();
    if (parent != path && !MakePrivateFolder(parent))
        return false;
    if (::mkdir(QFile::encodeName(path).constData(), 0700) == 0)
        ::chmod(QFile::encodeName(path).constData(), 0700);
    // A mkdir that failed because the folder appeared meanwhile still counts as success.
    return QFileInfo(path).isDir();
}

bool OpenPrivateFile(QFile& file) {
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, OwnerOnly))
        return false;
    // The permissions given to open apply only to a new file; this sets them on a file that was
    // there.
    return file.setPermissions(OwnerOnly);
}

void CreatePrivateFile(const QString& path) {
    QFile file(path);
    if (!OpenPrivateFile(file))
        throw std::runtime_error(
            QStringLiteral("สร้างแฟ้มไม่ได้ %1: %2").arg(path, file.errorString()).toStdString());
}
