/*
 * Drives the popup's controller through its whole life: opening, fading out, expiring, hovering,
 * auto-closing, pinning, pasting and previewing skins. A fixture wires the controller to a fake
 * pointer, fake windows and a manual scheduler, and the tests move those and then read the panel,
 * the posted notifications or the callback counts. Closing takes time, so a test that needs the
 * popup really gone advances the clock after hidePopup(). Changes to settings reach a running
 * controller after setup() and a pass of processEvents(), while focus changes also need the
 * scheduler to run what is due. Hotkey tests add a manager on a fake key grabber.
 */
#include "app/shell/tray/ClipPanel.h"
#include "app/shell/hotkeys/HotkeyManager.h"
#include "app/shell/MorvelAlerts.h"
#include "platform/testing/FakeKeyGrabber.h"
#include "tests/app/shell/StatusBarFixture.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>

namespace morvel {
namespace {

// The popup's notifications in the order they came.
struct Notifications {
    QStringList posted;
    // The connections hold a pointer to this object, so it must stay at one address for as long as
    // the controller may emit.
    explicit Notifications(StatusBarController& controller)
    {
        QObject::connect(&controller, &StatusBarController::popupSessionExpired, [this] { posted << "expired"; });
        QObject::connect(&controller, &StatusBarController::popupWillShow, [this] { posted << "willShow"; });
        QObject::connect(&controller, &StatusBarController::popupWillHide, [this] { posted << "willHide"; });
    }
    // Handing over the list also empties it, so the next check sees just what was posted since
    // this one.
    QStringList take() { return std::exchange(posted, {}); }
};

// The process id matters as much as the window id: the controller tells its own windows from other
// programs' by it.
WindowInfo window(unsigned long id, long long pid)
{
    WindowInfo info;
    info.id = id;
    info.pid = pid;
    return info;
}

// The offscreen screen, and a point on it far from the popup and the hover zone.
QRect screen() { return QGuiApplication::primaryScreen()->geometry(); }
QPoint farAway() { return {screen().x() + 10, screen().y() + screen().height() - 10}; }
QPoint topCentre() { return {screen().x() + screen().width() / 2, screen().y() + 5}; }

// With a compositing manager the popup fades, so a close takes its time; the fade's end never comes
// in these tests (no event loop runs), only the fallback on the manual clock.
struct Popup : StatusBarFixture {
    int checks = 0;
    bool historyOpen = true;
    // Built after the base class, which has made the controller by then, and before the first
    // show, so no notification is missed.
    Notifications notes{*controller};

