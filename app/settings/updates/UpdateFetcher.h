#pragma once
#include "app/settings/updates/UpdateError.h"
#include "platform/Scheduler.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QUrl>
#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace morvel {

// Fetches one https address for the updater: the peer's certificate is verified, only https
// redirects are followed, the transfer has `timeoutSeconds` (in all, or without a byte arriving) and
// no more than `maxBytes` arrive. Any other scheme is refused before a connection is made. Main thread only; the answer
// comes on a later turn of the event loop, exactly once.
class UpdateFetcher final : public QObject {
    Q_OBJECT
public:
    static constexpr double timeoutSeconds = 30;
    static constexpr int maxRedirects = 5;
    // A feed is small and gets its time-out in all; a release archive is large, and fails only
    // when no byte arrives for that long.
    enum class Timeout { whole, idle };

    // Takes each arriving chunk; false stops the transfer (the error the sink chose comes in `done`).
    using Sink = std::function<bool(const QByteArray& chunk)>;
    // The body (empty when a sink took it), or why there is none.
    using Done = std::function<void(std::optional<UpdateError> error, QByteArray body)>;

    // `caCertificates`: the authorities to trust in place of the system's (tests bring their own).
    UpdateFetcher(QNetworkAccessManager& network, Scheduler& scheduler,
                  std::optional<QList<QSslCertificate>> caCertificates = std::nullopt, QObject* parent = nullptr);

    void fetch(const QUrl& url, qint64 maxBytes, Done done, Sink sink = {}, Timeout timeout = Timeout::whole);
    static bool isHttps(const QUrl& url);

private:
    QNetworkAccessManager& network_;
    Scheduler& scheduler_;
    std::optional<QList<QSslCertificate>> caCertificates_;
};

}
