#include "tests/app/popup/PopupFixture.h"

#include "app/shell/tips/HelperTipContent.h"
#include "app/shell/tips/TipEngine.h"
#include "platform/testing/ManualClock.h"

namespace morvel::testing {
namespace {

class PopupTipsTest : public PopupFixture {
protected:
    QString id(const Uuid& clip) const { return QString::fromStdString(clip.toString()); }
};

TEST_F(PopupTipsTest, TheScrollTipAsksOnceAfterAPause)
{
    open();
    for (int i = 0; i < 30; ++i)
        add("clip " + std::to_string(i));
    auto& popup = makeView();
    popup.cardAppeared(9);
    scheduler.advance(1);
    EXPECT_FALSE(popup.helperTip()) << "card 9 asks nothing";
    // Cards 10 to 24 come into view 50 ms apart: one check, 0.8 s after the last.
    for (int card = 10; card < 25; ++card) {
        popup.cardAppeared(card);
        scheduler.advance(0.05);
    }
    EXPECT_FALSE(popup.helperTip());
    scheduler.advance(0.75);
    EXPECT_EQ(popup.helperTip(), HelperTip::search);
    EXPECT_FALSE(popup.helperClipID()) << "shown at the search field";
    EXPECT_TRUE(helperTips.progress().shown.count(HelperTip::search));

    // Typing dismisses it without counting it as closed.
    popup.setSearchText(QStringLiteral("c"));
    EXPECT_FALSE(popup.helperTip());
    EXPECT_EQ(helperTips.progress().closedInARow, 0);
}

TEST_F(PopupTipsTest, NoTipWhenThePopupWasHiddenOrOnTheBoard)
{
    open();
    for (int i = 0; i < 12; ++i)
        add("clip " + std::to_string(i));
    auto& popup = makeView();
    popup.cardAppeared(11);
    popup.popupWillHide();
    popupVisible = false;
    scheduler.advance(1);
    EXPECT_FALSE(popup.helperTip());
    EXPECT_FALSE(popup.pendingHelper());

    auto& board = makeView(true);
    popupVisible = true;
    board.cardAppeared(11);
    EXPECT_FALSE(board.pendingHelper());
}

TEST_F(PopupTipsTest, SelectionTips)
{
    open();
    const Uuid a = add("a");
    const Uuid b = add("b");
    const Uuid p1 = addImage();
    const Uuid p2 = addImage(30, 30);
    auto& popup = makeView();
    popup.toggleMultiSelect();
    popup.tapCard(id(a));
    popup.tapCard(id(b));
    scheduler.advance(0.4);
    popup.tapCard(id(p1));
    scheduler.advance(0.5);
    EXPECT_FALSE(popup.helperTip()) << "the second change restarted the pause";
    scheduler.advance(0.3);
    EXPECT_EQ(popup.helperTip(), HelperTip::dragOut);
    EXPECT_EQ(popup.helperClipID(), a) << "on the first selected clip";

    helperTips.used(HelperTip::dragOut);
    popup.dismissCoach();
    HelperTipProgress progress = helperTips.progress();
    progress.lastShownAt.reset();
    helperTips.setProgress(progress);
    popup.tapCard(id(p2));
    scheduler.advance(0.8);
    EXPECT_EQ(popup.helperTip(), HelperTip::moodboard);
    EXPECT_FALSE(popup.helperClipID());
}

TEST_F(PopupTipsTest, ThePinTipAction)
{
    open();
    const Uuid clip = add("a");
    auto& popup = makeView();
    popup.showHelper(HelperTip::pin, clip);
    EXPECT_EQ(popup.helperActionTitle(), QStringLiteral("Pin to Favourites"));
    EXPECT_EQ(popup.coachTileID(), clip);
    popup.helperAction(id(clip));
    EXPECT_EQ(store->pinboards(), std::vector<std::string>{"Favourites"});
    EXPECT_EQ(item(clip).details().pinboardName, std::string("Favourites"));
    EXPECT_EQ(popupToasts.back(), "📌 Pinned to Favourites");
    EXPECT_FALSE(popup.helperTip());

    // With pinboards, the first one is named and nothing is created.
    store->createPinboard("Alpha");
    store->reorderPinboards({"Alpha", "Favourites"});
    const Uuid other = add("b");
    popup.showHelper(HelperTip::pin, other);
    EXPECT_EQ(popup.helperActionTitle(), QStringLiteral("Pin to Alpha"));
    popup.helperAction(id(other));
    EXPECT_EQ(item(other).details().pinboardName, std::string("Alpha"));
    EXPECT_EQ(store->pinboards().size(), 2u);

    // Without a clip the pin tip only goes away.
    popup.showHelper(HelperTip::pin, std::nullopt);
    popup.helperAction(QString());
    EXPECT_FALSE(popup.helperTip());
}

TEST_F(PopupTipsTest, OtherTipActions)
{
    open();
    add("a");
    auto& popup = makeView();
    struct Case {
        HelperTip tip;
        const char* title;
    } cases[] = {{HelperTip::pasteBoard, "Open Paste Board"},
                 {HelperTip::jot, "Turn on Jot"},
                 {HelperTip::allClips, "Open All Clips"},
                 {HelperTip::quickPaste, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        popup.showHelper(c.tip, std::nullopt);
        EXPECT_EQ(popup.helperActionTitleText().toStdString(), c.title);
        popup.runHelperAction(nullptr);
    }
    EXPECT_EQ(pasteBoardOpens, 1);
    EXPECT_TRUE(settings.jotEnabled().get());
    EXPECT_TRUE(helperTips.progress().used.count(HelperTip::jot));
    EXPECT_EQ(libraryOpens.size(), 1u);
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
    popup.coachShown(id(clip));
    EXPECT_FALSE(popup.helperTip());

    windows = AppWindows{.jot = true};
    makeView().coachShown(id(clip));
    EXPECT_EQ(view->helperTip(), HelperTip::jot);
}

TEST_F(PopupTipsTest, ClosingATipCountsAndDismisses)
{
    open();
    add("a");
    auto& popup = makeView();
    popup.showHelper(HelperTip::search, std::nullopt);
    popup.tipStatusChanged(HelperTipContent{HelperTip::search, std::nullopt}.id(),
                           {TipStatus::Kind::invalidated, TipInvalidation::actionPerformed});
    EXPECT_TRUE(popup.helperTip()) << "invalidated for another reason: keeps waiting";
    popup.tipStatusChanged(HelperTipContent{HelperTip::search, std::nullopt}.id(),
                           {TipStatus::Kind::invalidated, TipInvalidation::tipClosed});
    EXPECT_FALSE(popup.helperTip());
    EXPECT_EQ(helperTips.progress().closedInARow, 1);
}

TEST_F(PopupTipsTest, CardTipsBeforeHelperTips)
{
    open();
    for (int i = 0; i < 6; ++i)
        add("clip " + std::to_string(i));
    const Uuid clip = store->items().front().id;
    ManualClock tipClock(1000000);
    TipEngine engine(tipClock);
    PopupServices services = popupServices();
    services.tips = &engine;
    view = std::make_unique<ClipboardPopupView>(services, false, 0);
    auto& popup = *view;
    popup.cameOnScreen();
    EXPECT_TRUE(popup.showsTileCoach());
    popup.coachShown(id(clip));
    EXPECT_EQ(popup.coachKind(), CardTips::Kind::basics);
    EXPECT_EQ(popup.coachTileID(), clip);
    EXPECT_FALSE(popup.showsTileCoach()) << "one coach mark at a time";
    popup.hoverCard(id(clip), 10, 10);
    EXPECT_FALSE(popup.hoverRead()->timerRunning() && popup.hoverRead()->openID()) << "no reading under a coach";
    popup.tipStatusChanged(CardTips::basicsTip().id, {TipStatus::Kind::invalidated, TipInvalidation::tipClosed});
    EXPECT_FALSE(popup.coachTileID());

    settings.setTipsEnabled(false);
    settle();
    EXPECT_FALSE(popup.showsTileCoach());
    popup.coachShown(id(clip));
    EXPECT_FALSE(popup.coachTileID());
}

TEST_F(PopupTipsTest, TagToastsTimeOutByToken)
{
    open();
    settings.setCustomTaggingEnabled(true);
    auto& popup = makeView();
    const Uuid first = add("first text");
    EXPECT_TRUE(popup.tagToast());
    EXPECT_EQ(popup.tagToast()->id, first);
    scheduler.advance(2);
    const Uuid second = add("second text");
    EXPECT_EQ(popup.tagToast()->id, second);
    scheduler.advance(2);
    EXPECT_TRUE(popup.tagToast()) << "the first toast's timeout leaves the second alone";
    scheduler.advance(2);
    EXPECT_FALSE(popup.tagToast());

    add("third text");
    popup.commitTagToast(QStringLiteral("  Renamed "));
    EXPECT_EQ(store->items().front().details().smartTag, std::string("Renamed"));
    EXPECT_FALSE(popup.tagToast());
    add("fourth text");
    const auto tag = store->items().front().details().smartTag;
    popup.commitTagToast(QStringLiteral("   "));
    EXPECT_EQ(store->items().front().details().smartTag, tag) << "a blank name changes nothing";
    EXPECT_FALSE(popup.tagToast());

    settings.setCustomTaggingEnabled(false);
    add("fifth text");
    EXPECT_FALSE(popup.tagToast());
}

TEST_F(PopupTipsTest, BannersStackInOrder)
{
    open();
    auto& popup = makeView();
    running = {{std::string("Notchy"), std::nullopt}};
    EXPECT_FALSE(popup.showsPasteOffBanner());
    EXPECT_FALSE(popup.showsPausedBanner());
    pasteAllowed = false;
    settings.setCaptureEnabled(false);
    store->createPinboard("Work \"quoted\"");
    store->setCaptureRoute(std::string("Work \"quoted\""));
    EXPECT_TRUE(popup.showsPasteOffBanner());
    EXPECT_TRUE(popup.showsPausedBanner());
    EXPECT_EQ(popup.routingPinboard(), QStringLiteral("Work \"quoted\""));

    popup.fixPasteAccess();
    EXPECT_TRUE(popup.pasteAccessFixing());
    popup.resumeCapture();
    EXPECT_FALSE(popup.showsPausedBanner());
    popup.stopCaptureRoute();
    EXPECT_TRUE(popup.routingPinboard().isEmpty());

    auto& board = makeView(true);
    EXPECT_FALSE(board.showsPasteOffBanner()) << "never on the board";
}

TEST_F(PopupTipsTest, TheNotchAppQuestion)
{
    open();
    auto& popup = makeView();
    const auto known = NotchApps::known();
    ASSERT_FALSE(known.empty());
    running = {{known.front().name, std::nullopt}};
    popup.popupWillShow();
    EXPECT_EQ(popup.notchAppName().toStdString(), known.front().name);
    popup.answerNotchApp(false);
    EXPECT_TRUE(popup.notchAppName().isEmpty());
    EXPECT_EQ(settings.notchPlacement().get(), ZonePlacement::middle) << "Keep the middle";
    EXPECT_TRUE(settings.notchAppsOffered().get().count(QString::fromStdString(known.front().name)));
    popup.popupWillShow();
    EXPECT_TRUE(popup.notchAppName().isEmpty()) << "never offered twice";

    if (known.size() > 1) {
        running = {{known[1].name, std::nullopt}};
        popup.popupWillShow();
        popup.answerNotchApp(true);
        EXPECT_EQ(settings.notchPlacement().get(), ZonePlacement::bothSides);
        EXPECT_EQ(zonePreviews, 1);
    }
}

}
}
