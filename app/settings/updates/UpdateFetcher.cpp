/*
 * Carries out one https GET per call under limits on address, redirects, size and time, and
 * answers with a body or an error. Each call has its own shared state, held by the reply's
 * handlers and the timer, so several transfers can run side by side. Whatever ends a transfer
 * first, be it a refused redirect, too many bytes, a refusing sink, the time-out or the reply's
 * own end, goes through one closure that marks the state as over; later events then do nothing.
 * Answers are queued, also for an address that is refused at once.
 */
#include "app/settings/updates/UpdateFetcher.h"

#include "core/base/Instant.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <memory>

namespace morvel {
namespace {

// One transfer's state, shared by the reply's handlers; `done` runs once.
struct Transfer {
    // Becomes null when the reply is destroyed from outside, for example together with its network
    // manager.
    QPointer<QNetworkReply> reply;
    qint64 maxBytes = 0;
    // Counted apart from `body`, which stays empty when a sink takes the chunks.
    qint64 received = 0;
    QByteArray body;
    UpdateFetcher::Sink sink;
    UpdateFetcher::Done done;
    Scheduler::Token timer = 0;
    Instant lastArrival = 0;
    bool over = false;
};

// Schedules the time-out; an idle one counts from the last bytes that arrived, and when it falls due
// sooner it waits on.
void armTimeout(Scheduler& scheduler, const std::shared_ptr<Transfer>& transfer, double delay,
                UpdateFetcher::Timeout timeout, const std::function<void()>& expired)
{
    transfer->timer = scheduler.schedule(delay, [&scheduler, weak = std::weak_ptr(transfer), timeout, expired] {
        const auto alive = weak.lock();
        if (!alive || alive->over)
            return;
        const double waited = scheduler.clock().now() - alive->lastArrival;
        // With the 30 second limit, bytes that last came at second 20 give a wait of 10 when the
        // timer falls due at 30; it is armed again for the remaining 20 and expires at 50 if
        // nothing more arrives. A `whole` time-out skips this and expires at 30.
        if (timeout == UpdateFetcher::Timeout::idle && waited < UpdateFetcher::timeoutSeconds)
            return armTimeout(scheduler, alive, UpdateFetcher::timeoutSeconds - waited, timeout, expired);
        expired();
    });
}

// Errors of the connection itself (refused, no host, TLS, time-out, proxy) mean the server could not
// be reached; a server that answered with an HTTP failure, or redirected too often, was reached.
bool isConnectionError(QNetworkReply::NetworkError error)
{
    // Relies on the order of Qt's enum, where connection and proxy errors come before
    // ContentAccessDenied. The two redirect errors lie in the same range and have to be taken out
    // by name.
    return error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied
           && error != QNetworkReply::TooManyRedirectsError && error != QNetworkReply::InsecureRedirectError;
}

}

UpdateFetcher::UpdateFetcher(QNetworkAccessManager& network, Scheduler& scheduler,
                             std::optional<QList<QSslCertificate>> caCertificates, QObject* parent)
    : QObject(parent)
    , network_(network)
    , scheduler_(scheduler)
    , caCertificates_(std::move(caCertificates))
{
}

bool UpdateFetcher::isHttps(const QUrl& url)
{
    return url.isValid() && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
           && !url.host().isEmpty();
}

void UpdateFetcher::fetch(const QUrl& url, qint64 maxBytes, Done done, Sink sink, Timeout timeout)
{
    if (!isHttps(url)) {
        // Bound to this fetcher: if it is destroyed before the queued call runs, Qt drops the call
        // and `done` does not run.
        QMetaObject::invokeMethod(
            this,
            [done = std::move(done), url] {
                // RemoveUserInfo keeps a user name or password in the address out of the message,
                // which may end up in a log.
                done(UpdateError::ours(UpdateError::insecureAddress,
                                       QStringLiteral("Refused an address that is not https: ")
                                           + url.toDisplayString(QUrl::RemoveUserInfo)),
                     {});
            },
            Qt::QueuedConnection);
        return;
    }

    QNetworkRequest request(url);
    // Under this policy Qt holds every redirect until redirectAllowed() is emitted, which lets the
    // handler below judge the target before a request goes there.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(maxRedirects);
    // A cache could otherwise answer with an older feed than the server has.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("Morvel/%1").arg(QCoreApplication::applicationVersion()));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // Set here explicitly, so that a changed process-wide default does not switch verification off
    // for updates.
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (caCertificates_)
        tls.setCaCertificates(*caCertificates_);
    request.setSslConfiguration(tls);

    auto transfer = std::make_shared<Transfer>();
    transfer->maxBytes = maxBytes;
    transfer->sink = std::move(sink);
    transfer->done = std::move(done);
    QNetworkReply* reply = network_.get(request);
    transfer->reply = reply;

    // Ends the transfer once: stops the reply and the clock, then answers on a later turn.
    auto finish = [this, transfer](std::optional<UpdateError> error) {
        if (transfer->over)
            return;
        // Set before the reply is touched, and the handlers are disconnected before abort():
        // aborting emits `finished`, which would otherwise come back in here as a second ending.
        transfer->over = true;
        scheduler_.cancel(transfer->timer);
        if (transfer->reply) {
            transfer->reply->disconnect(this);
            if (transfer->reply->isRunning())
                transfer->reply->abort();
            // Not deleted directly, because this can be running inside one of the reply's own
            // signals.
            transfer->reply->deleteLater();
        }
        // After a failure the body can hold the part that had already arrived, so the error
        // decides whether the body counts.
        QMetaObject::invokeMethod(
            this, [transfer, error] { transfer->done(error, std::move(transfer->body)); }, Qt::QueuedConnection);
    };

    // The idle count starts with the request, so a server that never sends a byte times out too.
    transfer->lastArrival = scheduler_.clock().now();
    armTimeout(scheduler_, transfer, timeoutSeconds, timeout,
               [finish] { finish(UpdateError::network(-1001, QStringLiteral("The request timed out."))); });

    connect(reply, &QNetworkReply::redirected, this, [reply, finish](const QUrl& target) {
        // Runs for each hop. The number of hops is limited by Qt, which ends the reply with
        // TooManyRedirectsError.
        if (isHttps(target))
            emit reply->redirectAllowed();
        else
            finish(UpdateError::ours(UpdateError::insecureAddress,
                                     QStringLiteral("Refused a redirect to an address that is not https: ")
                                         + target.toDisplayString(QUrl::RemoveUserInfo)));
    });
    auto tooLarge = [transfer] {
        return UpdateError::ours(UpdateError::tooLarge, QStringLiteral("More than %1 bytes").arg(transfer->maxBytes));
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply, transfer, finish, tooLarge] {
        // A declared length over the limit ends the transfer before its body arrives.
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // A server may leave the length out; the transfer then goes on, and the count in `take`
        // enforces the limit.
        if (length.isValid() && length.toLongLong() > transfer->maxBytes)
            finish(tooLarge());
    });
    // Takes what has arrived; false when the transfer ended over it.
    auto take = [this, reply, transfer, finish, tooLarge] {
        const QByteArray chunk = reply->readAll();
        // Only real bytes put the idle time-out off; `take` also runs at the end, when there may
        // be nothing left to read.
        if (!chunk.isEmpty())
            transfer->lastArrival = scheduler_.clock().now();
        // Counted before the chunk is kept or handed on, so a sink never gets a byte past the
        // limit. With a limit of 100 and 90 received, a chunk of 20 makes 110 and is dropped
        // whole.
        transfer->received += chunk.size();
        if (transfer->received > transfer->maxBytes) {
            finish(tooLarge());
            return false;
        }
        if (!transfer->sink) {
            transfer->body += chunk;
        } else if (!chunk.isEmpty() && !transfer->sink(chunk)) {
            // The sink returns only a bool, so its refusal reaches `done` as badDownload whatever
            // the reason was.
            finish(UpdateError::ours(UpdateError::badDownload, QStringLiteral("The download was refused")));
            return false;
        }
        return true;
    };
    connect(reply, &QNetworkReply::readyRead, this, take);
    connect(reply, &QNetworkReply::finished, this, [reply, finish, take] {
        const auto error = reply->error();
        if (error == QNetworkReply::NoError) {
            // Bytes may still be unread when the reply finishes, so they are taken first. If that
            // ends the transfer, `take` has already reported why and success must not be reported.
            if (take())
                finish(std::nullopt);
            return;
        }
        if (isConnectionError(error))
            return finish(UpdateError::network(error, reply->errorString()));
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // An HTTP failure keeps its status as the code, so a missing page gives 404. Without a
        // status the attribute reads as 0, and Qt's error number is used instead.
        finish(UpdateError::ours(status ? status : error, reply->errorString()));
    });
}

}
