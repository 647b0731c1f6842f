/*
 * Covers what the user is told about updates: how an error is sorted into a kind of failure, which
 * sentence and badge that kind gets, how a finished check changes the status, and how dates and
 * the time of the last check are worded. An error's domain and code lead to an UpdateFailure,
 * which a failed UpdateStatus carries and turns into its badge. The current time, calendar and
 * locale are passed in where they matter, so results don't depend on the machine's clock or
 * settings.
 */
#include <gtest/gtest.h>

#include "core/updates/UpdateFailure.h"
#include "core/updates/UpdateStatusPolicy.h"

namespace morvel {
namespace {

using P = AppPlace;

TEST(UpdateFailureTest, Classify)
{
    using F = UpdateFailure;
    const std::string updater(F::updaterDomain);
    // Codes 1003 and 1005 count only in the updater's own domain, where they win even over an
    // underlying network error. With code 1001 the underlying domain decides between offline and
    // other. In the network domain the code is ignored, so 1003 there means offline. Domains are
    // matched with regard to case.
    struct Case {
        std::string domain;
        long long code;
        std::optional<std::string> underlying;
        F expected;
    } cases[] = {
        {updater, 1003, std::nullopt, F::notInApplications()},
        {updater, 1005, "NSURLErrorDomain", F::notInApplications()},
        {updater, 1001, std::nullopt, F::other()},
        {updater, 1001, "NSURLErrorDomain", F::offline()},
        {"NSURLErrorDomain", 1003, std::nullopt, F::offline()},
        {"NSURLErrorDomain", -1009, std::nullopt, F::offline()},
        {"SomeOtherDomain", 1005, std::nullopt, F::other()},
        {"nsurlerrordomain", 1, std::nullopt, F::other()},
        {"SomeOtherDomain", 1, "OtherUnderlying", F::other()},
    };
    for (const auto& c : cases) {
        // The trace leaves out the underlying domain, so the two rows with code 1001 print the
        // same text.
        SCOPED_TRACE(c.domain + " " + std::to_string(c.code));
        EXPECT_EQ(F::classify(c.domain, c.code, c.underlying), c.expected);
    }
}

TEST(UpdateFailureTest, ExplanationsAndBadges)
{
    // The place appears only in the sentence about not being in Applications; the other two read
    // the same wherever the program runs.
    const auto downloads = P::elsewhere("your Downloads folder");
    EXPECT_EQ(UpdateFailure::notInApplications().explanation(downloads),
              "Morvel is running from your Downloads folder, so it can't update itself. Move it to Applications.");
    EXPECT_EQ(UpdateFailure::notInApplications().explanation(P::diskImage()),
              "Morvel is running from the disk image it came on, so it can't update itself. Move it to Applications.");
    EXPECT_EQ(UpdateFailure::offline().explanation(downloads),
              "Can't reach the update server. Check your internet, or a VPN or firewall app.");
    EXPECT_EQ(UpdateFailure::other().explanation(downloads),
              "Something went wrong while checking. Try again in a little while.");

    // Offline and other failures share one badge, so only the longer explanation tells them apart.
    // The badge for an available update doesn't show its version.
    struct Case {
        UpdateStatus status;
        const char* badge;
    } cases[] = {
        {UpdateStatus::available("2.1"), "Update available"},
        {UpdateStatus::failed(UpdateFailure::notInApplications()), "Can't update here"},
        {UpdateStatus::failed(UpdateFailure::offline()), "Couldn't check"},
        {UpdateStatus::failed(UpdateFailure::other()), "Couldn't check"},
        {UpdateStatus::unknown(), "Not checked yet"},
        {UpdateStatus::checking(), "Checking\u2026"},
        {UpdateStatus::upToDate(), "Up to date"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.status.badgeTitle(), c.badge);
}

TEST(UpdateStatusPolicyTest, CycleAndProbing)
{
    using S = UpdateStatus;
    // The end of a cycle settles only a status that is still checking: no failure means up to
    // date, and a failure is stored.
    EXPECT_EQ(UpdateStatusPolicy::afterCycle(S::checking(), std::nullopt), S::upToDate());
    EXPECT_EQ(UpdateStatusPolicy::afterCycle(S::checking(), UpdateFailure::offline()),
              S::failed(UpdateFailure::offline()));
    // An update already found survives a later error in the same cycle; otherwise the offer would
    // vanish.
    EXPECT_EQ(UpdateStatusPolicy::afterCycle(S::available("2.1"), UpdateFailure::other()), S::available("2.1"));
    // Statuses compare the version as text, unlike AppVersion::compare, which ignores missing zero
    // parts.
    EXPECT_NE(S::available("2.1"), S::available("2.1.0"));
    EXPECT_EQ(UpdateStatusPolicy::afterCycle(S::unknown(), UpdateFailure::other()), S::unknown());
    EXPECT_EQ(UpdateStatusPolicy::afterCycle(S::failed(UpdateFailure::offline()), std::nullopt),
              S::failed(UpdateFailure::offline()));

    const double interval = UpdateStatusPolicy::autoProbeInterval;
    const Instant now = 800000000;
    EXPECT_TRUE(UpdateStatusPolicy::shouldAutoProbe(std::nullopt, now, interval));
    // The interval is inclusive: 1799 seconds is too soon and 1800 is enough. A last probe in the
    // future, as after a clock change, allows a new one at once.
    EXPECT_FALSE(UpdateStatusPolicy::shouldAutoProbe(now - 1799, now, interval));
    EXPECT_TRUE(UpdateStatusPolicy::shouldAutoProbe(now - 1800, now, interval));
    EXPECT_TRUE(UpdateStatusPolicy::shouldAutoProbe(now + 5, now, interval));
}

TEST(UpdateStatusPolicyTest, ReleaseDates)
{
    const Instant march5 = instantFromUnixSeconds(1741132800);  // 2025-03-05 00:00 UTC
    EXPECT_EQ(UpdateStatusPolicy::releaseDate("2025-03-05"), march5);
    // The format is strict: padded digits, dashes, a four-digit year, a real day and nothing
    // before or after it.
    for (const char* stamp :
         {"", "2025-3-5", "2025-02-30", "2025-03-05x", " 2025-03-05", "20250-03-05", "2025/03/05"}) {
        SCOPED_TRACE(stamp);
        EXPECT_EQ(UpdateStatusPolicy::releaseDate(std::string(stamp)), std::nullopt);
    }
    EXPECT_EQ(UpdateStatusPolicy::releaseDate(std::nullopt), std::nullopt);
    EXPECT_TRUE(UpdateStatusPolicy::releaseDate("2024-02-29"));

    // The instant is midnight UTC, so formatting it in a zone west of UTC would print March 4.
    EXPECT_EQ(UpdateStatusPolicy::formattedReleaseDate(march5, "en_US"), "March 5, 2025");
    EXPECT_EQ(UpdateStatusPolicy::formattedReleaseDate(march5, "en_GB"), "5 March 2025");
}

TEST(UpdateStatusPolicyTest, LastChecked)
{
    // A fixed calendar keeps "yesterday" from depending on the local time zone.
    const Calendar utc = Calendar::utc();
    const Instant now = instantFromUnixSeconds(1741176000);  // 2025-03-05 12:00 UTC
    EXPECT_EQ(UpdateStatusPolicy::lastCheckedText(std::nullopt, now, utc, "en_US"), "Never");
    // Anything under a minute reads "Just now", and so does a time slightly ahead of now. At
    // exactly 60 seconds counting starts, in the singular.
    EXPECT_EQ(UpdateStatusPolicy::lastCheckedText(now - 59, now, utc, "en_US"), "Just now");
    EXPECT_EQ(UpdateStatusPolicy::lastCheckedText(now + 30, now, utc, "en_US"), "Just now");
    EXPECT_EQ(UpdateStatusPolicy::lastCheckedText(now - 60, now, utc, "en_US"), "1 minute ago");
    EXPECT_EQ(UpdateStatusPolicy::lastCheckedText(now - 3 * 3600, now, utc, "en_US"), "3 hours ago");
    // A full day back from noon is noon on March 4, which is worded as a day and not as 24 hours.
    EXPECT_EQ(UpdateStatusPolicy::lastCheckedText(now - 86400, now, utc, "en_US"), "yesterday");
}

}
}
