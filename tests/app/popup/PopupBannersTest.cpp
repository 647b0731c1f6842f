#include "tests/app/popup/PopupFixture.h"

namespace morvel::testing {
namespace {

class PopupBannersTest : public PopupFixture {};

TEST_F(PopupBannersTest, BannersStackInOrder)
{
    open();
    auto& popup = makeView();
    running = {{std::string("Notchy"), std::nullopt}};
    EXPECT_FALSE(popup.banners()->showsPasteOffBanner());
    EXPECT_FALSE(popup.banners()->showsPausedBanner());
    pasteAllowed = false;
    settings.setCaptureEnabled(false);
    store->createPinboard("Work \"quoted\"");
    store->setCaptureRoute(std::string("Work \"quoted\""));
    EXPECT_TRUE(popup.banners()->showsPasteOffBanner());
    EXPECT_TRUE(popup.banners()->showsPausedBanner());
    EXPECT_EQ(popup.banners()->routingPinboard(), QStringLiteral("Work \"quoted\""));

    popup.banners()->fixPasteAccess();
    EXPECT_TRUE(popup.banners()->pasteAccessFixing());
    popup.banners()->resumeCapture();
    EXPECT_FALSE(popup.banners()->showsPausedBanner());
    popup.banners()->stopCaptureRoute();
    EXPECT_TRUE(popup.banners()->routingPinboard().isEmpty());

    auto& board = makeView(true);
    EXPECT_FALSE(board.banners()->showsPasteOffBanner()) << "never on the board";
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
    EXPECT_TRUE(settings.notchAppsOffered().get().count(QString::fromStdString(known.front().name)));
    popup.popupWillShow();
    EXPECT_TRUE(popup.banners()->notchAppName().isEmpty()) << "never offered twice";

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
