/*
 * Small rules around reading the clipboard and naming where a copy came from. Type lists decide
 * whether a copy is ignored and whether it is remote; being remote selects the longer retry
 * schedule. Site names come from a URL's host, and only browsers with listed ids are supported.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/Url.h"
#include "core/links/BrowserSiteNamer.h"
#include "core/capture/ConcealedClipboard.h"
#include "core/capture/RemoteClipboard.h"

using namespace morvel;

TEST(ConcealedClipboardTest, MarkerTypesAreIgnoredExactly)
{
    const std::vector<std::string> ordinary{"public.utf8-plain-text", "public.rtf"};
    EXPECT_FALSE(ConcealedClipboard::shouldIgnore(ordinary));
    EXPECT_FALSE(ConcealedClipboard::shouldIgnore({}));
    EXPECT_EQ(ConcealedClipboard::ignoredTypes().size(), 9u);
    // One marker among ordinary types is enough to have the whole copy ignored.
    for (const auto& marker : ConcealedClipboard::ignoredTypes()) {
        SCOPED_TRACE(marker);
        auto types = ordinary;
        types.push_back(marker);
        EXPECT_TRUE(ConcealedClipboard::shouldIgnore(types));
    }
    EXPECT_TRUE(ConcealedClipboard::shouldIgnore({"text/plain", "x-kde-passwordManagerHint"}));
    // Matching is case-sensitive, so these near misses do not count as markers.
    EXPECT_FALSE(ConcealedClipboard::shouldIgnore({"org.nspasteboard.concealedtype"}));
    EXPECT_FALSE(ConcealedClipboard::shouldIgnore({"x-kde-passwordmanagerhint"}));
}

TEST(RemoteClipboardTest, RetrySchedule)
{
    EXPECT_FALSE(RemoteClipboard::isRemote({}));
    EXPECT_TRUE(RemoteClipboard::isRemote({"public.utf8-plain-text", "com.apple.is-remote-clipboard"}));
    EXPECT_EQ(RemoteClipboard::maxAttemptsFor(false), 12);
    EXPECT_EQ(RemoteClipboard::maxAttemptsFor(true), 24);

    // Attempts count from 1, and lower numbers are treated as the first. Remote copies wait longer
    // at the start and reach the 1.5 step two attempts later.
    struct Case {
        int attempt;
        double local;
        double remote;
    } cases[] = {
        {-3, 0.2, 0.4}, {0, 0.2, 0.4}, {1, 0.2, 0.4}, {2, 0.2, 0.6},  {6, 0.2, 0.6},
        {7, 1.5, 0.6},  {8, 1.5, 0.6}, {9, 1.5, 1.5}, {24, 1.5, 1.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attempt);
        EXPECT_EQ(RemoteClipboard::delay(c.attempt, false), c.local);
        EXPECT_EQ(RemoteClipboard::delay(c.attempt, true), c.remote);
    }
    // Local: 6 * 0.2 + 6 * 1.5 = 10.2 over 12 attempts. Remote: 0.4 + 7 * 0.6 + 16 * 1.5 = 28.6
    // over 24.
    EXPECT_DOUBLE_EQ(RemoteClipboard::totalWindow(false), 10.2);
    EXPECT_DOUBLE_EQ(RemoteClipboard::totalWindow(true), 28.6);
}

TEST(BrowserSiteNamerTest, FriendlyNames)
{
    struct Case {
        const char* url;
        std::optional<std::string> name;
    } cases[] = {
        {"https://www.example.com/page", "Example"},
        {"https://news.example.com", "News"},
        {"http://localhost:8080/", "Localhost"},
        {"https://WWW.EXAMPLE.COM/", "WWW"},
        {"https://192.168.1.10/", "192"},
        {"https://www./", std::nullopt},
        {"file:///Users/me/notes.txt", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const auto url = Url::parse(c.url);
        ASSERT_TRUE(url.has_value());
        EXPECT_EQ(BrowserSiteNamer::friendlyName(*url), c.name);
    }
}

TEST(BrowserSiteNamerTest, SupportedBrowsers)
{
    EXPECT_FALSE(BrowserSiteNamer::isSupportedBrowser(std::nullopt));
    for (const char* id : {"chromium", "google-chrome", "brave-browser", "microsoft-edge", "com.google.Chrome"})
        EXPECT_TRUE(BrowserSiteNamer::isSupportedBrowser(id)) << id;
    // Exact ids only; browsers that do not say where a copy came from are not asked.
    for (const char* id : {"Chromium", "com.google.Chrome.canary", "firefox-esr", "org.mozilla.firefox", "code"})
        EXPECT_FALSE(BrowserSiteNamer::isSupportedBrowser(id)) << id;
}
