/*
 * Tests HttpGet against three kinds of local peer: python3's http.server for a real transfer with
 * progress callbacks, ScriptedHttpServer with canned replies for redirects, error statuses and
 * short or stalled bodies, and a raw socket whose accept queue is full for the connect timeout.
 * HttpGet signals failure with std::runtime_error. ErrorOf turns that into its message, so the
 * tests can check that each error names both the URL and the cause.
 */
#include "platform/os/http_get.h"
#include "tests/support/scripted_http_server.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

// Gives an empty string when HttpGet returns normally. Only std::runtime_error is caught, so any
// other exception still fails the test.
QString ErrorOf(const QString& url, const HttpGetOptions& options = {}) {
    try {
        HttpGet(url, options);
    } catch (const std::runtime_error& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// A 302 reply with an empty body, with the Location header line and its CRLF passed as the extra
// header text.
QByteArray Redirect(const QByteArray& location) {
    return ScriptedHttpServer::Response("302 Found", {}, "Location: " + location + "\r\n");
}

// python3's http.server on a free port of 127.0.0.1 over a folder; stopped by its process id.
class PythonHttpServer {
public:
    // Port 0 lets the OS pick a free port, and -u keeps python's stdout unbuffered so the startup
    // line arrives at once. Output is collected until "port N " appears, waiting up to 30 s per
    // read. If the process never prints that line, m_port stays 0, which the test checks through
    // Port().
    explicit PythonHttpServer(const QString& folder) {
        // Debian's python3: a version manager's shim in PATH can take seconds to start one.
        m_process.setProgram(QStringLiteral("/usr/bin/python3"));
        m_process.setArguments(
            {"-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", folder});
        m_process.start();
        const QRegularExpression portLine(QStringLiteral("port (\\d+) "));
        QString output;
        while (m_port == 0 && m_process.waitForReadyRead(30000)) {
            output += QString::fromUtf8(m_process.readAllStandardOutput());
            const auto match = portLine.match(output);
            if (match.hasMatch())
                m_port = match.captured(1).toInt();
        }
    }
    // SIGTERM goes straight to the process id, and then the destructor waits up to 10 s for the
    // exit. A processId of 0 means no process is running, so no signal is sent.
    ~PythonHttpServer() {
        if (m_process.processId() > 0)
            ::kill(pid_t(m_process.processId()), SIGTERM);
        m_process.waitForFinished(10000);
    }
    // The target is appended directly after the port, so it must begin with "/".
    QString Url(const QString& target) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(target);
    }
    int Port() const { return m_port; }

private:
    QProcess m_process;
    int m_port = 0;
};

} // namespace

