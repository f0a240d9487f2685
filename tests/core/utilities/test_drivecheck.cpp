/*
 * Tests the reachability checks: ICMP pings through each socket kind, refusing malformed addresses
 * and host names, resolving addresses, and testing file paths. It also covers giving up a hanging
 * call after a time limit and mapping interval codes to milliseconds and messages. A ping reports
 * NotPossible when the machine allows no ICMP socket of the requested kind, and the affected tests
 * skip themselves then. Bad addresses are checked at three levels with the same message:
 * addressProblem, resolve and ping.
 */
#include "utilities/drivecheck.h"
#include "utilities/icmppinger.h"
#include "utilities/timedcall.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <arpa/inet.h>
#include <atomic>
#include <memory>
#include <thread>

// Lets QTest data columns carry the socket kind.
Q_DECLARE_METATYPE(IcmpPinger::SocketKind)

namespace {

// Names the socket kind in the skip message, so the log shows which system setting or capability
// would allow the ping.
const char* kindName(IcmpPinger::SocketKind kind) {
    switch (kind) {
    case IcmpPinger::SocketKind::Datagram:
        return "the datagram ICMP socket (net.ipv4.ping_group_range)";
    case IcmpPinger::SocketKind::Raw:
        return "a raw socket (CAP_NET_RAW)";
    // Automatic and any other value take this branch.
    default:
        return "neither a datagram ICMP socket nor a raw socket";
    }
}

} // namespace

