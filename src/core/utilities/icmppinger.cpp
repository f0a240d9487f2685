#include "icmppinger.h"

#include "utilities/timedcall.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QStringList>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <linux/errqueue.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::size_t kHeaderSize = 8; // type, code, checksum, identifier, sequence

struct SocketCloser {
    int fd;
    ~SocketCloser() {
        if (fd >= 0)
            ::close(fd);
    }
};

bool isAsciiAlnum(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

bool isDottedIPv4(const QString& text, in_addr* address) {
    // inet_pton takes exactly four decimal parts without leading zeros, unlike inet_aton.
    return text.size() <= 15 && ::inet_pton(AF_INET, text.toLatin1().constData(), address) == 1;
}

bool isHostName(const QString& text) {
    QString name = text;
    if (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    if (name.isEmpty() || name.size() > 253)
        return false;
    const QStringList labels = name.split(QLatin1Char('.'));
    for (const QString& label : labels) {
        if (label.isEmpty() || label.size() > 63 || label.front() == QLatin1Char('-') ||
            label.back() == QLatin1Char('-'))
            return false;
        for (QChar c : label)
            if (!isAsciiAlnum(c) && c != QLatin1Char('-'))
                return false;
    }
    // An all-digit last label, or a number in one of the old forms ("0x7f000001"), would
    // be taken as an address by the resolver.
    bool lastNumeric = true;
    for (QChar c : labels.last())
        lastNumeric = lastNumeric && c.isDigit();
    in_addr ignored{};
    return !lastNumeric && ::inet_aton(name.toLatin1().constData(), &ignored) == 0;
}

std::uint16_t checksum(const std::uint8_t* data, std::size_t length) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 1 < length; i += 2)
        sum += static_cast<std::uint32_t>(data[i] << 8 | data[i + 1]);
    if (length % 2)
        sum += static_cast<std::uint32_t>(data[length - 1] << 8);
    while (sum >> 16)
        sum = (sum & 0xffff) + (sum >> 16);
    return static_cast<std::uint16_t>(~sum);
}

struct EchoHeader {
    std::uint8_t type = 0;
    std::uint8_t code = 0;
    std::uint16_t identifier = 0; // host order
    std::uint16_t sequence = 0;   // host order
};

EchoHeader readHeader(const std::uint8_t* p) {
    return EchoHeader{p[0], p[1], static_cast<std::uint16_t>(p[4] << 8 | p[5]),
                      static_cast<std::uint16_t>(p[6] << 8 | p[7])};
}

// A datagram socket with IP_RECVERR reports an ICMP error for its own request through the
// error queue; any entry there means the request did not get through.
bool takeQueuedError(int fd) {
    std::uint8_t data[256];
    std::uint8_t control[512];
    iovec io{data, sizeof data};
    msghdr msg{};
    msg.msg_iov = &io;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    if (::recvmsg(fd, &msg, MSG_ERRQUEUE | MSG_DONTWAIT) < 0)
        return false;
    for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c))
        if (c->cmsg_level == SOL_IP && c->cmsg_type == IP_RECVERR)
            return true;
    return false;
}

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// An ICMP socket, unprivileged where the system allows it, else raw; -1 when neither
// can be opened. *raw tells which one it is.
int openIcmpSocket(IcmpPinger::SocketKind kind, bool* raw) {
    using SocketKind = IcmpPinger::SocketKind;
    int fd = -1;
    *raw = false;
    if (kind != SocketKind::Raw)
        fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd < 0 && kind != SocketKind::Datagram) {
        fd = ::socket(AF_INET, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
        *raw = fd >= 0;
    }
    if (fd >= 0 && !*raw) {
        const int on = 1;
        ::setsockopt(fd, SOL_IP, IP_RECVERR, &on, sizeof on);
    }
    return fd;
}

// One echo request with a fresh sequence number, a random identifier and random payload.
struct EchoRequest {
    std::uint16_t sequence = 0;
    std::uint16_t identifier = 0;
    std::uint8_t packet[kHeaderSize + IcmpPinger::kPayloadSize] = {};
};

