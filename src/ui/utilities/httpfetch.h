#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// Small HTTP requests of the update check. Each waits for its answer in a local event loop
// that leaves out user input, so the window keeps painting but takes no clicks meanwhile.
// Redirects are followed unless they go from https to http; bodies come unpacked
// ("Accept-Encoding: identity").
class HttpFetch {
public:
    struct Reply {
        bool answered = false; // the server sent an HTTP answer, whatever its status
        bool ok = false;       // a 2xx answer whose body arrived whole
        int status = 0;
        QByteArray body;
        QString error; // German, when not ok
    };

    // A HEAD request; gives up when the connection or the answer takes longer than timeoutMs.
    static Reply head(const QUrl& url, int timeoutMs);
    // A GET request; gives up after idleTimeoutMs without data and refuses bodies larger
    // than maxBytes.
    static Reply get(const QUrl& url, int idleTimeoutMs, qint64 maxBytes);
};
