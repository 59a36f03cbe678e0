/*
 * Checks whether an IPv4 host answers. PingHost takes the text as a dotted address or resolves it,
 * then sends one ICMP echo request over a datagram ICMP socket and waits for the reply with its
 * sequence number. Only when such a socket cannot be opened does it fall back to TcpConnectProbe,
 * a non-blocking connect under the same time-out. Both waits poll against a steady-clock deadline,
 * so an interrupted poll resumes with only the time that is left.
 */
#include "platform/os/ping_host.h"

#include <QStringList>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Only Unavailable leads to the TCP fallback; NoReply ends the ping with false.
enum class EchoResult { Reply, NoReply, Unavailable };

// Owns the descriptor and closes it once; copying is deleted so no second close can happen.
class Socket {
public:
    explicit Socket(int fd) : m_fd(fd) {}
    ~Socket() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

std::optional<int> parseWholeNumber(const QString& part) {
    bool ok = false;
    const int value = part.toInt(&ok, 10);
    // Rejects a part with blanks around it, such as " 1", as well as an empty or non-numeric part.
    if (!ok || part.trimmed() != part)
        return std::nullopt;
    return value;
}

// Takes address and port in host byte order and stores them in network order.
sockaddr_in socketAddress(std::uint32_t address, std::uint16_t port) {
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    target.sin_addr.s_addr = htonl(address);
    return target;
}

// Milliseconds left until the deadline, at least 0.
int remainingMs(Clock::time_point deadline) {
    // Once the deadline has passed this gives 0, so poll returns at once.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

std::optional<std::uint32_t> resolve(const QString& host) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    // Only the first IPv4 address of the result list is used.
    if (::getaddrinfo(host.toLocal8Bit().constData(), nullptr, &hints, &found) != 0 || !found)
        return std::nullopt;
    const std::uint32_t address =
        ntohl(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
    ::freeaddrinfo(found);
    return address;
}

bool isEchoReply(const unsigned char* data, ssize_t size, std::uint16_t sequence) {
    if (size < static_cast<ssize_t>(sizeof(icmphdr)))
        return false;
    icmphdr reply{};
    // Copied out rather than cast, so the buffer needs no alignment for icmphdr.
    std::memcpy(&reply, data, sizeof reply);
    return reply.type == ICMP_ECHOREPLY && ntohs(reply.un.echo.sequence) == sequence;
}

EchoResult icmpEcho(std::uint32_t address, int timeoutMs) {
    // A datagram ICMP socket needs no raw-socket privilege, but the system may refuse it; that
    // refusal is the only case reported as Unavailable.
    const Socket socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP));
    if (socket.fd() < 0)
        return EchoResult::Unavailable;
    // Shared by all calls, so successive requests carry different sequence numbers; it wraps after
    // 65535.
    static std::uint16_t nextSequence = 0;
    const std::uint16_t sequence = ++nextSequence;
    icmphdr request{};
    request.type = ICMP_ECHO;
    request.un.echo.sequence = htons(sequence);
    const sockaddr_in target = socketAddress(address, 0);
    // A failed send counts as no reply, not as unavailable, so it brings no TCP fallback.
    if (::sendto(socket.fd(), &request, sizeof request, 0, reinterpret_cast<const sockaddr*>(&target),
                 sizeof target) < 0)
        return EchoResult::NoReply;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        pollfd wait{socket.fd(), POLLIN, 0};
        const int ready = ::poll(&wait, 1, remainingMs(deadline));
        // An interrupted poll is repeated with the time that remains.
        if (ready < 0 && errno == EINTR)
            continue;
        // Time-out or poll error.
        if (ready <= 0)
            return EchoResult::NoReply;
        unsigned char buffer[256];
        const ssize_t size = ::recv(socket.fd(), buffer, sizeof buffer, 0);
        // Other packets, such as replies to earlier requests, are skipped and waiting goes on; a
        // failed recv gives -1, which isEchoReply rejects as too short.
        if (isEchoReply(buffer, size, sequence))
            return EchoResult::Reply;
    }
}

} // namespace

std::optional<std::uint32_t> ParseDottedAddress(const QString& text) {
    const QStringList parts = text.split('.');
    // "1.2.3" fails here; "1.2.3.4.5" uses its first four parts.
    if (parts.size() < 4)
        return std::nullopt;
    std::uint32_t address = 0;
    for (int i = 0; i < 4; ++i) {
        const auto value = parseWholeNumber(parts.at(i));
        if (!value)
            return std::nullopt;
        address = (address << 8) | (static_cast<std::uint32_t>(*value) & 0xFFu);
    }
    return address;
}

bool PingHost(const QString& host, int timeoutMs, std::uint16_t fallbackPort) {
    const QString text = host.trimmed();
    if (text.isEmpty())
        return false;
    auto address = ParseDottedAddress(text);
    // Text that is not a full dotted address, such as "1.2.3", goes to the resolver.
    if (!address)
        address = resolve(text);
    if (!address)
        return false;
    switch (icmpEcho(*address, timeoutMs)) {
    case EchoResult::Reply:
        return true;
    case EchoResult::NoReply:
        return false;
    case EchoResult::Unavailable:
        break;
    }
    return TcpConnectProbe(*address, fallbackPort, timeoutMs);
}

bool TcpConnectProbe(std::uint32_t address, std::uint16_t port, int timeoutMs) {
    // Non-blocking, so connect returns at once and the wait below can be bounded.
    const Socket socket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (socket.fd() < 0)
        return false;
    const sockaddr_in target = socketAddress(address, port);
    // A connection can complete at once, for example to the local machine.
    if (::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0)
        return true;
    if (errno != EINPROGRESS)
        return false;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // Writable means the connection attempt ended, whether it succeeded or failed.
    pollfd wait{socket.fd(), POLLOUT, 0};
    int ready = 0;
    do {
        ready = ::poll(&wait, 1, remainingMs(deadline));
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0)
        return false;
    int error = 0;
    socklen_t length = sizeof error;
    // SO_ERROR tells which; a refused connection gives false even though the host answered.
    return ::getsockopt(socket.fd(), SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}