EchoRequest makeEchoRequest() {
    // The kernel puts its own identifier on a datagram socket and hands it only its own
    // replies; on a raw socket identifier, sequence and payload pick ours out of all ICMP.
    static std::atomic<std::uint16_t> nextSequence{1};
    EchoRequest request;
    request.sequence = nextSequence++;
    request.identifier = static_cast<std::uint16_t>(QRandomGenerator::global()->generate());
    std::uint8_t* packet = request.packet;
    packet[0] = ICMP_ECHO;
    packet[4] = static_cast<std::uint8_t>(request.identifier >> 8);
    packet[5] = static_cast<std::uint8_t>(request.identifier);
    packet[6] = static_cast<std::uint8_t>(request.sequence >> 8);
    packet[7] = static_cast<std::uint8_t>(request.sequence);
    for (std::size_t i = kHeaderSize; i < sizeof request.packet; ++i)
        packet[i] = static_cast<std::uint8_t>(QRandomGenerator::global()->bounded(256));
    const std::uint16_t sum = checksum(packet, sizeof request.packet);
    packet[2] = static_cast<std::uint8_t>(sum >> 8);
    packet[3] = static_cast<std::uint8_t>(sum);
    return request;
}

// What a received packet says about our request.
enum class ReplyMeaning { Other, Reachable, Unreachable };

ReplyMeaning readReply(const std::uint8_t* buffer, std::size_t length, bool raw, const sockaddr_in& from,
                       const EchoRequest& request, std::uint32_t target) {
    const std::uint8_t* icmp = buffer;
    std::size_t icmpLength = length;
    if (raw) {
        // A raw socket sees the IP header too.
        if (icmpLength < 20)
            return ReplyMeaning::Other;
        const std::size_t ipHeader = static_cast<std::size_t>(buffer[0] & 0x0f) * 4;
        if (icmpLength < ipHeader + kHeaderSize)
            return ReplyMeaning::Other;
        icmp += ipHeader;
        icmpLength -= ipHeader;
    } else if (icmpLength < kHeaderSize) {
        return ReplyMeaning::Other;
    }
    const EchoHeader reply = readHeader(icmp);
    if (reply.type == ICMP_ECHOREPLY) {
        if (reply.sequence != request.sequence || icmpLength < sizeof request.packet ||
            std::memcmp(icmp + kHeaderSize, request.packet + kHeaderSize, IcmpPinger::kPayloadSize) != 0)
            return ReplyMeaning::Other;
        if (raw && (from.sin_addr.s_addr != target || reply.identifier != request.identifier))
            return ReplyMeaning::Other;
        return ReplyMeaning::Reachable;
    }
    if (raw && (reply.type == ICMP_DEST_UNREACH || reply.type == ICMP_TIME_EXCEEDED)) {
        // The error quotes the IP header and the first bytes of the request it is about.
        const std::uint8_t* inner = icmp + kHeaderSize;
        const std::size_t innerLength = icmpLength - kHeaderSize;
        if (innerLength < 20)
            return ReplyMeaning::Other;
        const std::size_t innerHeader = static_cast<std::size_t>(inner[0] & 0x0f) * 4;
        if (innerLength < innerHeader + kHeaderSize || std::memcmp(inner + 16, &target, 4) != 0)
            return ReplyMeaning::Other;
        const EchoHeader quoted = readHeader(inner + innerHeader);
        if (quoted.type == ICMP_ECHO && quoted.identifier == request.identifier &&
            quoted.sequence == request.sequence)
            return ReplyMeaning::Unreachable;
    }
    return ReplyMeaning::Other;
}

} // namespace

QString IcmpPinger::addressProblem(const QString& address) {
    const QString text = address.trimmed();
    if (text.isEmpty())
        return QStringLiteral("Es ist keine Adresse angegeben.");
    bool numeric = true;
    for (QChar c : text)
        numeric = numeric && ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.'));
    in_addr ignored{};
    if (numeric)
        return isDottedIPv4(text, &ignored)
                   ? QString()
                   : QStringLiteral("„%1“ ist keine gültige IPv4-Adresse.").arg(text);
    return isHostName(text)
               ? QString()
               : QStringLiteral("„%1“ ist keine gültige IPv4-Adresse und kein gültiger Rechnername.")
                     .arg(text);
}

