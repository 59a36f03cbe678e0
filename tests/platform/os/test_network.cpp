/*
 * Tests ParseDottedAddress, PingHost, TcpConnectProbe, GetComputerNameText and LookUpHost on the
 * loopback interface. LoopbackListener binds port 0 so the kernel picks a free port, and it closes
 * the socket when destroyed. closedPort uses this to produce a port that was free a moment ago and
 * has no listener now.
 */
#include "platform/os/host_info.h"
#include "platform/os/ping_host.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::uint32_t kLoopback = 0x7F000001;

// A TCP socket listening on a free loopback port.
class LoopbackListener {
public:
    // bind, listen and getsockname are checked with EXPECT, so a failure is reported and the port
    // may then be 0.
    LoopbackListener() : m_fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(kLoopback);
        socklen_t length = sizeof address;
        EXPECT_EQ(::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(m_fd, 4), 0);
        EXPECT_EQ(::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length), 0);
        m_port = ntohs(address.sin_port);
    }
    ~LoopbackListener() { ::close(m_fd); }
    std::uint16_t port() const { return m_port; }

private:
    int m_fd;
    std::uint16_t m_port = 0;
};

std::uint16_t closedPort() {
    const LoopbackListener listener;
    return listener.port(); // closed again when the listener goes
}

} // namespace

TEST(PingHost, ParsesTheDottedAddressRule) {
    struct Case {
        const char* text;
        std::optional<std::uint32_t> address;
    };
    // Each of the first four parts is cut to its low 8 bits: 300 becomes 0x2C, -1 becomes 0xFF and
    // 256 becomes 0. A leading zero is still decimal, so "010" is 10, and anything after the
    // fourth part is ignored. Fewer than four parts, an empty part, a letter within the first four
    // parts, a leading space or an overlong part give nullopt.
    const Case cases[] = {
        {"192.168.1.300", 0xC0A8012Cu},
        {"127.0.0.1", kLoopback},
        {"1.2.3.4.5", 0x01020304u},
        {"1.2.3.4.x", 0x01020304u},
        {"-1.0.0.256", 0xFF000000u},
        {"010.0.0.1", 0x0A000001u},
        {"1.2.3", std::nullopt},
        {"1..2.3", std::nullopt},
        {"localhost", std::nullopt},
        {"", std::nullopt},
        {"1.2.3.a", std::nullopt},
        {" 1.2.3.4", std::nullopt},
        {"99999999999.0.0.1", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseDottedAddress(c.text), c.address) << c.text;
}

TEST(PingHost, LoopbackAnswersByAddressAndByName) {
    const LoopbackListener server;
    // Passing the listener's port makes the probe use that port. The name "localhost" must be
    // resolved first, and the surrounding spaces in the third call are trimmed.
    EXPECT_TRUE(PingHost("127.0.0.1", 500, server.port()));
    EXPECT_TRUE(PingHost("localhost", 500, server.port()));
    EXPECT_TRUE(PingHost(" 127.0.0.1 ", 500, server.port()));
}

TEST(PingHost, EmptyAndUnknownHostsGiveFalse) {
    EXPECT_FALSE(PingHost("", 200));
    EXPECT_FALSE(PingHost("   ", 200));
    // The .invalid top-level domain is reserved never to resolve, so this lookup fails without
    // depending on the network.
    EXPECT_FALSE(PingHost("no-such-host.invalid", 200));
}

TEST(PingHost, TcpProbeNeedsAListeningPort) {
    const LoopbackListener server;
    EXPECT_TRUE(TcpConnectProbe(kLoopback, server.port(), 500));
    // closedPort's listener is already gone, so the connect is refused and the probe gives false.
    EXPECT_FALSE(TcpConnectProbe(kLoopback, closedPort(), 500));
}

TEST(HostInfo, ComputerNameAndHostLookUp) {
    char name[256] = {};
    // The buffer is zero-filled and one byte is held back, so the name stays NUL-terminated even
    // when truncated.
    ASSERT_EQ(::gethostname(name, sizeof name - 1), 0);
    EXPECT_EQ(GetComputerNameText(), QString::fromLocal8Bit(name));
    const HostIdentity host = LookUpHost();
    // LookUpHost gives both a name and an address or neither, and any address it gives parses as
    // dotted.
    EXPECT_EQ(host.name.isEmpty(), host.address.isEmpty());
    if (!host.address.isEmpty()) {
        EXPECT_TRUE(ParseDottedAddress(host.address)) << host.address.toStdString();
    }
}
