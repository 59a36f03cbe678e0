#include "platform/os/run_process.h"

#include <QDir>
#include <QEventLoop>
#include <QProcess>

bool RunProcess(const QString& folder, const QString& program, const QStringList& arguments,
                const QString& inputFile, const QString& outputFile) {
    const bool inFolder = !folder.trimmed().isEmpty();
    const QDir base(inFolder ? folder : QDir::currentPath());
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (inFolder)
        process.setWorkingDirectory(folder);
    process.setStandardInputFile(inputFile.isEmpty() ? QProcess::nullDevice()
                                                     : base.absoluteFilePath(inputFile));
    if (outputFile.isEmpty()) {
        process.setProcessChannelMode(QProcess::ForwardedChannels);
    } else {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.setStandardOutputFile(base.absoluteFilePath(outputFile), QIODevice::Truncate);
    }

    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    process.start();
    if (!process.waitForStarted(-1))
        return false;
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    return true;
}
