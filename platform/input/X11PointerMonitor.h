#pragma once
#include "platform/input/PointerMonitor.h"

#include <QObject>
#include <QPoint>

class QSocketNotifier;
class QTimer;
typedef struct _XDisplay Display;

namespace morvel {

// XInput 2 raw motion and raw button presses of every master device, selected on the root window
// over a connection of its own (raw events never take input from anyone). Raw motion can come at
// the pointer's own rate, a thousand a second: after each handled move the connection is left
// unread for a twentieth of a second, so the pointer costs at most about twenty wake-ups a second
// while it moves (resting in the hover zone takes a third of a second; this adds at most one
// twentieth), and none while it rests. Every pointing device raises raw motion, absolute ones too
// (a tablet, a virtual machine's pointer, a remote desktop's through XTest); a program that warps
// the pointer raises none and is not seen until the pointer moves again.
class X11PointerMonitor final : public QObject, public PointerMonitor {
    Q_OBJECT
public:
    explicit X11PointerMonitor(QObject* parent = nullptr);
    ~X11PointerMonitor() override;

    bool isConnected() const { return display_ != nullptr; }
    QPoint position() override;
    bool buttonHeld() override;
    void setMovedHandler(std::function<void()> handler) override;
    void setPressHandler(std::function<void(Button button)> handler) override;

    // How long the connection rests after a move was handled, in milliseconds.
    static constexpr int restMilliseconds = 50;

private:
    void select();
    static bool unscaled();
    void readEvents();
    void readQueuedLater();

    Display* display_ = nullptr;
    int opcode_ = 0;
    QSocketNotifier* notifier_ = nullptr;
    QTimer* rest_ = nullptr;
    std::function<void()> moved_;
    std::function<void(Button)> pressed_;
};

}
