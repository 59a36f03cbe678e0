#pragma once
// Program path globals and the folders the program reads and writes.
#include <QString>

extern QString AppExePath;
extern QString AppExeName;
extern QString AppFolder;
extern QString AppName;
extern QString AppTempFolder;
extern QString AppSystemFolder;

struct AppPathParts {
    QString exePath;
    QString exeName;
    QString folder;
    QString name;
};

// Splits a module path into the path globals: a leading "\\?\" is dropped, the folder ends in "/".
AppPathParts SplitAppPath(const QString& modulePath);

// Fills the six globals; may be called again (tests do, after pointing HOME elsewhere).
void InitAppPaths();

// The path with "/" appended when it does not end in one; an empty path stays empty.
QString AddTrailingBackslash(const QString& path);

// The private per-user temporary folder, ending in "/" (created with mode 0700).
QString TempFolderWithSlash();
QString GetTempFolder();
QString GetTempFolderPath();

// Where files the program writes "beside the program" go: settings and data.
QString AppConfigFolder();
QString AppDataFolder();
QString AppConfigFile(const QString& name);
QString AppDataFile(const QString& name);
// A file the program only reads: beside the executable, else in the data folder.
QString AppReadableFile(const QString& name);
