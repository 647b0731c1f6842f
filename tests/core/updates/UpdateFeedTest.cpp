/*
 * Pins down the rules by which a release feed is judged: how versions are ordered, which
 * signatures and keys are accepted, what a feed must contain, which item is offered and when the
 * next check is due. Most tests walk a table of cases and name the current one with SCOPED_TRACE,
 * so a failure says which row broke. The feed tests build JSON from one valid item and damage a
 * single field at a time. Each expectation calls a function with its inputs spelled out, so no
 * test depends on another having run.
 */
#include <gtest/gtest.h>

#include "core/base/Base64.h"
#include "core/updates/AppVersion.h"
#include "core/updates/FeedSignature.h"
#include "core/updates/UpdateFeed.h"
#include "core/updates/UpdateSchedule.h"

#include <string>

namespace morvel {
namespace {

// Turns each pair of hex digits into one byte, so "d75a" gives the bytes 0xd7 and 0x5a. The loop
// stops before an unpaired last digit, which is dropped, and empty input gives an empty string.
std::string unhex(std::string_view hex)
{
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    return bytes;
}

TEST(AppVersionTest, Order)
{
    // Numbers are compared as numbers, so 1.10 is above 1.9, and absent parts count as zero, which
    // makes "1.2" equal "1.2.0" and "" equal "0". A suffix puts a version below the same one
    // without it. In the text comparison beta2 beats beta10 because '2' sorts after '1'.
    struct Case {
        const char* a;
        const char* b;
        int order;
    } cases[] = {
        {"1.2.0", "1.2.0", 0},
        {"1.2", "1.2.0", 0},
        {"1.10", "1.9", 1},
        {"1.9.9", "2", -1},
        {"0.1.0", "0.0.99", 1},
        {"2.0-beta", "2.0", -1},
        {"2.0-beta2", "2.0-beta10", 1},  // suffixes compare as text
        {"2.0-rc1", "1.9", 1},
        {"", "0", 0},
        {"10.0", "9.99.99", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(AppVersion::compare(c.a, c.b), c.order);
        // Swapping the arguments must flip the sign, which catches an ordering that favours one
        // side. The results are matched exactly, so compare has to return -1, 0 or 1 and not just
        // any negative or positive number.
        EXPECT_EQ(AppVersion::compare(c.b, c.a), -c.order);
    }
}

TEST(AppVersionTest, NewerByVersionThenBuild)
{
    struct Case {
        const char* offered;
        long long offeredBuild;
        bool newer;
    } cases[] = {
        {"0.2.0", 5, true},                         // newer version
        {"0.1.0", 8, true},                         // same version, later build
        {"0.1.0", 7, false},                        // the running one
        {"0.1.0", 6, false}, {"0.0.9", 99, false},  // an older version with a higher build is not offered
    };
    // The running program is fixed at version 0.1.0, build 7; the build number decides only when
    // the versions are equal.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offered);
        EXPECT_EQ(AppVersion::isNewer(c.offered, c.offeredBuild, "0.1.0", 7), c.newer);
    }
}

TEST(FeedSignatureTest, RfcVectorsAndTampering)
{
    // RFC 8032, section 7.1, TEST 1 and TEST 2.
    const std::string key1 = unhex("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
    const std::string sig1 = unhex("e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bac"
                                   "c61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b");
    const std::string key2 = unhex("3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c");
    const std::string sig2 = unhex("92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e"
                                   "458f3613d0f11d8c387b2eaeb4302aeeb00d291612bb0c00");
    // An empty message is valid input and still needs a matching signature.
    EXPECT_TRUE(FeedSignature::verify("", sig1, key1));
    EXPECT_TRUE(FeedSignature::verify("\x72", sig2, key2));

    std::string flipped = sig2;
    // Changes one bit and keeps the length at 64 bytes, so the refusal has to come from the
    // signature check itself and not from a length test.
    flipped[10] = static_cast<char>(flipped[10] ^ 0x01);
    EXPECT_FALSE(FeedSignature::verify("\x72", flipped, key2));
    EXPECT_FALSE(FeedSignature::verify("\x73", sig2, key2));            // other bytes
    EXPECT_FALSE(FeedSignature::verify("\x72", sig2, key1));            // other key
    EXPECT_FALSE(FeedSignature::verify("\x72", sig2.substr(1), key2));  // short signature
    EXPECT_FALSE(FeedSignature::verify("\x72", sig2, key2.substr(1)));  // short key

    // The signature belongs to key2, so verifyAny has to go on after key1 fails. With no keys at
    // all it must refuse, not accept by default.
    EXPECT_TRUE(FeedSignature::verifyAny("\x72", sig2, {key1, key2}));
    EXPECT_FALSE(FeedSignature::verifyAny("\x72", sig2, {}));
}

TEST(FeedSignatureTest, DecodeKeys)
{
    const std::string a(32, 'a');
    const std::string b(32, 'b');
    // Keys are separated by a semicolon, and the space after it is tolerated.
    EXPECT_EQ(FeedSignature::decodeKeys(Base64::encode(a) + "; " + Base64::encode(b)),
              (std::vector<std::string>{a, b}));
    // No setting gives no keys, the same result as a bad list; verifyAny then accepts nothing.
    EXPECT_EQ(FeedSignature::decodeKeys(""), std::vector<std::string>{});
    // One bad key spoils the list: a typo in the build settings must not quietly drop a key.
    EXPECT_EQ(FeedSignature::decodeKeys(Base64::encode(a) + ";" + Base64::encode(std::string(31, 'c'))),
              std::vector<std::string>{});
    EXPECT_EQ(FeedSignature::decodeKeys("not base64!"), std::vector<std::string>{});
}

// Pastes the item in as raw text, so a test can pass one that is malformed.
std::string feedWith(const std::string& item) { return R"({"serial": 4, "items": [)" + item + "]}"; }

// The hash is in capitals on purpose: the parsed item is expected to hold it in lower case.
const std::string goodItem = R"({"version": "0.2.0", "build": 12, "date": "2026-12-01",
    "url": "https://example.com/morvel-0.2.0.tar.gz", "length": 1000,
    "sha256": "9F86D081884C7D659A2FEAA0C55AD015A3BF4F1B2B0B822CD15D6C15B0F00A08"})";

TEST(UpdateFeedTest, ReadsAGoodFeed)
{
    const auto feed = UpdateFeed::parse(feedWith(goodItem));
    ASSERT_TRUE(feed);
    EXPECT_EQ(feed->serial, 4);
    ASSERT_EQ(feed->items.size(), 1u);
    EXPECT_EQ(feed->items[0], (UpdateItem{"0.2.0", 12, "2026-12-01", "https://example.com/morvel-0.2.0.tar.gz", 1000,
                                          "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08"}));
    // A serial of zero and an empty list are both valid, so a feed that offers nothing still
    // parses.
    EXPECT_TRUE(UpdateFeed::parse(R"({"serial": 0, "items": []})"));
}

TEST(UpdateFeedTest, RefusesMalformedFeeds)
{
    // Damages a copy of the good item by replacing the first match of a text. The text must occur
    // in the item, or replace throws std::out_of_range. Replacing "0.2.0" changes the version and
    // leaves the address as it was, since the version comes first.
    auto with = [](const std::string& from, const std::string& to) {
        std::string item = goodItem;
        item.replace(item.find(from), from.size(), to);
        return feedWith(item);
    };
    // Each row breaks one rule and leaves the rest valid. For example, "9F86" in place of "9F86D0"
    // leaves 62 hex digits, while "ZZ86D0" keeps all 64 characters, so length and alphabet are
    // tested apart.
    struct Case {
        const char* why;
        std::string json;
    } cases[] = {
        {"not json", "{"},
        {"no serial", R"({"items": []})"},
        {"serial as text", R"({"serial": "4", "items": []})"},
        {"items not a list", R"({"serial": 4, "items": {}})"},
        {"http address", with("https://example.com", "http://example.com")},
        {"file address", with("https://example.com", "file:///etc")},
        {"address without host", with("https://example.com", "https:///")},
        {"address with a space", with("example.com/", "example.com/ x")},
        {"date with trailing text", with("2026-12-01", "2026-12-01junk")},
        {"impossible date", with("2026-12-01", "2026-02-30")},
        {"build zero", with("\"build\": 12", "\"build\": 0")},
        {"build as text", with("\"build\": 12", "\"build\": \"12\"")},
        {"negative length", with("1000", "-1")},
        {"short hash", with("9F86D0", "9F86")},
        {"hash not hex", with("9F86D0", "ZZ86D0")},
        {"version not a version", with("0.2.0", "latest; rm -rf")},
        {"missing hash", with(R"("sha256")", R"("sha")")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_FALSE(UpdateFeed::parse(c.json));
    }
}

TEST(UpdateFeedTest, OffersTheNewestNewerItem)
{
    auto item = [](const char* version, long long build) {
        return UpdateItem{version, build, "2026-12-01", "https://example.com/a", 1, std::string(64, '0')};
    };
    // The newest item is neither first nor last, so picking by position would fail. Both 0.3.0 and
    // 0.2.0 are newer than the running 0.1.0, and the higher one must win.
    const UpdateFeed feed{5, {item("0.1.0", 3), item("0.3.0", 9), item("0.2.0", 8), item("0.0.9", 1)}};
    EXPECT_EQ(feed.offer("0.1.0", 3), item("0.3.0", 9));
    EXPECT_EQ(feed.offer("0.3.0", 9), std::nullopt);  // equal: nothing
    EXPECT_EQ(feed.offer("0.4", 1), std::nullopt);    // running a newer one: nothing
    EXPECT_EQ(UpdateFeed{}.offer("0.1.0", 1), std::nullopt);
}

TEST(UpdateFeedTest, StaleFeeds)
{
    // The first argument is the fetched serial and the second the last one seen. With none seen
    // yet, nothing can be stale; after that, only a lower serial is.
    EXPECT_FALSE(UpdateFeed::isStale(3, std::nullopt));
    EXPECT_FALSE(UpdateFeed::isStale(3, 3));  // the same feed fetched again
    EXPECT_FALSE(UpdateFeed::isStale(4, 3));
    EXPECT_TRUE(UpdateFeed::isStale(2, 3));
}

TEST(UpdateScheduleTest, NextCheckDelay)
{
    // Times are in seconds and now is 1000. An hour after the last check, 86400 - 3600 = 82800
    // seconds remain. Where only 30 remain, or the check is overdue, the delay is raised to 60. A
    // last check at 5000 lies in the future; plain subtraction would give 90400, but the answer is
    // 60 too.
    struct Case {
        const char* why;
        std::optional<Instant> last;
        double delay;
    } cases[] = {
        {"never checked", std::nullopt, 60},
        {"checked an hour ago", 1000 - 3600, 86400 - 3600},
        {"checked two days ago", 1000 - 2 * 86400, 60},
        {"checked a minute short of a day ago", 1000 - 86400 + 30, 60},
        {"clock set back", 5000, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(UpdateSchedule::nextCheckDelay(c.last, 1000), c.delay);
    }
}

}
}
