/*
 * Tests RunProcess, ShellOpenFile and ClientOptionFile. For RunProcess it covers argument passing
 * without a shell, redirects relative to a working folder, which descriptors the child inherits,
 * how the program ended, stderr capture, extra environment, event handling while waiting and start
 * failures. ShellOpenFile is run against a fake xdg-open placed first in PATH. The last two tests
 * log in to the MariaDB test server with the mariadb client, through a login that ClientLogin
 * creates and later drops.
 */
#include "platform/db/connection.h"
#include "platform/os/app_paths.h"
#include "platform/os/client_option_file.h"
#include "platform/os/run_process.h"
#include "platform/os/shell_open.h"
#include "tests/support/test_env.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// find's listing of the child's own descriptors: "<number> <target>" a line.
const QStringList ListDescriptors = {"/proc/self/fd/", "-mindepth", "1", "-printf", "%f %l\n"};

// A password with every character the option file has to protect.
const QString HardPassword = QStringLiteral("p#1\"2\\3 'x' #y\\");

// A login of the test's own on the primary test server, dropped again at the end.
class ClientLogin {
public:
    // Any user left over from an earlier run is dropped before CREATE USER. The password goes in
    // through admin.Literal rather than being pasted into the SQL text.
    explicit ClientLogin(const QString& password) : user(TestDatabaseName()) {
        UseTestServer(admin, QString());
        admin.Connect();
        drop();
        admin.ExecuteBytes(admin.Encode("CREATE USER '" + user + "'@'%' IDENTIFIED BY ") +
                           admin.Literal(DbValue(password)));
    }
    ~ClientLogin() { drop(); }

    const QString user;

private:
    // IF EXISTS lets the same statement serve both before the user exists and after.
    void drop() { admin.Execute("DROP USER IF EXISTS '" + user + "'@'%'"); }
    Connection admin{QStringLiteral("admin"), false};
};

} // namespace

TEST(RunProcess, PassesArgumentsWithoutAShell) {
    const QString out = TestHome() + "/out.txt";
    // With "%s|", every argument is printed whole and unchanged, which shows the space, "$(id)"
    // and ";x" were not interpreted by a shell.
    ASSERT_TRUE(
        RunProcess({}, "/usr/bin/printf", {"%s|", "a b", "$(id)", ";x"}, {.outputFile = out}).Succeeded());
    EXPECT_EQ(readAll(out), "a b|$(id)|;x|");
}

TEST(RunProcess, RedirectsInputAndOutputInTheFolder) {
    const QString in = TestHome() + "/in.txt";
    const QString out = TestHome() + "/work/out.txt";
    QDir().mkpath(TestHome() + "/work");
    writeFile(in, "ตั๋ว 1\nline 2\n");
    writeFile(out, "old content that is longer than the new one\n");
    const QString before = QDir::currentPath();
    // The relative "out.txt" is resolved against the working folder. The old, longer content is
    // gone afterwards, so the output file is truncated. The current folder of this process is left
    // unchanged.
    ASSERT_TRUE(RunProcess(TestHome() + "/work", "/bin/cat", {}, {.inputFile = in, .outputFile = "out.txt"})
                    .Succeeded());
    EXPECT_EQ(QDir::currentPath(), before);
    EXPECT_EQ(readAll(out), readAll(in));

    ASSERT_TRUE(RunProcess(TestHome() + "/work", "/bin/pwd", {}, {.outputFile = out}).Succeeded());
    // Both sides go through canonical paths because pwd prints the resolved folder, and TestHome()
    // may contain symbolic links.
    EXPECT_EQ(readAll(out).trimmed(), QFile::encodeName(QDir(TestHome() + "/work").canonicalPath()));
}

TEST(RunProcess, ChildGetsNoneOfOurDescriptorsBeyondItsStandardOnes) {
    const QString in = TestHome() + "/marker-input.txt";
    const QString out = TestHome() + "/fds.txt";
    writeFile(in, "x");
    ASSERT_TRUE(
        RunProcess({}, "/usr/bin/find", ListDescriptors, {.inputFile = in, .outputFile = out}).Succeeded());
    const QList<QByteArray> lines = readAll(out).split('\n');
    int inputLinks = 0;
    for (const QByteArray& line : lines) {
        if (line.contains("marker-input.txt")) {
            ++inputLinks;
            EXPECT_TRUE(line.startsWith("0 ")) << line.toStdString();
        }
        // The output file may appear only as descriptor 1, and the input file exactly once, as
        // descriptor 0.
        EXPECT_FALSE(line.contains("fds.txt") && !line.startsWith("1 ")) << line.toStdString();
    }
    EXPECT_EQ(inputLinks, 1);
}

