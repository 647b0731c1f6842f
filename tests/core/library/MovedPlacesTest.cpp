/*
 * Checks that rows, held as places in a list of clips, still point at the same clips after the
 * list changes. One function carries any set of rows over, by comparing the two lists or with the
 * help of runs built from the journal's edits. The other carries the rows of a filter and also
 * tells which were dropped and added, so that a view can be updated step by step. The tests work
 * out the right answer the slow way, by looking up ids or filtering again, and compare. The
 * journal's edits have to be turned into runs before either function can use them.
 */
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
    // The checked access throws on a place outside the list, so a wrong place fails the test
    // instead of reading past the end.
    Ids ids;
    for (const std::uint32_t place : places)
        ids.push_back(list.at(place));
    return ids;
}

TEST(MovedPlacesTest, RowsFollowTheirIdsToTheListAfterAChange)
{
    // Rows need not be sorted, and the result keeps their order. Edits apply one after the other,
    // each place counting in the list as the edits before it left it. In the trimming case rows
    // {0, 3, 1} are a, d and b; d is gone, so the places become {1, 2} and row 1 is reported as
    // dropped.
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
        // What is collected is the index within the rows, not the place in the old list; the
        // dropped output uses the same meaning.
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
        // The runs are dereferenced below, so a failure to build them has to end the test here.
        ASSERT_TRUE(runs) << c.name;
        const std::vector<ListJournal::Run> wrong{{0, static_cast<std::uint32_t>(c.after.size()), 0}};
        // Runs are only a help: right or wrong, they must lead to the same places and the same
        // dropped rows as the plain comparison.
        for (const auto& told : {*runs, wrong}) {
            // Emptied so that the check sees only what this call reports.
            dropped.clear();
            // The extra parentheses keep the comma between the template arguments from splitting
            // the macro's arguments.
            EXPECT_EQ(
                (MovedPlaces::after<std::string, std::hash<std::string>>(c.before, c.after, c.rows, told, &dropped)),
                moved)
                << c.name;
            EXPECT_EQ(dropped, left) << c.name;
        }
    }
}

// The rows of a filter (clips starting with "k"), carried over a change: the same as the filter's
// places in the list after it, got by removing the rows dropped and inserting those added.
TEST(MovedPlacesTest, AFiltersRowsFollowTheJournalsRuns)
{
    // A changed clip is tested again by the filter, so it can appear or vanish without moving. Two
    // neighbours are deleted as removed(1) twice, since the second has moved up to place 1 by
    // then.
    struct Case {
        const char* name;
        Ids before;
        Ids after;
        std::vector<ListJournal::Edit> edits;
    } cases[] = {
        {"a clip shown at the front", {"k1", "a", "k2"}, {"k3", "k1", "a", "k2"}, {ListJournal::inserted(0)}},
        {"a clip not shown at the front", {"k1", "a", "k2"}, {"b", "k1", "a", "k2"}, {ListJournal::inserted(0)}},
        {"a shown clip from the middle to the front",
         {"k1", "a", "k2", "k3"},
         {"k2", "k1", "a", "k3"},
         {ListJournal::removed(2), ListJournal::inserted(0)}},
        {"a shown clip deleted", {"k1", "k2", "a", "k3"}, {"k1", "a", "k3"}, {ListJournal::removed(1)}},
        {"two shown clips side by side deleted",
         {"a", "k1", "k2", "k3"},
         {"a", "k3"},
         {ListJournal::removed(1), ListJournal::removed(1)}},
        {"a clip changed so that the filter shows it",
         {"k1", "a", "k2"},
         {"k1", "ka", "k2"},
         {ListJournal::changed(1)}},
        {"a clip changed so that the filter hides it",
         {"k1", "k2", "k3"},
         {"k1", "b", "k3"},
         {ListJournal::changed(1)}},
        {"the oldest trimmed, a copy added",
         {"k1", "a", "k2", "k3"},
         {"k4", "k1", "a"},
         {ListJournal::removed(3), ListJournal::removed(2), ListJournal::inserted(0)}},
        {"none shown, one added", {"a", "b"}, {"a", "k1", "b"}, {ListJournal::inserted(1)}},
    };
    // Scanning from the front gives ascending places, the order in which the carried rows are
    // expected too.
    const auto filteredPlaces = [](const Ids& list) {
        Places places;
        for (std::uint32_t place = 0; place < list.size(); ++place)
            if (list[place].starts_with("k"))
                places.push_back(place);
        return places;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto runs = ListJournal::runs(c.before.size(), c.edits);
        ASSERT_TRUE(runs);
        const Places rows = filteredPlaces(c.before);
        // The filter is asked about places in the new list, never the old one.
        const auto carried = MovedPlaces::filtered(
            c.before, c.after, rows, *runs, [&](std::uint32_t place) { return c.after.at(place).starts_with("k"); });
        ASSERT_TRUE(carried);
        EXPECT_EQ(carried->places, filteredPlaces(c.after));
        // The rows told: those dropped removed from the last, then those added inserted in order.
        Ids shown = idsAt(c.before, rows);
        // Going from the last keeps the smaller indexes valid while rows are erased. Added rows
        // are indexes into the final rows, so they go in ascending. For the clip moved to the
        // front, k1 k2 k3 loses row 1 and gains row 0, which gives k2 k1 k3.
        for (auto row = carried->dropped.rbegin(); row != carried->dropped.rend(); ++row)
            shown.erase(shown.begin() + *row);
        for (const std::uint32_t row : carried->added)
            shown.insert(shown.begin() + row, c.after.at(carried->places.at(row)));
        EXPECT_EQ(shown, idsAt(c.after, carried->places));
    }
    // Runs that do not fit the lists are no answer.
    const std::vector<ListJournal::Run> wrong{{0, 3, 0}};
    // Unlike the function above, this one does not fall back to comparing the lists, so its caller
    // must be ready for an empty result.
    EXPECT_FALSE(MovedPlaces::filtered(Ids{"k1", "a"}, Ids{"k1", "a", "b"}, Places{0}, wrong,
                                       [](std::uint32_t) { return true; }));
}

}
}
