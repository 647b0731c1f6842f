/*
 * Checks the bookkeeping that tells how a list changed without looking at its contents. runs()
 * turns a sequence of edits into stretches of the new list, each either kept from a place in the
 * old one or new; since() returns the edits recorded after a given serial, or no value when they
 * are not fully known. The helpers edited() and rebuilt() reach the final list separately, from
 * the edits and from the runs, and the first test expects them to agree.
 */
#include "core/store/ListJournal.h"

#include <gtest/gtest.h>

#include <string>

namespace morvel {
namespace {

using Edit = ListJournal::Edit;
using Runs = std::vector<ListJournal::Run>;
using Edits = std::vector<Edit>;

// The list after the edits, each new or changed place marked with a '*'.
std::vector<std::string> edited(std::vector<std::string> list, const Edits& edits)
{
    // Each place refers to the list as the earlier edits left it, so the order matters. An insert
    // may name the place just past the end.
    for (const Edit& edit : edits) {
        const auto at = list.begin() + edit.place;
        if (edit.kind == Edit::Kind::insert)
            list.insert(at, "*");
        else if (edit.kind == Edit::Kind::remove)
            list.erase(at);
        else
            *at = "*";
    }
    return list;
}

// The list the runs make of `before`: kept places as they were, the others marked.
std::vector<std::string> rebuilt(const std::vector<std::string>& before, const Runs& runs)
{
    std::vector<std::string> list;
    for (const ListJournal::Run& run : runs) {
        // Runs must join without gaps or overlaps: each starts where the one before it ended.
        EXPECT_EQ(run.start, list.size());
        for (std::uint32_t k = 0; k < run.count; ++k)
            list.push_back(run.from ? before.at(*run.from + k) : "*");
    }
    return list;
}

TEST(ListJournalTest, RunsTellWhichPlacesAreAsBefore)
{
    const std::vector<std::string> before = {"a", "b", "c", "d", "e", "f"};
    // A run is its start in the new list, its length and its start in the old list, which is empty
    // for new places. In the last case, removing 1 leaves a c d e f and changing 3 then hits e, so
    // c and d come from 2 and f from 5.
    struct Case {
        const char* name;
        Edits edits;
        Runs runs;
    } cases[] = {
        {"nothing", {}, {{0, 6, 0}}},
        {"a copy at the front", {ListJournal::inserted(0)}, {{0, 1, {}}, {1, 6, 0}}},
        {"one at the end", {ListJournal::inserted(6)}, {{0, 6, 0}, {6, 1, {}}}},
        {"a clip moved to the front",
         {ListJournal::removed(3), ListJournal::inserted(0)},
         {{0, 1, {}}, {1, 3, 0}, {4, 2, 4}}},
        {"a clip changed in the middle", {ListJournal::changed(2)}, {{0, 2, 0}, {2, 1, {}}, {3, 3, 3}}},
        {"the first deleted", {ListJournal::removed(0)}, {{0, 5, 1}}},
        {"the last deleted", {ListJournal::removed(5)}, {{0, 5, 0}}},
        {"a new clip changed, then deleted",
         {ListJournal::inserted(0), ListJournal::changed(0), ListJournal::removed(0)},
         {{0, 6, 0}}},
        {"neighbours changed", {ListJournal::changed(1), ListJournal::changed(2)}, {{0, 1, 0}, {1, 2, {}}, {3, 3, 3}}},
        {"a change after a deletion before it",
         {ListJournal::removed(1), ListJournal::changed(3)},
         {{0, 1, 0}, {1, 2, 2}, {3, 1, {}}, {4, 1, 5}}},
    };
    for (const Case& c : cases) {
        const auto runs = ListJournal::runs(before.size(), c.edits);
        ASSERT_TRUE(runs) << c.name;
        EXPECT_EQ(*runs, c.runs) << c.name;
        EXPECT_EQ(rebuilt(before, *runs), edited(before, c.edits)) << c.name;
    }
    // A place that is not in the list.
    for (const Edits& outside :
         {Edits{ListJournal::removed(6)}, Edits{ListJournal::changed(6)}, Edits{ListJournal::inserted(7)},
          Edits{ListJournal::removed(0), ListJournal::inserted(6)}})
        EXPECT_FALSE(ListJournal::runs(before.size(), outside));
    EXPECT_EQ(*ListJournal::runs(0, {ListJournal::inserted(0)}), (Runs{{0, 1, {}}}));
}

TEST(ListJournalTest, ChangesSinceALookAreKnownOnlyWhenEachToldItsPlaces)
{
    ListJournal journal;
    // The list's length is learned from a change without places.
    journal.record({}, 3);
    const std::uint64_t looked = journal.serial();
    EXPECT_EQ(journal.since(looked), Edits{});
    // The change without places lies in between, so what happened is unknown, which is not the
    // same as the empty list of edits above.
    EXPECT_FALSE(journal.since(looked - 1));
    journal.record({ListJournal::inserted(0)}, 4);
    journal.record({ListJournal::removed(2), ListJournal::inserted(0)}, 4);
    EXPECT_EQ(journal.since(looked),
              (Edits{ListJournal::inserted(0), ListJournal::removed(2), ListJournal::inserted(0)}));
    EXPECT_EQ(journal.since(looked + 1), (Edits{ListJournal::removed(2), ListJournal::inserted(0)}));
    EXPECT_FALSE(journal.since(journal.serial() + 1));

    // Edits that do not make the list's length, or too many of them, are as good as none.
    const std::uint64_t beforeWrong = journal.serial();
    // One insert makes 4 into 5, not 7, so the edits are discarded, yet 7 is the length that the
    // later records build on.
    journal.record({ListJournal::inserted(0)}, 7);
    EXPECT_FALSE(journal.since(beforeWrong));
    const std::uint64_t beforeMany = journal.serial();
    journal.record(Edits(ListJournal::keptEdits + 1, ListJournal::changed(0)), 7);
    EXPECT_FALSE(journal.since(beforeMany));
    // A change with unknown places spoils only the looks taken before it.
    EXPECT_EQ(journal.since(journal.serial()), Edits{});

    // The oldest changes are forgotten.
    const std::uint64_t old = journal.serial();
    for (std::size_t i = 0; i < ListJournal::keptChanges; ++i)
        journal.record({ListJournal::changed(0)}, 7);
    // Each change here has one edit, so the number of edits equals the number of changes kept. One
    // more record pushes out the oldest, and a look from old no longer has an answer.
    EXPECT_EQ(journal.since(old)->size(), ListJournal::keptChanges);
    journal.record({ListJournal::changed(0)}, 7);
    EXPECT_FALSE(journal.since(old));
    EXPECT_EQ(journal.since(old + 1)->size(), ListJournal::keptChanges);
}

}
}
