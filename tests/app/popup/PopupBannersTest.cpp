/*
 * Checks which one of the popup's banners shows when several apply, and how each answer makes way
 * for the next. The tests set the conditions through the fixture (running apps, paste access,
 * capture, route), show the popup so that it reads them, and then answer.
 */
#include "tests/app/popup/PopupFixture.h"

#include <functional>

namespace morvel::testing {
namespace {

class PopupBannersTest : public PopupFixture {};

TEST_F(PopupBannersTest, OneBannerShowsAtATimeTheFirstThatApplies)
{
    open();
    auto& popup = makeView();
    PopupBanners& banners = *popup.banners();
    EXPECT_EQ(banners.shownBanner(), QString());
    EXPECT_FALSE(banners.showsPasteOffBanner());
    EXPECT_FALSE(banners.showsPausedBanner());
    running = {{NotchApps::known().front().name, std::nullopt}};
    pasteAllowed = false;
    settings.setCaptureEnabled(false);
    store->createPinboard("Work \"quoted\"");
    store->setCaptureRoute(std::string("Work \"quoted\""));
    popup.popupWillShow();
    // These tell whether a condition holds, not whether its banner is the one on view: both are
    // true while the notch-app question is still in front.
    EXPECT_TRUE(banners.showsPasteOffBanner());
    EXPECT_TRUE(banners.showsPausedBanner());
    EXPECT_EQ(banners.routingPinboard(), QStringLiteral("Work \"quoted\""));

    // Each answer takes its banner away and lets the next one show.
    const std::pair<std::function<void()>, const char*> steps[] = {
        {[] {}, "notchApp"},
        {[&] { banners.answerNotchApp(false); }, "pasteOff"},
        {[&] {
             // Asking for the fix does not remove the banner. It goes once access is really there
             // and pasteAccessChanged() has the popup look again.
             banners.fixPasteAccess();
             EXPECT_TRUE(banners.pasteAccessFixing());
             pasteAllowed = true;
             banners.pasteAccessChanged();
         },
         "paused"},
        {[&] { banners.resumeCapture(); }, "routing"},
        {[&] { banners.stopCaptureRoute(); }, ""},
    };
    // The first step does nothing, so it checks the banner that leads when all four apply.
    for (const auto& [step, shown] : steps) {
        step();
        EXPECT_EQ(banners.shownBanner(), QString::fromUtf8(shown));
    }
    EXPECT_FALSE(banners.showsPausedBanner());
    EXPECT_TRUE(banners.routingPinboard().isEmpty());

    pasteAllowed = false;
    auto& board = makeView(true);
    EXPECT_FALSE(board.banners()->showsPasteOffBanner()) << "never on the board";
    EXPECT_EQ(board.banners()->shownBanner(), QString());
}

TEST_F(PopupBannersTest, TheNotchAppQuestion)
{
    open();
    auto& popup = makeView();
    const auto known = NotchApps::known();
    ASSERT_FALSE(known.empty());
    running = {{known.front().name, std::nullopt}};
    popup.popupWillShow();
    EXPECT_EQ(popup.banners()->notchAppName().toStdString(), known.front().name);
    popup.banners()->answerNotchApp(false);
    EXPECT_TRUE(popup.banners()->notchAppName().isEmpty());
    EXPECT_EQ(settings.notchPlacement().get(), ZonePlacement::middle) << "Keep the middle";
    // The name is remembered even though the answer was no, which is what keeps the question from
    // returning.
    EXPECT_TRUE(settings.notchAppsOffered().get().count(QString::fromStdString(known.front().name)));
    popup.popupWillShow();
    EXPECT_TRUE(popup.banners()->notchAppName().isEmpty()) << "never offered twice";

    // The first app has had its question, so a yes can only be tried with a second known one.
    if (known.size() > 1) {
        running = {{known[1].name, std::nullopt}};
        popup.popupWillShow();
        popup.banners()->answerNotchApp(true);
        EXPECT_EQ(settings.notchPlacement().get(), ZonePlacement::bothSides);
        EXPECT_EQ(zonePreviews, 1);
    }
}

}
}