TEST(RunProcess, ChildGetsNoDescriptorWeOpenedWithoutCloseOnExec) {
    const QString marker = TestHome() + "/open-without-cloexec.txt";
    const QString out = TestHome() + "/fds.txt";
    writeFile(marker, "x");
    const int fd = ::open(QFile::encodeName(marker).constData(), O_RDONLY);
    // A plain open has no O_CLOEXEC, and a number of 3 or more puts it outside the standard
    // descriptors.
    ASSERT_GE(fd, 3);
    // The descriptor is closed before the asserts, so an early return from a failed assert cannot
    // leak it.
    const ProcessEnd end = RunProcess({}, "/usr/bin/find", ListDescriptors, {.outputFile = out});
    ::close(fd);
    ASSERT_TRUE(end.Succeeded());
    const QByteArray listing = readAll(out);
    EXPECT_TRUE(listing.contains("fds.txt")) << listing.toStdString();
    EXPECT_FALSE(listing.contains("open-without-cloexec.txt")) << listing.toStdString();
}

TEST(RunProcess, ReportsHowTheProgramEnded) {
    struct Case {
        QString script;
        ProcessEnd::Kind kind;
        int code;
    };
    const Case cases[] = {
        {"exit 0", ProcessEnd::Kind::Exited, 0},
        {"exit 3", ProcessEnd::Kind::Exited, 3},
        {"kill -TERM $$", ProcessEnd::Kind::Signalled, SIGTERM},
        {"kill -KILL $$", ProcessEnd::Kind::Signalled, SIGKILL},
    };
    for (const Case& c : cases) {
        const ProcessEnd end = RunProcess({}, "/bin/sh", {"-c", c.script});
        EXPECT_EQ(end.kind, c.kind) << c.script.toStdString();
        EXPECT_EQ(end.code, c.code) << c.script.toStdString();
        EXPECT_EQ(end.Succeeded(), c.code == 0) << c.script.toStdString();
    }
}

TEST(RunProcess, CapturesStandardErrorBesideTheOutputFile) {
    const QString out = TestHome() + "/out.txt";
    // With captureErrors, stderr goes to errorText while stdout still goes to the file. A non-zero
    // exit still counts as Exited, with code 2.
    const ProcessEnd end = RunProcess({}, "/bin/sh", {"-c", "echo ผล; echo 'ผิดพลาด: x' >&2; exit 2"},
                                      {.outputFile = out, .captureErrors = true});
    EXPECT_EQ(end.kind, ProcessEnd::Kind::Exited);
    EXPECT_EQ(end.code, 2);
    EXPECT_EQ(end.errorText, "ผิดพลาด: x\n");
    EXPECT_EQ(readAll(out), "ผล\n");
}

TEST(RunProcess, ChildSeesTheExtraEnvironmentBesideOurs) {
    const QString out = TestHome() + "/env.txt";
    const ProcessEnd end =
        RunProcess({}, "/bin/sh", {"-c", "printf '%s|%s' \"$QUORALIS_PROBE\" \"$HOME\""},
                   {.outputFile = out, .environment = {{"QUORALIS_PROBE", "ค่า 1; $(id)"}}});
    ASSERT_TRUE(end.Succeeded());
    // HOME is still inherited, so the extra entries are added to the environment of this process.
    // The value arrives literally, with nothing expanded.
    EXPECT_EQ(QString::fromUtf8(readAll(out)), "ค่า 1; $(id)|" + TestHome());
}

TEST(RunProcess, KeepsHandlingEventsWhileWaiting) {
    bool timerRan = false;
    QTimer::singleShot(20, [&] { timerRan = true; });
    QElapsedTimer clock;
    clock.start();
    // The 20 ms timer fires during the 0.3 s sleep only if RunProcess runs the event loop while it
    // waits. The 250 ms lower bound shows that it really waited.
    ASSERT_TRUE(RunProcess({}, "/bin/sleep", {"0.3"}).Succeeded());
    EXPECT_GE(clock.elapsed(), 250);
    EXPECT_TRUE(timerRan);
}

TEST(RunProcess, FalseWhenTheProgramCannotStart) {
    EXPECT_EQ(RunProcess({}, TestHome() + "/no-such-program", {}).kind, ProcessEnd::Kind::NotStarted);
    // A missing input file counts as NotStarted, just like a missing program.
    EXPECT_EQ(RunProcess({}, "/bin/cat", {}, {.inputFile = TestHome() + "/missing-input.txt"}).kind,
              ProcessEnd::Kind::NotStarted);
}

