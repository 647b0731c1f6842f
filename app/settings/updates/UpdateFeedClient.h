#pragma once
#include "app/settings/updates/UpdateError.h"
#include "app/settings/updates/UpdateFetcher.h"
#include "core/updates/UpdateItem.h"

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace morvel {

// What the checker was built with: the feed's address, the keys that may sign it, and what runs.
struct UpdateFeedConfig {
    QUrl feedUrl;
    std::vector<std::string> publicKeys;  // raw Ed25519 keys
    QString runningVersion;
    long long runningBuild = 0;
};

// Fetches the feed and its detached signature, checks the signature over the exact bytes before
// reading anything in them, refuses a feed older than the newest seen, and names the newest
// release newer than the running one. Checking and reading run on the thread pool.
class UpdateFeedClient final : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 maxFeedBytes = 1 << 20;

    struct Result {
        std::optional<UpdateError> error;
        std::optional<UpdateItem> offer;  // none: nothing newer
        long long serial = 0;             // the feed's, when it was read
    };

    UpdateFeedClient(UpdateFeedConfig config, UpdateFetcher& fetcher, QObject* parent = nullptr);

    // `newestSerial`: the newest feed seen before. One check at a time: a second call while one runs
    // is ignored.
    void check(std::optional<long long> newestSerial, std::function<void(Result)> done);
    bool busy() const { return busy_; }
    const UpdateFeedConfig& config() const { return config_; }

    // The part that needs no network: signature, form, age and offer, in that order.
    static Result read(const QByteArray& feed, const QByteArray& signature, const UpdateFeedConfig& config,
                       std::optional<long long> newestSerial);

private:
    void finish(const std::function<void(Result)>& done, Result result);

    UpdateFeedConfig config_;
    UpdateFetcher& fetcher_;
    bool busy_ = false;
};

}
