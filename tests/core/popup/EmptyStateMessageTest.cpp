/*
 * Checks the wording of an empty popup list and the clean-up of comma-separated tags. The headline
 * takes the first reason that applies: no clips at all, a search, a pinboard, a category, then a
 * general fallback. The hint comes from a separate call that does not get the category, so each
 * row of the first table pins both answers for one situation.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/store/ClipTags.h"
#include "core/popup/EmptyStateMessage.h"

using namespace morvel;

namespace {
using S = std::optional<std::string>;
const S none;
}

// A search is trimmed before it is quoted, and one of only whitespace counts as no search, so the
// pinboard decides. Pinboard names are not trimmed: an empty one is skipped, but a single space is
// a name and appears as it is.
TEST(EmptyStateMessageTest, HeadlineAndHint)
{
    struct Case {
        bool any;
        S query;
        S pinboard;
        S category;
        std::string text;
        S hint;
    } cases[] = {
        {false, none, none, none, "Nothing copied yet", "Copy something and it lands here"},
        {false, "zebra", "Work", "Links", "Nothing copied yet", none},
        {true, "zebra", "Work", "Links", "No matches for \u201Czebra\u201D", none},
        {true, " \n zebra\t", none, none, "No matches for \u201Czebra\u201D", none},
        {true, "   ", "Work", none, "No clips in Work yet",
         "Right-click a clip and choose Add to Pinboard, or right-click Work to keep every new copy in it"},
        {true, "", " ", none, "No clips in   yet",
         "Right-click a clip and choose Add to Pinboard, or right-click   to keep every new copy in it"},
        {true, none, "", "Links", "No links found", none},
        {true, none, none, "\u00c9MOJIS", "No \u00e9mojis found", none},
        {true, none, none, "", "No clips found", none},
        {true, none, none, none, "No clips found", none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(EmptyStateMessage::text(c.any, c.query, c.pinboard, c.category), c.text);
        EXPECT_EQ(EmptyStateMessage::hint(c.any, c.query, c.pinboard), c.hint);
    }
}

TEST(EmptyStateMessageTest, LongSearchesAreQuotedByCharacters)
{
    // Up to 32 characters are quoted whole, here 256 bytes of flags. With 33 flags or 40 letters,
    // 31 characters and the ellipsis remain. A limit counted in bytes or code points would already
    // shorten the 32 flags.
    const std::string flag = "\U0001F1EB\U0001F1F7";  // one character, eight bytes
    std::string of32, of40;
    for (int i = 0; i < 32; ++i)
        of32 += flag;
    for (int i = 0; i < 40; ++i)
        of40 += i % 2 ? "b" : "a";
    std::string first31;
    for (int i = 0; i < 31; ++i)
        first31 += i % 2 ? "b" : "a";
    EXPECT_EQ(EmptyStateMessage::text(true, of32, none, none), "No matches for \u201C" + of32 + "\u201D");
    EXPECT_EQ(EmptyStateMessage::text(true, of40, none, none), "No matches for \u201C" + first31 + "\u2026\u201D");
    EXPECT_EQ(EmptyStateMessage::text(true, of32 + flag, none, none),
              "No matches for \u201C" + of32.substr(0, 31 * flag.size()) + "\u2026\u201D");
}

TEST(ClipTagsTest, Normalized)
{
    // Repeats are matched regardless of case and of how an accent is encoded, and the first
    // spelling stays. The accent itself counts, so "ete" is a tag of its own. When no tag is left
    // the result is none, not an empty string.
    struct Case {
        S raw;
        S tags;
    } cases[] = {
        {" Work, work ,, Ideas, IDEAS ", "Work, Ideas"},
        {", ,  ,", none},
        {none, none},
        {"", none},
        {"  solo\n", "solo"},
        {"\u00c9t\u00e9,e\u0301t\u00e9, ete", "\u00c9t\u00e9, ete"},
        {"a,b,A,c", "a, b, c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw.value_or("(none)"));
        EXPECT_EQ(ClipTags::normalized(c.raw), c.tags);
    }
}
