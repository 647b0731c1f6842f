#include "core/library/MovedPlaces.h"

#include <gtest/gtest.h>

#include <string>

namespace morvel {
namespace {

using Ids = std::vector<std::string>;
using Places = std::vector<std::uint32_t>;

// The rows' ids before and after, read through each list.
Ids idsAt(const Ids& list, const Places& places)
{
    Ids ids;
    for (const std::uint32_t place : places)
        ids.push_back(list.at(place));
    return ids;
}

TEST(MovedPlacesTest, RowsFollowTheirIdsToTheListAfterAChange)
{
    struct Case {
        const char* name;
        Ids before;
        Ids after;
        Places rows;
        Ids expected;
    } cases[] = {
        {"a clip at the front", {"a", "b", "c", "d"}, {"n", "a", "b", "c", "d"}, {3, 1, 0}, {"d", "b", "a"}},
        {"a clip from the middle to the front",
         {"a", "b", "c", "d", "e"},
         {"c", "a", "b", "d", "e"},
         {4, 2, 1, 0},
         {"e", "c", "b", "a"}},
        {"a shown clip deleted", {"a", "b", "c", "d"}, {"a", "c", "d"}, {0, 1, 3}, {"a", "d"}},
        {"the last clip deleted", {"a", "b", "c"}, {"a", "b"}, {2, 0}, {"a"}},
        {"the first clip deleted", {"a", "b", "c"}, {"b", "c"}, {0, 1, 2}, {"b", "c"}},
        {"a clip changed in place", {"a", "b", "c"}, {"a", "b", "c"}, {1, 2}, {"b", "c"}},
        {"the oldest clips trimmed, a copy added", {"a", "b", "c", "d"}, {"n", "a", "b"}, {0, 3, 1}, {"a", "b"}},
        {"a clip from the front to the middle",
         {"a", "b", "c", "d", "e"},
         {"b", "c", "a", "d", "e"},
         {0, 1, 2, 4},
         {"a", "b", "c", "e"}},
        {"more clips at once than the walk looks ahead",
         {"a", "b", "c", "d"},
         {"n1", "n2", "n3", "n4", "n5", "n6", "n7", "n8", "n9", "n10", "a", "d", "b"},
         {0, 1, 2, 3},
         {"a", "b", "d"}},
        {"everything else", {"a", "b", "c"}, {"x", "c", "y", "a"}, {0, 1, 2}, {"a", "c"}},
        {"no rows", {"a"}, {"b", "a"}, {}, {}},
        {"the list emptied", {"a", "b"}, {}, {0, 1}, {}},
    };
    for (const auto& c : cases) {
        const Places moved = MovedPlaces::after<std::string, std::hash<std::string>>(c.before, c.after, c.rows);
        EXPECT_EQ(idsAt(c.after, moved), c.expected) << c.name;
    }
}

}
}
