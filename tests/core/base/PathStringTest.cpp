/*
 * Checks path handling done on text alone: splitting, joining and tidying. The paths need not
 * exist, and the home folder is passed in, so the results are the same on any machine.
 */
#include "core/base/PathString.h"

#include <gtest/gtest.h>

namespace morvel {
namespace {

TEST(PathStringTest, Components)
{
    // A trailing slash does not make an empty last component. The root is its own last component
    // and its own parent, so a loop that climbs to the parent must stop there. Doubled slashes
    // before the last component go with it, but those at the start of the path stay.
    struct Case {
        const char* path;
        const char* last;
        const char* parent;
    } cases[] = {
        {"/Users/ann/Apps/Tools/Morvel.app", "Morvel.app", "/Users/ann/Apps/Tools"},
        {"/a/b/", "b", "/a"},
        {"/a", "a", "/"},
        {"/", "/", "/"},
        {"a", "a", ""},
        {"a/b", "b", "a"},
        {"", "", ""},
        {"//a//b", "b", "//a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(PathString::lastComponent(c.path), c.last);
        EXPECT_EQ(PathString::removingLastComponent(c.path), c.parent);
    }
}

TEST(PathStringTest, Segments)
{
    using Segments = std::vector<std::string_view>;
    EXPECT_EQ(PathString::segments("/a//b/"), (Segments{"a", "b"}));
    // Splitting does not resolve dots; that is left to standardizing.
    EXPECT_EQ(PathString::segments("a/./.."), (Segments{"a", ".", ".."}));
    EXPECT_EQ(PathString::segments("x"), (Segments{"x"}));
    EXPECT_EQ(PathString::segments("///"), Segments{});
    EXPECT_EQ(PathString::segments(""), Segments{});
}

TEST(PathStringTest, Appending)
{
    EXPECT_EQ(PathString::appendingComponent("/Users/ann", "Applications"), "/Users/ann/Applications");
    EXPECT_EQ(PathString::appendingComponent("/Users/ann/", "Applications"), "/Users/ann/Applications");
    EXPECT_EQ(PathString::appendingComponent("/", "a"), "/a");
    // No slash is added to an empty base, since that would turn a relative path into an absolute
    // one.
    EXPECT_EQ(PathString::appendingComponent("", "a"), "a");
    EXPECT_EQ(PathString::appendingComponent("/a", "/b"), "/a/b");
}

TEST(PathStringTest, Standardizing)
{
    // In "a/../../b" the first ".." cancels a and the second has nothing left to cancel, so it
    // stays. In an absolute path such extra steps are dropped at the root. "~other" is left as it
    // is, because only the given home is known.
    struct Case {
        const char* path;
        const char* expected;
    } cases[] = {
        {"/Users/ann/", "/Users/ann"},
        {"~", "/home/ann"},
        {"~/Apps/", "/home/ann/Apps"},
        {"~other/x", "~other/x"},
        {"/a//b/./c/", "/a/b/c"},
        {"/a/b/../c", "/a/c"},
        {"/../..", "/"},
        {"/", "/"},
        {"a/../../b", "../b"},
        {"./a", "a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(PathString::standardized(c.path, "/home/ann"), c.expected);
    }
}

}
}
