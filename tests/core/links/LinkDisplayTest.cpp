/*
 * Checks how a link is turned into short text for display. Parsing comes first and splits a text
 * into a host and the rest, or gives nothing when it is no web address. Shortening then fits a
 * path into a number of characters, and a last check decides whether a page title says more than
 * the host already does. The results are meant for reading: decoding and dropped parts mean they
 * cannot be used as the link itself.
 */
#include "core/links/LinkDisplay.h"

#include <gtest/gtest.h>

namespace morvel {
namespace {

using Address = LinkDisplay::Address;

TEST(LinkDisplayTest, TidyAddresses)
{
    struct Case {
        const char* text;
        std::optional<Address> expected;
    } cases[] = {
        {"example.com", Address{"example.com", ""}},
        {"  https://WWW.Example.COM/ \n", Address{"example.com", ""}},
        {"http://www.example.com:8080/a/b/?utm_source=x&ID=3&fbclid=y#:~:text=abc",
         Address{"example.com:8080", "/a/b?ID=3"}},
        {"example.com/?q=1", Address{"example.com", "?q=1"}},
        {"example.com/page#section", Address{"example.com", "/page#section"}},
        {"example.com/page#", Address{"example.com", "/page"}},
        {"example.com/p?UTM_Medium=a&Ref=b", Address{"example.com", "/p"}},
        {"example.com/p?flag&a=", Address{"example.com", "/p?flag&a="}},
        {"example.com//", Address{"example.com", ""}},
        {"example.com/a%20b?x=%26", Address{"example.com", "/a b?x=&"}},
        {"example.com:0080", Address{"example.com:80", ""}},
        {"ftp://files.example.org/pub/", Address{"files.example.org", "/pub"}},
        {"localhost:3000", Address{"localhost:3000", ""}},
        {"www.www.example.com", Address{"www.example.com", ""}},
        {"LOCALHOST:3000", std::nullopt},
        {"intranet", std::nullopt},
        {"foo bar.com", std::nullopt},
        {"", std::nullopt},
        {" \t\n", std::nullopt},
        {"example.com:99999", std::nullopt},
        {"example.com/a|b", std::nullopt},
        // E-mail addresses are not web addresses of their domain; a link with a scheme keeps its host.
        {"ann@example.com", std::nullopt},
        {"mailto:ann@example.com", std::nullopt},
        {"ann:secret@example.com/a", std::nullopt},
        {"https://ann@example.com/a", Address{"example.com", "/a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LinkDisplay::address(c.text), c.expected);
    }
}

TEST(LinkDisplayTest, FullAndHomepage)
{
    const auto home = LinkDisplay::address("example.com");
    ASSERT_TRUE(home);
    EXPECT_EQ(home->full(), "example.com");
    // A homepage is an address with nothing after the host; a query alone is enough to make it
    // another page.
    EXPECT_TRUE(home->isHomepage());
    const auto query = LinkDisplay::address("example.com/?q=1");
    ASSERT_TRUE(query);
    EXPECT_EQ(query->full(), "example.com?q=1");
    EXPECT_FALSE(query->isHomepage());
}

TEST(LinkDisplayTest, Shortening)
{
    // A path that fits is left alone; 19 characters fit a budget of 19. Otherwise the folders give
    // way to an ellipsis if the last part still fits: 13 characters within 16. If not, the middle
    // is cut, with the odd character going to the end: a budget of 10 keeps 4, the ellipsis and 5.
    // A budget of 3 is too small to cut for, and the path comes back whole.
    struct Case {
        const char* path;
        int budget;
        const char* expected;
    } cases[] = {
        {"/a/b/c/d/report.pdf", 16, "/\u2026/report.pdf"},
        {"/a/b/c/d/report.pdf", 10, "/a/b\u2026t.pdf"},
        {"/a/b/c/d/report.pdf", 3, "/a/b/c/d/report.pdf"},
        {"/a/b/c/d/report.pdf", 19, "/a/b/c/d/report.pdf"},
        {"/averyveryverylongname", 8, "/av\u2026name"},
        // Counted in characters: seven characters fit a budget of 7 though they take 12 bytes.
        {"/\u00e9\u00e9\u00e9/\u00e9\u00e9", 7, "/\u00e9\u00e9\u00e9/\u00e9\u00e9"},
        {"/\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", 5, "/\u00e9\u2026\u00e9\u00e9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " / " + std::to_string(c.budget));
        EXPECT_EQ(LinkDisplay::shortened(c.path, c.budget), c.expected);
    }
}

TEST(LinkDisplayTest, UsefulTitles)
{
    using S = std::optional<std::string>;
    // A title is useless when it is blank, looks like a web address, or repeats the site name or
    // host, ignoring case and outer spaces. A blank site name counts as none.
    struct Case {
        S title;
        S siteName;
        const char* host;
        bool useful;
    } cases[] = {
        {"Example", "example", "example.com", false},
        {"www.example.com", std::nullopt, "example.com", false},
        {"  EXAMPLE.COM ", std::nullopt, "example.com", false},
        {"https://example.com/page", std::nullopt, "other.org", false},
        {"HTTP://x", std::nullopt, "other.org", false},
        {" \n", std::nullopt, "example.com", false},
        {std::nullopt, std::nullopt, "example.com", false},
        {"Example Domain", std::nullopt, "example.com", true},
        {"Example", "   ", "example.com", true},
        {"Example", "Other", "example.com", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.value_or("<none>"));
        EXPECT_EQ(LinkDisplay::titleIsUseful(c.title, c.siteName, c.host), c.useful);
    }
}

}
}
