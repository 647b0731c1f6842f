#include "app/shell/WindowLevelKeeper.h"
#include "app/shell/WindowLevels.h"
#include "platform/time/QtScheduler.h"
#include "platform/windows/WindowSystem.h"
#include "tests/platform/WaitUntil.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace morvel::testing {
namespace {

// The window manager's stacking list, bottom first, read on a connection of the test's own.
std::vector<unsigned long> managedStacking()
{
    Display* display = XOpenDisplay(nullptr);
    std::vector<unsigned long> windows;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display),
                           XInternAtom(display, "_NET_CLIENT_LIST_STACKING", False), 0, 1024, False, XA_WINDOW, &type,
                           &format, &count, &after, &data)
            == Success
        && data) {
        const auto* ids = reinterpret_cast<const unsigned long*>(data);
        windows.assign(ids, ids + count);
        XFree(data);
    }
    XCloseDisplay(display);
    return windows;
}

// Whether the window manager stacks `upper` above `lower` (both managed).
bool managedAbove(const QWindow& upper, const QWindow& lower)
{
    const auto list = managedStacking();
    const auto a = std::find(list.begin(), list.end(), upper.winId());
    const auto b = std::find(list.begin(), list.end(), lower.winId());
    return a != list.end() && b != list.end() && a > b;
}

bool managed(const QWindow& window)
{
    const auto list = managedStacking();
    return std::find(list.begin(), list.end(), window.winId()) != list.end();
}

// A press and release of the first button at a point of the screen, as a user's click.
void click(QPoint at)
{
    Display* display = XOpenDisplay(nullptr);
    XTestFakeMotionEvent(display, -1, at.x(), at.y(), CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XCloseDisplay(display);
}

void show(QQuickWindow& window, const QRect& frame, int level, QColor colour)
{
    window.setColor(colour);
    window.setGeometry(frame);
    WindowLevels::set(window, level);
    window.show();
    WindowLevels::orderFront(window);
}

// Given time, the keeper would have put the order right by then.
void settle()
{
    waitUntil([] { return false; }, 400);
}

// The settings window (102) and the update window above it (103), under the level keeper.
class SettingsUnderUpdate : public ::testing::Test {
protected:
    void SetUp() override
    {
        show(settings, {100, 100, 500, 400}, 102, Qt::lightGray);
        ASSERT_TRUE(waitUntil([&] { return managed(settings); }));
        show(update, {350, 300, 400, 200}, 103, Qt::white);
        ASSERT_TRUE(waitUntil([&] { return managedAbove(update, settings); }));
    }

    QtScheduler scheduler;
    WindowLevelKeeper keeper{scheduler};
    QQuickWindow settings;
    QQuickWindow update;
};

// A click into the settings window gives it the keyboard, and the window manager raises it; the
// update window is back on top at once.
TEST_F(SettingsUnderUpdate, AHigherLevelStaysAboveAWindowTheUserClicks)
{
    click({150, 150});
    ASSERT_TRUE(waitUntil([&] { return QGuiApplication::focusWindow() == &settings; }));
    settle();
    EXPECT_TRUE(managedAbove(update, settings)) << "the settings window stays over the update window";
}

// Two windows of one level stand as the user last put them, under a window of a higher level. The
// click comes as soon as the second window is up, while the restack of its showing can still be on
// its way to the window manager, landing after the click's raise.
TEST_F(SettingsUnderUpdate, TwoWindowsOfOneLevelStandAsTheUserClicked)
{
    QQuickWindow colours;
    show(colours, {120, 420, 300, 200}, 102, Qt::darkGray);
    ASSERT_TRUE(waitUntil([&] { return managedAbove(colours, settings); }));
    click({150, 150});
    ASSERT_TRUE(waitUntil([&] { return managedAbove(settings, colours); }));
    settle();
    EXPECT_TRUE(managedAbove(settings, colours));
    EXPECT_TRUE(managedAbove(update, settings));
}

// A panel that never takes the keyboard (sequential paste) comes in front of its level when pressed,
// over the window of that level that has the keyboard.
TEST_F(SettingsUnderUpdate, APanelWithoutTheKeyboardStaysInFrontWhenPressed)
{
    QQuickWindow panel;
    panel.setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    show(panel, {120, 420, 300, 200}, 102, Qt::darkGray);
    ASSERT_TRUE(waitUntil([&] { return managedAbove(panel, settings); }));
    click({150, 150});
    ASSERT_TRUE(waitUntil([&] { return QGuiApplication::focusWindow() == &settings; }));
    ASSERT_TRUE(waitUntil([&] { return managedAbove(settings, panel); }));
    settle();
    click({200, 550});
    ASSERT_TRUE(waitUntil([&] { return managedAbove(panel, settings); }));
    settle();
    EXPECT_TRUE(managedAbove(panel, settings));
    EXPECT_TRUE(managedAbove(update, panel));
    EXPECT_EQ(QGuiApplication::focusWindow(), &settings);
}

// A window outside the window manager (the reminder card) and a managed one of the same level (the
// reminder sheet opened from it): whichever was put in front last stands on top, though a window
// manager keeps its own windows under such windows.
TEST(WindowLevelsX11Test, AWindowOutsideTheManagerGoesUnderOneOfItsLevelPutInFrontAfterIt)
{
    QtScheduler scheduler;
    WindowLevelKeeper keeper(scheduler);
    QQuickWindow card;
    card.setFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint
                  | Qt::WindowDoesNotAcceptFocus);
    QQuickWindow sheet;
    sheet.setFlags(Qt::Tool | Qt::FramelessWindowHint);
    QQuickWindow other;
    show(other, {0, 0, 800, 600}, WindowLevels::normal, Qt::gray);
    ASSERT_TRUE(waitUntil([&] { return managed(other); }));
    show(card, {300, 0, 440, 200}, WindowLevels::popUpMenu, Qt::black);
    show(sheet, {250, 100, 540, 400}, WindowLevels::popUpMenu, Qt::white);
    const std::vector<WId> cardBelow{card.winId(), sheet.winId()};
    ASSERT_TRUE(waitUntil([&] { return WindowSystem::stackingOrder(cardBelow) == cardBelow; }));
    settle();
    EXPECT_EQ(WindowSystem::stackingOrder(cardBelow), cardBelow) << "the sheet stays over the card";
    EXPECT_EQ(WindowSystem::stackingOrder({other.winId(), card.winId()}),
              (std::vector<WId>{other.winId(), card.winId()}))
        << "the card stays over an ordinary window";

    WindowLevels::orderFront(card);
    const std::vector<WId> cardAbove{sheet.winId(), card.winId()};
    EXPECT_TRUE(waitUntil([&] { return WindowSystem::stackingOrder(cardBelow) == cardAbove; }));
}

}
}
