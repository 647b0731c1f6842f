#pragma once
#include <QAbstractNativeEventFilter>
#include <QObject>
#include <cstdint>

namespace morvel {

// Tells when the window manager restacks the windows it manages (its stacking list on the root
// window, _NET_CLIENT_LIST_STACKING, changes), through the application's own X connection. Does
// nothing without an X display. Main thread.
class X11StackingWatch final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit X11StackingWatch(QObject* parent = nullptr);
    ~X11StackingWatch() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void restacked();

private:
    std::uint32_t root_ = 0;
    std::uint32_t stackingAtom_ = 0;
};

}
