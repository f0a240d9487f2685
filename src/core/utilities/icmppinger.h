#pragma once

#include "utilities/drivecheck.h"

#include <QString>
#include <cstdint>
#include <optional>

// A small ICMP echo client. It prefers the unprivileged datagram socket (allowed for the
// groups in net.ipv4.ping_group_range) and falls back to a raw socket where the process
// may open one. Addresses are dotted IPv4 or host names; nothing is ever passed to a shell.
class IcmpPinger {
public:
    enum class SocketKind { Automatic, Datagram, Raw };

    static constexpr int kDefaultTimeoutMs = 500;
    static constexpr int kResolveTimeoutMs = 2000;
    static constexpr int kPayloadSize = 24;

    // A German message when the text is neither a dotted IPv4 address nor a host name,
    // else an empty text. Only the form is checked; nothing is looked up.
    static QString addressProblem(const QString& address);

    // Checks and resolves the address to an IPv4 address in network byte order. Nothing,
    // with a German message, when the text is refused or the name is not found in time.
    static std::optional<std::uint32_t> resolve(const QString& address, QString* error,
                                                int timeoutMs = kResolveTimeoutMs);

    // Sends one echo request and waits at most timeoutMs for the reply. Reachable on a
    // reply in time, Timeout without one, Unreachable when the network reports the host
    // unreachable or the address is refused (then with an error), NotPossible when no
    // ICMP socket may be opened.
    static ReachOutcome ping(const QString& address, int timeoutMs = kDefaultTimeoutMs,
                             SocketKind kind = SocketKind::Automatic);
};
