/*
 * Small file helpers for tests: whole-file reads and writes, folder listings and modes read
 * through stat(1).
 */
#include "tests/support/test_files.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // An ASSERT here returns only from writeFile, so the calling test keeps running after the
    // failure.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size()) << path.toStdString();
}

void touch(const QString& path) { writeFile(path, QByteArray()); }

QStringList FolderEntries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

QString StatMode(const QString& path) {
    QProcess stat;
    stat.start(QStringLiteral("stat"), {QStringLiteral("-c"), QStringLiteral("%a"), path});
    EXPECT_TRUE(stat.waitForFinished());
    // When stat fails or cannot start, its output is empty, so the result is "".
    return QString::fromUtf8(stat.readAllStandardOutput()).trimmed();
}
