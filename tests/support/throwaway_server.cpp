/*
 * Starts a private mariadbd with its files under the running test's temporary home and on a free
 * loopback port. The constructor waits until a probe connection succeeds, and the destructor shuts
 * the server down. Stop and Resume send SIGSTOP and SIGCONT; Stop then reads each thread's state
 * under /proc until all are stopped. Use and the probe connect over TCP with a fixed account,
 * which is accepted because grant tables are skipped.
 */
#include "tests/support/throwaway_server.h"

#include "platform/db/connection.h"
#include "tests/support/test_env.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <netinet/in.h>
#include <signal.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A loopback port that nothing listens on at this moment.
int freePort() {
    // Binding port 0 makes the kernel pick a port; getsockname reads it back before the socket is
    // closed.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool ok = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!ok)
        throw std::runtime_error("no free loopback port");
    return ntohs(address.sin_port);
}

bool answers(const ThrowAwayServer& server) {
    Connection probe(QStringLiteral("probe"), false);
    server.Use(probe);
    // A one-second timeout keeps each probe short while the server is still starting.
    probe.Properties.Add(QStringLiteral("connect_timeout=1"));
    try {
        probe.Connect();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

ThrowAwayServer::ThrowAwayServer() : m_folder(TestHome() + "/throwaway-db"), m_port(freePort()) {
    QDir().mkpath(m_folder + "/data");
    QDir().mkpath(m_folder + "/tmp");
    // --no-defaults keeps option files on the machine from changing the server's settings.
    QStringList arguments{"--no-defaults"};
    // mariadbd refuses to run as root unless --user names it.
    if (::getuid() == 0)
        arguments << "--user=root";
    arguments << "--datadir=" + m_folder + "/data"
              << "--tmpdir=" + m_folder + "/tmp"
              << "--socket=" + m_folder + "/mysqld.sock"
              << "--pid-file=" + m_folder + "/mysqld.pid"
              << "--port=" + QString::number(m_port) << "--bind-address=127.0.0.1"
              << "--skip-grant-tables"
              << "--skip-innodb"
              << "--default-storage-engine=MyISAM"
              << "--skip-log-bin"
              << "--skip-name-resolve"
              << "--character-set-server=tis620"
              << "--collation-server=tis620_thai_ci"
              << "--log-error=" + m_folder + "/error.log";
    // Output is dropped; the server writes its log to error.log, which log() reads for failure
    // messages.
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.start(QStringLiteral("mariadbd"), arguments);
    if (!m_process.waitForStarted())
        throw std::runtime_error("mariadbd did not start: " + m_process.errorString().toStdString());
    // Up to two minutes, probing every 100 ms; a process that exits ends the wait at once, and the
    // error includes the log.
    const QDeadlineTimer deadline(120000);
    while (!answers(*this)) {
        if (m_process.state() != QProcess::Running || deadline.hasExpired())
            throw std::runtime_error("the throw-away server did not come up:\n" + log().toStdString());
        QThread::msleep(100);
    }
}

ThrowAwayServer::~ThrowAwayServer() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    // A stopped process would not act on SIGTERM until continued.
    Resume();
    m_process.terminate();
    // Allows 30 s for a clean shutdown, then kills the process.
    if (!m_process.waitForFinished(30000)) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

void ThrowAwayServer::Stop() const {
    sendSignal(SIGSTOP);
    // The signal takes effect when each thread is next scheduled; wait until none runs.
    const QDeadlineTimer deadline(10000);
    // Gives up after 10 s even if a thread still runs.
    while (!allThreadsStopped() && !deadline.hasExpired())
        QThread::msleep(10);
}

bool ThrowAwayServer::allThreadsStopped() const {
    // Each folder under /proc/<pid>/task is one thread, whose stat file reads "tid (name) state
    // ...".
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid());
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks + "/" + task + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            continue; // the thread has ended
        const QByteArray line = stat.readAll();
        // Searching from the end handles names containing ')'; "12 (mariadbd) T 1" gives "T", the
        // stopped state.
        const qsizetype afterName = line.lastIndexOf(')'); // the state follows the name in brackets
        if (afterName < 0 || line.mid(afterName + 2, 1) != "T")
            return false;
    }
    return true;
}

void ThrowAwayServer::Resume() const { sendSignal(SIGCONT); }

void ThrowAwayServer::sendSignal(int number) const {
    // pid() is 0 once the process is not running.
    if (pid() > 0) // never 0: that would signal the whole process group
        ::kill(pid_t(pid()), number);
}

void ThrowAwayServer::Use(Connection& c, const QString& database) const {
    c.HostName = QStringLiteral("127.0.0.1");
    c.Port = m_port;
    // Any name and password get in, as grant tables are skipped.
    c.User = QStringLiteral("quoralis");
    c.Password = QStringLiteral("any");
    c.Database = database;
}

QString ThrowAwayServer::log() const {
    QFile file(m_folder + "/error.log");
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}
