/*
 * Checks where a drop hint is placed, how large it is and how it fades. Placement is tested as a
 * pure calculation over made-up screens, so the real display plays no part in it. The remaining
 * tests drive a live hint through show and hide and read its child widgets and animation. They
 * push the animation's clock by hand, so no test waits for real time.
 */
#include "app/capture/DropHintPanel.h"

#include <QFontMetricsF>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPropertyAnimation>
#include <QWidget>
#include <cmath>
#include <gtest/gtest.h>

namespace morvel {
namespace {

using Screen = DropHintPanel::Screen;

// The expected origins follow from a 52 px gap to the pointer on both axes: 400 + 52 = 452. Where
// the panel would not fit, it flips to the other side of the pointer: 1200 - 52 - 200 = 948. The
// result then stays 4 px inside the screen's second rectangle, the area without the desktop's
// panel. At 1400 px wide the two bounds conflict, and the right one gives 1280 - 4 - 1400 = -124.
TEST(DropHintPanelTest, Origin)
{
    // A primary screen with a 30 px panel at the top, and a larger screen to its right with one at the bottom.
    const std::vector<Screen> two = {{{0, 0, 1280, 800}, {0, 30, 1280, 770}},
                                     {{1280, 0, 1920, 1080}, {1280, 0, 1920, 1040}}};
    struct Case {
        const char* what;
        QSize panel;
        QPointF near;
        // In order of preference: the first entry stands in as the primary when the pointer is on
        // no screen.
        std::vector<Screen> screens;
        QPoint origin;
    } cases[] = {
        {"below right of the pointer", {200, 30}, {400, 300}, two, {452, 352}},
        {"near the right edge: left of it", {200, 30}, {1200, 300}, two, {948, 352}},
        {"near the bottom edge: above it", {200, 30}, {400, 760}, two, {452, 678}},
        {"in the corner", {200, 30}, {1270, 790}, two, {1018, 708}},
        {"on the second screen", {200, 30}, {1300, 500}, two, {1352, 552}},
        {"the second screen's own edges", {200, 30}, {3150, 1000}, two, {2898, 918}},
        {"the left edge of the second screen is on it", {200, 30}, {1280, 100}, two, {1332, 152}},
        {"off every screen: the primary's, clamped", {200, 30}, {-300, 100}, two, {4, 152}},
        {"wider than the screen: the right bound wins", {1400, 30}, {600, 300}, two, {-124, 352}},
        {"a fraction rounds", {200, 30}, {400.4, 300.6}, two, {452, 353}},
        {"no screens", {200, 30}, {1270, 790}, {}, {1322, 842}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DropHintPanel::origin(c.panel, c.near, c.screens), c.origin);
    }
}

class DropHintPanelFixture : public ::testing::Test {
protected:
    DropHintPanelFixture()
    {
        // Twice the 16 px at which the hint shows icons, so that the scaling is exercised.
        QPixmap square(32, 32);
        square.fill(Qt::red);
        icon = QIcon(square);
    }

    // The child lookups go through the panel, which is null until the first show, so call them
    // only after one.
    QLabel* iconView() const { return hint.panel()->findChild<QLabel*>(QStringLiteral("icon")); }
    QLabel* label() const { return hint.panel()->findChild<QLabel*>(QStringLiteral("text")); }
    QPropertyAnimation* fade() const { return hint.findChild<QPropertyAnimation*>(); }
    // Jumping to the end stops the animation at once and runs whatever is tied to its finish,
    // without an event loop.
    void finishFade() const { fade()->setCurrentTime(fade()->totalDuration()); }
    void shownAndHidden()
    {
        // The fade-in has to end first, so that the hide starts from a fully shown panel.
        finishFade();
        hint.hide();
        finishFade();
    }

