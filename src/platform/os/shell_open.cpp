#include "platform/os/shell_open.h"

#include <QDir>
#include <QProcess>

qint64 ShellOpenFile(const QString& file, const QString& folder) {
    if (file.isEmpty())
        return 0;
    // An absolute path never starts with "-", so the opener cannot take it for an option.
    const QDir base(folder.isEmpty() ? QDir::currentPath() : folder);
    qint64 pid = 0;
    if (!QProcess::startDetached(QStringLiteral("xdg-open"), {base.absoluteFilePath(file)},
                                 base.absolutePath(), &pid))
        return 0;
    return pid;
}