class TestDriveCheck : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pingLoopback_data() {
        QTest::addColumn<IcmpPinger::SocketKind>("kind");
        QTest::newRow("automatic") << IcmpPinger::SocketKind::Automatic;
        QTest::newRow("datagram") << IcmpPinger::SocketKind::Datagram;
        QTest::newRow("raw") << IcmpPinger::SocketKind::Raw;
    }
    void pingLoopback() {
        QFETCH(IcmpPinger::SocketKind, kind);
        // Both a literal address and a host name must be reachable; the first NotPossible skips
        // the whole row.
        for (const QString& address : {QStringLiteral("127.0.0.1"), QStringLiteral("localhost")}) {
            const ReachOutcome r = IcmpPinger::ping(address, IcmpPinger::kDefaultTimeoutMs, kind);
            if (r.result == Reachability::NotPossible)
                QSKIP(
                    qPrintable(QStringLiteral("this machine allows no ping through %1").arg(kindName(kind))));
            QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
            QCOMPARE(r.result, Reachability::Reachable);
            QCOMPARE(r.text(), QStringLiteral("erreichbar"));
            QVERIFY(r.elapsedMs <= IcmpPinger::kDefaultTimeoutMs);
        }
    }

    // TEST-NET-2 is never assigned; whether the network says so or stays silent, the
    // pinger answers by itself instead of waiting on.
    void pingWithoutAnswer() {
        // The short 300 ms timeout keeps the test quick when the network stays silent.
        const ReachOutcome r = IcmpPinger::ping(QStringLiteral("198.51.100.1"), 300);
        if (r.result == Reachability::NotPossible)
            QSKIP("this machine allows neither a datagram ICMP socket nor a raw socket");
        // Either outcome is accepted, since which one comes depends on the network.
        QVERIFY2(r.result == Reachability::Timeout || r.result == Reachability::Unreachable,
                 qPrintable(r.text()));
        QVERIFY(!r.reachable());
    }

    void refusedAddresses_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("message");
        const QString notIPv4 = QStringLiteral("„%1“ ist keine gültige IPv4-Adresse.");
        const QString neither =
            QStringLiteral("„%1“ ist keine gültige IPv4-Adresse und kein gültiger Rechnername.");
        // Blanks alone count as no address, with a message of their own.
        QTest::newRow("empty") << "  "
                               << "Es ist keine Adresse angegeben.";
        // Texts of digits and dots are judged as IPv4 only: they need four parts, each at most 255
        // and without a leading zero, and a plain number is refused with the IPv4 message.
        QTest::newRow("three parts") << "192.168.1" << notIPv4.arg("192.168.1");
        QTest::newRow("part above 255") << "192.168.1.256" << notIPv4.arg("192.168.1.256");
        QTest::newRow("five parts") << "1.2.3.4.5" << notIPv4.arg("1.2.3.4.5");
        QTest::newRow("leading zero") << "010.0.0.1" << notIPv4.arg("010.0.0.1");
        QTest::newRow("plain number") << "2130706433" << notIPv4.arg("2130706433");
        // Everything else that is neither a valid dotted quad nor a valid host name gets the
        // longer message: hex forms, IPv6, blanks, shell characters, empty labels, a leading
        // hyphen, an all-digit last label and non-ASCII letters.
        QTest::newRow("hex number") << "0x7f000001" << neither.arg("0x7f000001");
        QTest::newRow("IPv6") << "::1" << neither.arg("::1");
        QTest::newRow("option") << "-c 3 nas" << neither.arg("-c 3 nas");
        QTest::newRow("command") << "nas;reboot" << neither.arg("nas;reboot");
        QTest::newRow("empty label") << "nas..local" << neither.arg("nas..local");
        QTest::newRow("hyphen at start") << "-nas" << neither.arg("-nas");
        QTest::newRow("numeric last label") << "nas.123" << neither.arg("nas.123");
        QTest::newRow("non-ASCII") << "näs" << neither.arg("näs");
    }
    void refusedAddresses() {
        QFETCH(QString, address);
        QFETCH(QString, message);
        // The same text comes from addressProblem, from resolve through its error out-parameter,
        // and from ping as the error of an Unreachable result.
        QCOMPARE(IcmpPinger::addressProblem(address), message);
        QString error;
        QVERIFY(!IcmpPinger::resolve(address, &error));
        QCOMPARE(error, message);
        const ReachOutcome r = IcmpPinger::ping(address);
        QCOMPARE(r.result, Reachability::Unreachable);
        QCOMPARE(r.error, message);
    }

    void acceptedAddresses() {
        for (const char* address : {"192.168.178.20", "0.0.0.0", "255.255.255.255", "nas", "nas-1.fritz.box",
                                    "NAS.local.", "1und1.de"})
            QVERIFY2(IcmpPinger::addressProblem(QString::fromLatin1(address)).isEmpty(), address);
        QString error;
        // resolve trims the blanks, and the expected value is built with htonl, so the address
        // comes back in network byte order.
        QCOMPARE(IcmpPinger::resolve(QStringLiteral(" 127.0.0.1 "), &error),
                 std::optional<std::uint32_t>(htonl(0x7f000001)));
        QVERIFY(error.isEmpty());
    }

    // The reserved top-level name never resolves; depending on the name server the
    // answer is "unknown" or "not in time", and the place is unreachable either way.
    void unknownHostName() {
        const ReachOutcome r = IcmpPinger::ping(QStringLiteral("nas.invalid"));
        QCOMPARE(r.result, Reachability::Unreachable);
        // Only the start of the message is compared because its ending varies with the name
        // server's answer.
        QVERIFY2(r.error.startsWith(QStringLiteral("Der Rechnername „nas.invalid“ ")), qPrintable(r.error));
    }

    void pathTest() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile file(dir.filePath(QStringLiteral("marke.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // An existing directory and an existing file both count as reachable; a missing entry, or
        // one under a missing directory, does not.
        QCOMPARE(DriveCheck::testPath(dir.path()).result, Reachability::Reachable);
        QCOMPARE(DriveCheck::testPath(file.fileName()).result, Reachability::Reachable);
        QCOMPARE(DriveCheck::testPath(dir.filePath(QStringLiteral("fehlt"))).result,
                 Reachability::Unreachable);
        QCOMPARE(DriveCheck::testPath(dir.filePath(QStringLiteral("fehlt/marke.txt"))).result,
                 Reachability::Unreachable);
        // An empty path is red, in file mode and in ping mode.
        QCOMPARE(DriveCheck::testPlace(QString(), false).result, Reachability::Unreachable);
        // A place of blanks only is unreachable as well.
        QCOMPARE(DriveCheck::testPlace(QStringLiteral(" "), true).result, Reachability::Unreachable);
        QCOMPARE(DriveCheck::testPlace(file.fileName(), false).result, Reachability::Reachable);
    }

    // A call that hangs is given up after the limit; the worker finishes later on its own
    // and writes only into state it shares, long after the caller's frame is gone.
    void hangingCallIsGivenUp() {
        // Both flags are shared pointers captured by value, so the worker keeps them alive after
        // callWithTimeout has returned.
        auto release = std::make_shared<std::atomic<bool>>(false);
        auto finished = std::make_shared<std::atomic<bool>>(false);
        // The worker loops until it is released, so the 100 ms limit runs out first and the result
        // must be empty.
        const auto result = callWithTimeout<QString>(
            [release, finished] {
                while (!release->load())
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                finished->store(true);
                return QStringLiteral("spät");
            },
            100);
        QVERIFY(!result);
        // Given up while the worker still hangs; it finishes only once let go.
        QVERIFY(!finished->load());
        release->store(true);
        // QTRY_VERIFY_WITH_TIMEOUT polls and processes events for up to 3000 ms until the worker
        // sets finished.
        QTRY_VERIFY_WITH_TIMEOUT(finished->load(), 3000);

        // A call that ends within the limit hands its value through.
        QCOMPARE(callWithTimeout<int>([] { return 42; }, 1000), std::optional<int>(42));
    }

    void intervals_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("ms");
        QTest::addColumn<QString>("retry");
        // Codes 1 to 4 map to 1, 3, 5 and 10 minutes, and an unknown code such as 7 falls back to
        // one minute with the singular text.
        QTest::newRow("1 min") << 1 << 60000 << "in 1 Minute";
        QTest::newRow("3 min") << 2 << 180000 << "in 3 Minuten";
        QTest::newRow("5 min") << 3 << 300000 << "in 5 Minuten";
        QTest::newRow("10 min") << 4 << 600000 << "in 10 Minuten";
        QTest::newRow("unknown") << 7 << 60000 << "in 1 Minute";
    }
    void intervals() {
        QFETCH(int, code);
        QFETCH(int, ms);
        QFETCH(QString, retry);
        QCOMPARE(DriveCheck::intervalMs(code), ms);
        QCOMPARE(DriveCheck::retryText(code), retry);
        // The error message embeds the same retry text that retryText returns.
        QCOMPARE(DriveCheck::pingErrorMessage(code),
                 "Fehler beim Ping-Test, nächster Versuch " + retry + " !");
    }
};

QTEST_GUILESS_MAIN(TestDriveCheck)
#include "test_drivecheck.moc"
