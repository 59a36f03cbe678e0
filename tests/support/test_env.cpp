/*
 * Gives every test its own HOME and XDG folders and reads the test database servers from
 * environment variables. A gtest listener makes a new temporary folder at each test start, points
 * the variables at it, recomputes the app paths and installs the dialog recorder and modal script.
 * At test end it removes them in reverse order and deletes the folder. TestDatabaseName builds
 * names unique to the test and process, which UseTestServer and RecreateTestDatabase take.
 */
#include "tests/support/test_env.h"

#include "platform/db/connection.h"
#include "platform/os/app_paths.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/modal_script.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>

namespace {

// Resetting it deletes the folder and its contents.
std::unique_ptr<QTemporaryDir> g_home;

QString requiredEnv(const char* name) {
    const QString value = qEnvironmentVariable(name);
    // Records a failure but still returns the empty value, so the caller goes on with it.
    if (value.isEmpty())
        ADD_FAILURE() << name
                      << " is not set: run the tests through ./test.sh, which starts the database servers";
    return value;
}

class FreshHomeListener : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        g_home = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/quoralis-test-XXXXXX");
        const QByteArray home = QFile::encodeName(g_home->path());
        qputenv("HOME", home);
        qputenv("XDG_CONFIG_HOME", home + "/.config");
        qputenv("XDG_DATA_HOME", home + "/.local/share");
        qputenv("XDG_STATE_HOME", home + "/.local/state");
        qputenv("XDG_CACHE_HOME", home + "/.cache");
        // Runs after the variables change so the paths follow the new home.
        InitAppPaths();
        InstallTestDialogRecorder();
        InstallTestModalScript();
    }
    void OnTestEnd(const testing::TestInfo&) override {
        RemoveTestModalScript();
        RemoveTestDialogRecorder();
        g_home.reset();
    }
};

} // namespace

void InstallFreshHomeListener() {
    testing::UnitTest::GetInstance()->listeners().Append(new FreshHomeListener);
}

QString TestHome() { return g_home ? g_home->path() : QString(); }

QString TestDataDir() { return qEnvironmentVariable("QUORALIS_SOURCE_DIR") + "/tests/data"; }

mode_t FilePermissionBits(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
}

TestServer TestDatabaseServer(const QString& name) {
    // "primary" reads QUORALIS_TEST_DB_PRIMARY_HOST, _PORT and _SOCKET; user and password are
    // shared by all servers. A port that is not a number gives 0.
    const QByteArray up = name.toUpper().toLatin1();
    TestServer server;
    server.host = requiredEnv(("QUORALIS_TEST_DB_" + up + "_HOST").constData());
    server.port = requiredEnv(("QUORALIS_TEST_DB_" + up + "_PORT").constData()).toInt();
    server.socket = requiredEnv(("QUORALIS_TEST_DB_" + up + "_SOCKET").constData());
    server.user = requiredEnv("QUORALIS_TEST_DB_USER");
    server.password = requiredEnv("QUORALIS_TEST_DB_PASSWORD");
    return server;
}

QString TestDatabaseName(const QString& suffix) {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    // Outside a running test, "x" stands for both the suite and the test name.
    QString name = QStringLiteral("qt_%1_%2_%3")
                       .arg(info ? info->test_suite_name() : "x", info ? info->name() : "x")
                       .arg(QCoreApplication::applicationPid());
    if (!suffix.isEmpty())
        name += "_" + suffix;
    // Suite "Export", test "Writes/1" and pid 4242 give "qt_export_writes_1_4242".
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")), QStringLiteral("_"));
    name = name.toLower();
    // MariaDB allows 64 characters; a longer name keeps a digest of the whole, so that two suffixes
    // of one test never give one name.
    if (name.size() > 64) {
        const QByteArray digest = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex();
        // 51 characters, "_" and 12 hex digits make exactly 64; the digest covers the whole name,
        // so the cut-off part still tells names apart.
        name = name.left(64 - 13) + '_' + QString::fromLatin1(digest.left(12));
    }
    return name;
}

// The socket path is not set, so the connection uses host and port.
void UseTestServer(Connection& c, const QString& database, const QString& server) {
    const TestServer s = TestDatabaseServer(server);
    c.HostName = s.host;
    c.Port = s.port;
    c.User = s.user;
    c.Password = s.password;
    c.Database = database;
}

void RecreateTestDatabase(const QString& database, const QString& server) {
    Connection admin(QStringLiteral("admin"), false);
    // No database is named, so the drop and create work whether or not it exists; TestDatabaseName
    // gives only [a-z0-9_], which the backticks quote.
    UseTestServer(admin, QString(), server);
    admin.Connect();
    admin.Execute("DROP DATABASE IF EXISTS `" + database + "`");
    admin.Execute("CREATE DATABASE `" + database + "` CHARACTER SET tis620");
}
