#include "core/base/Url.h"

#include <gtest/gtest.h>

namespace morvel {
namespace {

TEST(UrlTest, ResolvesEveryReferenceOfRfc3986Section5_4)
{
    struct Case {
        const char* reference;
        const char* expected;
    } cases[] = {
        // 5.4.1 normal examples
        {"g:h", "g:h"},
        {"g", "http://a/b/c/g"},
        {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},
        {"//g", "http://g"},
        {"?y", "http://a/b/c/d;p?y"},
        {"g?y", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q#s"},
        {"g#s", "http://a/b/c/g#s"},
        {"g?y#s", "http://a/b/c/g?y#s"},
        {";x", "http://a/b/c/;x"},
        {"g;x", "http://a/b/c/g;x"},
        {"g;x?y#s", "http://a/b/c/g;x?y#s"},
        {"", "http://a/b/c/d;p?q"},
        {".", "http://a/b/c/"},
        {"./", "http://a/b/c/"},
        {"..", "http://a/b/"},
        {"../", "http://a/b/"},
        {"../g", "http://a/b/g"},
        {"../..", "http://a/"},
        {"../../", "http://a/"},
        {"../../g", "http://a/g"},
        // 5.4.2 abnormal examples
        {"../../../g", "http://a/g"},
        {"../../../../g", "http://a/g"},
        {"/./g", "http://a/g"},
        {"/../g", "http://a/g"},
        {"g.", "http://a/b/c/g."},
        {".g", "http://a/b/c/.g"},
        {"g..", "http://a/b/c/g.."},
        {"..g", "http://a/b/c/..g"},
        {"./../g", "http://a/b/g"},
        {"./g/.", "http://a/b/c/g/"},
        {"g/./h", "http://a/b/c/g/h"},
        {"g/../h", "http://a/b/c/h"},
        {"g;x=1/./y", "http://a/b/c/g;x=1/y"},
        {"g;x=1/../y", "http://a/b/c/y"},
        {"g?y/./x", "http://a/b/c/g?y/./x"},
        {"g?y/../x", "http://a/b/c/g?y/../x"},
        {"g#s/./x", "http://a/b/c/g#s/./x"},
        {"g#s/../x", "http://a/b/c/g#s/../x"},
        {"http:g", "http:g"},  // strict parsers
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reference);
        EXPECT_EQ(Url::resolve("http://a/b/c/d;p?q", c.reference), std::optional<std::string>(c.expected));
    }
}

TEST(UrlTest, ResolveNeedsAnAbsoluteBaseAndParsableReference)
{
    EXPECT_EQ(Url::resolve("/relative/base", "g"), std::nullopt);
    EXPECT_EQ(Url::resolve("http://a/b", "a b"), std::nullopt);
    EXPECT_EQ(Url::resolve("http://a b/", "g"), std::nullopt);
}

TEST(UrlTest, SplitsComponentsKeepingHostCase)
{
    const auto url = Url::parse("HTTP://us%65r:p%40ss@WWW.Example.COM:0080/a%20b/c/?x=1&y&z=&q=a+b%26c#frag%21");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme, "HTTP");
    EXPECT_EQ(url->userInfo, "us%65r:p%40ss");
    EXPECT_EQ(url->user, "user");
    EXPECT_EQ(url->password, "p@ss");
    EXPECT_EQ(url->host, "WWW.Example.COM");
    EXPECT_EQ(url->port, 80);
    EXPECT_EQ(url->path, "/a b/c/");
    EXPECT_EQ(url->rawPath, "/a%20b/c/");
    EXPECT_EQ(url->query, "x=1&y&z=&q=a+b%26c");
    const std::vector<QueryItem> items = {{"x", "1"}, {"y", std::nullopt}, {"z", ""}, {"q", "a+b&c"}};
    EXPECT_EQ(url->queryItems, items);
    EXPECT_EQ(url->fragment, "frag!");
}

TEST(UrlTest, PathsPortsAndFragmentsAtTheirEdges)
{
    struct Case {
        const char* text;
        std::optional<std::string> host;
        std::optional<std::uint16_t> port;
        std::string path;
        std::optional<std::string> fragment;
    } cases[] = {
        {"https://x", "x", std::nullopt, "", std::nullopt},
        {"https://x/", "x", std::nullopt, "/", std::nullopt},
        {"https://x:/p", "x", std::nullopt, "/p", std::nullopt},
        {"https://x:65535", "x", 65535, "", std::nullopt},
        {"https://x/p#", "x", std::nullopt, "/p", ""},
        {"http://[::1]:8080/", "::1", 8080, "/", std::nullopt},
        {"mailto:ann@example.com", std::nullopt, std::nullopt, "ann@example.com", std::nullopt},
        {"file:///etc/hosts", "", std::nullopt, "/etc/hosts", std::nullopt},
        {"/a/b", std::nullopt, std::nullopt, "/a/b", std::nullopt},
        {"a/b", std::nullopt, std::nullopt, "a/b", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto url = Url::parse(c.text);
        ASSERT_TRUE(url);
        EXPECT_EQ(url->host, c.host);
        EXPECT_EQ(url->port, c.port);
        EXPECT_EQ(url->path, c.path);
        EXPECT_EQ(url->fragment, c.fragment);
    }
}

TEST(UrlTest, RefusesWhatRfc3986DoesNotAllow)
{
    for (const char* text : {"https://x/a b", "https://x/a|b", "https://x/caf\xC3\xA9", "https://x/%zz",
                             "https://x:65536/", "https://x:99999999999/", "ht tp://x"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Url::parse(text), std::nullopt);
    }
}

TEST(UrlTest, PercentDecodeKeepsMalformedEscapes) { EXPECT_EQ(Url::percentDecode("a%20b%2Fc%zz%4"), "a b/c%zz%4"); }

}
}
