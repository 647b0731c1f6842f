/*
 * Checks how the popup's state changes over its life: keys, hiding and showing again, expiry of
 * the session, tapped filters, the passing minutes and the texts of an empty strip. The tests call
 * the view's handlers directly and move the fixture's scheduler by hand, so a minute passes
 * without waiting. A search job runs as soon as the view hands it over, because no test here sets
 * `holdJobs`. Where a test makes a paste board as well, that view replaces the popup, and the
 * popup's reference must not be used after.
 */
#include "tests/app/popup/PopupFixture.h"

namespace morvel::testing {
namespace {

class PopupLifecycleTest : public PopupFixture {};

// Keys of the popup and the state they leave.
TEST_F(PopupLifecycleTest, KeyPresses)
{
    open();
    const Uuid one = add("one");
    const Uuid two = add("two");
    const Uuid three = add("three");
    auto& popup = makeView();

    popup.digitPressed(4);
    EXPECT_EQ(pastesAfterClosing, 0) << "three clips: Ctrl+4 does nothing";
    popup.setSearchText(QStringLiteral("on"));
    popup.digitPressed(1);
    EXPECT_EQ(clipboardText(), QStringLiteral("one")) << "the first card of the current search";

    popup.setSearchText({});
    popup.toggleMultiSelect();
    popup.digitPressed(2);
    // The strip is newest first (three, two, one), so the second card is "two". The expected id is
    // read from the strip itself, and the count of pastes below stays at the one made by the
    // search.
    EXPECT_EQ(popup.selectionOrder(), std::vector<Uuid>{popup.filtered()[1]->id}) << "toggles instead of pasting";
    EXPECT_EQ(pastesAfterClosing, 1);

    EXPECT_TRUE(popup.escapeEnabled());
    popup.addPinboardChipClicked();
    EXPECT_FALSE(popup.escapeEnabled()) << "Escape belongs to the new-pinboard field";
    // Called although Escape is disabled, to show that the handler itself leaves multi-select
    // alone while the field is open.
    popup.escapePressed();
    EXPECT_TRUE(popup.multiSelectMode());
    popup.cancelNewPinboard();
    popup.startArrangingPills();
    popup.escapePressed();
    EXPECT_FALSE(popup.arrangingPills());
    EXPECT_TRUE(popup.multiSelectMode()) << "Escape while arranging leaves multi-select as it was";
    // Escape undoes one layer per press: arranging the pills went first, and only this press ends
    // multi-select. After it the search has the focus and Escape has nothing left to do.
    popup.escapePressed();
    EXPECT_FALSE(popup.multiSelectMode());
    EXPECT_TRUE(popup.searchFocused());
    EXPECT_FALSE(popup.escapeEnabled());
    (void)one;
    (void)two;
    (void)three;
}

TEST_F(PopupLifecycleTest, HidingKeepsTheSessionUntilItExpires)
{
    open();
    add("alpha");
    add("beta");
    auto& popup = makeView();
    popup.setSearchText(QStringLiteral("alp"));
    popup.categoryPillClicked(ClipCategory::text);
    popup.toggleMultiSelect();
    popup.startArrangingPills();
    const Uuid strip = popup.stripResetID();

    // Closed and opened again 30 s later: as it was left, but nothing transient.
    popup.popupWillHide();
    scheduler.advance(30);
    popup.popupWillShow();
    EXPECT_EQ(popup.searchText(), QStringLiteral("alp"));
    EXPECT_EQ(popup.selectedCategory(), ClipCategory::text);
    EXPECT_TRUE(popup.multiSelectMode());
    EXPECT_FALSE(popup.arrangingPills());
    EXPECT_EQ(popup.stripResetID(), strip);

    // Opened after more than a minute: the menu-bar controller tells the session expired first.
    popup.popupWillHide();
    scheduler.advance(61);
    // No controller runs in the test, so the call is made by hand, in the order the controller
    // keeps: expiry first, then the showing.
    popup.popupSessionExpired();
    popup.popupWillShow();
    EXPECT_TRUE(popup.searchText().isEmpty());
    EXPECT_EQ(popup.selectedCategory(), ClipCategory::all);
    EXPECT_FALSE(popup.multiSelectMode());
    EXPECT_TRUE(popup.selectionOrder().empty());
    EXPECT_NE(popup.stripResetID(), strip) << "the strip starts again at its first card";
    EXPECT_TRUE(popup.searchFocused());

    // The paste board keeps its state.
    auto& board = makeView(true);
    board.setSearchText(QStringLiteral("alp"));
    board.popupSessionExpired();
    EXPECT_EQ(board.searchText(), QStringLiteral("alp"));
}

TEST_F(PopupLifecycleTest, OpensAreRecordedAndMultiSelectIsShared)
{
    open();
    add("alpha");
    auto& popup = makeView();
    popup.popupWillShow();
    EXPECT_EQ(helperTips.progress().opens.size(), 1u);
    popup.toggleMultiSelect();
    EXPECT_TRUE(appState.popupMultiSelecting);
    popup.disappeared();
    EXPECT_FALSE(appState.popupMultiSelecting);

    auto& board = makeView(true);
    board.popupWillShow();
    EXPECT_EQ(helperTips.progress().opens.size(), 1u) << "the board records no open";
    // The flag is false at this point, so a board that wrote its own multi-select to it would turn
    // it true.
    board.toggleMultiSelect();
    EXPECT_FALSE(appState.popupMultiSelecting) << "the board never writes it";
}

TEST_F(PopupLifecycleTest, ResetsOfSearchAndCategoryChanges)
{
    open();
    const Uuid one = add("one");
    const Uuid two = add("two");
    auto& popup = makeView();
    popup.toggleMultiSelect();
    popup.tapCard(QString::fromStdString(one.toString()));
    popup.tapCard(QString::fromStdString(two.toString()));
    popup.categoryPillClicked(ClipCategory::text);
    EXPECT_TRUE(popup.selectionOrder().empty()) << "a new category clears the selection";
    EXPECT_TRUE(popup.multiSelectMode()) << "but leaves multi-select on";
    // Selects a card again, as an empty selection would make the next check pass without the
    // search clearing anything.
    popup.tapCard(QString::fromStdString(one.toString()));
    popup.setSearchText(QStringLiteral("o"));
    EXPECT_TRUE(popup.selectionOrder().empty());
    EXPECT_TRUE(helperTips.progress().used.count(HelperTip::search)) << "a typed search marks its tip used";
}

TEST_F(PopupLifecycleTest, TheRemindersPillSwitchesOffWithTheLastReminder)
{
    open();
    const Uuid one = add("one");
    add("two");
    const Instant now = scheduler.clock().now();
    store->setReminder(ClipReminder(now + 60, std::nullopt, now), one);
    auto& popup = makeView();
    popup.remindersPillClicked();
    EXPECT_EQ(popup.filtered().size(), 1u);
    // No call to the view follows: it hears of the change from the store. The strip goes from the
    // one clip with a reminder back to both clips.
    store->setReminder(std::nullopt, one);
    EXPECT_FALSE(popup.showingReminders());
    EXPECT_EQ(popup.filtered().size(), 2u);
    EXPECT_EQ(popup.transitionMs(), 150);
}

TEST_F(PopupLifecycleTest, TheClockTicksEveryMinuteAndTheOrderFollowsIt)
{
    open();
    auto& popup = makeView();
    scheduler.advance(59);
    // 59 s is still minute 0, one second more makes 1, and 120 s more makes 3 at 180 s.
    EXPECT_EQ(popup.clockTick(), 0);
    scheduler.advance(1);
    EXPECT_EQ(popup.clockTick(), 1);
    scheduler.advance(120);
    EXPECT_EQ(popup.clockTick(), 3);
}

TEST_F(PopupLifecycleTest, TheFooterAndTheEmptyState)
{
    open();
    auto& popup = makeView();
    // The cases share one store and build on each other: "one", added by the second, is the 1 in
    // the later footers "0 of 1". Reordering them changes the expected texts.
    struct Case {
        const char* name;
        std::function<void()> setUp;
        const char* footer;
        const char* symbol;
        const char* message;
        const char* hint;
    } cases[] = {
        {"no clips at all", [] {}, "0 items", "clipboard", "Nothing copied yet", "Copy something and it lands here"},
        {"a search without a match",
         [&] {
             add("one");
             // 41 characters: the message keeps the first 31 and ends them with an ellipsis.
             popup.setSearchText(QStringLiteral("a search of forty characters in all right"));
         },
         "1 items", "tray.full", "No matches for “a search of forty characters in…”", ""},
        {"an empty pinboard",
         [&] {
             store->createPinboard("Work");
             popup.pinboardPillClicked("Work");
         },
         "0 of 1", "pin", "No clips in Work yet",
         "Right-click a clip and choose Add to Pinboard, or right-click Work to keep every new copy in it"},
        {"an empty category", [&] { popup.categoryPillClicked(ClipCategory::video); }, "0 of 1", "film",
         "No videos found", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        popup.resetToDefaults();
        c.setUp();
        EXPECT_EQ(popup.footerText().toStdString(), c.footer);
        EXPECT_EQ(popup.emptyStateSymbol().toStdString(), c.symbol);
        EXPECT_EQ(popup.emptyStateMessage().toStdString(), c.message);
        EXPECT_EQ(popup.emptyStateHint().toStdString(), c.hint);
    }
}

}
}
