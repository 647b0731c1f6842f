/*
 * Checks the panels that show where the hover zones lie on screen: their frames, labels and window
 * flags, and how long they stay. Each show() reads the placement and height from the settings,
 * lays out one panel per zone and starts the hide delay again. When the delay runs out the panels
 * fade and are then hidden, but their windows are kept for the next request. Time comes from a
 * manual clock, so holds and fades end only when a test advances it.
 */
#include "app/defaults/AppDefaults.h"
#include "app/hover/NotchZonePreview.h"
#include "app/hover/ZonePanel.h"
#include "app/shell/SettingsStore.h"
#include "platform/testing/FakeLoginItem.h"
#include "platform/testing/ManualScheduler.h"
#include "platform/testing/MemoryDefaultsFile.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <gtest/gtest.h>
#include <thread>

namespace morvel {
namespace {

struct Fixture {
    MemoryDefaultsFile file;
    ManualScheduler scheduler{1000};
    FakeLoginItem loginItem;
    AppDefaults defaults{file, scheduler};
    SettingsStore settings{defaults, loginItem};
    QQmlEngine engine;
    // Declared last, so it is destroyed before the engine, settings and clock it refers to. The
    // fixed pointer makes the primary screen the one whose zones are shown.
    NotchZonePreview preview{NotchZonePreviewServices{
        .scheduler = scheduler,
        .settings = settings,
        .engine = [this]() -> QQmlEngine& { return engine; },
        .pointer = [] { return QGuiApplication::primaryScreen()->geometry().center(); },
    }};

    // Filters by visibility because windows() also holds pooled panels that are hidden at the
    // moment.
    std::vector<QQuickWindow*> shown() const
    {
        std::vector<QQuickWindow*> up;
        for (QQuickWindow* window : preview.windows()) {
            if (window->isVisible())
                up.push_back(window);
        }
        return up;
    }
    // The index counts all pooled windows, hidden ones included, so it agrees with an index into
    // shown() only while the visible panels come first.
    const QQuickItem* label(std::size_t panel) const
    {
        return preview.windows().at(panel)->findChild<QQuickItem*>(QStringLiteral("label"));
    }
};

// The zones of the screen under the pointer, one panel each, hanging from its top edge, with the
// size written inside a middle zone deep enough to hold it.
TEST(NotchZonePreviewTest, OnePanelPerZone)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const int centre = screen.x() + screen.width() / 2;
    struct Case {
        ZonePlacement placement;
        double height;
        std::vector<QRect> frames;
        QString label;  // empty: none shown
    } cases[] = {
        {ZonePlacement::middle, 24, {QRect(centre - 110, screen.y(), 220, 24)}, {}},
        {ZonePlacement::middle,
         40,
         {QRect(centre - 110, screen.y(), 220, 40)},
         QStringLiteral("Hover zone · 220×40 px")},
        {ZonePlacement::bothSides,
         40,
         {QRect(centre - 164, screen.y(), 60, 40), QRect(centre + 104, screen.y(), 60, 40)},
         {}},
        {ZonePlacement::rightOfNotch, 24, {QRect(centre + 104, screen.y(), 60, 24)}, {}},
    };
    // One fixture serves all the cases, so panels are reused as the number of zones goes from one
    // to two and back to one.
    Fixture f;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(toString(c.placement)) + " " + std::to_string(c.height));
        f.settings.setNotchPlacement(c.placement);
        f.settings.setNotchHoverHeight(c.height);
        f.preview.show(nullptr);
        const auto up = f.shown();
        // Has to stop the test on a mismatch, because the loop below indexes the expected frames
        // by the number of visible panels.
        ASSERT_EQ(up.size(), c.frames.size());
        for (std::size_t i = 0; i < up.size(); ++i) {
            EXPECT_EQ(up[i]->geometry(), c.frames[i]);
            EXPECT_EQ(f.label(i)->isVisible(), !c.label.isEmpty());
            if (!c.label.isEmpty()) {
                EXPECT_EQ(f.preview.panels()[i]->label(), c.label);
            }
        }
    }
}

TEST(NotchZonePreviewTest, PanelsNeverTakeFocusAndLetClicksThrough)
{
    Fixture f;
    f.preview.show(nullptr);
    ASSERT_EQ(f.shown().size(), 1u);
    const Qt::WindowFlags flags = f.shown()[0]->flags();
    EXPECT_TRUE(flags.testFlag(Qt::X11BypassWindowManagerHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTransparentForInput));
    EXPECT_NE(QGuiApplication::focusWindow(), f.shown()[0]);
}

// Panels stay up until a while after the last request, then fade and go.
TEST(NotchZonePreviewTest, HeldUntilAfterTheLastRequest)
{
    Fixture f;
    f.preview.show(nullptr);
    f.scheduler.advance(1);
    f.preview.show(nullptr);
    f.scheduler.advance(1);
    // Two seconds after the first request and one after the second. The hold ends by 1.2 s, as the
    // next check shows, so a hide left over from the first request would have run by now.
    EXPECT_EQ(f.shown().size(), 1u) << "the first hide never runs";
    EXPECT_DOUBLE_EQ(f.preview.panels()[0]->targetOpacity(), 1);
    f.scheduler.advance(0.2);
    EXPECT_FALSE(f.preview.hidePending());
    EXPECT_DOUBLE_EQ(f.preview.panels()[0]->targetOpacity(), 0) << "fading";
    EXPECT_EQ(f.shown().size(), 1u);
    f.scheduler.advance(NotchZonePreview::fade);
    EXPECT_TRUE(f.shown().empty());
}

// A flash that comes while the panels fade out stays up: the end of the old fade leaves it alone.
TEST(NotchZonePreviewTest, AFlashDuringTheFadeStays)
{
    Fixture f;
    f.preview.show(nullptr);
    // Stops halfway through the fade: the hide has run, but the windows are still up.
    f.scheduler.advance(NotchZonePreview::hold + NotchZonePreview::fade / 2);
    f.preview.show(nullptr);
    f.scheduler.advance(NotchZonePreview::fade);
    ASSERT_EQ(f.shown().size(), 1u);
    EXPECT_DOUBLE_EQ(f.preview.panels()[0]->targetOpacity(), 1);
    // The pending hide is the second request's own, since the fade just waited out is shorter than
    // the hold.
    EXPECT_TRUE(f.preview.hidePending());
}

// A request from another thread is carried out on the main one, with fewer zones than panels.
TEST(NotchZonePreviewTest, RequestsFromOtherThreads)
{
    Fixture f;
    f.settings.setNotchPlacement(ZonePlacement::bothSides);
    f.preview.show(nullptr);
    ASSERT_EQ(f.shown().size(), 2u);

    f.settings.setNotchPlacement(ZonePlacement::middle);
    // The join makes sure that the request has been made before the check. It then waits in the
    // main thread's event queue until processEvents() below delivers it.
    std::thread([&f] { f.preview.show(nullptr); }).join();
    EXPECT_EQ(f.shown().size(), 2u) << "nothing changes off the main thread";
    QCoreApplication::processEvents();
    EXPECT_EQ(f.shown().size(), 1u);
    EXPECT_EQ(f.preview.windows().size(), 2u) << "the pool is kept";
    EXPECT_TRUE(f.preview.hidePending());
}

}
}