    DropHintPanel hint;
    QIcon icon;
};

TEST_F(DropHintPanelFixture, IconBesideTheTextOrNoGapForIt)
{
    hint.show(QStringLiteral("Drop into Editor"), icon, {100, 100});
    ASSERT_TRUE(hint.panel());
    EXPECT_TRUE(hint.panel()->isVisible());
    EXPECT_TRUE(iconView()->isVisible());
    EXPECT_EQ(iconView()->size(), QSize(16, 16));
    EXPECT_EQ(iconView()->pixmap().deviceIndependentSize(), QSizeF(16, 16));  // scaled down to fit
    const QSize withIcon = hint.panel()->size();
    // A lower bound, since a tall font can make the text line higher than the icon.
    EXPECT_GE(withIcon.height(), 30);  // 7 + the 16 px icon + 7

    shownAndHidden();
    hint.show(QStringLiteral("Drop into Editor"), QIcon(), {100, 100});
    EXPECT_FALSE(iconView()->isVisible());
    // Without an icon, both its 16 px and the 7 px gap beside it go.
    EXPECT_EQ(hint.panel()->width(), withIcon.width() - 16 - 7);
}

TEST_F(DropHintPanelFixture, SameMessageOnlyMoves)
{
    hint.show(QStringLiteral("Drop into Editor"), icon, {100, 100});
    const QSize size = hint.panel()->size();
    const QPoint first = hint.panel()->pos();
    hint.show(QStringLiteral("Drop into Editor"), QIcon(), {300, 200});
    EXPECT_EQ(hint.panel()->size(), size);
    // The panel shifts exactly as far as the pointer, which holds only while neither position is
    // flipped or clamped at a screen edge.
    EXPECT_EQ(hint.panel()->pos(), first + QPoint(200, 100));
    EXPECT_TRUE(iconView()->isVisible());  // the icon is left as it was

    // After a hide the same text is written again.
    shownAndHidden();
    hint.show(QStringLiteral("Drop into Editor"), QIcon(), {100, 100});
    EXPECT_FALSE(iconView()->isVisible());
}

TEST_F(DropHintPanelFixture, LongTextWidensTheHintOnOneLine)
{
    hint.show(QStringLiteral("Drop into Editor"), icon, {100, 100});
    const QSize brief = hint.panel()->size();
    const QString long_ = QStringLiteral("Drop 12 clips into Document Viewer and Annotator (Preview Edition)");
    hint.show(long_, icon, {100, 100});
    EXPECT_GT(hint.panel()->width(), brief.width());
    EXPECT_EQ(hint.panel()->height(), brief.height());
    EXPECT_EQ(label()->text(), long_);
    // Nothing of the text is cut off.
    EXPECT_GE(label()->width(), std::ceil(QFontMetricsF(label()->font()).horizontalAdvance(long_)));
    // QRect::right() is the last pixel inside, hence the + 1; 12 px of padding must still fit
    // after it.
    EXPECT_LE(label()->geometry().right() + 1 + 12, hint.panel()->width());
}

TEST_F(DropHintPanelFixture, FadesInAndOut)
{
    hint.show(QStringLiteral("Drop into Editor"), icon, {100, 100});
    EXPECT_TRUE(hint.panel()->isVisible());
    EXPECT_EQ(fade()->state(), QAbstractAnimation::Running);
    EXPECT_EQ(fade()->duration(), 120);
    // No events have been processed since the show, so the fade is still at its first value.
    EXPECT_DOUBLE_EQ(hint.panel()->windowOpacity(), 0.0);
    finishFade();
    EXPECT_DOUBLE_EQ(hint.panel()->windowOpacity(), 1.0);

    // Moves while shown fade nothing.
    hint.show(QStringLiteral("Drop into Terminal"), icon, {120, 100});
    EXPECT_NE(fade()->state(), QAbstractAnimation::Running);

    // A show during the fade-out keeps the panel up until the fade ends, which then hides it.
    hint.hide();
    EXPECT_TRUE(hint.panel()->isVisible());
    // This show does not cancel the fade-out, so the hint still disappears.
    hint.show(QStringLiteral("Drop into Terminal"), icon, {140, 100});
    EXPECT_TRUE(hint.panel()->isVisible());
    finishFade();
    EXPECT_FALSE(hint.panel()->isVisible());

    // The next show fades in again.
    hint.show(QStringLiteral("Drop into Terminal"), icon, {160, 100});
    EXPECT_TRUE(hint.panel()->isVisible());
    EXPECT_DOUBLE_EQ(hint.panel()->windowOpacity(), 0.0);
    finishFade();
    EXPECT_DOUBLE_EQ(hint.panel()->windowOpacity(), 1.0);

    // A hide during the fade-in fades out from where it stood.
    hint.hide();
    finishFade();
    hint.show(QStringLiteral("Drop into Terminal"), icon, {160, 100});
    // Halfway through the 120 ms, so the opacity is about 0.5.
    fade()->setCurrentTime(60);
    hint.hide();
    // The tolerance is needed because Qt keeps window opacity in steps of 1/255, where a half can
    // read back as 127/255, about 0.498.
    EXPECT_NEAR(fade()->startValue().toDouble(), 0.5, 0.01);
    finishFade();
    EXPECT_FALSE(hint.panel()->isVisible());
}

TEST(DropHintPanelTest, HideBeforeAnyShowDoesNothing)
{
    DropHintPanel hint;
    // Hiding must cope with there being no panel yet, and must not create one.
    hint.hide();
    EXPECT_FALSE(hint.panel());
}

}
}
