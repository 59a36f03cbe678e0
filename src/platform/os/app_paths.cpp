/*
 * Works out where the running program lives and which folders it reads and writes. InitAppPaths
 * resolves the executable through /proc/self/exe, splits it with SplitAppPath into the path
 * globals, and must run before AppReadableFile can look beside the program. The temp, config and
 * data folders follow the XDG variables, with a fallback under the home folder. Each folder getter
 * creates its folder when it is missing and sets it to mode 0700, so every such call touches the
 * file system.
 */
#include "platform/os/app_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

QString AppExePath;
QString AppExeName;
QString AppFolder;
QString AppName;
QString AppTempFolder;
QString AppSystemFolder;

namespace {

// A value that is unset, empty or relative falls back under home; for example, XDG_CONFIG_HOME=cfg
// gives <home>/.config.
QString xdgFolder(const char* variable, const QString& fallbackUnderHome) {
    QString value = qEnvironmentVariable(variable);
    if (value.isEmpty() || !QDir::isAbsolutePath(value))
        value = QDir::homePath() + "/" + fallbackUnderHome;
    return value;
}

QString ensurePrivateFolder(const QString& folder) {
    // chmod also runs when the folder already existed, so a folder made earlier with looser rights
    // is set to 0700.
    QDir().mkpath(folder);
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    return AddTrailingBackslash(folder);
}

} // namespace

AppPathParts SplitAppPath(const QString& modulePath) {
    AppPathParts parts;
    parts.exePath = modulePath.startsWith(QLatin1String("\\\\?\\")) ? modulePath.mid(4) : modulePath;
    if (parts.exePath.isEmpty())
        return parts;
    // The separator that comes last wins. For "/opt/q/quoralis.bin" this gives exeName
    // "quoralis.bin", folder "/opt/q/" and name "quoralis". With no separator, slash is -1, so the
    // whole path is the exeName and the folder stays empty.
    const qsizetype slash = std::max(parts.exePath.lastIndexOf('/'), parts.exePath.lastIndexOf('\\'));
    parts.exeName = parts.exePath.mid(slash + 1);
    parts.folder = AddTrailingBackslash(parts.exePath.left(slash + 1));
    const qsizetype dot = parts.exeName.lastIndexOf('.');
    // Requiring dot > 0 keeps a name such as ".hidden" whole instead of giving an empty name.
    parts.name = dot > 0 ? parts.exeName.left(dot) : parts.exeName;
    return parts;
}

void InitAppPaths() {
    // When the target is empty, SplitAppPath returns at once and the four path globals become
    // empty.
    const AppPathParts parts = SplitAppPath(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
    AppExePath = parts.exePath;
    AppExeName = parts.exeName;
    AppFolder = parts.folder;
    AppName = parts.name;
    AppTempFolder = TempFolderWithSlash();
    AppSystemFolder = QStringLiteral("/usr/bin/");
}

QString AddTrailingBackslash(const QString& path) {
    if (path.isEmpty() || path.endsWith('/'))
        return path;
    return path + '/';
}

QString TempFolderWithSlash() {
    return ensurePrivateFolder(xdgFolder("XDG_STATE_HOME", ".local/state") + "/quoralis/temp");
}

QString GetTempFolder() { return TempFolderWithSlash(); }

QString GetTempFolderPath() { return TempFolderWithSlash(); }

QString AppConfigFolder() { return ensurePrivateFolder(xdgFolder("XDG_CONFIG_HOME", ".config") + "/quoralis"); }

QString AppDataFolder() { return ensurePrivateFolder(xdgFolder("XDG_DATA_HOME", ".local/share") + "/quoralis"); }

QString AppConfigFile(const QString& name) { return AppConfigFolder() + name; }

QString AppDataFile(const QString& name) { return AppDataFolder() + name; }

QString AppReadableFile(const QString& name) {
    const QString beside = AppFolder + name;
    // When AppFolder is empty, beside would be a bare name resolved against the working folder, so
    // the check is skipped.
    if (!AppFolder.isEmpty() && QFileInfo::exists(beside))
        return beside;
    return AppDataFile(name);
}
