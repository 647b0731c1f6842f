#include "app/capture/BrowserTabInspector.h"

#include <gtest/gtest.h>

namespace morvel::testing {
namespace {

// Only an address the browser named with the copy is taken, and only one that parses.
TEST(BrowserTabInspectorTest, TakesTheAddressTheCopyCameWith)
{
    struct Case {
        const char* name;
        QByteArray bytes;  // empty: not offered
        std::optional<std::string> address;
    } cases[] = {
        {"a page", "https://news.example.com/today?x=1#top", "https://news.example.com/today?x=1#top"},
        {"a local file", "file:///tmp/page.html", "file:///tmp/page.html"},
        {"a line end after it", "https://example.com/\n", "https://example.com/"},
        {"no address", {}, std::nullopt},
        {"not an address", "two words", std::nullopt},
        {"no scheme", "example.com/page", std::nullopt},
        {"a NUL inside", QByteArray("https://a.example/\0evil", 23), std::nullopt},
        {"longer than any page's", "https://example.com/" + QByteArray(9000, 'a'), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClipboardSnapshot snapshot;
        snapshot.types = {QStringLiteral("UTF8_STRING")};
        snapshot.data[QStringLiteral("UTF8_STRING")] = "copied words";
        if (!c.bytes.isEmpty()) {
            snapshot.types << QStringLiteral("chromium/x-source-url");
            snapshot.data[QStringLiteral("chromium/x-source-url")] = c.bytes;
        }
        EXPECT_EQ(BrowserTabInspector::pageAddress(snapshot), c.address);
    }
}

}
}
