#pragma once
#include "platform/input/PointerMonitor.h"

#include <QObject>
#include <QPoint>
#include <memory>

class QSocketNotifier;
class QTimer;
typedef struct _XDisplay Display;

namespace morvel {

class X11RecordedMotion;

// The pointer's motion as the server processes it (X11RecordedMotion: every device's, absolute
// ones too, and a program's warps), and XInput 2 raw button presses of every master device selected
// on the root window, each over connections of its own (neither takes input from anyone). Without
// RECORD, motion is raw motion too, which a warp does not raise. Motion can come at the pointer's
// own rate, a thousand a second: after each handled move its connection is left unread for a
// twentieth of a second, so the pointer costs at most about twenty wake-ups a second while it moves
// (resting in the hover zone takes a third of a second; this adds at most one twentieth), and none
// while it rests.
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
    void readRecorded();

    Display* display_ = nullptr;
    int opcode_ = 0;
    QSocketNotifier* notifier_ = nullptr;
    QTimer* rest_ = nullptr;
    std::unique_ptr<X11RecordedMotion> recorded_;
    QSocketNotifier* recordedNotifier_ = nullptr;
    std::function<void()> moved_;
    std::function<void(Button)> pressed_;
};

}