std::optional<std::uint32_t> IcmpPinger::resolve(const QString& address, QString* error, int timeoutMs) {
    QString ignored;
    QString& message = error ? *error : ignored;
    message = addressProblem(address);
    if (!message.isEmpty())
        return std::nullopt;
    const QString text = address.trimmed();
    in_addr numeric{};
    if (isDottedIPv4(text, &numeric))
        return numeric.s_addr;
    // A broken name server can keep getaddrinfo busy far longer than the check may wait.
    const std::string name = text.toStdString();
    const auto found = callWithTimeout<std::optional<std::uint32_t>>(
        [name]() -> std::optional<std::uint32_t> {
            addrinfo hints{};
            hints.ai_family = AF_INET;
            hints.ai_socktype = SOCK_DGRAM;
            addrinfo* list = nullptr;
            if (::getaddrinfo(name.c_str(), nullptr, &hints, &list) != 0 || !list)
                return std::nullopt;
            sockaddr_in first{};
            std::memcpy(&first, list->ai_addr, sizeof first);
            ::freeaddrinfo(list);
            return first.sin_addr.s_addr;
        },
        timeoutMs);
    if (!found) {
        message = QStringLiteral("Der Rechnername „%1“ konnte nicht rechtzeitig aufgelöst werden.").arg(text);
        return std::nullopt;
    }
    if (!*found) {
        message = QStringLiteral("Der Rechnername „%1“ ist unbekannt.").arg(text);
        return std::nullopt;
    }
    return *found;
}

ReachOutcome IcmpPinger::ping(const QString& address, int timeoutMs, SocketKind kind) {
    QElapsedTimer clock;
    clock.start();
    ReachOutcome out;
    const auto finish = [&](Reachability result) {
        out.result = result;
        out.elapsedMs = static_cast<int>(clock.elapsed());
        return out;
    };
    const auto target = resolve(address, &out.error);
    if (!target)
        return finish(Reachability::Unreachable);

    bool raw = false;
    const int fd = openIcmpSocket(kind, &raw);
    if (fd < 0)
        return finish(Reachability::NotPossible);
    const SocketCloser closer{fd};

    const EchoRequest request = makeEchoRequest();
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = *target;
    if (::sendto(fd, request.packet, sizeof request.packet, 0, reinterpret_cast<const sockaddr*>(&to),
                 sizeof to) < 0) {
        const int error = errno;
        if (error == ENETUNREACH || error == EHOSTUNREACH || error == EHOSTDOWN)
            return finish(Reachability::Unreachable);
        out.error = QStringLiteral("Das Ping-Paket konnte nicht gesendet werden: %1").arg(systemError(error));
        return finish(Reachability::Unreachable);
    }

    QElapsedTimer wait;
    wait.start();
    for (;;) {
        const qint64 left = timeoutMs - wait.elapsed();
        if (left <= 0)
            return finish(Reachability::Timeout);
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno != EINTR) {
            out.error = QStringLiteral("Fehler beim Warten auf die Ping-Antwort: %1").arg(systemError(errno));
            return finish(Reachability::Unreachable);
        }
        if (ready <= 0)
            continue;
        if ((p.revents & POLLERR) && takeQueuedError(fd))
            return finish(Reachability::Unreachable);
        std::uint8_t buffer[1500];
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const ssize_t length =
            ::recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (length < 0) {
            const int error = errno;
            if (error == EAGAIN || error == EWOULDBLOCK || error == EINTR)
                continue;
            if (error == ECONNREFUSED || error == EHOSTUNREACH || error == ENETUNREACH || error == EHOSTDOWN)
                return finish(Reachability::Unreachable);
            out.error = QStringLiteral("Fehler beim Empfang der Ping-Antwort: %1").arg(systemError(error));
            return finish(Reachability::Unreachable);
        }
        switch (readReply(buffer, static_cast<std::size_t>(length), raw, from, request, *target)) {
        case ReplyMeaning::Reachable:
            return finish(Reachability::Reachable);
        case ReplyMeaning::Unreachable:
            return finish(Reachability::Unreachable);
        case ReplyMeaning::Other:
            break;
        }
    }
}
