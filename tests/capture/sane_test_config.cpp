/*
 * Points SANE at one temporary configuration folder per process, holding dll.conf and test.conf,
 * and rewrites both files on each call.
 */
#include "tests/capture/sane_test_config.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

bool writeText(const QString& path, const QByteArray& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

} // namespace

void UseSaneTestDevices(int count) {
    // Static, so the folder lasts the whole process, matching SANE keeping the first folder it was
    // given. It is removed at process exit.
    static QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // With count 0, dll.conf is written empty, so no backend loads; test.conf is still written.
    ASSERT_TRUE(writeText(dir.filePath(QStringLiteral("dll.conf")), count > 0 ? "test\n" : ""));
    ASSERT_TRUE(writeText(dir.filePath(QStringLiteral("test.conf")),
                          "number_of_devices " + QByteArray::number(count) + "\n"));
    qputenv("SANE_CONFIG_DIR", QFile::encodeName(dir.path()));
}
