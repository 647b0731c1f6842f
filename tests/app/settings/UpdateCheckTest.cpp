/*
 * Runs the update checker end to end against a local HTTPS server and pins down what a check
 * reports, stores and logs. A test sets the server's routes, starts a check, waits until the
 * checker is no longer busy, then reads its status and offer, the log lines and the saved
 * defaults. Requests are real, but time comes from a manual scheduler, so a wait of thirty seconds
 * or a day is one call to advance(). Routes have to be set before the check that reads them
 * starts.
 */
#include "tests/app/settings/UpdateRig.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace morvel {
namespace {

using testing::LocalHttpsServer;
using testing::UpdateRig;
using testing::waitUntil;

// The running program is 0.1.0 build 1. The version decides, not the build or the place in the
// list: 0.0.9 has the highest build, 9, yet is older, and 0.2.0 wins over 0.1.5 though it is
// listed after it.
TEST(UpdateCheckTest, OffersTheNewestNewerRelease)
{
    UpdateRig rig;
    ASSERT_TRUE(rig.server.ok());
    rig.publish(UpdateRig::feedOf(3, {{"0.1.5", 3}, {"0.2.0", 5}, {"0.0.9", 9}}));

    EXPECT_EQ(rig.probe(), UpdateStatus::available("0.2.0"));
    ASSERT_TRUE(rig.checker->offer());
    EXPECT_EQ(rig.checker->offer()->build, 5);
    // The serial of an accepted feed is remembered; a later feed with a lower one is refused as
    // too old (see RefusedFeeds).
    EXPECT_EQ(rig.defaults.integer(UpdateChecker::newestFeedKey), 3);
    // The rig's clock starts at 1000 and is not advanced here, so the date is exact.
    EXPECT_EQ(rig.checker->lastCheckDate(), 1000);
    EXPECT_EQ(rig.shown, 0);  // a quiet check opens no window
    EXPECT_TRUE(rig.log.isEmpty());
}

TEST(UpdateCheckTest, NothingNewerIsUpToDate)
{
    // A high build does not lift an older version: 0.0.9 build 40 is passed over, and so is
    // 0.1.0-beta build 7, since a pre-release ranks below its release. An empty list is a valid
    // feed, not a failure.
    struct Case {
        const char* why;
        std::vector<std::pair<const char*, int>> releases;
    } cases[] = {
        {"the running release", {{"0.1.0", 1}}},
        {"older releases", {{"0.0.9", 40}, {"0.1.0-beta", 7}}},
        {"no releases", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        UpdateRig rig;
        rig.publish(UpdateRig::feedOf(1, c.releases));
        EXPECT_EQ(rig.probe(), UpdateStatus::upToDate());
        EXPECT_FALSE(rig.checker->offer());
    }
}

// Every way the feed can be refused: nothing is offered, and the status says why.
TEST(UpdateCheckTest, RefusedFeeds)
{
    using Failure = UpdateFailure;
    // It offers a release newer than the running one, so in the cases built on it a missing offer
    // comes from the refusal and not from a lack of news.
    const QByteArray good = UpdateRig::feedOf(3, {{"0.2.0", 5}});
    struct Case {
        const char* why;
        std::function<void(UpdateRig&)> setUp;
        Failure failure;
        const char* logged;  // in the diagnostics line
    } cases[] = {
        {"signature over other bytes",
         [&](UpdateRig& r) {
             r.publish(good);
             // One added space leaves the JSON's meaning alone, so this passes only if the
             // signature is checked over the exact bytes received.
             r.server.route("/feed.json.sig", {200, r.signer.sign(good + " ")});
         },
         Failure::other(), "MorvelUpdaterErrorDomain 2003"},
        {"signature by another key",
         [&](UpdateRig& r) {
             r.publish(good);
             // The signature matches the bytes, but the rig's configuration lists only the public
             // key of its own signer.
             r.server.route("/feed.json.sig", {200, testing::FeedSigner().sign(good)});
         },
         Failure::other(), "2003"},
        {"no signature",
         [&](UpdateRig& r) {
             r.server.route("/feed.json", {200, good});
         },
         Failure::other(), "MorvelUpdaterErrorDomain 404"},
        {"signed but malformed", [&](UpdateRig& r) { r.publish(R"({"serial": 3, "items": [{}]})"); }, Failure::other(),
         "2004"},
        {"older than a feed seen before",
         [&](UpdateRig& r) {
             // The stored serial is 4 and the feed carries 3, so a correctly signed feed is still
             // turned down.
             r.defaults.set(UpdateChecker::newestFeedKey, 4);
             r.publish(good);
         },
         Failure::other(), "2005"},
        {"over 1 MiB, announced",
         [&](UpdateRig& r) { r.publish(good + QByteArray(UpdateFeedClient::maxFeedBytes, ' ')); }, Failure::other(),
         "2002"},
        {"over 1 MiB, in chunks",
         [&](UpdateRig& r) {
             const QByteArray big = good + QByteArray(UpdateFeedClient::maxFeedBytes, ' ');
             r.publish(big);
             // Keeps the signature from publish() and replaces only the feed's route. In chunks no
             // length is announced, so the limit has to be applied to the bytes as they arrive.
             r.server.route("/feed.json", {200, big, {}, true});
         },
         Failure::other(), "2002"},
        {"redirected to http",
         [&](UpdateRig& r) {
             r.publish(good);
             // Only the scheme changes. Code 2001 is expected, not a connection error from
             // speaking plain HTTP to a TLS port.
             const QByteArray plain = r.server.url("/feed.json").toString().replace("https:", "http:").toUtf8();
             r.server.route("/feed.json", {302, {}, {{"Location", plain}}});
         },
         Failure::other(), "2001"},
        {"an http feed address",
         [&](UpdateRig& r) {
             r.publish(good);
             r.build(QUrl(r.server.url("/feed.json").toString().replace("https:", "http:")));
         },
         Failure::other(), "2001"},
        {"a certificate from an authority not trusted",
         [&](UpdateRig& r) {
             r.publish(good);
             // The list type is spelled out because an empty list trusts no authority, while
             // nullopt makes build() fall back to the server's own.
             r.build(r.server.url("/feed.json"), QList<QSslCertificate>{});
         },
         Failure::offline(), "NSURLErrorDomain 6"},
        {"no server",
         [&](UpdateRig& r) {
             r.build(QUrl(QStringLiteral("https://127.0.0.1:%1/feed.json").arg(LocalHttpsServer::closedPort())));
         },
         Failure::offline(), "NSURLErrorDomain 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // A new rig for each case, so that a stored serial or a route does not carry over.
        UpdateRig rig;
        ASSERT_TRUE(rig.server.ok());
        c.setUp(rig);
        // The status holds only the broad kind of failure; the exact code is found in the log line
        // checked below.
        EXPECT_EQ(rig.probe(), UpdateStatus::failed(c.failure));
        EXPECT_FALSE(rig.checker->offer());
        ASSERT_EQ(rig.log.size(), 1);
        EXPECT_TRUE(rig.log[0].startsWith("updates: check failed (")) << rig.log[0].toStdString();
        EXPECT_TRUE(rig.log[0].contains(c.logged)) << rig.log[0].toStdString();
        EXPECT_TRUE(rig.log[0].endsWith(" | running from applications")) << rig.log[0].toStdString();
    }
}

TEST(UpdateCheckTest, FollowsHttpsRedirects)
{
    UpdateRig rig;
    rig.publish(UpdateRig::feedOf(3, {{"0.2.0", 5}}));
    // The signature is fetched from the feed's address plus ".sig", so the old address needs a
    // redirect for both.
    rig.server.route("/old.json", {302, {}, {{"Location", rig.server.url("/feed.json").toEncoded()}}});
    rig.server.route("/old.json.sig", {302, {}, {{"Location", rig.server.url("/feed.json.sig").toEncoded()}}});
    rig.build(rig.server.url("/old.json"));
    EXPECT_EQ(rig.probe(), UpdateStatus::available("0.2.0"));
}

// The time-out runs on the scheduler's clock: a server that never answers fails the check after 30 s.
TEST(UpdateCheckTest, SilentServerTimesOut)
{
    UpdateRig rig;
    rig.server.route("/feed.json", {200, {}, {}, false, true});
    // Started directly, because the rig's probe() waits for the end of the check, which comes only
    // once the clock is moved.
    rig.checker->probe();
    ASSERT_TRUE(waitUntil([&] { return rig.server.requests("/feed.json") == 1; }));
    // 29.9 s and then 0.1 s more bracket the 30 s limit from both sides.
    rig.scheduler.advance(29.9);
    EXPECT_TRUE(rig.checker->busy());
    rig.scheduler.advance(0.1);
    ASSERT_TRUE(waitUntil([&] { return !rig.checker->busy(); }));
    EXPECT_EQ(rig.checker->status(), UpdateStatus::failed(UpdateFailure::offline()));
    ASSERT_EQ(rig.log.size(), 1);
    EXPECT_TRUE(rig.log[0].contains("NSURLErrorDomain -1001")) << rig.log[0].toStdString();
}

TEST(UpdateCheckTest, SectionProbesAtMostEveryHalfHour)
{
    UpdateRig rig;
    rig.publish(UpdateRig::feedOf(1, {}));
    auto probes = [&] { return rig.server.requests("/feed.json"); };
    rig.checker->probeIfStale();
    ASSERT_TRUE(waitUntil([&] { return !rig.checker->busy(); }));
    // The limit is 1800 s: at 1799 the call starts nothing, so there is no need to wait, and one
    // second later it checks again.
    rig.scheduler.advance(1799);
    rig.checker->probeIfStale();
    EXPECT_FALSE(rig.checker->busy());
    EXPECT_EQ(probes(), 1);
    rig.scheduler.advance(1);
    rig.checker->probeIfStale();
    ASSERT_TRUE(waitUntil([&] { return !rig.checker->busy(); }));
    EXPECT_EQ(probes(), 2);
}

TEST(UpdateCheckTest, DailyCheckFollowsItsSetting)
{
    UpdateRig rig;
    rig.publish(UpdateRig::feedOf(1, {{"0.2.0", 5}}));
    rig.checker->start();
    // The first check is due 60 s after start(), and the following ones a day (86400 s) apart.
    rig.scheduler.advance(59);
    EXPECT_EQ(rig.server.requests("/feed.json"), 0);  // not during start-up
    rig.scheduler.advance(1);
    ASSERT_TRUE(waitUntil([&] { return rig.shown == 1; }));  // a found release opens the window
    EXPECT_EQ(rig.checker->status(), UpdateStatus::available("0.2.0"));

    rig.scheduler.advance(86400);
    ASSERT_TRUE(waitUntil([&] { return rig.server.requests("/feed.json") == 2; }));
    // The second check has to end before the setting is turned off, so that the last lines measure
    // only what the timer does.
    ASSERT_TRUE(waitUntil([&] { return !rig.checker->busy(); }));

    rig.settings.setAutomaticUpdateChecks(false);
    EXPECT_EQ(rig.defaults.value("morvel.settings.automaticUpdateChecks"), nlohmann::json(false));
    QCoreApplication::processEvents();  // the setting reaches its followers on the next turn
    // Three days would bring three more checks if the timer were still running; the count stays at
    // 2.
    rig.scheduler.advance(3 * 86400);
    EXPECT_EQ(rig.server.requests("/feed.json"), 2);
    EXPECT_FALSE(rig.checker->busy());
}

// A check from a menu that fails shows the failure in the window, and leaves the badge as it was.
TEST(UpdateCheckTest, FailedUserCheckKeepsTheStatus)
{
    UpdateRig rig;
    rig.publish(UpdateRig::feedOf(1, {}));
    ASSERT_EQ(rig.probe(), UpdateStatus::upToDate());
    // The feed stays as it was and only its signature stops matching, so the next check fails.
    rig.server.route("/feed.json.sig", {200, QByteArray(64, 'x')});
    rig.checker->checkFromUser();
    ASSERT_TRUE(waitUntil([&] { return rig.shown == 1; }));
    // The failure of a check asked for by the user goes to lastFailure(), not to status().
    EXPECT_EQ(rig.checker->status(), UpdateStatus::upToDate());
    EXPECT_EQ(rig.checker->lastFailure(), UpdateFailure::other());
}

}
}
