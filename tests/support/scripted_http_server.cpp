/*
 * Runs a small HTTP server on a loopback port chosen by the kernel, served by a background thread
 * that the constructor starts. Serve polls the listener and passes each accepted client to Handle.
 * Handle reads the request head, records its target and sends the scripted reply, or a 404 when
 * the target has none. Answer, Stall and Requests may run on the test thread while the server
 * runs, because the replies and the request list are only touched under m_mutex.
 */
#include "tests/support/scripted_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Bounds how long each waiting loop takes to notice m_stop.
constexpr int kPollMs = 50;

// True when the socket has data or was closed, false after one poll period.
bool Readable(int fd) {
    pollfd entry{fd, POLLIN, 0};
    return poll(&entry, 1, kPollMs) > 0;
}

void SendAll(int fd, const QByteArray& data) {
    qsizetype sent = 0;
    while (sent < data.size()) {
        // MSG_NOSIGNAL keeps a client that already closed from raising SIGPIPE; the error return
        // then ends the send.
        const ssize_t n = send(fd, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += n;
    }
}

} // namespace

ScriptedHttpServer::ScriptedHttpServer() {
    m_listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Port 0 in the zeroed address lets bind choose a free port; getsockname reads it back into
    // address for m_port.
    if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(m_listener, 8) != 0 ||
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("test HTTP server: cannot listen");
    m_port = ntohs(address.sin_port);
    // Started last, so Serve finds the listener and port already set.
    m_thread = std::thread([this] { Serve(); });
}

ScriptedHttpServer::~ScriptedHttpServer() {
    // Set before join so that every loop, including a stalled reply's wait, ends within one poll
    // period.
    m_stop = true;
    m_thread.join();
    close(m_listener);
}

QString ScriptedHttpServer::Url(const QString& target) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(target);
}

void ScriptedHttpServer::Answer(const QByteArray& target, const QByteArray& raw) {
    std::lock_guard lock(m_mutex);
    // A later Answer or Stall for the same target replaces this one.
    m_replies[target] = {raw, false};
}

void ScriptedHttpServer::Stall(const QByteArray& target, const QByteArray& head) {
    std::lock_guard lock(m_mutex);
    m_replies[target] = {head, true};
}

QStringList ScriptedHttpServer::Requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

QByteArray ScriptedHttpServer::Response(const QByteArray& status, const QByteArray& body,
                                        const QByteArray& extraHeaders) {
    // Body "missing" gives "Content-Length: 7"; the blank line is added after extraHeaders, so
    // each of its lines needs its own "\r\n".
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body;
}

void ScriptedHttpServer::Serve() {
    while (!m_stop) {
        // Polling rather than blocking in accept lets the loop see m_stop.
        if (!Readable(m_listener))
            continue;
        const int client = accept(m_listener, nullptr, nullptr);
        if (client < 0)
            continue;
        // Clients are served one at a time, so a stalled one delays later connections.
        Handle(client);
        close(client);
    }
}

void ScriptedHttpServer::Handle(int client) {
    QByteArray request;
    // Only the head is awaited; a client that closes before the blank line gets no reply and is
    // not recorded.
    while (!m_stop && !request.contains("\r\n\r\n")) {
        if (!Readable(client))
            continue;
        char buffer[4096];
        const ssize_t n = recv(client, buffer, sizeof buffer, 0);
        if (n <= 0)
            return;
        request.append(buffer, n);
    }
    // "GET /a?b=1 HTTP/1.1" gives the target "/a?b=1"; a line without spaces gives an empty
    // target.
    const QList<QByteArray> requestLine = request.left(request.indexOf("\r\n")).split(' ');
    const QByteArray target = requestLine.value(1);
    Reply reply{Response("404 Not Found", "missing"), false};
    {
        std::lock_guard lock(m_mutex);
        m_requests << QString::fromUtf8(target);
        reply = m_replies.value(target, reply);
    }
    SendAll(client, reply.raw);
    char buffer[256];
    // A stalled reply keeps the connection open, discarding input, until the client closes or the
    // server stops.
    while (reply.hold && !m_stop)
        if (Readable(client) && recv(client, buffer, sizeof buffer, 0) <= 0)
            return;
}
