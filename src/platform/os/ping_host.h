#pragma once
// Whether a host answers: one ICMP echo, or a TCP connection where the system allows no ICMP.
#include <QString>

#include <cstdint>
#include <optional>

// The dotted-address rule: the text is cut at "." into four parts (text after a fourth dot is
// ignored), each a decimal whole number of which only the lowest 8 bits count. Returns the address
// in host byte order, or nullopt when a part is missing or not a number.
std::optional<std::uint32_t> ParseDottedAddress(const QString& text);

// Sends one ICMP echo request without data to the host (a dotted address, else a name that is
// resolved first) and waits at most timeoutMs for the reply. Where ICMP echo sockets are not allowed
// it tries a TCP connection to fallbackPort instead. An empty text or a name that does not resolve
// gives false.
bool PingHost(const QString& host, int timeoutMs, std::uint16_t fallbackPort = 3306);

// True when a TCP connection to the address and port is established within timeoutMs.
bool TcpConnectProbe(std::uint32_t address, std::uint16_t port, int timeoutMs);
