/*
 * Builds a QProcess from a folder, a program, an argument vector and ProcessOptions, then waits
 * for it in a local event loop so that other events keep being handled. SetChannels and
 * SetEnvironment configure the process before start. CloseOurDescriptorsOnExec gives Qt a modifier
 * that runs in the child between fork and exec. RunProcess turns the exit status and code into a
 * ProcessEnd, while StartProcessDetached starts a program without waiting.
 */
#include "platform/os/run_process.h"

#include <QDir>
#include <QEventLoop>
#include <QProcess>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Runs in the child between fork and exec: every descriptor above 2 closes on exec. Qt's own
// start report pipe is close-on-exec already, so it keeps working.
std::function<void()> CloseOurDescriptorsOnExec() {
    const long limit = sysconf(_SC_OPEN_MAX);
    return [limit] {
        // The flag marks descriptors 3 and up close-on-exec instead of closing them; when the call
        // fails, the loop marks each one up to the limit read in the parent.
        if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0)
            return;
        for (long fd = 3; fd < limit; ++fd)
            fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
    };
}

void SetChannels(QProcess& process, const QDir& base, const ProcessOptions& options) {
    process.setStandardInputFile(options.inputFile.isEmpty() ? QProcess::nullDevice()
                                                             : base.absoluteFilePath(options.inputFile));
    const bool toFile = !options.outputFile.isEmpty();
    if (toFile)
        process.setStandardOutputFile(base.absoluteFilePath(options.outputFile), QIODevice::Truncate);
    // With errors kept and output going to a file, standard error is read apart. With errors kept
    // only, standard output is forwarded to ours. Otherwise errors go to ours, and output goes to
    // the file or to ours.
    if (options.captureErrors)
        process.setProcessChannelMode(toFile ? QProcess::SeparateChannels : QProcess::ForwardedOutputChannel);
    else
        process.setProcessChannelMode(toFile ? QProcess::ForwardedErrorChannel : QProcess::ForwardedChannels);
}

void SetEnvironment(QProcess& process, const QMap<QString, QString>& extra) {
    // With no extra variables the process keeps the environment it inherits.
    if (extra.isEmpty())
        return;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        environment.insert(it.key(), it.value());
    process.setProcessEnvironment(environment);
}

} // namespace

ProcessEnd RunProcess(const QString& folder, const QString& program, const QStringList& arguments,
                      const ProcessOptions& options) {
    const bool inFolder = !folder.trimmed().isEmpty();
    const QDir base(inFolder ? folder : QDir::currentPath());
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (inFolder)
        process.setWorkingDirectory(folder);
    SetChannels(process, base, options);
    SetEnvironment(process, options.environment);
    process.setChildProcessModifier(CloseOurDescriptorsOnExec());

    QEventLoop loop;
    // Connected before start so that the finished signal can end the loop.
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    process.start();
    if (!process.waitForStarted(-1))
        return {};
    // If the program has already ended, the loop is not entered, since no later finished signal
    // would come to quit it.
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    ProcessEnd end;
    end.kind =
        process.exitStatus() == QProcess::CrashExit ? ProcessEnd::Kind::Signalled : ProcessEnd::Kind::Exited;
    end.code = process.exitCode();
    if (options.captureErrors)
        end.errorText = QString::fromLocal8Bit(process.readAllStandardError());
    return end;
}

qint64 StartProcessDetached(const QString& program) {
    qint64 pid = 0;
    return QProcess::startDetached(program, {}, QString(), &pid) ? pid : 0;
}
