/*
 * Performs blocking HTTP HEAD and GET requests for the update check and turns the outcome into a
 * Reply. run builds the request, starts it on a local QNetworkAccessManager, and spins a local
 * event loop until the reply finishes or is aborted. It then maps the state to exactly one of ok
 * or an error text. head passes no size limit and adds an overall timer; get relies on the
 * transfer timeout and a byte limit.
 */
#include "httpfetch.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {

HttpFetch::Reply run(const QUrl& url, bool headOnly, int timeoutMs, qint64 maxBytes) {
    HttpFetch::Reply out;
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setRawHeader("Accept-Encoding", "identity");
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray("Talerwerk2/" TW_VERSION));
    // Redirects are followed at most five times, and never from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    // The transfer timeout aborts the request after timeoutMs without any data.
    request.setTransferTimeout(timeoutMs);
    QNetworkReply* reply = headOnly ? manager.head(request) : manager.get(request);

    QEventLoop loop;
    bool tooLarge = false;
    bool timedOut = false;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The request aborts as soon as the received or announced byte count exceeds maxBytes; a
    // maxBytes of 0 disables the limit. For example, with maxBytes 1000 and a Content-Length of
    // 5000, the first progress signal aborts. tooLarge keeps abort() from being called twice.
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64 total) {
        if (maxBytes > 0 && (received > maxBytes || total > maxBytes) && !tooLarge) {
            tooLarge = true;
            reply->abort();
        }
    });
    // The transfer timeout covers a stalled transfer; a HEAD request also has an overall
    // limit for connecting plus answering.
    QTimer overall;
    overall.setSingleShot(true);
    QObject::connect(&overall, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    // A HEAD request may take at most twice the timeout overall; 5000 ms gives 10000 ms.
    if (headOnly)
        overall.start(2 * timeoutMs);
    // If the reply has already finished, the loop is skipped, because finished would not come
    // again to quit it.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Status 0 means no HTTP answer arrived at all.
    out.answered = out.status != 0;
    const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    // Too-large is tested first, because its abort also leaves OperationCanceledError, which would
    // otherwise read as a timeout. A non-2xx status is reported before a general network error, so
    // a 404 names the status and its reason phrase.
    if (tooLarge) {
        out.error = QStringLiteral("Die Antwort des Servers ist zu groß.");
    } else if (timedOut || reply->error() == QNetworkReply::TimeoutError ||
               reply->error() == QNetworkReply::OperationCanceledError) {
        out.error = QStringLiteral("Der Server hat nicht rechtzeitig geantwortet.");
    } else if (out.answered && (out.status < 200 || out.status > 299)) {
        out.error =
            QStringLiteral("Der Server meldet den Fehler %1 %2.").arg(out.status).arg(reason).trimmed();
    } else if (reply->error() != QNetworkReply::NoError) {
        out.error = QStringLiteral("Der Server ist nicht erreichbar (%1).").arg(reply->errorString());
    } else {
        out.ok = true;
        if (!headOnly)
            out.body = reply->readAll();
    }
    // The reply is deleted while its manager still exists, before both leave scope.
    delete reply;
    return out;
}

} // namespace

HttpFetch::Reply HttpFetch::head(const QUrl& url, int timeoutMs) {
    return run(url, true, timeoutMs, 0);
}

HttpFetch::Reply HttpFetch::get(const QUrl& url, int idleTimeoutMs, qint64 maxBytes) {
    return run(url, false, idleTimeoutMs, maxBytes);
}
