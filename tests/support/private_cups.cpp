/*
 * Runs a private cupsd for one test: the constructor makes the folder tree, writes the
 * configuration, points CUPS_SERVER at the private socket, starts the scheduler in the foreground
 * and polls the socket until it answers. The destructor stops that process and restores
 * CUPS_SERVER. Jobs are read back from each queue's out folder, where the backend script renames a
 * finished job to job-<id>.pdf.
 */
#include "tests/support/private_cups.h"

#include "tests/support/test_env.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Copies the job (its file, or standard input) and then its copy count into the device URI's
// folder; the job file appears only whole. Without arguments it names its device, as CUPS asks.
const char kBackend[] = R"(#!/bin/sh
if [ $# -eq 0 ]; then
  echo 'direct quoralis "Unknown" "Quoralis test queue"'
  exit 0
fi
dir=${DEVICE_URI#quoralis:}
cat "${6:--}" > "$dir/job-$1.part" || exit 1
printf '%s' "$4" > "$dir/job-$1.copies"
mv "$dir/job-$1.part" "$dir/job-$1.pdf"
)";

// Permissions are applied after the file is closed; a failed open or short write throws instead.
void writeFile(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
    file.close();
    file.setPermissions(permissions);
}

// Probes the scheduler by trying one connect on the Unix socket and closing it straight away.
bool answers(const QString& socket) {
    const QByteArray name = QFile::encodeName(socket);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path needs room for the terminating NUL; the zeroed address supplies it after the copy.
    if (size_t(name.size()) >= sizeof address.sun_path)
        throw std::runtime_error("the socket path is too long: " + name.toStdString());
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool connected =
        fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    return connected;
}

} // namespace

// Folders come first because the configuration and the backend script are written into them.
PrivateCups::PrivateCups(const QStringList& queues) : m_folder(TestHome() + "/cups") {
    for (const char* sub : {"etc", "spool/tmp", "cache", "state", "log", "bin/backend", "bin/daemon"})
        QDir().mkpath(path(sub));
    for (const QString& queue : queues)
        QDir().mkpath(path("out/" + queue));
    writeConfiguration(queues);
    // The previous CUPS_SERVER, or its absence, is kept so the destructor can restore exactly that
    // state.
    m_hadServer = qEnvironmentVariableIsSet("CUPS_SERVER");
    m_previousServer = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", QFile::encodeName(path("cups.sock")));
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardOutputFile(path("log/cupsd.out"));
    // -f keeps cupsd in the foreground, so the QProcess holds the scheduler's own process id for
    // pid() and for stopping it.
    m_process.start(QStringLiteral("cupsd"),
                    {"-f", "-c", path("etc/cupsd.conf"), "-s", path("etc/cups-files.conf")});
    if (!m_process.waitForStarted())
        throw std::runtime_error("cupsd did not start: " + m_process.errorString().toStdString());
    // Polls every 50 ms for up to 30 seconds; a scheduler that exits early stops the wait at once
    // with its log.
    const QDeadlineTimer deadline(30000);
    while (!answers(path("cups.sock"))) {
        if (m_process.state() != QProcess::Running || deadline.hasExpired())
            throw std::runtime_error("the private cupsd did not come up:\n" + log().toStdString());
        QThread::msleep(50);
    }
}

// Stops cupsd with SIGTERM and waits up to 20 seconds, killing it only when it has not exited by
// then.
PrivateCups::~PrivateCups() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate(); // SIGTERM to the scheduler's own process id
        if (!m_process.waitForFinished(20000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    if (m_hadServer)
        qputenv("CUPS_SERVER", m_previousServer);
    else
        qunsetenv("CUPS_SERVER");
}

QString PrivateCups::path(const QString& name) const { return m_folder + u'/' + name; }

// Every path in the configuration is absolute under the private folder, so the scheduler touches
// no system directories apart from DataDir.
void PrivateCups::writeConfiguration(const QStringList& queues) const {
    const QByteArray folder = QFile::encodeName(m_folder);
    writeFile(path("etc/cupsd.conf"),
              "Listen " + folder +
                  "/cups.sock\n"
                  "LogLevel debug\nWebInterface No\nBrowsing No\nDefaultAuthType None\n"
                  "<Location />\nOrder allow,deny\nAllow all\n</Location>\n",
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    writeFile(path("etc/cups-files.conf"),
              "ServerRoot " + folder + "/etc\nRequestRoot " + folder + "/spool\nTempDir " + folder +
                  "/spool/tmp\nCacheDir " + folder + "/cache\nStateDir " + folder + "/state\nServerBin " +
                  folder + "/bin\nDataDir /usr/share/cups\nAccessLog " + folder +
                  "/log/access_log\nErrorLog " + folder + "/log/error_log\nPageLog " + folder +
                  "/log/page_log\nSandboxing Relaxed\n",
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    QByteArray printers;
    for (qsizetype i = 0; i < queues.size(); ++i) {
        // The first queue becomes the default printer; the rest are plain printers.
        const QByteArray tag = i == 0 ? "DefaultPrinter" : "Printer";
        // The device URI is quoralis: followed by the queue's out folder, which the backend gets
        // by stripping that prefix.
        printers += "<" + tag + " " + queues[i].toUtf8() + ">\nDeviceURI quoralis:" + folder + "/out/" +
                    queues[i].toUtf8() + "\nState Idle\nAccepting Yes\nShared No\n</" + tag + ">\n";
    }
    writeFile(path("etc/printers.conf"), printers, QFile::ReadOwner | QFile::WriteOwner);
    // Backends of mode 0700 run as the scheduler's own user; every child starts through cups-exec.
    writeFile(path("bin/backend/quoralis"), kBackend, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Linking fails if the link already exists, so each folder must start without one.
    if (!QFile::link(QStringLiteral("/usr/lib/cups/daemon/cups-exec"), path("bin/daemon/cups-exec")))
        throw std::runtime_error("cannot link cups-exec into the private server folder");
}

QStringList PrivateCups::jobFiles(const QString& queue) const {
    const QDir out(path("out/" + queue));
    QStringList files;
    // Only .pdf files are listed, so a job still being written as .part is never returned.
    QFileInfoList jobs = out.entryInfoList({QStringLiteral("job-*.pdf")}, QDir::Files);
    // Sorting by the number after "job-" puts job-9 before job-12, which a name sort would not.
    std::sort(jobs.begin(), jobs.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return a.completeBaseName().mid(4).toInt() < b.completeBaseName().mid(4).toInt();
    });
    for (const QFileInfo& job : jobs)
        files.append(job.filePath());
    return files;
}

bool PrivateCups::waitForJobs(const QString& queue, int count, int timeoutMs) const {
    // qWaitFor keeps processing events while it polls the folder.
    return QTest::qWaitFor([&] { return jobFiles(queue).size() >= count; }, timeoutMs);
}

QString PrivateCups::copiesOf(const QString& jobFile) {
    // For ".../job-3.pdf" this opens ".../job-3.copies"; a missing file gives an empty string.
    QFile file(QString(jobFile).replace(QStringLiteral(".pdf"), QStringLiteral(".copies")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString PrivateCups::log() const {
    QFile file(path("log/error_log"));
    // Only the last 20000 bytes of the error log are returned, enough for an exception message.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll().right(20000)) : QString();
}
