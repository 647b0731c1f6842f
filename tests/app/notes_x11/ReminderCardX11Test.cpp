#include "app/notes/ReminderCard.h"
#include "app/notes/ReminderCardPanel.h"
#include "app/notes/ReminderSheet.h"
#include "app/shell/EngineWindow.h"
#include "app/shell/WindowLevelKeeper.h"
#include "platform/testing/FakeActiveWindowTracker.h"
#include "platform/time/QtScheduler.h"
#include "platform/windows/WindowSystem.h"
#include "tests/app/notes/RemindersFixture.h"
#include "tests/platform/WaitUntil.h"
#include "tests/platform/Xrandr.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QScreen>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace morvel::testing {
namespace {

// A desktop panel along the top of the screen, as a task bar is: a dock window that reserves its
// height (a strut), which the window manager takes out of the work area.
class TopPanel {
public:
    explicit TopPanel(int height) : display_(XOpenDisplay(nullptr))
    {
        const int width = DisplayWidth(display_, DefaultScreen(display_));
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, width, height, 0, 0, 0xc8ccd4);
        const Atom dock = XInternAtom(display_, "_NET_WM_WINDOW_TYPE_DOCK", False);
        XChangeProperty(display_, window_, XInternAtom(display_, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&dock), 1);
        const long strut[12] = {0, 0, height, 0, 0, 0, 0, 0, 0, width - 1, 0, 0};
        XChangeProperty(display_, window_, XInternAtom(display_, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(strut), 12);
        XMapWindow(display_, window_);
        XFlush(display_);
    }
    ~TopPanel()
    {
        XDestroyWindow(display_, window_);
        XCloseDisplay(display_);
    }

private:
    Display* display_;
    Window window_ = 0;
};

class ReminderCardX11Test : public RemindersFixture {
protected:
    ReminderCardX11Test()
        : realCard(ReminderCard::Lent{*store, scheduler, [] { return Calendar("Europe/London", "en_GB"); }, {}})
        , panel(realCard, scheduler, [this] { return target; })
    {
        surface = &realCard;
        realCard.setReminders(reminders());
        reminders().start();
    }

    // What a reminder sheet on the primary screen borrows.
    ReminderSheet::Lent sheetLent()
    {
        return ReminderSheet::Lent{.store = *store,
                                   .scheduler = scheduler,
                                   .calendar = [] { return Calendar("Europe/London", "en_GB"); },
                                   .windows = &sheetWindows,
                                   .targetScreen = [] { return QGuiApplication::primaryScreen(); },
                                   .beep = {}};
    }
    EngineWindow& window() { return *panel.window(); }
    bool still() const { return !panel.moving(); }

