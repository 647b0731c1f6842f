/*
 * Tests of the tips in the popup: helper tips, which come after a pause or straight from
 * showHelper(), and card tips, which a card asks for with coachShown(). The pauses run on the
 * fixture's scheduler, which the tests advance by hand, so the times are exact. What was shown,
 * used or closed is read from helperTips.progress(). The tests of card tips build their view
 * themselves, with a TipEngine put into the services first, and then call cameOnScreen().
 */
#include "tests/app/popup/PopupFixture.h"

#include "app/shell/tips/HelperTipContent.h"
#include "app/shell/tips/TipEngine.h"
#include "platform/testing/ManualClock.h"

namespace morvel::testing {
namespace {

class PopupTipsTest : public PopupFixture {};

TEST_F(PopupTipsTest, TheScrollTipAsksOnceAfterAPause)
{
    open();
    for (int i = 0; i < 30; ++i)
        add("clip " + std::to_string(i));
    auto& popup = makeView();
    popup.strip()->cardAppeared(9);
    scheduler.advance(1);
    EXPECT_FALSE(popup.tips()->helperTip()) << "card 9 asks nothing";
    // Cards 10 to 24 come into view 50 ms apart: one check, 0.8 s after the last.
    for (int card = 10; card < 25; ++card) {
        popup.strip()->cardAppeared(card);
        scheduler.advance(0.05);
    }
    EXPECT_FALSE(popup.tips()->helperTip());
    // The loop's last step already spent 0.05 s after card 24, so 0.75 s more completes the pause
    // of 0.8 s.
    scheduler.advance(0.75);
    EXPECT_EQ(popup.tips()->helperTip(), HelperTip::search);
    EXPECT_FALSE(popup.tips()->helperClipID()) << "shown at the search field";
    EXPECT_TRUE(helperTips.progress().shown.count(HelperTip::search));

    // Typing dismisses it without counting it as closed.
    popup.search()->setSearchText(QStringLiteral("c"));
    EXPECT_FALSE(popup.tips()->helperTip());
    EXPECT_EQ(helperTips.progress().closedInARow, 0);
}

TEST_F(PopupTipsTest, NoTipWhenThePopupWasHiddenOrOnTheBoard)
{
    open();
    for (int i = 0; i < 12; ++i)
        add("clip " + std::to_string(i));
    auto& popup = makeView();
    popup.strip()->cardAppeared(11);
    // Card 11 has started a check that is still waiting. Hiding has to drop it, or the tip would
    // come up for a popup that is gone.
    popup.popupWillHide();
    popupVisible = false;
    scheduler.advance(1);
    EXPECT_FALSE(popup.tips()->helperTip());
    EXPECT_FALSE(popup.tips()->pendingHelper());

    auto& board = makeView(true);
    // Visible again, so that only being the board can be what keeps the check from starting.
    popupVisible = true;
    board.strip()->cardAppeared(11);
    EXPECT_FALSE(board.tips()->pendingHelper());
}

TEST_F(PopupTipsTest, SelectionTips)
{
    open();
    const Uuid a = add("a");
    const Uuid b = add("b");
    const Uuid p1 = addImage();
    const Uuid p2 = addImage(30, 30);
    auto& popup = makeView();
    popup.selection()->toggleMultiSelect();
    popup.strip()->tapCard(id(a));
    popup.strip()->tapCard(id(b));
    // Half of the pause passes before the picture is tapped. At the first check 0.9 s have gone
    // since b but only 0.5 s since the picture; 0.3 s more makes the 0.8 s.
    scheduler.advance(0.4);
    popup.strip()->tapCard(id(p1));
    scheduler.advance(0.5);
    EXPECT_FALSE(popup.tips()->helperTip()) << "the second change restarted the pause";
    scheduler.advance(0.3);
    EXPECT_EQ(popup.tips()->helperTip(), HelperTip::dragOut);
    EXPECT_EQ(popup.tips()->helperClipID(), a) << "on the first selected clip";

    // Marked as used, the drag-out tip is no longer due and makes room for the next one.
    helperTips.used(HelperTip::dragOut);
    popup.tips()->dismissCoach();
    // This is a copy, so it takes effect only through setProgress(). Without the time of the last
    // tip, the next one need not wait for its distance from it.
    HelperTipProgress progress = helperTips.progress();
    progress.lastShownAt.reset();
    helperTips.setProgress(progress);
    // The second selected picture makes the mood board tip due. It belongs to the selection and
    // not to a card, so it has no clip.
    popup.strip()->tapCard(id(p2));
    scheduler.advance(0.8);
    EXPECT_EQ(popup.tips()->helperTip(), HelperTip::moodboard);
    EXPECT_FALSE(popup.tips()->helperClipID());
}

TEST_F(PopupTipsTest, ThePinTipAction)
{
    open();
    const Uuid clip = add("a");
    auto& popup = makeView();
    popup.tips()->showHelper(HelperTip::pin, clip);
    // There is no pinboard yet, so the tip offers Favourites, and its action creates that board
    // before it pins the clip.
    EXPECT_EQ(popup.tips()->helperActionTitle(), QStringLiteral("Pin to Favourites"));
    EXPECT_EQ(popup.tips()->coachTileID(), clip);
    popup.strip()->helperAction(id(clip));
    EXPECT_EQ(store->pinboards(), std::vector<std::string>{"Favourites"});
    EXPECT_EQ(item(clip).details().pinboardName, std::string("Favourites"));
    EXPECT_EQ(popupToasts.back(), "📌 Pinned to Favourites");
    EXPECT_FALSE(popup.tips()->helperTip());

    // With pinboards, the first one is named and nothing is created.
    store->createPinboard("Alpha");
    // Favourites was there first. Moved behind Alpha, it shows that the tip takes the first
    // pinboard in the user's order and not the oldest or the one it once created.
    store->reorderPinboards({"Alpha", "Favourites"});
    const Uuid other = add("b");
    popup.tips()->showHelper(HelperTip::pin, other);
    EXPECT_EQ(popup.tips()->helperActionTitle(), QStringLiteral("Pin to Alpha"));
    popup.strip()->helperAction(id(other));
    EXPECT_EQ(item(other).details().pinboardName, std::string("Alpha"));
    EXPECT_EQ(store->pinboards().size(), 2u);

    // Without a clip the pin tip only goes away.
    popup.tips()->showHelper(HelperTip::pin, std::nullopt);
    popup.strip()->helperAction(QString());
    EXPECT_FALSE(popup.tips()->helperTip());
}

TEST_F(PopupTipsTest, OtherTipActions)
{
    open();
    add("a");
    auto& popup = makeView();
    // Each tip with the title of its button; an empty title stands for a tip without an action.
    struct Case {
        HelperTip tip;
        const char* title;
    } cases[] = {{HelperTip::pasteBoard, "Open Paste Board"},
                 {HelperTip::jot, "Turn on Jot"},
                 {HelperTip::allClips, "Open All Clips"},
                 {HelperTip::quickPaste, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        popup.tips()->showHelper(c.tip, std::nullopt);
        EXPECT_EQ(popup.tips()->helperActionTitleText().toStdString(), c.title);
        // No clip is passed: none of these actions needs one.
        popup.tips()->runHelperAction(nullptr);
    }
    EXPECT_EQ(pasteBoardOpens, 1);
    EXPECT_TRUE(settings.jotEnabled().get());
    // Doing what a tip suggests counts as having used it.
    EXPECT_TRUE(helperTips.progress().used.count(HelperTip::jot));
    EXPECT_EQ(libraryOpens.size(), 1u);
    // The record is not cleared between the cases, so these are the hides of all four together:
    // two of the actions hide the popup.
    EXPECT_EQ(hides, (std::vector<bool>{false, false}));
}

TEST_F(PopupTipsTest, NoTipForAWindowThatIsNotBuilt)
{
    open();
    for (int i = 0; i < 6; ++i)
        add("clip " + std::to_string(i));
    for (int i = 0; i < 3; ++i)
        addImage();
    const Uuid clip = add("newest");
    // Six clips make the jot tip due, three pictures the all-clips one; neither window is built.
    windows = AppWindows{};
    auto& popup = makeView();
    popup.strip()->coachShown(id(clip));
    EXPECT_FALSE(popup.tips()->helperTip());

    // Only the jot window exists now, so the all-clips tip still has nothing to open.
    windows = AppWindows{.jot = true};
    makeView().strip()->coachShown(id(clip));
    // view is the one makeView() has just made; popup above refers to the earlier view and is not
    // used after this.
    EXPECT_EQ(view->tips()->helperTip(), HelperTip::jot);
}

TEST_F(PopupTipsTest, ClosingATipCountsAndDismisses)
{
    open();
    add("a");
    auto& popup = makeView();
    popup.tips()->showHelper(HelperTip::search, std::nullopt);
    // The status arrives by tip id, so the id is built from the same tip and clip that
    // showHelper() was given.
    popup.tips()->tipStatusChanged(HelperTipContent{HelperTip::search, std::nullopt}.id(),
                                   {TipStatus::Kind::invalidated, TipInvalidation::actionPerformed});
    EXPECT_TRUE(popup.tips()->helperTip()) << "invalidated for another reason: keeps waiting";
    popup.tips()->tipStatusChanged(HelperTipContent{HelperTip::search, std::nullopt}.id(),
                                   {TipStatus::Kind::invalidated, TipInvalidation::tipClosed});
    EXPECT_FALSE(popup.tips()->helperTip());
    // One and not two: the invalidation for another reason was not counted as closing.
    EXPECT_EQ(helperTips.progress().closedInARow, 1);
}

TEST_F(PopupTipsTest, CardTipsBeforeHelperTips)
{
    open();
    // Six clips are enough to make the jot tip due, yet the card gets its basics tip: card tips go
    // first.
    for (int i = 0; i < 6; ++i)
        add("clip " + std::to_string(i));
    const Uuid clip = store->items().front().id;
    ManualClock tipClock(1000000);
    TipEngine engine(tipClock);
    PopupServices services = popupServices();
    // The engine has to be in the services before the view is made from them.
    services.tips = &engine;
    view = std::make_unique<ClipboardPopupView>(services, false, 0);
    auto& popup = *view;
    popup.cameOnScreen();
    EXPECT_TRUE(popup.tips()->showsTileCoach());
    popup.strip()->coachShown(id(clip));
    EXPECT_EQ(popup.tips()->coachKind(), CardTips::Kind::basics);
    EXPECT_EQ(popup.tips()->coachTileID(), clip);
    EXPECT_FALSE(popup.tips()->showsTileCoach()) << "one coach mark at a time";
    // The pointer is on the card that carries the coach mark, so the mark stays and reading has to
    // wait.
    popup.strip()->hoverCard(id(clip), 10, 10);
    EXPECT_FALSE(popup.hoverRead()->timerRunning() && popup.hoverRead()->openID()) << "no reading under a coach";
    popup.tips()->tipStatusChanged(CardTips::basicsTip().id,
                                   {TipStatus::Kind::invalidated, TipInvalidation::tipClosed});
    EXPECT_FALSE(popup.tips()->coachTileID());

    settings.setTipsEnabled(false);
    // Lets the changed setting reach the view before it is asked again.
    settle();
    EXPECT_FALSE(popup.tips()->showsTileCoach());
    popup.strip()->coachShown(id(clip));
    EXPECT_FALSE(popup.tips()->coachTileID());
}

// A coach mark stays with its card: the pointer on another card takes it away (not counted as
// closed) and lets that card open for reading; a long card opens instead of carrying a tip; a
// card tip drawn once, or closed, does not come back.
TEST_F(PopupTipsTest, ATipNeverBlocksAnotherCard)
{
    open();
    std::string longText;
    // Forty lines are far more than a card shows, so this clip opens for reading.
    for (int i = 0; i < 40; ++i)
        longText += "line " + std::to_string(i) + "\n";
    const Uuid longClip = add(longText);
    const Uuid first = add("first");
    const Uuid second = add("second");
    ManualClock tipClock(1000000);
    TipEngine engine(tipClock);
    PopupServices services = popupServices();
    services.tips = &engine;
    view = std::make_unique<ClipboardPopupView>(services, false, 0);
    auto& popup = *view;
    popup.cameOnScreen();

    popup.strip()->coachShown(id(longClip));
    EXPECT_FALSE(popup.tips()->coachTileID()) << "a card that opens for reading carries no tip";

    popup.strip()->coachShown(id(first));
    ASSERT_EQ(popup.tips()->coachTileID(), first);
    EXPECT_EQ(popup.strip()->coachKind(), QStringLiteral("basics"));
    popup.strip()->hoverCard(id(longClip), 10, 10);
    EXPECT_FALSE(popup.tips()->coachTileID()) << "the pointer moved on";
    EXPECT_EQ(helperTips.progress().closedInARow, 0);
    // Long enough for the hover to open the card, now that no coach mark holds it back.
    scheduler.advance(1);
    EXPECT_EQ(popup.hoverRead()->openID(), longClip);
    // The long card's reading should be over before the next card asks for its tip.
    popup.strip()->leaveCard(id(longClip));
    scheduler.advance(1);

    // The basics tip was drawn on the first card and taken away without being closed; having been
    // drawn is enough to keep it from a second card.
    popup.strip()->coachShown(id(second));
    EXPECT_NE(popup.tips()->coachKind(), CardTips::Kind::basics) << "drawn once already";
}

TEST_F(PopupTipsTest, TheCloseButtons)
{
    open();
    const Uuid clip = add("a");
    ManualClock tipClock(1000000);
    TipEngine engine(tipClock);
    PopupServices services = popupServices();
    services.tips = &engine;
    view = std::make_unique<ClipboardPopupView>(services, false, 0);
    auto& popup = *view;
    popup.cameOnScreen();

    // The strip repeats the tip for its cards as plain strings: the clip's id, the kind and the
    // button's title. After closing, the id is empty.
    popup.tips()->showHelper(HelperTip::pin, clip);
    EXPECT_EQ(popup.strip()->helperClipID(), id(clip));
    EXPECT_EQ(popup.strip()->helperKind(), QStringLiteral("pin"));
    EXPECT_EQ(popup.strip()->helperActionTitle(), QStringLiteral("Pin to Favourites"));
    // A helper tip is closed under the name "helper" whatever its kind, a card tip under its own
    // kind, as with "basics" below.
    popup.strip()->closeTip(QStringLiteral("helper"));
    EXPECT_FALSE(popup.tips()->helperTip());
    EXPECT_TRUE(popup.strip()->helperClipID().isEmpty());
    EXPECT_EQ(helperTips.progress().closedInARow, 1);

    popup.strip()->coachShown(id(clip));
    ASSERT_EQ(popup.tips()->coachKind(), CardTips::Kind::basics);
    popup.strip()->closeTip(QStringLiteral("basics"));
    EXPECT_FALSE(popup.tips()->coachTileID());
    // Closing a card tip is remembered in the engine and leaves the helper tips' count of closings
    // alone.
    EXPECT_EQ(engine.status(CardTips::basicsTip()).kind, TipStatus::Kind::invalidated);
    EXPECT_EQ(helperTips.progress().closedInARow, 1) << "a card tip is not a helper tip";
}

}
}
