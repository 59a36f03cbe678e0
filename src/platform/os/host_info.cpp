/*
 * Reads the host name with gethostname and resolves it over IPv4 into a canonical name and the
 * dotted text of the first address that getaddrinfo returns.
 */
#include "platform/os/host_info.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

QString localHostName() {
    char buffer[256] = {};
    // One byte is held back in a zeroed buffer, so the name stays NUL-ended even when gethostname
    // cuts it short.
    if (::gethostname(buffer, sizeof buffer - 1) != 0)
        return {};
    return QString::fromLocal8Bit(buffer);
}

} // namespace

HostIdentity LookUpHost() {
    const QString name = localHostName();
    if (name.isEmpty())
        return {};
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* found = nullptr;
    if (::getaddrinfo(name.toLocal8Bit().constData(), nullptr, &hints, &found) != 0 || !found)
        return {};
    HostIdentity identity;
    char dotted[INET_ADDRSTRLEN] = {};
    const auto* address = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    // Both texts stay empty when the address cannot be turned into text; without a canonical name
    // the plain host name is used.
    if (::inet_ntop(AF_INET, &address->sin_addr, dotted, sizeof dotted)) {
        identity.name = found->ai_canonname ? QString::fromLocal8Bit(found->ai_canonname) : name;
        identity.address = QString::fromLatin1(dotted);
    }
    ::freeaddrinfo(found);
    return identity;
}

QString GetComputerNameText() {
    const QString name = localHostName();
    if (name.isEmpty())
        throw std::runtime_error("Computer name not detected");
    return name;
}
