#pragma once
// A MariaDB server of one test alone, for tests that stop the server: the shared test servers serve
// other tests at the same time. Its data folder is new and has no grant tables, so any account gets
// in. It is stopped and resumed by its process id and ends with the object.
#include <QProcess>
#include <QString>

class Connection;

class ThrowAwayServer {
public:
    // Returns once the server answers; throws std::runtime_error with its log when it does not.
    ThrowAwayServer();
    ~ThrowAwayServer();
    ThrowAwayServer(const ThrowAwayServer&) = delete;
    ThrowAwayServer& operator=(const ThrowAwayServer&) = delete;

    qint64 pid() const { return m_process.processId(); }
    int port() const { return m_port; }
    // SIGSTOP and SIGCONT to the server's process; Stop returns once every thread has stopped.
    void Stop() const;
    void Resume() const;
    // Points the connection at the server over TCP; does not connect.
    void Use(Connection& c, const QString& database = QString()) const;

private:
    void sendSignal(int number) const;
    bool allThreadsStopped() const;
    QString log() const;

    QString m_folder;
    int m_port = 0;
    QProcess m_process;
};
