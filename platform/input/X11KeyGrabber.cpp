/*
 * Turns a key position and modifiers into passive grabs on the root window and calls the pressed
 * handler with the id of the grab that a press matches. The constructor opens the connection, sets
 * its error trap and reads the modifier map, whose masks grabbing, releasing and event matching
 * share. Grabbing and releasing wait for the server, and events that arrive meanwhile sit in
 * Xlib's queue, so both schedule a later read besides the socket notifier.
 */
#include "platform/input/X11KeyGrabber.h"
#include "platform/input/KeyCodes.h"
#include "platform/x11/X11ErrorTrap.h"
#include "platform/x11/X11QueuedEvents.h"

#include <QSocketNotifier>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <memory>

namespace morvel {

namespace {

// Error traps live as long as their connection; one per grabber.
std::map<Display*, std::unique_ptr<X11ErrorTrap>>& traps()
{
    static std::map<Display*, std::unique_ptr<X11ErrorTrap>> all;
    return all;
}

}

X11KeyGrabber::X11KeyGrabber(QObject* parent) : QObject(parent)
{
    display_ = XOpenDisplay(nullptr);
    if (!display_)
        return;
    traps()[display_] = std::make_unique<X11ErrorTrap>(display_);
    Bool supported = False;
    // Without this a held key sends pairs of release and press, and each pair would pass the held_
    // check in readEvents as a new press.
    XkbSetDetectableAutoRepeat(display_, True, &supported);
    readModifierMap();
    XFlush(display_);
    notifier_ = new QSocketNotifier(ConnectionNumber(display_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &X11KeyGrabber::readEvents);
}

X11KeyGrabber::~X11KeyGrabber()
{
    // The notifier watches the connection's socket, so it goes before the connection is closed.
    delete notifier_;
    if (!display_)
        return;
    for (const auto& [id, grab] : grabs_)
        ungrabVariants(grab);
    traps()[display_]->sync();
    traps().erase(display_);
    XCloseDisplay(display_);
}

// Which of Mod1..Mod5 carry Super, Alt, Num Lock and Scroll Lock depends on the keymap.
void X11KeyGrabber::readModifierMap()
{
    XModifierKeymap* map = XGetModifierMapping(display_);
    if (!map)
        return;
    // Gives the mask of the first modifier row that holds either key: Num Lock in row 4 gives 1 <<
    // 4 = 16, which is Mod2Mask. A symbol without a key has keycode 0, as do the map's empty
    // slots, so 0 must not count as a match.
    const auto maskOf = [this, map](KeySym first, KeySym second) -> unsigned {
        const KeyCode a = XKeysymToKeycode(display_, first);
        const KeyCode b = second ? XKeysymToKeycode(display_, second) : 0;
        for (int modifier = 0; modifier < 8; ++modifier) {
            for (int k = 0; k < map->max_keypermod; ++k) {
                const KeyCode code = map->modifiermap[modifier * map->max_keypermod + k];
                if (code != 0 && (code == a || code == b))
                    return 1u << modifier;
            }
        }
        return 0;
    };
    superMask_ = maskOf(XK_Super_L, XK_Super_R);
    altMask_ = maskOf(XK_Alt_L, XK_Meta_L);
    lockMasks_[0] = LockMask;
    lockMasks_[1] = maskOf(XK_Num_Lock, 0);
    lockMasks_[2] = maskOf(XK_Scroll_Lock, 0);
    XFreeModifiermap(map);
    // With a mask of 0 the modifier would drop out of the grab, and Super+V would take plain V.
    if (superMask_ == 0)
        superMask_ = Mod4Mask;
    if (altMask_ == 0)
        altMask_ = Mod1Mask;
}

int X11KeyGrabber::grab(std::uint32_t id, std::uint16_t virtualKeyCode, unsigned modifiers)
{
    // The old combination goes even when the new one is then refused, so after a failed call the
    // id holds nothing.
    ungrab(id);
    if (!display_)
        return badAccess;
    const auto keycode = KeyCodes::xKeycode(virtualKeyCode);
    if (!keycode)
        return badValue;
    Grab grab;
    grab.keycode = *keycode;
    grab.mask = ((modifiers & ctrl) ? ControlMask : 0u) | ((modifiers & super) ? superMask_ : 0u)
                | ((modifiers & alt) ? altMask_ : 0u) | ((modifiers & shift) ? ShiftMask : 0u);
    const Window root = DefaultRootWindow(display_);
    // A passive grab matches one exact modifier state, so each subset of the three locks needs its
    // own: variant 5 (bits 0 and 2) is Caps Lock with Scroll Lock.
    for (unsigned variant = 0; variant < 8; ++variant) {
        unsigned locks = 0;
        bool present = true;
        for (int bit = 0; bit < 3; ++bit) {
            if ((variant & (1u << bit)) == 0)
                continue;
            // A lock without a modifier has mask 0; its variants would only repeat combinations
            // grabbed already.
            present = present && lockMasks_[bit] != 0;
            locks |= lockMasks_[bit];
        }
        if (present)
            XGrabKey(display_, grab.keycode, grab.mask | locks, root, False, GrabModeAsync, GrabModeAsync);
    }
    // XGrabKey has no reply, so a refusal shows only once the server has worked through the
    // requests.
    const int status = traps()[display_]->sync();
    if (status != 0) {
        // The variants that did succeed would make the key work in only some lock states.
        ungrabVariants(grab);
        traps()[display_]->sync();
    } else {
        grabs_[id] = grab;
    }
    // Events read from the socket during the sync no longer make it readable, so the notifier
    // would not wake for them.
    X11QueuedEvents::readLater(display_, this, &X11KeyGrabber::readEvents);
    return status;
}

void X11KeyGrabber::ungrabVariants(const Grab& grab)
{
    const Window root = DefaultRootWindow(display_);
    for (unsigned variant = 0; variant < 8; ++variant) {
        unsigned locks = 0;
        for (int bit = 0; bit < 3; ++bit) {
            if (variant & (1u << bit))
                locks |= lockMasks_[bit];
        }
        XUngrabKey(display_, grab.keycode, grab.mask | locks, root);
    }
}

void X11KeyGrabber::ungrab(std::uint32_t id)
{
    const auto found = grabs_.find(id);
    if (found == grabs_.end())
        return;
    if (display_) {
        ungrabVariants(found->second);
        traps()[display_]->sync();
        X11QueuedEvents::readLater(display_, this, &X11KeyGrabber::readEvents);
    }
    grabs_.erase(found);
}

void X11KeyGrabber::readEvents()
{
    const unsigned ignored = lockMasks_[0] | lockMasks_[1] | lockMasks_[2];
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == KeyRelease) {
            // Only after its release does a key count as newly pressed again.
            held_.erase(static_cast<int>(event.xkey.keycode));
            continue;
        }
        if (event.type != KeyPress)
            continue;
        const int keycode = static_cast<int>(event.xkey.keycode);
        // With detectable auto-repeat a held key sends presses without releases.
        if (!held_.insert(keycode).second)
            continue;
        // Only the eight modifier bits count; pointer buttons and lock keys do not.
        const unsigned state = event.xkey.state & 0xFFu & ~ignored;
        // Both sides are free of lock bits: with Num Lock on Mod2, Ctrl arrives as 0x14 and is
        // compared as 0x04.
        for (const auto& [id, grab] : grabs_) {
            if (grab.keycode == keycode && grab.mask == state) {
                if (pressed_)
                    pressed_(id, event.xkey.time);
                // The handler may grab or ungrab and so change grabs_; leaving here means the
                // iterator is not used again.
                break;
            }
        }
    }
}

}
