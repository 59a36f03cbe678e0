#pragma once
// A small HTTP server of the test on 127.0.0.1: each request target gets a fixed raw answer, or is
// held open without an answer until the client leaves. Stops with the object.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <atomic>
#include <mutex>
#include <thread>

class ScriptedHttpServer {
public:
    ScriptedHttpServer();
    ~ScriptedHttpServer();

    QString Url(const QString& target) const;
    // The whole answer, status line and headers included, for the request target.
    void Answer(const QByteArray& target, const QByteArray& raw);
    // Sends the head, then nothing more.
    void Stall(const QByteArray& target, const QByteArray& head);
    // The request targets in the order they came.
    QStringList Requests() const;

    static QByteArray Response(const QByteArray& status, const QByteArray& body,
                               const QByteArray& extraHeaders = {});

private:
    struct Reply {
        QByteArray raw;
        bool hold = false;
    };
    void Serve();
    void Handle(int client);

    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    QMap<QByteArray, Reply> m_replies;
    QStringList m_requests;
    std::thread m_thread;
};
