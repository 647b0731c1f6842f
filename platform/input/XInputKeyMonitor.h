#pragma once
#include "platform/input/GlobalKeyMonitor.h"

#include <QObject>

class QSocketNotifier;
typedef struct _XDisplay Display;

namespace morvel {

// Raw key presses from XInput 2 on an X connection of its own, read on the main thread: they are
// seen whichever window has the keyboard, and nobody else's input changes. Knows Escape.
class XInputKeyMonitor final : public QObject, public GlobalKeyMonitor {
    Q_OBJECT
public:
    explicit XInputKeyMonitor(QObject* parent = nullptr);
    ~XInputKeyMonitor() override;

    void start(std::function<void(std::uint16_t)> pressed) override;
    void stop() override;

private:
    void readEvents();

    Display* display_ = nullptr;
    QSocketNotifier* notifier_ = nullptr;
    int opcode_ = 0;
    unsigned int escape_ = 0;
    std::function<void(std::uint16_t)> pressed_;
};

}
