#include "app/defaults/AppDefaults.h"
#include "app/hover/HoverRehearsalModel.h"
#include "app/hover/NotchRehearsalOverlay.h"
#include "app/shell/SettingsStore.h"
#include "platform/testing/FakeLoginItem.h"
#include "platform/testing/FakePointerMonitor.h"
#include "platform/testing/ManualScheduler.h"
#include "platform/testing/MemoryDefaultsFile.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <gtest/gtest.h>

namespace morvel {
namespace {

using Case = HoverRehearsal::State::Case;

// A rehearsal over a pointer the test moves, the real settings and a manual clock.
struct Fixture {
    MemoryDefaultsFile file;
    ManualScheduler scheduler{1000};
    FakeLoginItem loginItem;
    AppDefaults defaults{file, scheduler};
    SettingsStore settings{defaults, loginItem};
    FakePointerMonitor pointer;
    QQmlEngine engine;
    std::unique_ptr<HoverRehearsalModel> model;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();

    Fixture()
    {
        pointer.where = away();
        HoverRehearsalServices services{.scheduler = scheduler, .settings = settings, .pointer = pointer};
        services.engine = [this]() -> QQmlEngine& { return engine; };
        model = std::make_unique<HoverRehearsalModel>(std::move(services));
    }

    QPoint inZone() const { return {screen.x() + screen.width() / 2, screen.y() + 5}; }
    QPoint away() const { return screen.center(); }
    Case state() const { return model->state().kind; }
    QQuickWindow* window() const { return model->overlay() ? model->overlay()->window() : nullptr; }
    // Which of the overlay's feedback pieces is drawn.
    bool drawn(const char* name) const
    {
        const auto* item = window()->findChild<QQuickItem*>(QLatin1String(name));
        return item && item->isVisible() && item->opacity() > 0;
    }
};

// Resting in the zone counts down for the rest time, then would open; leaving halfway is "too
// quick" for two seconds; leaving from would-open is idle at once.
TEST(HoverRehearsalModelTest, FollowsThePointerThroughTheGesture)
{
    Fixture f;
    f.model->start();
    f.scheduler.advance(0.1);
    EXPECT_EQ(f.state(), Case::idle);
    EXPECT_EQ(f.model->feedbackLine(),
              QStringLiteral("Hover at the top of the screen to try it. You can change these later in Settings."));

    f.pointer.where = f.inZone();
    f.scheduler.advance(0.2);
    ASSERT_EQ(f.state(), Case::countingDown);
    EXPECT_GT(f.model->progress(), 0.4);
    EXPECT_LT(f.model->progress(), 0.7);
    f.pointer.where = f.away();
    f.scheduler.advance(HoverRehearsalModel::interval);
    EXPECT_EQ(f.state(), Case::passedThrough);
    EXPECT_EQ(f.model->feedbackLine(), QStringLiteral("Too quick, so it stayed shut. That's the wait at work."));
    f.scheduler.advance(1.9);
    EXPECT_EQ(f.state(), Case::passedThrough);
    f.scheduler.advance(0.2);
    EXPECT_EQ(f.state(), Case::idle);

    f.pointer.where = f.inZone();
    f.scheduler.advance(0.4);
    EXPECT_EQ(f.state(), Case::wouldOpen);
    EXPECT_EQ(f.model->feedbackLine(),
              QStringLiteral("That's where Morvel opens. Adjust until it opens only when you mean it to."));
    f.pointer.where = f.away();
    f.scheduler.advance(HoverRehearsalModel::interval);
    EXPECT_EQ(f.state(), Case::idle);
}

// With no rest time the zone opens at once; a deeper zone takes a pointer further down, and the
// zone of a side placement is where the placement puts it.
TEST(HoverRehearsalModelTest, UsesTheRealSettings)
{
    Fixture f;
    f.settings.setNotchHoverDelay(0);
    f.model->start();
    f.pointer.where = f.inZone();
    f.scheduler.advance(HoverRehearsalModel::interval);
    EXPECT_EQ(f.state(), Case::wouldOpen);

    f.pointer.where = f.inZone() + QPoint(0, 30);
    f.scheduler.advance(HoverRehearsalModel::interval);
    EXPECT_EQ(f.state(), Case::idle) << "below a 24 pt zone";
    f.settings.setNotchHoverHeight(40);
    f.scheduler.advance(HoverRehearsalModel::interval);
    EXPECT_EQ(f.state(), Case::wouldOpen);
    EXPECT_DOUBLE_EQ(f.model->zoneHeight(), 40);
    EXPECT_DOUBLE_EQ(f.model->feedbackTop(), 48) << "8 below the zone, which reaches below the top panel";

    f.settings.setNotchPlacement(ZonePlacement::rightOfNotch);
    f.scheduler.advance(HoverRehearsalModel::interval);
    EXPECT_EQ(f.state(), Case::idle) << "the middle is not a zone beside the notch";
    f.pointer.where = f.inZone() + QPoint(130, 0);
    f.scheduler.advance(HoverRehearsalModel::interval);
    EXPECT_EQ(f.state(), Case::wouldOpen);
}

// Stopping keeps the state and stops the polls; starting twice makes one poll; the overlay is made
// once and brought back by the next start.
TEST(HoverRehearsalModelTest, StartAndStop)
{
    Fixture f;
    f.model->start();
    f.model->start();
    EXPECT_EQ(f.scheduler.pendingCount(), 1u);
    QQuickWindow* window = f.window();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->geometry(), QRect(f.screen.x() + f.screen.width() / 2 - 410, f.screen.y(), 820, 250));

