#pragma once
// A CUPS scheduler of one test alone: its configuration, spool, cache, logs and socket lie in a fresh
// temporary folder, it is reached through CUPS_SERVER (set while the object lives) and stopped by its
// process id. Its queues are raw; their backend, a script in its own server folder, copies each job
// into a folder of the queue as "job-<id>.pdf" and the number of copies asked for into
// "job-<id>.copies". The first queue is the default one.
//
// libcups reads CUPS_SERVER once per process: make the object before the process's first printer.
#include <QProcess>
#include <QString>
#include <QStringList>

class PrivateCups {
public:
    // Returns once the scheduler answers on its socket; throws std::runtime_error with its log when
    // it does not.
    explicit PrivateCups(const QStringList& queues);
    ~PrivateCups();
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    qint64 pid() const { return m_process.processId(); }
    // The finished jobs of the queue, in job order.
    QStringList jobFiles(const QString& queue) const;
    // Waits up to the timeout until the queue holds that many finished jobs.
    bool waitForJobs(const QString& queue, int count, int timeoutMs = 30000) const;
    // The copies the job asked for, as the scheduler gave them to the backend.
    static QString copiesOf(const QString& jobFile);
    QString log() const;

private:
    void writeConfiguration(const QStringList& queues) const;
    QString path(const QString& name) const;

    QString m_folder;
    QByteArray m_previousServer;
    bool m_hadServer = false;
    QProcess m_process;
};