    QScreen* target = QGuiApplication::primaryScreen();
    FakeActiveWindowTracker sheetWindows;
    ReminderCard realCard;
    ReminderCardPanel panel;
};

// With a 32 px panel at the top, the card still hangs from the screen's edge, its words below the panel.
TEST_F(ReminderCardX11Test, ItsWordsClearAPanelAtTheTop)
{
    TopPanel top(32);
    ASSERT_TRUE(waitUntil([] { return QGuiApplication::primaryScreen()->availableGeometry().top() == 32; }));
    due({"call the plumber about the boiler"});
    ASSERT_TRUE(waitUntil([&] { return still(); }));
    EXPECT_EQ(window().geometry().top(), 0);
    EXPECT_EQ(ReminderCardPanel::topInset(*QGuiApplication::primaryScreen()), 32);
    const auto* title = window().contentItem()->findChild<QQuickItem*>("title");
    ASSERT_NE(title, nullptr);
    EXPECT_GE(title->mapToScene(QPointF(0, 0)).y(), 32 + 10);
#ifdef MORVEL_SCREENSHOTS
    // The card hangs over the panel, its words below it.
    QGuiApplication::primaryScreen()
        ->grabWindow(0, window().x() - 40, 0, window().width() + 80, window().height() + 20)
        .save(screenshot("reminder-card-under-a-panel"));
#endif
}

// It slides 20 px down as it fades in, and back up as it fades out; then it is taken away. One
// shown again while it goes comes back down.
TEST_F(ReminderCardX11Test, ItSlidesDownAndUp)
{
    due({"renew the parking permit"});
    ASSERT_TRUE(window().isVisible());
    EXPECT_EQ(window().geometry().top(), -ReminderCardPanel::slide);
    EXPECT_EQ(window().opacity(), 0);
    ASSERT_TRUE(waitUntil([&] { return still(); }));
    EXPECT_EQ(window().geometry().top(), 0);
    EXPECT_EQ(window().opacity(), 1);

    realCard.hide();
    ASSERT_TRUE(waitUntil([&] { return still(); }));
    EXPECT_EQ(window().geometry().top(), -ReminderCardPanel::slide);
    EXPECT_EQ(window().opacity(), 0);
    EXPECT_TRUE(window().isVisible());
    scheduler.advance(ReminderCardPanel::orderOutDelay);
    EXPECT_FALSE(window().isVisible());

    const auto again = due({"book the dentist"});
    ASSERT_TRUE(waitUntil([&] { return still(); }));
    realCard.hide();
    scheduler.advance(0.1);
    realCard.show(again, false);
    scheduler.advance(ReminderCardPanel::orderOutDelay);
    ASSERT_TRUE(waitUntil([&] { return still(); }));
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(window().geometry().top(), 0);
    EXPECT_EQ(window().opacity(), 1);
}

// Two screens side by side: the card comes down on the pointer's, and when one of its clips goes it
// changes size where it is, though the pointer is on the other screen by then.
TEST_F(ReminderCardX11Test, ItChangesSizeOnItsOwnScreen)
{
    if (!hasXrandr())
        GTEST_SKIP() << "needs xrandr";
    const auto cleanUp = qScopeGuard([] {
        deleteMonitors({"LEFT-1", "RIGHT-1"});
        waitUntil([] { return QGuiApplication::screens().size() == 1; });
    });
    ASSERT_TRUE(xrandr({"--setmonitor", "LEFT-1", "960/254x1200/318+0+0", "screen"}));
    ASSERT_TRUE(xrandr({"--setmonitor", "RIGHT-1", "960/254x1200/318+960+0", "none"}));
    ASSERT_TRUE(waitUntil([] { return QGuiApplication::screens().size() == 2; }));
    QScreen* left = QGuiApplication::screenAt(QPoint(100, 100));
    QScreen* right = QGuiApplication::screenAt(QPoint(1100, 100));
    ASSERT_TRUE(left && right && left != right);

    target = left;
    const auto ids = due({"first of two", "second of two"});
    ASSERT_TRUE(waitUntil([&] { return still(); }));
    const QRect two = window().geometry();
    EXPECT_EQ(two.center().x(), left->geometry().center().x());
    target = right;
    reminders().done(ids[0]);
    scheduler.runDue();
    ASSERT_TRUE(waitUntil([&] { return window().geometry().height() < two.height() && still(); }));
    EXPECT_EQ(window().geometry().center().x(), left->geometry().center().x());
    EXPECT_EQ(window().geometry().top(), 0);
}

// Nothing composites here (Xvfb): the window takes the card's outline, square at the top and round
// at the bottom, so no black corner shows.
TEST_F(ReminderCardX11Test, WithoutACompositorItTakesTheCardsOutline)
{
    // A light window behind, where a black corner would show.
    QQuickWindow behind;
    behind.setColor(QColor("#dfe3ea"));
    behind.setGeometry(0, 0, 1920, 400);
    behind.show();
    due({"pick up the parcel"});
    ASSERT_TRUE(waitUntil([&] { return still(); }));
    const QRegion mask = window().mask();
    const int w = window().width();
    const int h = window().height();
    ASSERT_FALSE(mask.isEmpty());
    EXPECT_EQ(mask.boundingRect(), QRect(0, 0, w, h));
    for (const QPoint inside : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(w / 2, h - 1), QPoint(0, h - 21)})
        EXPECT_TRUE(mask.contains(inside)) << inside.x() << "," << inside.y();
    for (const QPoint corner : {QPoint(0, h - 1), QPoint(w - 1, h - 1), QPoint(2, h - 3)})
        EXPECT_FALSE(mask.contains(corner)) << corner.x() << "," << corner.y();
#ifdef MORVEL_SCREENSHOTS
    // The screen as a person sees it, the card's corners over what is behind.
    QGuiApplication::primaryScreen()
        ->grabWindow(0, window().x() - 20, 0, w + 40, h + 20)
        .save(screenshot("reminder-card-shaped"));
#endif
}

