/*
 * Checks what the user sees of a sequential paste: the texts and bar made from a run's state, the
 * place the panel takes on the screen, and the live panel following a real runner. The first two
 * are plain tables of input and expected result. The live tests start a run, present the panel and
 * let the event loop settle before they look at the view or window. Time passes only when a test
 * advances the scheduler, so delays are checked from just before and just after they end.
 */
#include "app/capture/SequentialPasteProgress.h"
#include "platform/windows/ScreenSpace.h"
#include "tests/app/capture/SequentialPastePanelFixture.h"

#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>

namespace morvel::testing {
namespace {

using State = SequentialPasteRunner::State;

// The headline counts the clip under way, so one more than are done, but not past the total:
// running(1, 3) reads "2 of 3" and running(3, 3) still reads "3 of 3". The bar shows the share
// already done, 1/3 and 1 for those two and 2/5 = 0.4 for stopped(2, 5), and a total of zero gives
// 0 instead of a division by zero. The label is the caption while running or idle; the end states
// replace it with their own text.
TEST(SequentialPasteProgressTest, TextsAndBarByState)
{
    const QString label = QStringLiteral("Meeting notes");
    struct Case {
        const char* name;
        State state;
        SequentialPasteProgress progress;
    } cases[] = {
        {"first of three", State::running(0, 3), {"Pasting 1 of 3", label, 0.0, true}},
        {"second of three", State::running(1, 3), {"Pasting 2 of 3", label, 1.0 / 3, true}},
        {"the last step is 3 of 3", State::running(3, 3), {"Pasting 3 of 3", label, 1.0, true}},
        {"one clip", State::running(0, 1), {"Pasting 1 of 1", label, 0.0, true}},
        {"nothing to paste", State::running(0, 0), {"Pasting 0 of 0", label, 0.0, true}},
        {"finished", State::finished(1), {"Pasted 1", "Done", 1.0, false}},
        {"no digit grouping", State::finished(12000), {"Pasted 12000", "Done", 1.0, false}},
        {"stopped", State::stopped(2, 5), {"Stopped after 2 of 5", "Cancelled", 0.4, false}},
        {"stopped with nothing", State::stopped(0, 0), {"Stopped after 0 of 0", "Cancelled", 0.0, false}},
        {"idle", State::idle(), {"", label, 0.0, false}},
        {"blocked", State::blocked(), {"Can't paste", "Grant Accessibility in the system settings", 0.0, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto progress = SequentialPasteProgress::of(c.state, label);
        EXPECT_EQ(progress.headline, c.progress.headline);
        EXPECT_EQ(progress.caption, c.progress.caption);
        EXPECT_DOUBLE_EQ(progress.fraction, c.progress.fraction);
        EXPECT_EQ(progress.showsStop, c.progress.showsStop);
    }
}

// A visible frame below a 24 px top bar on a 1920 × 1080 screen: Qt's y-down against the core's y-up.
TEST(SequentialPastePanelPlacementTest, CornersAndCustomPlaces)
{
    // The expected places imply a panel of 271 × 93, which leaves x from 0 to 1649 and y from 24
    // to 987. Named corners keep 10 px from the edges, so bottom right is 1639, 977. A custom
    // fraction counts y upwards from the bottom: 0.4 gives 987 - 0.4 × 963 = 601.8, rounded to
    // 602. The slide is -14 for places in the upper half and 14 for those in the lower one.
    const QRect frame(0, 24, 1920, 1056);
    const ScreenSpace space(1080);
    struct Case {
        const char* name;
        JotCorner corner;
        QPointF fraction;
        JotFrame::Placement placement;
    } cases[] = {
        {"top left", JotCorner::topLeft, {}, {{10, 34}, -14}},
        {"top centre", JotCorner::topCenter, {}, {{825, 34}, -14}},
        {"top right", JotCorner::topRight, {}, {{1639, 34}, -14}},
        {"bottom left", JotCorner::bottomLeft, {}, {{10, 977}, 14}},
        {"bottom right", JotCorner::bottomRight, {}, {{1639, 977}, 14}},
        {"custom bottom left", JotCorner::custom, {0, 0}, {{0, 987}, 14}},
        {"custom top right", JotCorner::custom, {1, 1}, {{1649, 24}, -14}},
        {"custom below the middle", JotCorner::custom, {0.5, 0.4}, {{825, 602}, 14}},
        {"custom outside clamps", JotCorner::custom, {-1, 2}, {{0, 24}, -14}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JotFrame::placement(c.corner, c.fraction, frame, space), c.placement);
    }
    // A dragged place comes back where it was dropped.
    for (const QPoint dropped : {QPoint(10, 977), QPoint(300, 500), QPoint(1649, 24)}) {
        // Going to a fraction and back must not lose a pixel to rounding, or a panel would creep
        // each time it is shown again.
        const QPointF fraction = JotFrame::draggedFraction(dropped, frame, space);
        EXPECT_EQ(JotFrame::placement(JotCorner::custom, fraction, frame, space).topLeft, dropped);
    }
    // 10 px from the left of 1649 free, and 987 - 977 = 10 px up from the bottom of 963 free.
    EXPECT_EQ(JotFrame::draggedFraction({10, 977}, frame, space), QPointF(10.0 / 1649, 10.0 / 963));
}

class SequentialPastePanelTest : public SequentialPastePanelFixture {
protected:
    // Handling one event can post another, so a single pass might leave the view or window half
    // updated.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
};

// The bar of a step animates over that step's duration: a step's new state and its next duration
// reach the view as one change.
TEST_F(SequentialPastePanelTest, ViewFollowsARunAndStopCancelsIt)
{
    runner->start(clips({"one", "two", "three"}), false, editor);
    panel->present();
    SequentialPasteView& view = *panel->view();
    settle();
    EXPECT_EQ(view.headline(), QStringLiteral("Pasting 1 of 3"));
    EXPECT_EQ(view.fraction(), 0.0);
    EXPECT_TRUE(view.showsStop());
    // The first clip waits 0.4 s; after a text the next wait is 0.35 s, as checked further down.
    EXPECT_DOUBLE_EQ(view.nextStepDuration(), 0.4);
    // Drawn in the popup's face, not the desktop's default.
    for (const char* name : {"headline", "stop", "caption"}) {
        auto* text = panel->window()->contentItem()->findChild<QQuickItem*>(QString::fromUtf8(name));
        ASSERT_TRUE(text) << name;
        EXPECT_EQ(QFontInfo(text->property("font").value<QFont>()).family(), QStringLiteral("Inter")) << name;
    }

    // Connected after the first state has settled, so the count covers just the step to the second
    // clip.
    int changes = 0;
    QObject::connect(&view, &SequentialPasteView::changed, [&] { ++changes; });
    // Just past the first write at 0.4 s and well before the second at 0.75 s.
    scheduler.advance(0.41);
    settle();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(view.headline(), QStringLiteral("Pasting 2 of 3"));
    EXPECT_EQ(view.caption(), runner->currentLabel());
    EXPECT_FALSE(view.caption().isEmpty());
    EXPECT_DOUBLE_EQ(view.fraction(), 1.0 / 3);
    EXPECT_DOUBLE_EQ(view.nextStepDuration(), 0.35);

    // Goes through the view as the stop button would, and must reach the runner: one clip was
    // pasted, so the run ends as stopped(1, 3).
    view.stop();
    settle();
    EXPECT_EQ(runner->state(), State::stopped(1, 3));
    EXPECT_EQ(view.headline(), QStringLiteral("Stopped after 1 of 3"));
    EXPECT_EQ(view.caption(), QStringLiteral("Cancelled"));
    EXPECT_FALSE(view.showsStop());
}

TEST_F(SequentialPastePanelTest, PlacedByTheJotCornerAndADragMakesACustomPlace)
{
    settings->setJotCorner(JotCorner::bottomRight);
    runner->start(clips({"one", "two"}), false, editor);
    panel->present();
    settle();
    QQuickWindow* window = panel->window();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(window->flags().testFlag(Qt::WindowStaysOnTopHint));
    // Worked out from the screen the test runs on, so no screen size is assumed.
    const QRect frame = QGuiApplication::primaryScreen()->availableGeometry();
    const auto expected = JotFrame::placement(JotCorner::bottomRight, {}, frame, ScreenSpace::current());
    EXPECT_EQ(window->position(), expected.topLeft);
    EXPECT_EQ(panel->view()->slideFrom(), 14);
    // Our own placement is not the user's drag.
    EXPECT_EQ(settings->jotCorner().get(), JotCorner::bottomRight);

    // Marks the move that follows as the user's. Without it a change of position counts as the
    // panel's own and leaves the settings alone, as the check above shows.
    panel->view()->beginMove();
    window->setPosition(120, 200);
    settle();
    EXPECT_EQ(settings->jotCorner().get(), JotCorner::custom);
    const QPointF fraction = JotFrame::draggedFraction({120, 200}, frame, ScreenSpace::current());
    EXPECT_EQ(settings->jotCustomFraction().get(), fraction);
    // The place must also reach the stored defaults, not just the settings object in memory.
    EXPECT_EQ(defaults->doubleValue("morvel.settings.jotCustomX"), fraction.x());

    // The next show opens where the panel was dropped.
    window->setPosition(0, 0);
    // The window was just moved to the origin without a beginMove, so only the saved fraction can
    // bring it back to 120, 200.
    panel->present();
    settle();
    EXPECT_EQ(window->position(), QPoint(120, 200));
}

TEST_F(SequentialPastePanelTest, DismissOrdersOutAfterTheLeaveUnlessShownAgain)
{
    // Dismissing before the first present must neither fail nor create a window.
    panel->dismiss();
    EXPECT_EQ(panel->window(), nullptr);

    runner->start(clips({"one"}), false, editor);
    panel->present();
    settle();
    QQuickWindow* window = panel->window();
    panel->dismiss();
    // The leave begins at once, but the window stays up until it is over, between 0.23 and 0.25 s
    // later.
    EXPECT_FALSE(panel->view()->transition()->property("visible").toBool());
    scheduler.advance(0.23);
    EXPECT_TRUE(window->isVisible());
    scheduler.advance(0.02);
    EXPECT_FALSE(window->isVisible());

    panel->present();
    settle();
    EXPECT_TRUE(window->isVisible());
    panel->dismiss();
    // Still within the leave, so its pending hide has not run yet.
    scheduler.advance(0.1);
    // A new run while the panel leaves keeps it up.
    panel->present();
    // Well past the time the earlier dismiss would have hidden the window; the present must have
    // called that off.
    scheduler.advance(1);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(panel->window(), window);
}

}
}
