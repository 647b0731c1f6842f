#include "core/library/MovedPlaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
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
        // The journal's edits of the change, where it tells them.
        std::optional<std::vector<ListJournal::Edit>> edits = std::nullopt;
    } cases[] = {
        {"a clip at the front",
         {"a", "b", "c", "d"},
         {"n", "a", "b", "c", "d"},
         {3, 1, 0},
         {"d", "b", "a"},
         {{ListJournal::inserted(0)}}},
        {"a clip from the middle to the front",
         {"a", "b", "c", "d", "e"},
         {"c", "a", "b", "d", "e"},
         {4, 2, 1, 0},
         {"e", "c", "b", "a"},
         {{ListJournal::removed(2), ListJournal::inserted(0)}}},
        {"a shown clip deleted",
         {"a", "b", "c", "d"},
         {"a", "c", "d"},
         {0, 1, 3},
         {"a", "d"},
         {{ListJournal::removed(1)}}},
        {"the last clip deleted", {"a", "b", "c"}, {"a", "b"}, {2, 0}, {"a"}, {{ListJournal::removed(2)}}},
        {"the first clip deleted", {"a", "b", "c"}, {"b", "c"}, {0, 1, 2}, {"b", "c"}, {{ListJournal::removed(0)}}},
        {"a clip changed in place", {"a", "b", "c"}, {"a", "b", "c"}, {1, 2}, {"b", "c"}, {{ListJournal::changed(1)}}},
        {"the oldest clips trimmed, a copy added",
         {"a", "b", "c", "d"},
         {"n", "a", "b"},
         {0, 3, 1},
         {"a", "b"},
         {{ListJournal::removed(3), ListJournal::removed(2), ListJournal::inserted(0)}}},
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
        // The rows dropped are those whose clip left the list.
        Places left;
        for (std::uint32_t row = 0; row < c.rows.size(); ++row)
            if (std::find(c.after.begin(), c.after.end(), c.before.at(c.rows[row])) == c.after.end())
                left.push_back(row);
        Places dropped;
        const Places moved =
            MovedPlaces::after<std::string, std::hash<std::string>>(c.before, c.after, c.rows, &dropped);
        EXPECT_EQ(idsAt(c.after, moved), c.expected) << c.name;
        EXPECT_EQ(dropped, left) << c.name;
        if (!c.edits)
            continue;
        // Told by the journal's runs, the rows come out the same; runs that do not fit are compared.
        const auto runs = ListJournal::runs(c.before.size(), *c.edits);
        ASSERT_TRUE(runs) << c.name;
        const std::vector<ListJournal::Run> wrong{{0, static_cast<std::uint32_t>(c.after.size()), 0}};
        for (const auto& told : {*runs, wrong}) {
            dropped.clear();
            EXPECT_EQ(
                (MovedPlaces::after<std::string, std::hash<std::string>>(c.before, c.after, c.rows, told, &dropped)),
                moved)
                << c.name;
            EXPECT_EQ(dropped, left) << c.name;
        }
    }
}

}
}
