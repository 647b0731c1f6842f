/*
 * Exercises the selection and the open or closed preview of the library as one small value,
 * together with the arrow keys that move through it. Commands, moves and list changes alter a
 * state in place, and the tests compare the whole result, so an unwanted change to either half is
 * caught. The rule that runs through them is that a preview can be open only while something is
 * selected. Key handling is separate: it turns a key code into an arrow and an arrow into an
 * offset of the kind that a move takes.
 */
#include "core/library/LibraryPreviewState.h"

#include <gtest/gtest.h>

#include <string>

#include "core/library/LibraryPreviewKeys.h"

namespace morvel {
namespace {

using State = LibraryPreviewState<std::string>;
using Ids = std::vector<std::string>;

State closedOn(const char* id) { return State(std::string(id), false); }
State openOn(const char* id) { return State(std::string(id), true); }

TEST(LibraryPreviewStateTest, InitialiserKeepsTheInvariant)
{
    // Asking for an open preview without a selection is corrected on construction, so later code
    // need not check for that pair.
    EXPECT_FALSE(State(std::nullopt, true).previewOpen());
    EXPECT_FALSE(State().isShowingPreview());
    EXPECT_TRUE(openOn("a").isShowingPreview());
}

TEST(LibraryPreviewStateTest, PreviewCommands)
{
    struct Case {
        const char* name;
        State from;
        // A member pointer lets one loop run the different commands; each works on a copy, as the
        // table is const.
        void (State::*command)();
        State expected;
    } cases[] = {
        {"open needs a selection", State(), &State::openPreview, State()},
        {"open", closedOn("a"), &State::openPreview, openOn("a")},
        {"close", openOn("a"), &State::closePreview, closedOn("a")},
        {"toggle without selection", State(), &State::togglePreview, State()},
        {"toggle opens", closedOn("a"), &State::togglePreview, openOn("a")},
        {"toggle closes", openOn("a"), &State::togglePreview, closedOn("a")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        State s = c.from;
        (s.*c.command)();
        EXPECT_EQ(s, c.expected);
    }
}

TEST(LibraryPreviewStateTest, SelectOpens)
{
    for (State s : {State(), closedOn("a"), openOn("a")}) {
        s.select("b");
        EXPECT_EQ(s, openOn("b"));
    }
}

TEST(LibraryPreviewStateTest, Move)
{
    const Ids ids{"a", "b", "c", "d"};
    // A move keeps the preview as it was, open or closed. With no selection, or one that left the
    // list, only the direction counts: forward lands on the first id and backward on the last, so
    // +2 from a vanished "x" gives "a", not "c". An empty list or a zero offset changes nothing,
    // even for a vanished selection.
    struct Case {
        const char* name;
        State from;
        int by;
        Ids list;
        State expected;
    } cases[] = {
        {"past the end stays", closedOn("d"), 1, ids, closedOn("d")},
        {"far back clamps to the first", openOn("c"), -5, ids, openOn("a")},
        {"one forward", openOn("b"), 1, ids, openOn("c")},
        {"nothing selected, forward", State(), 1, ids, closedOn("a")},
        {"nothing selected, backward", State(), -1, ids, closedOn("d")},
        {"empty list", openOn("x"), 1, {}, openOn("x")},
        {"zero offset", openOn("x"), 0, ids, openOn("x")},
        {"vanished selection, forward", openOn("x"), 2, ids, openOn("a")},
        {"vanished selection, backward", closedOn("x"), -2, ids, closedOn("d")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        State s = c.from;
        s.move(c.by, c.list);
        EXPECT_EQ(s, c.expected);
    }
}

TEST(LibraryPreviewStateTest, ListChangedAndDeleted)
{
    State s = openOn("b");
    s.listChanged({"c", "b", "a"});  // reordered, still there
    EXPECT_EQ(s, openOn("b"));
    // Losing the selected id clears the selection and closes the preview with it.
    s.listChanged({"c", "a"});
    EXPECT_EQ(s, State());

    struct Case {
        const char* name;
        State from;
        const char* deleted;
        // The order before the deletion must still contain the deleted id, because its neighbours
        // are found from its place there.
        Ids before;
        State expected;
    } cases[] = {
        {"last goes to the one before", openOn("s"), "s", {"a", "b", "s"}, openOn("b")},
        {"middle goes to the next", closedOn("s"), "s", {"a", "s", "c"}, closedOn("c")},
        {"only clip clears", openOn("s"), "s", {"s"}, State()},
        {"not in the old order clears", openOn("s"), "s", {"a"}, State()},
        {"other clip changes nothing", openOn("s"), "a", {"a", "s"}, openOn("s")},
        {"nothing selected", State(), "a", {"a"}, State()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        State t = c.from;
        t.deleted(c.deleted, c.before);
        EXPECT_EQ(t, c.expected);
    }
}

TEST(LibraryPreviewKeysTest, Steps)
{
    using A = LibraryPreviewKeys::Arrow;
    using Step = std::optional<int>;
    // An open large preview takes all four arrows, whatever lies behind it. Otherwise a list
    // answers only to up and down, and a board only to left and right.
    struct Case {
        A arrow;
        Step large, list, board;
    } cases[] = {
        {A::left, -1, std::nullopt, -1},
        {A::right, 1, std::nullopt, 1},
        {A::up, -1, -1, std::nullopt},
        {A::down, 1, 1, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.arrow));
        EXPECT_EQ(LibraryPreviewKeys::step(c.arrow, true, true), c.large);
        EXPECT_EQ(LibraryPreviewKeys::step(c.arrow, true, false), c.large);
        EXPECT_EQ(LibraryPreviewKeys::step(c.arrow, false, true), c.list);
        EXPECT_EQ(LibraryPreviewKeys::step(c.arrow, false, false), c.board);
    }
    // Codes just outside the arrow range must give no arrow, so that other keys are not taken for
    // moves.
    EXPECT_EQ(LibraryPreviewKeys::arrow(122), std::nullopt);
    EXPECT_EQ(LibraryPreviewKeys::arrow(127), std::nullopt);
    EXPECT_EQ(LibraryPreviewKeys::arrow(125), A::down);
    EXPECT_EQ(LibraryPreviewKeys::arrow(123), A::left);
}

}
}