    f.pointer.where = f.inZone();
    f.scheduler.advance(0.1);
    f.model->stop();
    EXPECT_EQ(f.state(), Case::countingDown);
    f.scheduler.advance(1);
    EXPECT_EQ(f.state(), Case::countingDown) << "no polls while stopped";
    EXPECT_FALSE(window->isVisible());

    f.model->start();
    EXPECT_EQ(f.window(), window);
    EXPECT_TRUE(window->isVisible());
}

// Switched off and on again within the hide's fade: the end of that fade leaves the overlay up.
TEST(HoverRehearsalModelTest, AShowDuringTheHideFadeStays)
{
    Fixture f;
    f.model->start();
    f.model->stop();
    f.scheduler.advance(NotchRehearsalOverlay::hideDuration / 2);
    f.model->start();
    f.scheduler.advance(NotchRehearsalOverlay::hideDuration);
    EXPECT_TRUE(f.window()->isVisible());
    EXPECT_DOUBLE_EQ(f.model->overlay()->targetOpacity(), 1);
}

// The overlay is unmanaged, never takes focus, lets clicks through, and draws each state's piece.
TEST(HoverRehearsalModelTest, OverlayDrawsEachState)
{
    Fixture f;
    f.model->start();
    QQuickWindow* window = f.window();
    ASSERT_TRUE(window);
    const Qt::WindowFlags flags = window->flags();
    EXPECT_TRUE(flags.testFlag(Qt::X11BypassWindowManagerHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTransparentForInput));
    EXPECT_NE(QGuiApplication::focusWindow(), window);

    // The pieces fade in and out over a fifth of a second.
    const auto settle = [] {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 400)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    settle();
    EXPECT_TRUE(f.drawn("idlePill"));
    f.pointer.where = f.inZone();
    f.scheduler.advance(0.1);
    EXPECT_TRUE(f.window()->findChild<QQuickItem*>(QStringLiteral("countingPill"))->property("shown").toBool());
    f.scheduler.advance(0.4);
    settle();
    EXPECT_TRUE(f.drawn("miniature"));
    EXPECT_FALSE(f.drawn("idlePill"));
    f.pointer.where = f.away();
    f.scheduler.advance(0.1);
    EXPECT_EQ(f.state(), Case::idle);
}

}
}