    // The base is constructed before checks and historyOpen get their values. The callbacks store
    // just the pointer to this object and read those members when called later.
    Popup()
        : StatusBarFixture([this](StatusBarServices& services) {
            services.compositing = [] { return true; };
            services.checkClipboardNow = [this] { ++checks; };
            services.historyOpen = [this] { return historyOpen; };
        })
    {
        pointer.where = farAway();
    }
    // Needs a panel that has been built, which the first show does. Before that popupPanel() is
    // null, which is why shown() tests it first.
    ClipPanel& panel() { return *controller->popupPanel(); }
    // Stays true while the popup fades out, so a test for a finished close has to advance the
    // clock first.
    bool shown() { return controller->popupPanel() && panel().isVisible(); }
};

TEST(StatusBarControllerTest, ShowPlacesThePanelAtTheTopCentreOfThePointersScreen)
{
    Popup popup;
    popup.controller->showPopup(false);
    ASSERT_TRUE(popup.shown());
    // The panel is 760 by 340 and touches the top of the full screen area. On a screen 1440 wide
    // starting at 0, x is (1440 - 760) / 2 = 340.
    EXPECT_EQ(popup.panel().geometry(), QRect(screen().x() + (screen().width() - 760) / 2, screen().y(), 760, 340));
    EXPECT_TRUE(popup.panel().flags().testFlag(Qt::Tool));
    EXPECT_TRUE(popup.panel().flags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(popup.panel().flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(popup.notes.take(), (QStringList{"willShow"}));
    EXPECT_EQ(popup.checks, 1);
    EXPECT_TRUE(popup.controller->awayWatchRunning() == false);  // auto-close is off by default
}

// A hotkey can open the popup before the clip store and its view exist; the view then joins the
// panel when it is ready, once.
TEST(StatusBarControllerTest, TheViewJoinsAPanelBuiltBeforeIt)
{
    Popup popup;
    popup.controller->showPopup(false);
    ASSERT_TRUE(popup.shown());
    int made = 0;
    // A guarded pointer, which turns null if the item is destroyed, so the check below also proves
    // that the panel kept the view.
    QPointer<QQuickItem> view;
    const auto factory = [&](QQmlEngine&, QQuickItem* parent, double) {
        ++made;
        view = new QQuickItem(parent);
        return view.data();
    };
    // The panel exists already, so the factory runs during this call and not at the next show.
    popup.controller->setPopupContentFactory(factory);
    ASSERT_EQ(made, 1);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->window(), popup.controller->popupPanel());
    EXPECT_EQ(view->size(), view->parentItem()->size());
    popup.controller->hidePopup(false);
    popup.scheduler.advance(1);
    popup.controller->showPopup(false);
    // Neither showing the panel again nor handing over the factory a second time may build another
    // view on top of the first.
    popup.controller->setPopupContentFactory(factory);
    EXPECT_EQ(made, 1);
}

TEST(StatusBarControllerTest, TheTrayIconTogglesThePopup)
{
    Popup popup;
    popup.controller->setup();
    ASSERT_TRUE(popup.tray.leftClick);
    popup.tray.leftClick();
    EXPECT_TRUE(popup.shown());
    popup.tray.leftClick();
    EXPECT_TRUE(popup.controller->isClosing());
    // One second is well past the 0.23 s that a normal close takes here, so the popup is really
    // hidden afterwards.
    popup.scheduler.advance(1);
    EXPECT_FALSE(popup.shown());

    // A click while the popup fades out brings it back rather than being lost.
    popup.tray.leftClick();
    popup.tray.leftClick();
    // At 0.1 s the fade is still under way, so the next click meets a popup that is visible but
    // closing.
    popup.scheduler.advance(0.1);
    popup.tray.leftClick();
    EXPECT_FALSE(popup.controller->isClosing());
    // Passes the moment at which the abandoned close would have finished. A leftover timer would
    // hide the popup here.
    popup.scheduler.advance(1);
    EXPECT_TRUE(popup.shown());
}

TEST(StatusBarControllerTest, ASecondCloseDoesNotRestartTheFirst)
{
    Popup popup;
    popup.controller->showPopup(false);
    popup.notes.take();
    int first = 0, second = 0;
    // The first argument asks for a fast close and the second is work to run once the close is
    // done.
    popup.controller->hidePopup(false, [&] { ++first; });
    EXPECT_TRUE(popup.controller->isClosing());
    EXPECT_TRUE(popup.shown());
    // The fast flag comes too late to shorten the close under way, and no second willHide is
    // posted. The second callback gets a wait of its own.
    popup.controller->hidePopup(true, [&] { ++second; });
    EXPECT_EQ(popup.notes.take(), (QStringList{"willHide"}));

    popup.scheduler.advance(0.229);  // the fallback finishes the close at 0.2 + 0.03 s
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);  // 0.2 + 0.02 s after the second call, whether or not the close finished
    // The total is now 0.231 s, just past the 0.23 s of the fallback.
    popup.scheduler.advance(0.002);
    EXPECT_EQ(first, 1);
    EXPECT_FALSE(popup.shown());
    EXPECT_FALSE(popup.controller->isClosing());
    // A long wait shows that no other timer is left to run the first callback twice.
    popup.scheduler.advance(10);
    EXPECT_EQ(first, 1);
}

TEST(StatusBarControllerTest, CloseOfAHiddenPopupPostsNothingAndRunsThenAtOnce)
{
    Popup popup;
    int then = 0;
    // No panel has been built yet. The callback must still run, and before hidePopup() returns,
    // since the clock is not advanced before the check.
    popup.controller->hidePopup(false, [&] { ++then; });
    EXPECT_EQ(then, 1);
    popup.controller->showPopup(false);
    popup.controller->hidePopup(true);
    // A fast close lasts 0.08 s plus the 0.03 s of the fallback, so 0.11 s is exactly enough.
    popup.scheduler.advance(0.11);
    popup.notes.take();
    popup.controller->hidePopup(false, [&] { ++then; });
    EXPECT_EQ(then, 2);
    EXPECT_TRUE(popup.notes.take().isEmpty());
}

TEST(StatusBarControllerTest, AShowDuringACloseKeepsThePanelAndTheClosesThenStillRuns)
{
    Popup popup;
    popup.controller->showPopup(false);
    int then = 0;
    popup.controller->hidePopup(false, [&] { ++then; });
    // The show cancels the hiding but not the callback of the close. Work waiting on that callback
    // would otherwise be lost.
    popup.controller->showPopup(false);
    EXPECT_FALSE(popup.controller->isClosing());
    popup.scheduler.advance(1);
    EXPECT_TRUE(popup.shown());
    EXPECT_EQ(then, 1);
}

TEST(StatusBarControllerTest, SessionExpiresAMinuteAfterTheLastCloseBegan)
{
    struct Case {
        const char* name;
        double closedFor;
        bool expired;
    } cases[] = {
        {"59.9 s", 59.9, false},
        {"60 s", 60, true},
        {"clock set back", -5, true},
    };
    // The limit itself counts as expired, and so does a negative age, since a clock that was set
    // back says nothing about the real time passed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Popup popup;
        popup.controller->showPopup(false);
        EXPECT_EQ(popup.notes.take(), (QStringList{"willShow"}));  // no expiry before the first close
        popup.controller->hidePopup(false);
        popup.scheduler.advance(1);
        popup.notes.take();
        // The age counts from the start of the close. Counted from its end, 0.23 s later, the 60 s
        // case would come to just 59.77 s and not expire.
        popup.scheduler.manualClock().set(*popup.controller->lastClosedAt() + c.closedFor);
        popup.controller->showPopup(false);
        // The expiry comes before willShow, so listeners can drop the old session before they
        // prepare the new showing.
        const QStringList expected = c.expired ? QStringList{"expired", "willShow"} : QStringList{"willShow"};
        EXPECT_EQ(popup.notes.take(), expected);
    }
}

TEST(StatusBarControllerTest, APreviewPostsNothingTakesNoKeyboardButChecksTheClipboard)
{
    Popup popup;
    popup.windows.active = window(42, 1);
    // The argument true asks for a preview. It still records the window in front and checks the
    // clipboard, but leaves out the notifications and the watching of clicks.
    popup.controller->showPopup(true);
    EXPECT_TRUE(popup.shown());
    EXPECT_TRUE(popup.notes.take().isEmpty());
    EXPECT_EQ(popup.checks, 1);
    ASSERT_TRUE(popup.controller->previousFrontmostApp());
    EXPECT_EQ(popup.controller->previousFrontmostApp()->id, 42u);
    // The pointer is far from the panel, so the same click would close a normal showing.
    popup.pointer.click();  // no click monitor
    EXPECT_FALSE(popup.controller->isClosing());
}

TEST(StatusBarControllerTest, NoClipboardCheckWhileTheStoresOwnWriteIsPending)
{
    int skips = 1;
    int checks = 0;
    StatusBarFixture fixture([&](StatusBarServices& services) {
        // One write by the store is still to be skipped. A check now would meet that write instead
        // of something the user copied.
        services.pendingStoreWriteSkips = [&] { return skips; };
        services.checkClipboardNow = [&] { ++checks; };
    });
    fixture.controller->showPopup(false);
    EXPECT_EQ(checks, 0);
}

TEST(StatusBarControllerTest, OurOwnActiveWindowIsNeverThePasteTarget)
{
    Popup popup;
    popup.windows.active = window(7, QCoreApplication::applicationPid());
    // With our own process in front, the controller falls back to the last window of another
    // program. Otherwise a paste would go back into this application.
    popup.windows.previousForeign = window(9, 1);
    popup.controller->showPopup(false);
    ASSERT_TRUE(popup.controller->previousFrontmostApp());
    EXPECT_EQ(popup.controller->previousFrontmostApp()->id, 9u);
}

TEST(StatusBarControllerTest, AClickElsewhereClosesButAClickOnThePanelDoesNot)
{
    Popup popup;
    popup.controller->showPopup(false);
    // The monitor reports clicks anywhere on the screen, so the controller has to compare the
    // position with the panel's frame itself.
    popup.pointer.where = popup.panel().geometry().center();
    popup.pointer.click();
    EXPECT_FALSE(popup.controller->isClosing());
    popup.pointer.where = farAway();
    // A right click elsewhere counts as much as a left one.
    popup.pointer.click(PointerMonitor::right);
    EXPECT_TRUE(popup.controller->isClosing());
}

TEST(StatusBarControllerTest, LosingTheKeyboardClosesUnlessAnAlertRunsOrJustRan)
{
    struct Case {
        const char* name;
        std::function<void()> before;
        bool closes;
    } cases[] = {
        {"another window", [] {}, true},
        {"an alert running", [] { MorvelAlerts::began(); }, false},
        {"an alert ended 0.3 s ago",
         [] {
             MorvelAlerts::began();
             MorvelAlerts::ended();
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Popup popup;
        // The alert state is static and shared by all cases. It runs on this popup's clock, so
        // that 0.3 s since an alert is exact, and is reset so that nothing carries over from the
        // case before.
        MorvelAlerts::useClock(&popup.scheduler.clock());
        MorvelAlerts::reset();
        popup.controller->showPopup(false);
        QCoreApplication::processEvents();
        if (!popup.panel().isActive())
            GTEST_SKIP() << "this platform does not activate windows";
        // Runs while the popup holds the keyboard, so an alert is known before the focus moves
        // away.
        c.before();
        popup.scheduler.advance(0.3);
        QWindow other;
        other.setGeometry(0, 400, 100, 100);
        other.show();
        other.requestActivate();
        QCoreApplication::processEvents();
        // The answer to a focus loss is put on the scheduler, so it has to run before the state is
        // read. The clock itself does not move.
        popup.scheduler.runDue();
        EXPECT_EQ(popup.controller->isClosing(), c.closes);
        MorvelAlerts::reset();
        // The clock dies with the popup at the end of this pass, so the static pointer to it is
        // cleared first.
        MorvelAlerts::useClock(nullptr);
    }
}

// Opened again right after it closed, the popup hears the last showing's focus loss before the
// keyboard comes back: that loss closes nothing; a loss after it held the keyboard does.
TEST(StatusBarControllerTest, AFocusLossReportedLateClosesOnlyTheShowingThatHeldTheKeyboard)
{
    Popup popup;
    popup.controller->showPopup(false);
    QCoreApplication::processEvents();
    if (!popup.panel().isActive())
        GTEST_SKIP() << "this platform does not activate windows";
    popup.controller->hidePopup(true);
    popup.scheduler.advance(1);
    ASSERT_FALSE(popup.shown());
    QWindow other;
    other.setGeometry(0, 400, 100, 100);
    other.show();
    other.requestActivate();
    QCoreApplication::processEvents();

    popup.controller->showPopup(false);
    // Events have not been handled since the show, so the panel is visible but has not got the
    // keyboard yet.
    ASSERT_FALSE(popup.panel().isActive());
    // Sent by hand while the panel is inactive, this looks to the controller just like a late
    // report of the earlier loss.
    emit popup.panel().activeChanged();
    popup.scheduler.runDue();
    EXPECT_FALSE(popup.controller->isClosing());

    // Now the panel gets the keyboard, and from here on a loss belongs to this showing.
    QCoreApplication::processEvents();
    ASSERT_TRUE(popup.panel().isActive());
    other.requestActivate();
    QCoreApplication::processEvents();
    popup.scheduler.runDue();
    EXPECT_TRUE(popup.controller->isClosing());
}

TEST(StatusBarControllerTest, RestingAtTheTopCentreOpensThePopupAfterTheDelay)
{
    Popup popup;
    popup.controller->setup();
    QCoreApplication::processEvents();  // the settings arrive
    ASSERT_TRUE(popup.pointer.moved);

    // Less than the delay, then away: nothing.
    popup.pointer.moveTo(topCentre());
    EXPECT_TRUE(popup.controller->isInNotchZone());
    // At 0.3 s the delay is not over. Leaving must cancel the wait, or the next second would open
    // the popup with the pointer elsewhere.
    popup.scheduler.advance(0.3);
    popup.pointer.moveTo(farAway());
    popup.scheduler.advance(1);
    EXPECT_FALSE(popup.shown());

    // Moving inside the zone does not restart the rest.
    popup.pointer.moveTo(topCentre());
    popup.scheduler.advance(0.2);
    popup.pointer.moveTo(topCentre() + QPoint(30, 3));
    // This makes 0.36 s since the pointer entered but just 0.16 s since it last moved, so the
    // popup opens only if the count runs from the entry.
    popup.scheduler.advance(0.16);
    EXPECT_TRUE(popup.shown());
    EXPECT_EQ(popup.notes.take(), (QStringList{"willShow"}));

    // Closed with the pointer still in the zone: it has to leave and come back.
    popup.controller->hidePopup(false);
    popup.scheduler.advance(1);
    EXPECT_TRUE(popup.controller->isInNotchZone());
    // Without this rule, the smallest movement after a close at the top of the screen would open
    // the popup again.
    popup.pointer.moveTo(topCentre() + QPoint(1, 0));
    popup.scheduler.advance(1);
    EXPECT_FALSE(popup.shown());
    popup.pointer.moveTo(farAway());
    popup.pointer.moveTo(topCentre());
    popup.scheduler.advance(0.36);
    EXPECT_TRUE(popup.shown());
}

TEST(StatusBarControllerTest, HoverRespectsTheSettingAndTheScreensChoice)
{
    bool allowed = false;
    StatusBarFixture fixture(
        [&](StatusBarServices& services) { services.allowsHover = [&](const QScreen&) { return allowed; }; });
    fixture.controller->setup();
    QCoreApplication::processEvents();
    fixture.pointer.moveTo(topCentre());
    fixture.scheduler.advance(1);
    // The panel is built by the first show, so a null panel proves that none took place.
    EXPECT_FALSE(fixture.controller->popupPanel());  // an excluded screen never opens it

    allowed = true;
    fixture.settings.setNotchHoverDelay(0);
    fixture.settings.setNotchHoverEnabled(false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(fixture.pointer.moved);  // nothing is watched while hovering is off
    fixture.settings.setNotchHoverEnabled(true);
    QCoreApplication::processEvents();
    // The pointer already rests in the zone from the first part. It has to leave before its return
    // can count as an entry.
    fixture.pointer.moveTo(farAway());
    fixture.pointer.moveTo(topCentre());
    fixture.scheduler.runDue();  // a delay of 0 opens on the next turn
    ASSERT_TRUE(fixture.controller->popupPanel());
    EXPECT_TRUE(fixture.controller->popupPanel()->isVisible());
}

TEST(StatusBarControllerTest, AutoCloseWaitsForAVisitThenForTheDelayAway)
{
    Popup popup;
    popup.settings.setAutoCloseWhenPointerLeaves(true);
    popup.settings.setAutoCloseDelay(1.5);
    popup.controller->setup();
    QCoreApplication::processEvents();
    popup.controller->showPopup(false);
    ASSERT_TRUE(popup.controller->awayWatchRunning());
    // The log is the controller's account of the watch, and the checks below rely on its exact
    // words and order.
    EXPECT_EQ(popup.log.last(), QStringLiteral("autoclose: watching"));

    // Opened by the hotkey with the pointer far away: never closed before a visit.
    popup.scheduler.advance(5);
    EXPECT_FALSE(popup.controller->isClosing());

    // Inside the 12-point margin counts as over the popup.
    const QRect frame = popup.panel().geometry();
    // The frame ends at y + height, so 11 below is within the margin of 12. One tick here is
    // enough to count as the visit that arms the auto-close.
    popup.pointer.where = QPoint(frame.center().x(), frame.y() + frame.height() + 11);
    popup.scheduler.advance(0.15);
    // Closed between 1.5 s and 1.8 s after leaving: the first tick that sees it away starts the count.
    popup.pointer.where = farAway();
    // The full delay has passed since the pointer left, but the count began at a later tick, so
    // the popup must still be open.
    popup.scheduler.advance(1.5);
    EXPECT_FALSE(popup.controller->isClosing());
    popup.scheduler.advance(0.3);
    EXPECT_TRUE(popup.controller->isClosing());
    EXPECT_TRUE(popup.log.contains(QStringLiteral("autoclose: pointer away 1.5s, closing")));
    EXPECT_EQ(popup.log.last(), QStringLiteral("autoclose: stopped"));
}

TEST(StatusBarControllerTest, AutoCloseHoldsWhileTheUserIsBusy)
{
    struct Case {
        const char* name;
        std::function<void(Popup&)> busy;
    } cases[] = {
        {"a key went to the popup",
         [](Popup& p) {
             QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
             QCoreApplication::sendEvent(&p.panel(), &key);
         }},
        {"a mouse button held", [](Popup& p) { p.pointer.held = true; }},
        {"multi-select", [](Popup& p) { p.appState.popupMultiSelecting = true; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Popup popup;
        popup.settings.setAutoCloseWhenPointerLeaves(true);
        popup.settings.setAutoCloseDelay(0.5);
        popup.controller->showPopup(false);
        // The visit has to be seen first. Without it the popup would stay open for lack of a
        // visit, and the case would prove nothing about being busy.
        popup.pointer.where = popup.panel().geometry().center();
        popup.scheduler.advance(0.15);
        c.busy(popup);
        popup.pointer.where = farAway();
        // Six times the delay of 0.5 s, so a hold that merely postponed the close for a moment
        // would show up.
        popup.scheduler.advance(3);
        EXPECT_FALSE(popup.controller->isClosing());
    }
}

TEST(StatusBarControllerTest, TheAutoCloseSettingStartsAndStopsTheWatch)
{
    Popup popup;
    popup.controller->setup();
    QCoreApplication::processEvents();
    popup.controller->showPopup(false);
    EXPECT_FALSE(popup.controller->awayWatchRunning());
    // The popup is already open, so the watch has to start from the change of the setting and not
    // from a show.
    popup.settings.setAutoCloseWhenPointerLeaves(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(popup.controller->awayWatchRunning());
    popup.settings.setAutoCloseWhenPointerLeaves(false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(popup.controller->awayWatchRunning());
}

// The controller with the hotkey manager on a fake grabber, as the application wires them.
struct WithHotkeys : Popup {
    // Declared before the manager, which keeps using it: members are built in this order and
    // destroyed in reverse.
    FakeKeyGrabber keys;
    HotkeyManager hotkeys{keys, settings, AppWindows{}, [](const std::function<QString()>&) {}};
    WithHotkeys()
    {
        // Connected before the keys are registered, so a press finds the controller listening from
        // the start.
        controller->connectHotkeys(hotkeys);
        hotkeys.registerAll();
    }
    static constexpr unsigned chord = KeyGrabber::ctrl | KeyGrabber::super;
    void press(std::uint16_t key) { keys.press({key, chord}); }
    static constexpr std::uint16_t keyV = 9, keyB = 11, key1 = 18, key5 = 23, key0 = 29;
};

TEST(StatusBarControllerTest, ThePasteBoardHotkeyPinsAndEveryCloseUnpins)
{
    WithHotkeys popup;
    // Neither setup() nor an event pass follows: a show looks up this setting itself when it
    // decides whether to start the watch.
    popup.settings.setAutoCloseWhenPointerLeaves(true);

    popup.press(WithHotkeys::keyB);
    ASSERT_TRUE(popup.shown());
    EXPECT_TRUE(popup.controller->isPinned());
    EXPECT_TRUE(popup.appState.isPinned.get());
    EXPECT_TRUE(popup.panel().isMovable());
    EXPECT_FALSE(popup.controller->awayWatchRunning());
    popup.pointer.click();  // a pinned board ignores clicks elsewhere
    EXPECT_FALSE(popup.controller->isClosing());
    popup.press(WithHotkeys::keyB);
    EXPECT_TRUE(popup.controller->isClosing());
    // The pin goes when the close begins, not when the fade ends, so a popup that is reopened
    // during the fade does not come back pinned.
    EXPECT_FALSE(popup.controller->isPinned());
    popup.scheduler.advance(1);

    // Pinned while open: the watch stops; the open-popup hotkey closes the board and unpins it.
    popup.press(WithHotkeys::keyV);
    EXPECT_TRUE(popup.controller->awayWatchRunning());
    // On an open popup that is not pinned, this hotkey pins it in place instead of closing it.
    popup.press(WithHotkeys::keyB);
    EXPECT_TRUE(popup.controller->isPinned());
    EXPECT_FALSE(popup.controller->awayWatchRunning());
    popup.press(WithHotkeys::keyV);
    EXPECT_TRUE(popup.controller->isClosing());
    EXPECT_FALSE(popup.appState.isPinned.get());
    EXPECT_FALSE(popup.panel().isMovable());
}

// Before the history opens, or while the user is asked about one that cannot be opened, neither the
// tray nor a hotkey puts an empty panel over everything.
TEST(StatusBarControllerTest, NoPopupWhileTheHistoryIsNotOpen)
{
    WithHotkeys popup;
    popup.historyOpen = false;
    popup.controller->setup();
    popup.tray.leftClick();
    popup.press(WithHotkeys::keyV);
    popup.press(WithHotkeys::keyB);
    EXPECT_FALSE(popup.controller->popupPanel() && popup.panel().isVisible());
    // A refused press must not leave the pin set, or the next normal showing would ignore clicks
    // elsewhere.
    EXPECT_FALSE(popup.controller->isPinned());
    popup.historyOpen = true;
    popup.press(WithHotkeys::keyV);
    EXPECT_TRUE(popup.shown());
}

// A press a moment before the history opens is not lost: the popup it asked for shows when the
// history opens; one from long before is forgotten.
TEST(StatusBarControllerTest, APressJustBeforeTheHistoryOpensIsAnsweredWhenItOpens)
{
    struct Case {
        std::uint16_t key;
        double waited;
        bool shown;
        bool pinned;
    };
    for (const Case& c : {Case{WithHotkeys::keyV, 0.5, true, false}, Case{WithHotkeys::keyB, 0.5, true, true},
                          Case{WithHotkeys::keyV, 6, false, false}}) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " waited " << c.waited);
        WithHotkeys popup;
        popup.historyOpen = false;
        // The press shows nothing yet. The controller remembers which popup was asked for and
        // when, so that a pinned board comes back pinned.
        popup.press(c.key);
        // A wait of 0.5 s is answered and one of 6 s is not, so the limit lies somewhere between
        // them.
        popup.scheduler.advance(c.waited);
        popup.historyOpen = true;
        popup.controller->historyOpened();
        EXPECT_EQ(popup.shown(), c.shown);
        EXPECT_EQ(popup.controller->isPinned(), c.pinned);
        // Answered once.
        popup.controller->hidePopup(false);
        popup.scheduler.advance(1);
        // The request was used up or dropped by the first call, so a repeated call must not open
        // the popup again.
        popup.controller->historyOpened();
        EXPECT_FALSE(popup.shown());
    }
}

TEST(StatusBarControllerTest, DigitHotkeysPasteOneOfTheTenNewestClips)
{
    struct Paste {
        std::optional<WindowInfo> target;
        double since;
    };
    std::vector<int> written;
    std::vector<Paste> pastes;
    int direct = 0, tipUses = 0;
    int clips = 10;
    StatusBarFixture wired([&](StatusBarServices& services) {
        // Gives the close a fade, so that the paste below can be caught waiting for it.
        services.compositing = [] { return true; };
        services.historyCount = [&] { return clips; };
        services.writeHistoryItem = [&](int position) { written.push_back(position); };
        services.pasteIntoFrontmostApp = [&] { ++direct; };
        services.pasteWhenReady = [&](const std::optional<WindowInfo>& target, double since, std::function<void()>) {
            pastes.push_back({target, since});
        };
        services.quickPasteUsed = [&] { ++tipUses; };
    });
    FakeKeyGrabber keys;
    HotkeyManager hotkeys(keys, wired.settings, AppWindows{}, [](const std::function<QString()>&) {});
    wired.controller->connectHotkeys(hotkeys);
    hotkeys.registerAll();
    const auto press = [&](std::uint16_t key) { keys.press({key, WithHotkeys::chord}); };

    press(WithHotkeys::key1);
    press(WithHotkeys::key0);
    // Digits map to positions from 0: key 1 is the newest clip at 0, and key 0 stands for the
    // tenth at 9.
    EXPECT_EQ(written, (std::vector<int>{0, 9}));
    EXPECT_EQ(direct, 2);

    clips = 3;
    // Position 4 is outside 0 to 2, so nothing is written or pasted, yet the use is still counted.
    press(WithHotkeys::key5);  // beeps: the fifth of three
    EXPECT_EQ(written.size(), 2u);
    EXPECT_EQ(tipUses, 3);  // marked before the position is tested

    // With the popup open: closed fast, then pasted into the window in front when it opened.
    wired.pointer.where = farAway();
    wired.windows.active = window(5, 1);
    wired.controller->showPopup(false);
    // With no active window left, the target can come only from what was recorded when the popup
    // opened.
    wired.windows.active.reset();
    press(WithHotkeys::key1);
    // A paste sent before the popup has closed could land in the popup itself, so it waits for the
    // end of the fast close.
    EXPECT_TRUE(pastes.empty());
    wired.scheduler.advance(0.11);  // 0.08 s + 0.03 s
    ASSERT_EQ(pastes.size(), 1u);
    ASSERT_TRUE(pastes[0].target);
    EXPECT_EQ(pastes[0].target->id, 5u);
    EXPECT_EQ(direct, 2);
}

TEST(StatusBarControllerTest, SkinChangesRestyleAndPreviewThePopup)
{
    Popup popup;
    popup.controller->setup();
    QCoreApplication::processEvents();
    popup.controller->showPopup(true);  // builds the panel
    popup.controller->hidePopup(false);
    popup.scheduler.advance(1);
    popup.notes.take();
    // The chrome is the first child of the content item. Taking it with value(0) gives null for an
    // empty list, which the next line catches.
    auto* chrome = popup.panel().contentItem()->childItems().value(0);
    ASSERT_TRUE(chrome);

    // Another skin with the popup closed: a preview that takes no keyboard, closed 3 s later.
    popup.settings.setSkin(Skin::blueprint);
    QCoreApplication::processEvents();
    EXPECT_TRUE(popup.shown());
    EXPECT_TRUE(popup.controller->isPreviewingSkin());
    EXPECT_TRUE(popup.notes.take().isEmpty());
    EXPECT_EQ(chrome->property("backing").value<QColor>(), QColor::fromRgbF(0.035f, 0.196f, 0.494f));
    EXPECT_FALSE(chrome->property("backdropShown").toBool());
    EXPECT_TRUE(chrome->property("dark").toBool());

    // Yet another within those 3 s restarts them; the same skin again does nothing.
    popup.scheduler.advance(2);
    popup.settings.setSkin(Skin::corkBoard);
    QCoreApplication::processEvents();
    popup.scheduler.advance(2);
    popup.settings.setSkin(Skin::corkBoard);
    QCoreApplication::processEvents();
    popup.scheduler.advance(0.9);
    EXPECT_FALSE(popup.controller->isClosing());
    popup.scheduler.advance(0.2);
    EXPECT_TRUE(popup.controller->isClosing());
    EXPECT_EQ(popup.notes.take(), (QStringList{"willHide"}));
    popup.scheduler.advance(1);

    // A hotkey show during a preview makes it a normal showing.
    popup.settings.setSkin(Skin::glass);
    QCoreApplication::processEvents();
    EXPECT_TRUE(chrome->property("backdropShown").toBool());
    // The panel is already visible, so the show has to drop the preview's timer as well. The 5 s
    // that follow would otherwise close it.
    popup.controller->showPopup(false);
    EXPECT_FALSE(popup.controller->isPreviewingSkin());
    popup.scheduler.advance(5);
    EXPECT_FALSE(popup.controller->isClosing());

    // Open normally: restyled at once, no preview.
    popup.settings.setSkin(Skin::dark);
    QCoreApplication::processEvents();
    EXPECT_FALSE(popup.controller->isPreviewingSkin());
    EXPECT_EQ(chrome->property("backing").value<QColor>(), QColor(Qt::black));
}

TEST(StatusBarControllerTest, TheMatPreviewsOnlyInTheCuttingBoardSkin)
{
    Popup popup;
    popup.controller->setup();
    QCoreApplication::processEvents();
    // Starts from the stored mat and changes one channel, so the other values stay as they are.
    CuttingBoardMat mat = popup.settings.cuttingBoardMat().get();
    mat.red = 0.5;
    popup.settings.setCuttingBoardMat(mat);
    QCoreApplication::processEvents();
    // The skin in use does not show the mat, so the change does not even build a panel.
    EXPECT_FALSE(popup.controller->popupPanel());

    popup.settings.setSkin(Skin::cuttingBoard);
    QCoreApplication::processEvents();
    // Outlasts the 3 s preview that the skin change started, so the preview seen below comes from
    // the mat alone.
    popup.scheduler.advance(4);
    mat.red = 0.25;
    popup.settings.setCuttingBoardMat(mat);
    QCoreApplication::processEvents();
    EXPECT_TRUE(popup.controller->isPreviewingSkin());
    auto* chrome = popup.panel().contentItem()->childItems().value(0);
    // The tolerance allows for rounding when the colour is stored.
    EXPECT_NEAR(chrome->property("backing").value<QColor>().redF(), 0.25, 0.01);
}

}
}

namespace morvel {
namespace {

TEST(StatusBarControllerTest, AMatPreviewMakesRoomBelowThePopupForTheSettingsWindow)
{
    Popup popup;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWindow settings;
    // The controller is given no reference to this window. The object name is what sets it apart
    // from other windows.
    settings.setObjectName(QStringLiteral("SettingsWindow"));
    settings.setGeometry(screen.x() + 100, screen.y() + 100, 500, 400);
    settings.show();

    popup.controller->makeRoomForPreview();  // no preview: nothing moves
    EXPECT_EQ(settings.geometry().y(), screen.y() + 100);

    popup.controller->previewSkinChange();
    ASSERT_TRUE(popup.controller->isPreviewingSkin());
    popup.controller->makeRoomForPreview();
    // 12 below the popup, down to 8 above the bottom of the visible area.
    const int top = popup.panel().geometry().y() + popup.panel().geometry().height() + 12;
    // With the popup at the top of a 700 high area, top is 340 + 12 = 352 and the height becomes
    // 700 - 8 - 352 = 340. On a taller screen the window keeps its 400, as it is shrunk if needed
    // but not enlarged.
    const int height = std::min(screen.y() + screen.height() - 8 - top, 400);
    EXPECT_EQ(settings.geometry(), QRect(screen.x() + 100, top, 500, height));

    // A window that cannot shrink that far stays.
    settings.setGeometry(screen.x() + 100, screen.y() + 100, 500, 400);
    // One more than the room there is, so the window would not fit. It is then left where it was
    // and not moved halfway.
    settings.setMinimumHeight(height + 1);
    popup.controller->makeRoomForPreview();
    EXPECT_EQ(settings.geometry().y(), screen.y() + 100);
}

// Choosing a skin in the settings window brings the popup down as a preview: the window, which
// floats above the popup, moves out of its way instead of hiding it.
TEST(StatusBarControllerTest, ASkinPreviewMakesRoomBelowThePopupForTheSettingsWindow)
{
    Popup popup;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWindow settings;
    settings.setObjectName(QStringLiteral("SettingsWindow"));
    settings.setGeometry(screen.x() + 100, screen.y() + 100, 500, 300);
    settings.show();
    popup.controller->setup();
    // Lets the initial settings arrive first, so that the skin set next is seen as a change and
    // starts a preview.
    QCoreApplication::processEvents();
    popup.settings.setSkin(Skin::dark);
    QCoreApplication::processEvents();
    ASSERT_TRUE(popup.controller->isPreviewingSkin());
    const int top = popup.panel().geometry().y() + popup.panel().geometry().height() + 12;
    // Nothing here calls makeRoomForPreview(): the skin change alone has to move the window. Its x
    // and width stay, and its height is at most the 300 it had.
    EXPECT_EQ(settings.geometry(),
              QRect(screen.x() + 100, top, 500, std::min(screen.y() + screen.height() - 8 - top, 300)));
}

}
}
