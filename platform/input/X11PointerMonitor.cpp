/*
 * Asks the X server for the pointer's position and buttons, and reports moves and presses to the
 * handlers. Moves come from the recorder when it starts, else as raw motion on the connection that
 * also brings presses. After a handled move the notifier that brought it is switched off; the
 * rest_ timer switches it on again and reads what piled up, so a run of moves makes one call per
 * rest.
 */
#include "platform/input/X11PointerMonitor.h"

#include "platform/input/X11RecordedMotion.h"
#include "platform/input/XInput2Display.h"
#include "platform/x11/X11QueuedEvents.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <algorithm>

namespace morvel {

X11PointerMonitor::X11PointerMonitor(QObject* parent) : QObject(parent)
{
    const XInput2Display opened = XInput2Display::open();
    display_ = opened.display;
    opcode_ = opened.opcode;
    if (!display_)
        return;
    notifier_ = new QSocketNotifier(ConnectionNumber(display_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &X11PointerMonitor::readEvents);
    rest_ = new QTimer(this);
    rest_->setSingleShot(true);
    rest_->setTimerType(Qt::PreciseTimer);
    rest_->setInterval(restMilliseconds);
    connect(rest_, &QTimer::timeout, this, [this] {
        // Reads at once, since events may already wait in Xlib's queue, where the notifier does
        // not see them. If they include a move, the next rest begins.
        if (recordedNotifier_) {
            recordedNotifier_->setEnabled(true);
            readRecorded();
        } else {
            notifier_->setEnabled(true);
            readEvents();
        }
    });
}

X11PointerMonitor::~X11PointerMonitor()
{
    // Each notifier goes before the connection whose socket it watches.
    delete recordedNotifier_;
    recorded_.reset();
    delete notifier_;
    if (display_)
        XCloseDisplay(display_);
}

// Read over this connection, which no other thread shares, while X's pixels are Qt's; with scaled
// screens Qt converts.
QPoint X11PointerMonitor::position()
{
    if (!display_ || !unscaled())
        return QCursor::pos();
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    // XQueryPointer returns False when the pointer is on another X screen than this root window;
    // Qt's position stands in then.
    const bool answered =
        XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &rootX, &rootY, &x, &y, &mask);
    readQueuedLater();
    return answered ? QPoint(rootX, rootY) : QCursor::pos();
}

// Events that came in with a reply wait in Xlib's queue, where the socket's notifier does not see them.
void X11PointerMonitor::readQueuedLater()
{
    // During a rest the notifier is off and the timer will read the queue anyway; a read now would
    // cut the rest short.
    if (notifier_->isEnabled())
        X11QueuedEvents::readLater(display_, this, &X11PointerMonitor::readEvents);
}

bool X11PointerMonitor::unscaled()
{
    const auto screens = QGuiApplication::screens();
    return std::all_of(screens.begin(), screens.end(),
                       [](const QScreen* screen) { return screen->devicePixelRatio() == 1.0; });
}

bool X11PointerMonitor::buttonHeld()
{
    if (!display_)
        return false;
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &rootX, &rootY, &x, &y, &mask);
    readQueuedLater();
    // The mask also carries the modifier keys, so only the button bits are tested.
    return (mask & (Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask)) != 0;
}

void X11PointerMonitor::setMovedHandler(std::function<void()> handler)
{
    moved_ = std::move(handler);
    if (!display_)
        return;
    // A rest cut off here would leave notifier_ switched off for good, as only the timer switches
    // it on again.
    rest_->stop();
    notifier_->setEnabled(true);
    delete recordedNotifier_;
    recordedNotifier_ = nullptr;
    recorded_.reset();
    if (moved_)
        recorded_ = X11RecordedMotion::start();
    if (recorded_) {
        recordedNotifier_ = new QSocketNotifier(recorded_->socket(), QSocketNotifier::Read, this);
        connect(recordedNotifier_, &QSocketNotifier::activated, this, &X11PointerMonitor::readRecorded);
    }
    // Comes after the recorder was tried, because raw motion is selected only when there is none.
    select();
}

void X11PointerMonitor::setPressHandler(std::function<void(Button)> handler)
{
    pressed_ = std::move(handler);
    select();
}

// Only what a handler waits for is selected, so an idle monitor gets no events at all.
void X11PointerMonitor::select()
{
    if (!display_)
        return;
    // Each call replaces the earlier selection, so a mask left all zero ends the events.
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    if (moved_ && !recorded_)
        XISetMask(bits, XI_RawMotion);
    if (pressed_)
        XISetMask(bits, XI_RawButtonPress);
    XIEventMask mask;
    mask.deviceid = XIAllMasterDevices;
    mask.mask_len = sizeof(bits);
    mask.mask = bits;
    XISelectEvents(display_, DefaultRootWindow(display_), &mask, 1);
    XFlush(display_);
}

void X11PointerMonitor::readEvents()
{
    bool moved = false;
    std::vector<Button> presses;
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        XGenericEventCookie* cookie = &event.xcookie;
        // Event data has to be freed only when XGetEventData succeeded, so skipped events need no
        // XFreeEventData.
        if (cookie->type != GenericEvent || cookie->extension != opcode_ || !XGetEventData(display_, cookie))
            continue;
        if (cookie->evtype == XI_RawMotion) {
            moved = true;
        } else if (cookie->evtype == XI_RawButtonPress) {
            // Wheel steps arrive as buttons 4 to 7.
            const int button = static_cast<XIRawEvent*>(cookie->data)->detail;
            if (button == left || button == right)
                presses.push_back(static_cast<Button>(button));
        }
        XFreeEventData(display_, cookie);
    }
    // Handlers run once the queue is empty. Three moves and a left press read together give one
    // press call, then one move call.
    for (Button button : presses) {
        if (pressed_)
            pressed_(button);
    }
    if (moved && moved_) {
        // Switched off before the handler runs: if it calls position(), readQueuedLater then
        // schedules no early read. Presses share this connection and wait out the rest too.
        notifier_->setEnabled(false);
        rest_->start();
        moved_();
    }
}

void X11PointerMonitor::readRecorded()
{
    // takeMoves comes first in the test, so the recorded data is drained even without a handler.
    if (recorded_->takeMoves() && moved_) {
        // Only the recorder's socket rests here; presses still come in through notifier_.
        recordedNotifier_->setEnabled(false);
        rest_->start();
        moved_();
    }
}

}