TEST(ShellOpenFile, StartsXdgOpenWithTheAbsolutePathAsOneArgument) {
    const QString bin = TestHome() + "/bin";
    QDir().mkpath(bin);
    const QString record = TestHome() + "/opened.txt";
    // The fake xdg-open writes its argument count and each argument, each followed by "|", to the
    // record file.
    writeFile(bin + "/xdg-open",
              "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"" + QFile::encodeName(record) + "\"\n");
    QFile::setPermissions(bin + "/xdg-open", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin) + ":" + oldPath);
    const qint64 pid = ShellOpenFile("-x; $(id).xls", TestHome());
    // PATH is restored straight after the call, so only this call sees the fake xdg-open.
    qputenv("PATH", oldPath);
    ASSERT_GT(pid, 0);
    QElapsedTimer clock;
    clock.start();
    while (!QFile::exists(record) && clock.elapsed() < 5000)
        QThread::msleep(10);
    // The shell creates the record file when it sets up the redirect, before printf writes
    // anything, so the test waits a little longer for the content.
    QThread::msleep(50);
    // The count "1" and the joined path show that the odd name became one absolute argument, taken
    // neither as an option nor as a shell command.
    EXPECT_EQ(readAll(record), "1|" + QFile::encodeName(TestHome()) + "/-x; $(id).xls|");
    // An empty path starts nothing and gives 0.
    EXPECT_EQ(ShellOpenFile(QString()), 0);
}

TEST(ClientOptionFile, WritesTheLoginQuotedIntoAPrivateFile) {
    struct Case {
        QString host;
        int port;
        QByteArray place;
    };
    const Case cases[] = {
        {"db.example", 3307, "host=\"db.example\"\nport=3307\n"},
        {"/run/mysqld/a \"b\".sock", 0, "socket=\"/run/mysqld/a \\\"b\\\".sock\"\n"},
        {"", 3306, "port=3306\n"},
    };
    for (const Case& c : cases) {
        QString path;
        {
            const ClientOptionFile file("ผู้ใช้ \"a\"", "a#b\"c\\d\nhost=evil", c.host, c.port);
            path = file.Path();
            EXPECT_EQ(file.Argument(), "--defaults-extra-file=" + path);
            EXPECT_EQ(QFileInfo(path).absolutePath() + "/", TempFolderWithSlash());
            struct stat status {};
            ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
            EXPECT_EQ(status.st_mode & 07777, 0600u);
            // The user and password are double-quoted, with backslash escapes for the quote, the
            // backslash and the newline, so "host=evil" stays inside the password and does not
            // become a line of its own.
            EXPECT_EQ(readAll(path),
                      "[client]\nuser=\"ผู้ใช้ \\\"a\\\"\"\npassword=\"a#b\\\"c\\\\d\\nhost=evil\"\n" + c.place)
                << c.host.toStdString();
        }
        // The file is gone once the ClientOptionFile at the end of the inner scope is destroyed.
        EXPECT_FALSE(QFile::exists(path)) << c.host.toStdString();
    }
}

TEST(ClientOptionFile, TwoFilesAtOnceHaveTheirOwnNames) {
    const ClientOptionFile first("a", "1", {}, 0);
    const ClientOptionFile second("a", "1", {}, 0);
    EXPECT_NE(first.Path(), second.Path());
}

TEST(ClientOptionFile, TheMariadbClientLogsInWithoutThePasswordInItsCommandLineOrEnvironment) {
    const TestServer server = TestDatabaseServer();
    const ClientLogin login(HardPassword);
    const QString input = TestHome() + "/client.sql";
    const QString out = TestHome() + "/client.out";
    const QString seen = TestHome() + "/client-process.txt";
    // The client's system command starts a shell whose parent is the mariadb client, and that
    // shell copies the client's command line and environment into the seen file.
    writeFile(input, "select current_user();\nsystem cat /proc/$PPID/cmdline /proc/$PPID/environ > '" +
                         QFile::encodeName(seen) + "'\n");

    const ClientOptionFile options(login.user, HardPassword, server.host, server.port);
    const ProcessEnd end = RunProcess({}, "mariadb", {options.Argument(), "--batch", "--skip-column-names"},
                                      {.inputFile = input, .outputFile = out, .captureErrors = true});
    ASSERT_TRUE(end.Succeeded()) << end.errorText.toStdString();
    // --batch with --skip-column-names makes the output just the value of current_user().
    EXPECT_EQ(readAll(out), login.user.toUtf8() + "@%\n");
    const QByteArray process = readAll(seen);
    EXPECT_TRUE(process.contains(options.Argument().toUtf8())) << process.toStdString();
    EXPECT_FALSE(process.contains(HardPassword.toUtf8()));
    // A check on the first three characters also catches a copy of the password that is split or
    // escaped.
    EXPECT_FALSE(process.contains("p#1"));
    EXPECT_FALSE(process.contains("MYSQL_PWD"));
}

TEST(ClientOptionFile, TheMariadbClientIsRefusedWithAnotherPassword) {
    const TestServer server = TestDatabaseServer();
    const ClientLogin login(HardPassword);
    // chopped(1) drops the last character, so the file holds a wrong password.
    const ClientOptionFile options(login.user, HardPassword.chopped(1), server.host, server.port);
    const ProcessEnd end =
        RunProcess({}, "mariadb", {options.Argument(), "-e", "select 1"}, {.captureErrors = true});
    EXPECT_EQ(end.kind, ProcessEnd::Kind::Exited);
    EXPECT_NE(end.code, 0);
    EXPECT_TRUE(end.errorText.contains("Access denied")) << end.errorText.toStdString();
}