// The sheet moves by its background: a drag past the drag distance moves it with the pointer;
// a click leaves it where it is.
TEST_F(ReminderCardX11Test, TheSheetMovesByItsBackground)
{
    ReminderSheet sheet(sheetLent());
    sheet.setReminders(reminders());
    sheet.show(addClip("move me"));
    ASSERT_NE(sheet.window(), nullptr);
    QWindow& window = *sheet.window();
    ASSERT_TRUE(waitUntil([&] { return window.isExposed(); }));
    waitUntil([] { return false; }, 300);
    const QPoint start = window.position();
    // The header's empty right end.
    const QPoint grab = start + QPoint(ReminderSheet::width - 40, 22);
    Display* display = XOpenDisplay(nullptr);
    const auto pointer = [display](QPoint at, std::optional<bool> press = std::nullopt) {
        XTestFakeMotionEvent(display, -1, at.x(), at.y(), CurrentTime);
        if (press)
            XTestFakeButtonEvent(display, 1, *press, CurrentTime);
        XFlush(display);
        waitUntil([] { return false; }, 60);
    };
    pointer(grab, true);
    pointer(grab, false);
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(window.position(), start) << "a click moved it";

    pointer(grab, true);
    for (int step = 1; step <= 10; ++step)
        pointer(grab + QPoint(12 * step, 8 * step));
    pointer(grab + QPoint(120, 80), false);
    // It follows the pointer, the spot pressed staying under it.
    EXPECT_TRUE(waitUntil([&] { return window.position() == start + QPoint(120, 80); }, 3000))
        << start.x() << "," << start.y() << " to " << window.position().x() << "," << window.position().y();

    // A quick drag that reaches the program only once the button is up (a busy program): the sheet
    // goes as far as the drag went and no further.
    const QPoint moved = window.position();
    const QPoint from = grab + QPoint(120, 80);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    for (int step = 1; step <= 5; ++step)
        XTestFakeMotionEvent(display, -1, from.x() + 10 * step, from.y() + 6 * step, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
    waitUntil([&] { return window.position() == moved + QPoint(50, 30); }, 3000);
    pointer(from + QPoint(200, 150));
    waitUntil([] { return false; }, 400);
    XCloseDisplay(display);
    EXPECT_EQ(window.position(), moved + QPoint(50, 30))
        << moved.x() << "," << moved.y() << " to " << window.position().x() << "," << window.position().y();
    EXPECT_TRUE(sheet.isOpen());
    sheet.close();
}

// "Pick a time…" from the card: the sheet opens over the card, which the window manager would
// otherwise leave on top (the card is outside it).
TEST_F(ReminderCardX11Test, TheSheetOpenedFromTheCardStandsOverIt)
{
    QtScheduler realTime;
    WindowLevelKeeper keeper(realTime);
    ReminderSheet sheet(sheetLent());
    sheet.setReminders(reminders());
    const auto ids = due({"send the slides to Anna"});
    ASSERT_TRUE(waitUntil([&] { return still(); }));
    sheet.show(ids[0]);
    ASSERT_NE(sheet.window(), nullptr);
    const std::vector<WId> cardBelow{window().winId(), sheet.window()->winId()};
    ASSERT_TRUE(waitUntil([&] { return WindowSystem::stackingOrder(cardBelow) == cardBelow; }));
    waitUntil([] { return false; }, 400);
    EXPECT_EQ(WindowSystem::stackingOrder(cardBelow), cardBelow);
#ifdef MORVEL_SCREENSHOTS
    QGuiApplication::primaryScreen()->grabWindow(0, 600, 0, 720, 700).save(screenshot("reminder-sheet-over-card"));
#endif
    sheet.close();
}

}
}
