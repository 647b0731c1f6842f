/*
 * Runs an update check as a chain of callbacks: the feed is downloaded first, then its signature,
 * and once both are here a pool thread verifies and parses them. The result is posted back to the
 * client, which clears its busy flag and then calls the caller. A failure of either download ends
 * the chain early with that error and serial 0. The verdict comes from a static function that
 * works on its arguments alone, which is what lets it run away from the main thread.
 */
#include "app/settings/updates/UpdateFeedClient.h"

#include "core/updates/FeedSignature.h"
#include "core/updates/UpdateFeed.h"

#include <QPointer>
#include <QThreadPool>

namespace morvel {
namespace {

QUrl signatureUrl(QUrl feed)
{
    // Only the path gets the suffix, so a query stays behind it: /feed.json?x=1 becomes
    // /feed.json.sig?x=1.
    feed.setPath(feed.path() + QStringLiteral(".sig"));
    return feed;
}

}

UpdateFeedClient::UpdateFeedClient(UpdateFeedConfig config, UpdateFetcher& fetcher, QObject* parent)
    : QObject(parent)
    , config_(std::move(config))
    , fetcher_(fetcher)
{
}

void UpdateFeedClient::finish(const std::function<void(Result)>& done, Result result)
{
    // Cleared before the callback, so that `done` may start the next check itself; in the other
    // order that call would be ignored.
    busy_ = false;
    done(std::move(result));
}

void UpdateFeedClient::check(std::optional<long long> newestSerial, std::function<void(Result)> done)
{
    // An ignored call never runs its `done`, so a caller that waits for an answer has to ask
    // busy() first.
    if (busy_)
        return;
    busy_ = true;
    fetcher_.fetch(config_.feedUrl, maxFeedBytes,
                   [this, newestSerial, done](std::optional<UpdateError> failed, QByteArray feed) {
                       if (failed)
                           return finish(done, {failed, std::nullopt, 0});
                       // The limit is the exact size of a signature, so a longer file already
                       // fails in the fetcher as tooLarge.
                       fetcher_.fetch(signatureUrl(config_.feedUrl), FeedSignature::signatureSize,
                                      [this, newestSerial, done,
                                       feed = std::move(feed)](std::optional<UpdateError> error, QByteArray signature) {
                                          if (error)
                                              return finish(done, {error, std::nullopt, 0});
                                          // A megabyte of JSON: read it away from the interface.
                                          QPointer<UpdateFeedClient> self(this);
                                          // The job takes its own copies of the feed, the
                                          // signature and the configuration, so that read() needs
                                          // nothing from the client's members.
                                          QThreadPool::globalInstance()->start(
                                              [self, feed, signature, newestSerial, done, config = config_] {
                                                  Result result = read(feed, signature, config, newestSerial);
                                                  QMetaObject::invokeMethod(
                                                      self.data(),
                                                      [self, done, result = std::move(result)] {
                                                          // If the client is gone by now, the result is
                                                          // dropped and `done` does not run.
                                                          if (self)
                                                              self->finish(done, result);
                                                      },
                                                      Qt::QueuedConnection);
                                              });
                                      });
                   });
}

UpdateFeedClient::Result UpdateFeedClient::read(const QByteArray& feed, const QByteArray& signature,
                                                const UpdateFeedConfig& config, std::optional<long long> newestSerial)
{
    // Tested first, so that a build without keys says so instead of reporting a bad signature.
    if (config.publicKeys.empty())
        return {UpdateError::ours(UpdateError::noKey, QStringLiteral("This build has no key to check updates with")),
                std::nullopt, 0};
    const std::string_view bytes(feed.constData(), static_cast<std::size_t>(feed.size()));
    if (!FeedSignature::verifyAny(bytes, std::string_view(signature.constData(), signature.size()), config.publicKeys))
        return {
            UpdateError::ours(UpdateError::badSignature, QStringLiteral("The update feed's signature is not valid")),
            std::nullopt, 0};
    const auto parsed = UpdateFeed::parse(bytes);
    if (!parsed)
        return {UpdateError::ours(UpdateError::badFeed, QStringLiteral("The update feed is malformed")), std::nullopt,
                0};
    // The message dereferences `newestSerial`, so isStale() must answer false when there is none.
    // This is the one refusal that carries a serial, because the feed was parsed by then.
    if (UpdateFeed::isStale(parsed->serial, newestSerial))
        return {UpdateError::ours(UpdateError::staleFeed,
                                  QStringLiteral("The update feed (%1) is older than one seen before (%2)")
                                      .arg(parsed->serial)
                                      .arg(*newestSerial)),
                std::nullopt, parsed->serial};
    return {std::nullopt, parsed->offer(config.runningVersion.toStdString(), config.runningBuild), parsed->serial};
}

}
