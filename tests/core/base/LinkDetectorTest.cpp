#include "core/base/LinkDetector.h"

#include <gtest/gtest.h>

namespace morvel {
namespace {

TEST(LinkDetectorTest, FirstLinkWithItsRangeAndUrl)
{
    // In the first row the link starts at 4 and has 25 units, so it ends at 29 and leaves out the
    // full stop. A closing bracket stays only if its opening one is inside the link. The emoji
    // takes two units, which puts the link after it at 3. A port of six digits rejects the whole
    // candidate instead of cutting it down to the host.
    struct Case {
        const char* text;
        std::optional<DetectedLink> link;
    } cases[] = {
        {"see https://example.com/a?b=1.", DetectedLink{{4, 29}, "https://example.com/a?b=1"}},
        {"(example.com/x)", DetectedLink{{1, 14}, "http://example.com/x"}},
        {"https://en.wikipedia.org/wiki/Foo_(bar)", DetectedLink{{0, 39}, "https://en.wikipedia.org/wiki/Foo_(bar)"}},
        {"mail ann@example.com!", DetectedLink{{5, 20}, "mailto:ann@example.com"}},
        {"mailto:ann@example.com", DetectedLink{{0, 22}, "mailto:ann@example.com"}},
        {"Example.COM", DetectedLink{{0, 11}, "http://Example.COM"}},
        {"192.168.1.1:8080/x", DetectedLink{{0, 18}, "http://192.168.1.1:8080/x"}},
        {"localhost:3000 then x.io", DetectedLink{{20, 24}, "http://x.io"}},
        {"\U0001F600 example.com", DetectedLink{{3, 14}, "http://example.com"}},
        {"\u00fcber.de", DetectedLink{{0, 7}, "http://\u00fcber.de"}},
        {"\u201Cexample.org\u201D", DetectedLink{{1, 12}, "http://example.org"}},
        {"file.txt, main.c, v1.2.3, e.g. this", std::nullopt},
        {"http:// and x@y and -a.com", std::nullopt},
        {"example.com:123456", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LinkDetector::firstMatch(c.text), c.link);
    }
}

TEST(LinkDetectorTest, EMailAddressesAreMailLinks)
{
    // Case in the scheme does not matter, and an @ in a web address does not make it mail.
    for (const auto& [text, mail] : {std::pair{"ann@example.com", true}, std::pair{"MailTo:ann@example.com", true},
                                     std::pair{"https://ann@example.com/", false}, std::pair{"example.com", false}}) {
        SCOPED_TRACE(text);
        const auto link = LinkDetector::firstMatch(text);
        ASSERT_TRUE(link);
        EXPECT_EQ(link->isMail(), mail);
    }
}

}
}
