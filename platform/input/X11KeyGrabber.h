#pragma once
#include "platform/input/KeyGrabber.h"

#include <QObject>
#include <map>
#include <set>

class QSocketNotifier;
typedef struct _XDisplay Display;

namespace morvel {

// Passive key grabs on the root window over a connection of its own, one per lock-key variant
// (Caps, Num and Scroll Lock on or off). A combination the server refuses for any variant is
// released for all of them, so a shortcut never works in only one lock state. Presses are read
// with detectable auto-repeat: a held key reports one press.
class X11KeyGrabber final : public QObject, public KeyGrabber {
    Q_OBJECT
public:
    explicit X11KeyGrabber(QObject* parent = nullptr);
    ~X11KeyGrabber() override;

    bool isConnected() const { return display_ != nullptr; }
    int grab(std::uint32_t id, std::uint16_t virtualKeyCode, unsigned modifiers) override;
    void ungrab(std::uint32_t id) override;
    void setPressedHandler(std::function<void(std::uint32_t id, unsigned long time)> handler) override
    {
        pressed_ = std::move(handler);
    }

private:
    struct Grab {
        int keycode = 0;
        unsigned mask = 0;
    };
    void readModifierMap();
    void ungrabVariants(const Grab& grab);
    void readEvents();

    Display* display_ = nullptr;
    QSocketNotifier* notifier_ = nullptr;
    unsigned superMask_ = 0;
    unsigned altMask_ = 0;
    unsigned lockMasks_[3] = {0, 0, 0};  // Caps, Num, Scroll
    std::map<std::uint32_t, Grab> grabs_;
    std::set<int> held_;
    std::function<void(std::uint32_t, unsigned long)> pressed_;
};

}
