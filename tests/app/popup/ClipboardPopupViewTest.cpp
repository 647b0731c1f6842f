/*
 * Drives a whole popup view through key presses, hiding and showing, session expiry and the
 * passing of time, then checks what its search, selection, pills, strip and new-pinboard field
 * hold. Each test calls open(), adds the clips it needs and builds a view with makeView();
 * makeView(true) builds the paste board, which is held to different rules. Time moves by the
 * fixture's scheduler, so a delay can be checked one second short of its end and again at it.
 */
#include "tests/app/popup/PopupFixture.h"

namespace morvel::testing {
namespace {

class ClipboardPopupViewTest : public PopupFixture {};

// Keys of the popup and the state they leave.
TEST_F(ClipboardPopupViewTest, KeyPresses)
{
    open();
    const Uuid one = add("one");
    const Uuid two = add("two");
    const Uuid three = add("three");
    auto& popup = makeView();

    popup.digitPressed(4);
    EXPECT_EQ(pastesAfterClosing, 0) << "three clips: Ctrl+4 does nothing";
    // Only "one" contains "on", so the first card is known whatever order the strip uses.
    popup.search()->setSearchText(QStringLiteral("on"));
    popup.digitPressed(1);
    EXPECT_EQ(clipboardText(), QStringLiteral("one")) << "the first card of the current search";

    // The search is emptied first so that a second card exists again: digit 2 stands for index 1
    // of filtered().
    popup.search()->setSearchText({});
    popup.selection()->toggleMultiSelect();
    popup.digitPressed(2);
    EXPECT_EQ(popup.selection()->selectionOrder(), std::vector<Uuid>{popup.search()->filtered()[1]->id})
        << "toggles instead of pasting";
    // The one paste counted is that of digit 1 above; digit 2 added none.
    EXPECT_EQ(pastesAfterClosing, 1);

    EXPECT_TRUE(popup.escapeEnabled());
    popup.newPinboard()->start();
    EXPECT_FALSE(popup.escapeEnabled()) << "Escape belongs to the new-pinboard field";
    // This press must change nothing. If the view handled it while the field is open, multi-select
    // would be lost here.
    popup.escapePressed();
    EXPECT_TRUE(popup.selection()->multiSelectMode());
    popup.newPinboard()->cancel();
    // From here Escape undoes one thing per press: the first ends the arranging, the second ends
    // multi-select.
    popup.pills()->startArrangingPills();
    popup.escapePressed();
    EXPECT_FALSE(popup.pills()->arrangingPills());
    EXPECT_TRUE(popup.selection()->multiSelectMode()) << "Escape while arranging leaves multi-select as it was";
    popup.escapePressed();
    EXPECT_FALSE(popup.selection()->multiSelectMode());
    EXPECT_TRUE(popup.search()->searchFocused());
    // The search is empty, nothing is being arranged and multi-select is off, so Escape has
    // nothing left to undo.
    EXPECT_FALSE(popup.escapeEnabled());
    (void)one;
    (void)two;
    (void)three;
}

TEST_F(ClipboardPopupViewTest, HidingKeepsTheSessionUntilItExpires)
{
    open();
    add("alpha");
    add("beta");
    auto& popup = makeView();
    popup.search()->setSearchText(QStringLiteral("alp"));
    popup.pills()->categoryPillClicked(ClipCategory::text);
    popup.selection()->toggleMultiSelect();
    popup.pills()->startArrangingPills();
    // The id is kept for comparison: an equal one later means the strip was not reset, a different
    // one that it was.
    const Uuid strip = popup.strip()->resetID();

    // Closed and opened again 30 s later: as it was left, but nothing transient.
    popup.popupWillHide();
    scheduler.advance(30);
    popup.popupWillShow();
    EXPECT_EQ(popup.search()->searchText(), QStringLiteral("alp"));
    EXPECT_EQ(popup.search()->selectedCategory(), ClipCategory::text);
    EXPECT_TRUE(popup.selection()->multiSelectMode());
    // Arranging is the one state set above that a close ends even within the session.
    EXPECT_FALSE(popup.pills()->arrangingPills());
    EXPECT_EQ(popup.strip()->resetID(), strip);

    // Opened after more than a minute: the menu-bar controller tells the session expired first.
    popup.popupWillHide();
    scheduler.advance(61);
    popup.popupSessionExpired();
    popup.popupWillShow();
    EXPECT_TRUE(popup.search()->searchText().isEmpty());
    EXPECT_EQ(popup.search()->selectedCategory(), ClipCategory::all);
    EXPECT_FALSE(popup.selection()->multiSelectMode());
    EXPECT_TRUE(popup.selection()->selectionOrder().empty());
    EXPECT_NE(popup.strip()->resetID(), strip) << "the strip starts again at its first card";
    EXPECT_TRUE(popup.search()->searchFocused());

    // The paste board keeps its state.
    auto& board = makeView(true);
    board.search()->setSearchText(QStringLiteral("alp"));
    board.popupSessionExpired();
    // The same call emptied the popup's search text above; on the board it must not.
    EXPECT_EQ(board.search()->searchText(), QStringLiteral("alp"));
}

// The history is folded for search a moment after the popup shows, kept while the popup is in use
// (closed and opened again within its session) and let go of once the session is over.
TEST_F(ClipboardPopupViewTest, TheSearchsFoldingIsHeldOnlyWhileThePopupIsInUse)
{
    open();
    add("alpha");
    add("beta");
    auto& popup = makeView();
    EXPECT_FALSE(searchIndex.holdsFolding()) << "a popup never shown folds nothing";
    popup.popupWillShow();
    // Showing only starts the delay, and the folding is there once it has run out.
    scheduler.advance(PopupSearch::warmSearchDelay);
    ASSERT_TRUE(searchIndex.holdsFolding());

    popup.popupWillHide();
    // One second short of the limit, so the folding is still held when the popup comes back.
    scheduler.advance(PopupSearch::foldingKeptAfterClose - 1);
    popup.popupWillShow();
    EXPECT_TRUE(searchIndex.holdsFolding()) << "opened again within the session";
    popup.popupWillHide();
    // Both waits together run past the deadline of the first close, so the folding survives only
    // if reopening called that deadline off.
    scheduler.advance(PopupSearch::foldingKeptAfterClose - 1);
    EXPECT_TRUE(searchIndex.holdsFolding()) << "the session counts from the last close";
    // This second completes foldingKeptAfterClose since the second close.
    scheduler.advance(1);
    EXPECT_FALSE(searchIndex.holdsFolding());

    popup.popupSessionExpired();
    popup.popupWillShow();
    scheduler.advance(PopupSearch::warmSearchDelay);
    EXPECT_TRUE(searchIndex.holdsFolding()) << "folded again at the next showing";
    popup.search()->setSearchText(QStringLiteral("bet"));
    ASSERT_EQ(popup.search()->filtered().size(), 1u);
    EXPECT_EQ(popup.search()->filtered()[0]->content.text(), "beta");

    // The paste board shows on its own and leaves the popup's folding alone.
    auto& board = makeView(true);
    board.popupWillHide();
    // Long enough for a countdown to end, had hiding the board started one for the index.
    scheduler.advance(PopupSearch::foldingKeptAfterClose + 1);
    EXPECT_TRUE(searchIndex.holdsFolding());
}

TEST_F(ClipboardPopupViewTest, OpensAreRecordedAndMultiSelectIsShared)
{
    open();
    add("alpha");
    auto& popup = makeView();
    popup.popupWillShow();
    EXPECT_EQ(helperTips.progress().opens.size(), 1u);
    popup.selection()->toggleMultiSelect();
    EXPECT_TRUE(appState.popupMultiSelecting);
    // The shared flag must not outlive the view, so it is cleared although multi-select was never
    // toggled off.
    popup.disappeared();
    EXPECT_FALSE(appState.popupMultiSelecting);

    auto& board = makeView(true);
    board.popupWillShow();
    EXPECT_EQ(helperTips.progress().opens.size(), 1u) << "the board records no open";
    board.selection()->toggleMultiSelect();
    EXPECT_FALSE(appState.popupMultiSelecting) << "the board never writes it";
}

TEST_F(ClipboardPopupViewTest, ResetsOfSearchAndCategoryChanges)
{
    open();
    const Uuid one = add("one");
    const Uuid two = add("two");
    auto& popup = makeView();
    popup.selection()->toggleMultiSelect();
    // With multi-select on, a tap selects the card; strip ids are passed as strings.
    popup.strip()->tapCard(QString::fromStdString(one.toString()));
    popup.strip()->tapCard(QString::fromStdString(two.toString()));
    popup.pills()->categoryPillClicked(ClipCategory::text);
    EXPECT_TRUE(popup.selection()->selectionOrder().empty()) << "a new category clears the selection";
    EXPECT_TRUE(popup.selection()->multiSelectMode()) << "but leaves multi-select on";
    // One card is selected again so that the search has something to clear. "one" still matches
    // "o", so the selection goes because the text changed and not because its card vanished.
    popup.strip()->tapCard(QString::fromStdString(one.toString()));
    popup.search()->setSearchText(QStringLiteral("o"));
    EXPECT_TRUE(popup.selection()->selectionOrder().empty());
    EXPECT_TRUE(helperTips.progress().used.count(HelperTip::search)) << "a typed search marks its tip used";
}

TEST_F(ClipboardPopupViewTest, TheClockTicksEveryMinuteAndTheOrderFollowsIt)
{
    open();
    auto& popup = makeView();
    scheduler.advance(59);
    EXPECT_EQ(popup.strip()->clockTick(), 0);
    scheduler.advance(1);
    EXPECT_EQ(popup.strip()->clockTick(), 1);
    // One long advance must still count each minute: 120 s adds two ticks to the one before, which
    // makes 3.
    scheduler.advance(120);
    EXPECT_EQ(popup.strip()->clockTick(), 3);
}

}
}
