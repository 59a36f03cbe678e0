#pragma once
// Files and folders that only their owner may read (backups and dumps hold password digests).
#include <QFile>
#include <QString>

// Creates the folder with every missing level, each level it creates of mode 0700; levels that are
// there keep their mode. False when the folder is not there afterwards.
bool MakePrivateFolder(const QString& folder);

// Opens the file for writing from empty, mode 0600 whether it is new or was there.
bool OpenPrivateFile(QFile& file);

// An empty file of mode 0600 in place of the file, for an outside program to write into. Throws
// std::runtime_error naming the file.
void CreatePrivateFile(const QString& path);