TEST(HttpGet, ReadsTheBodyWithProgressFromThePythonServer) {
    QTemporaryDir folder;
    // 300000 bytes is enough for the body to arrive in more than one piece, which gives several
    // progress calls to compare.
    const QByteArray body(300000, 'q');
    QFile file(folder.filePath("program.bin"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(body);
    file.close();
    PythonHttpServer server(folder.path());
    ASSERT_NE(server.Port(), 0);

    QList<qint64> begun, counts;
    HttpGetOptions options;
    options.workBegin = [&](qint64 expected) { begun << expected; };
    options.work = [&](qint64 count) { counts << count; };
    EXPECT_EQ(HttpGet(server.Url("/program.bin"), options), body);
    // workBegin is called once with the full size, and work receives a running total that never
    // decreases and ends at that size.
    EXPECT_EQ(begun, QList<qint64>{body.size()});
    ASSERT_FALSE(counts.isEmpty());
    EXPECT_EQ(counts.last(), body.size());
    EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
}

TEST(HttpGet, FollowsRedirectsWithinHttpOnly) {
    ScriptedHttpServer server;
    server.Answer("/file", ScriptedHttpServer::Response("200 OK", "signed bytes"));
    // "/moved" redirects to an absolute URL, while the hop chain uses relative paths resolved
    // against the server.
    server.Answer("/moved", Redirect(server.Url("/file").toUtf8()));
    for (int i = 1; i <= 6; ++i)
        server.Answer("/hop" + QByteArray::number(i), Redirect("/hop" + QByteArray::number(i + 1)));
    // The loop makes "/hop1" to "/hop6" each point to the next hop; this line reroutes "/hop5", so
    // the chain is five redirects ending at "/file".
    server.Answer("/hop5", Redirect("/file"));
    server.Answer("/to-file", Redirect("file:///etc/passwd"));

    EXPECT_EQ(HttpGet(server.Url("/moved")), "signed bytes");
    EXPECT_EQ(HttpGet(server.Url("/hop1")), "signed bytes");
    // The server records every request path in order across both calls, so this list also proves
    // that nothing else was fetched.
    EXPECT_EQ(server.Requests(),
              QStringList({"/moved", "/file", "/hop1", "/hop2", "/hop3", "/hop4", "/hop5", "/file"}));

    // With "/hop5" pointing on again, "/hop1" needs a sixth redirect, from "/hop6". That redirect
    // is an error and "/hop7" is never requested, so five redirects is the most that are followed.
    server.Answer("/hop5", Redirect("/hop6"));
    EXPECT_FALSE(ErrorOf(server.Url("/hop1")).isEmpty());
    EXPECT_FALSE(server.Requests().contains("/hop7"));
    // A redirect to a file: URL is refused, and the message names the URL first asked for.
    EXPECT_TRUE(ErrorOf(server.Url("/to-file")).contains(server.Url("/to-file")));
}

TEST(HttpGet, FailuresNameTheAddressAndTheCause) {
    ScriptedHttpServer server;
    server.Answer("/gone", ScriptedHttpServer::Response("404 Not Found", "error page"));
    server.Answer("/broken", ScriptedHttpServer::Response("500 Internal Server Error", "error page"));
    // Content-Length promises 100 bytes, but only the 20 bytes of "only 20 bytes here.." arrive
    // before the connection closes.
    server.Answer("/short",
                  "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nonly 20 bytes here..");
    // Stall sends this header and 4 body bytes and then sends nothing more, so only the 1 s stall
    // timeout set below can end the transfer.
    server.Stall("/stall", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nsome");
    struct Case {
        QString url;
        QString cause;
    };
    const Case cases[] = {
        {server.Url("/gone"), "404"},
        {server.Url("/broken"), "500"},
        {server.Url("/short"), "transfer closed"},
        {server.Url("/stall"), "no data for 1 s"},
        {"file:///etc/passwd", "file"},
        {"ftp://127.0.0.1/x", "ftp"},
    };
    HttpGetOptions options;
    options.stallTimeoutSeconds = 1;
    QList<qint64> begun;
    options.workBegin = [&](qint64 expected) { begun << expected; };
    for (const Case& c : cases) {
        const QString error = ErrorOf(c.url, options);
        EXPECT_TRUE(error.contains(c.url)) << error.toStdString();
        // The cause is matched case-insensitively, so "404" or "File" may appear in any case in
        // the message.
        EXPECT_TRUE(error.contains(c.cause, Qt::CaseInsensitive)) << error.toStdString();
    }
    // The two 100s come only from the short and stalled transfers. The 404 and 500 replies and the
    // file and ftp URLs never reach workBegin.
    EXPECT_EQ(begun, QList<qint64>({100, 100})) << "error pages are never read as a body";
}

TEST(HttpGet, NoConnectionWithinTheConnectTimeOut) {
    // A listener that never accepts, its queue filled: the next handshake gets no answer.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 0), 0);
    socklen_t length = sizeof address;
    // bind used port 0 from the zeroed address, so getsockname reads back the port the kernel
    // chose.
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    std::vector<int> fillers;
    for (int i = 0; i < 3; ++i) {
        // Non-blocking sockets let each connect return at once instead of waiting for a handshake
        // that the full queue cannot finish.
        fillers.push_back(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0));
        ::connect(fillers.back(), reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    const QString url = QStringLiteral("http://127.0.0.1:%1/program").arg(ntohs(address.sin_port));
    HttpGetOptions options;
    options.connectTimeoutSeconds = 1;
    const QString error = ErrorOf(url, options);
    EXPECT_TRUE(error.contains(url)) << error.toStdString();
    EXPECT_TRUE(error.contains("no connection within 1 s")) << error.toStdString();
    // The fillers and the listener are closed only after the checks, so the queue stays full while
    // HttpGet tries to connect.
    for (int s : fillers)
        ::close(s);
    ::close(listener);
}
