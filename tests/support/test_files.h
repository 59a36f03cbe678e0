#pragma once
// Files and folders as the tests write and read them back.
#include <QByteArray>
#include <QString>
#include <QStringList>

// The whole file; empty when it cannot be read.
QByteArray readAll(const QString& path);
// Writes the bytes as the whole file; the test fails when it cannot.
void writeFile(const QString& path, const QByteArray& bytes);
// An empty file; the test fails when it cannot be made.
void touch(const QString& path);
// Entries of a folder including hidden ones, without "." and "..", by name.
QStringList FolderEntries(const QString& folder);
// The file's mode in octal as stat(1) prints it ("600").
QString StatMode(const QString& path);
