#include "app/shell/tray/WindowDrag.h"
#include "tests/platform/WaitUntil.h"

#include <QEvent>
#include <QQuickWindow>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gtest/gtest.h>
#include <ostream>

// Points read as x,y in a failure.
void PrintTo(const QPoint& point, std::ostream* out);
void PrintTo(const QPoint& point, std::ostream* out) { *out << point.x() << "," << point.y(); }

namespace morvel::testing {
namespace {

// The user's hand on the pointer, through XTest on a connection of the test's own; each step has
// reached the X server when the call returns.
class Hand {
public:
    Hand() : display_(XOpenDisplay(nullptr)) {}
    ~Hand() { XCloseDisplay(display_); }
    Hand(const Hand&) = delete;
    Hand& operator=(const Hand&) = delete;

    void moveTo(QPoint at)
    {
        XTestFakeMotionEvent(display_, -1, at.x(), at.y(), CurrentTime);
        XSync(display_, False);
    }
    void press() { button(true); }
    void release() { button(false); }
    // Where the window stands on the screen, as the X server has it.
    QPoint placed(const QWindow& window)
    {
        int x = 0;
        int y = 0;
        Window child = 0;
        XTranslateCoordinates(display_, window.winId(), DefaultRootWindow(display_), 0, 0, &x, &y, &child);
        return {x, y};
    }

private:
    void button(bool down)
    {
        XTestFakeButtonEvent(display_, 1, down ? True : False, CurrentTime);
        XSync(display_, False);
    }

    Display* display_;
};

// The presses and releases that reached a window: the window manager holds the pointer's events back
// while it looks at a press (to focus the window), so the program sees them a moment later.
class Buttons : public QObject {
public:
    int presses = 0;
    int releases = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        presses += event->type() == QEvent::MouseButtonPress;
        releases += event->type() == QEvent::MouseButtonRelease;
        return false;
    }
};

// A frameless window under the window manager, dragged by a spot inside it.
class WindowDragX11Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.installEventFilter(&buttons);
        window.setFlags(Qt::Window | Qt::FramelessWindowHint);
        window.setColor(Qt::gray);
        window.setGeometry(300, 200, 400, 300);
        window.show();
        ASSERT_TRUE(waitUntil([&] { return window.isExposed(); }));
        waitUntil([] { return false; }, 200);
        start = hand.placed(window);
        pressedAt = start + QPoint(50, 20);
    }

    // Time for a window manager that took the drag to have moved the window.
    static void settle()
    {
        waitUntil([] { return false; }, 400);
    }

    QQuickWindow window;
    Buttons buttons;
    Hand hand;
    WindowDrag drag;
    QPoint start;
    QPoint pressedAt;
};

// The window manager moves the window while the button is held, the spot pressed staying under the
// pointer, and lets go of it at the release.
TEST_F(WindowDragX11Test, TheWindowManagerMovesTheWindowWhileTheButtonIsHeld)
{
    hand.moveTo(pressedAt);
    hand.press();
    ASSERT_TRUE(waitUntil([&] { return buttons.presses == 1; }));
    drag.press(window, pressedAt);
    hand.moveTo(pressedAt + QPoint(30, 20));
    drag.move(pressedAt + QPoint(30, 20));
    EXPECT_FALSE(drag.active()) << "the window manager takes the drag";
    // A move before the window manager has the pointer moves nothing: the hand moves on until the
    // window is there.
    const QPoint movedTo = start + QPoint(110, 80);
    bool followed = false;
    for (int attempt = 0; attempt < 50 && !followed; ++attempt) {
        hand.moveTo(pressedAt + QPoint(100 + attempt % 2, 75));
        hand.moveTo(pressedAt + QPoint(110, 80));
        followed = waitUntil([&] { return hand.placed(window) == movedTo; }, 200);
    }
    hand.release();
    EXPECT_EQ(hand.placed(window), movedTo);

    hand.moveTo({900, 700});
    settle();
    EXPECT_EQ(hand.placed(window), movedTo) << "the window does not follow the pointer after the release";
}

// A quick drag whose press and moves reach the program only after the button is up (a busy program):
// the window goes where the drag took it and stays there, rather than being handed to a window
// manager that would keep it following the pointer until the next click.
TEST_F(WindowDragX11Test, ADragHandledAfterTheReleaseMovesTheWindowOnlyAsFarAsTheDragWent)
{
    const QPoint to = pressedAt + QPoint(120, 90);
    hand.moveTo(pressedAt);
    hand.press();
    hand.moveTo(to);
    hand.release();
    ASSERT_TRUE(waitUntil([&] { return buttons.releases == 1; }));
    drag.press(window, pressedAt);
    drag.move(to);
    drag.release();
    const QPoint movedTo = start + QPoint(120, 90);
    waitUntil([&] { return hand.placed(window) == movedTo; }, 3000);
    EXPECT_EQ(hand.placed(window), movedTo);

    hand.moveTo({900, 700});
    settle();
    EXPECT_EQ(hand.placed(window), movedTo) << "the window does not follow the pointer after the drag";
}

}
}
