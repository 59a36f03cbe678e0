#pragma once
// The file work of the inpatient import: reading a page file, and its move from the work folder
// into its backup folder.
#include <QByteArray>
#include <QString>

// The whole file. Throws std::runtime_error naming the file when it cannot be read.
QByteArray ReadPageFileBytes(const QString& path);

// Writes the file's bytes into the folder (created with its parents when missing) under the file's own
// name: to a hidden temporary name, flushed, renamed over any older file of that name, and the folder
// flushed. Only then is the work file removed. Throws std::runtime_error naming the file on failure;
// the work file stays then.
void MoveIntoBackupFolder(const QString& workFile, const QByteArray& bytes, const QString& folder);
