#pragma once

#include <QString>

// How the test of a storage place ended.
enum class Reachability {
    Reachable,
    Unreachable,
    Timeout,    // no answer within the time limit
    NotPossible // this system allows no ping at all; the place is neither green nor red
};

struct ReachOutcome {
    Reachability result = Reachability::Unreachable;
    // A German message when the test itself failed (bad address, name not found, socket
    // error); such a place counts as unreachable.
    QString error;
    int elapsedMs = 0;

    bool reachable() const { return result == Reachability::Reachable; }
    QString text() const;
};

QString reachabilityText(Reachability result);

// The periodic test of the two storage places shown in the status bar.
class DriveCheck {
public:
    // A stale network mount can block stat() for minutes; the test gives up after this.
    static constexpr int kPathTimeoutMs = 2000;

    // Interval codes 1 to 4 of "timerzeit": 1, 3, 5 or 10 minutes (unknown codes count as 1).
    static int intervalMs(int code);
    static QString retryText(int code); // "in 1 Minute" ... "in 10 Minuten"
    static QString pingErrorMessage(int code);

    // Does the file or folder exist and can it be read? Runs off the calling thread and
    // answers Timeout after timeoutMs. While an earlier test of the same path still hangs,
    // no further thread is started for it and the answer is Timeout at once.
    static ReachOutcome testPath(const QString& path, int timeoutMs = kPathTimeoutMs);

    // One place: ping the address in ping mode, else test the path. An empty entry is
    // unreachable.
    static ReachOutcome testPlace(const QString& pathOrAddress, bool pingMode);
};
