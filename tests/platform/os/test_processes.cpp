#include "platform/os/app_paths.h"
#include "platform/os/run_process.h"
#include "platform/os/shell_open.h"
#include "tests/support/test_env.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

namespace {} // namespace

TEST(RunProcess, PassesArgumentsWithoutAShell) {
    const QString out = TestHome() + "/out.txt";
    ASSERT_TRUE(RunProcess({}, "/usr/bin/printf", {"%s|", "a b", "$(id)", ";x"}, {}, out));
    EXPECT_EQ(readAll(out), "a b|$(id)|;x|");
}

TEST(RunProcess, RedirectsInputAndOutputInTheFolder) {
    const QString in = TestHome() + "/in.txt";
    const QString out = TestHome() + "/work/out.txt";
    QDir().mkpath(TestHome() + "/work");
    writeFile(in, "ตั๋ว 1\nline 2\n");
    writeFile(out, "old content that is longer than the new one\n");
    const QString before = QDir::currentPath();
    ASSERT_TRUE(RunProcess(TestHome() + "/work", "/bin/cat", {}, in, "out.txt"));
    EXPECT_EQ(QDir::currentPath(), before);
    EXPECT_EQ(readAll(out), readAll(in));

    ASSERT_TRUE(RunProcess(TestHome() + "/work", "/bin/pwd", {}, {}, out));
    EXPECT_EQ(readAll(out).trimmed(), QFile::encodeName(QDir(TestHome() + "/work").canonicalPath()));
}

TEST(RunProcess, ChildGetsNoneOfOurDescriptorsBeyondItsStandardOnes) {
    const QString in = TestHome() + "/marker-input.txt";
    const QString out = TestHome() + "/fds.txt";
    writeFile(in, "x");
    ASSERT_TRUE(
        RunProcess({}, "/usr/bin/find", {"/proc/self/fd/", "-mindepth", "1", "-printf", "%f %l\n"}, in, out));
    const QList<QByteArray> lines = readAll(out).split('\n');
    int inputLinks = 0;
    for (const QByteArray& line : lines) {
        if (line.contains("marker-input.txt")) {
            ++inputLinks;
            EXPECT_TRUE(line.startsWith("0 ")) << line.toStdString();
        }
        EXPECT_FALSE(line.contains("fds.txt") && !line.startsWith("1 ")) << line.toStdString();
    }
    EXPECT_EQ(inputLinks, 1);
}

TEST(RunProcess, KeepsHandlingEventsWhileWaiting) {
    bool timerRan = false;
    QTimer::singleShot(20, [&] { timerRan = true; });
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(RunProcess({}, "/bin/sleep", {"0.3"}));
    EXPECT_GE(clock.elapsed(), 250);
    EXPECT_TRUE(timerRan);
}

TEST(RunProcess, FalseWhenTheProgramCannotStart) {
    EXPECT_FALSE(RunProcess({}, TestHome() + "/no-such-program", {}));
    EXPECT_FALSE(RunProcess({}, "/bin/cat", {}, TestHome() + "/missing-input.txt"));
}

TEST(ShellOpenFile, StartsXdgOpenWithTheAbsolutePathAsOneArgument) {
    const QString bin = TestHome() + "/bin";
    QDir().mkpath(bin);
    const QString record = TestHome() + "/opened.txt";
    writeFile(bin + "/xdg-open",
              "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"" + QFile::encodeName(record) + "\"\n");
    QFile::setPermissions(bin + "/xdg-open", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin) + ":" + oldPath);
    const qint64 pid = ShellOpenFile("-x; $(id).xls", TestHome());
    qputenv("PATH", oldPath);
    ASSERT_GT(pid, 0);
    QElapsedTimer clock;
    clock.start();
    while (!QFile::exists(record) && clock.elapsed() < 5000)
        QThread::msleep(10);
    QThread::msleep(50);
    EXPECT_EQ(readAll(record), "1|" + QFile::encodeName(TestHome()) + "/-x; $(id).xls|");
    EXPECT_EQ(ShellOpenFile(QString()), 0);
}
