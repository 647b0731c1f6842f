#pragma once
#include "platform/time/Scheduler.h"

#include <QColor>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QQmlEngine;
class QQuickWindow;
class QScreen;

namespace morvel {

class SettingsStore;
class ZonePanel;

// What the preview uses from outside.
struct NotchZonePreviewServices {
    Scheduler& scheduler;
    // The zone's size and placement.
    const SettingsStore& settings;
    std::function<QQmlEngine&()> engine = {};
    // Where the pointer is (Qt's global coordinates): no screen given means the one under it.
    std::function<QPoint()> pointer = {};
    // Whether a compositing manager draws see-through windows (empty: none does).
    std::function<bool()> compositing = {};
};

// Shows where resting the pointer opens the popup: a tinted panel over each of a screen's hover
// zones, held until a while after the last request, then faded out. The panels are unmanaged,
// never take focus and let every click through. Main thread only; panels are made on demand and
// kept for the next flash.
class NotchZonePreview final : public QObject {
    Q_OBJECT
public:
    enum class Tint { accent, success };

    static constexpr double hold = 1.2;
    static constexpr double fade = 0.12;
    // A label shows inside a middle zone this deep or deeper.
    static constexpr double labelHeight = 28;

    explicit NotchZonePreview(NotchZonePreviewServices services, QObject* parent = nullptr);
    ~NotchZonePreview() override;

    // Flashes the zones of this screen (none: the screen under the pointer). Callable from any
    // thread: elsewhere it is queued to the main thread.
    void show(const QScreen* screen, Tint tint = Tint::accent);

    static QColor colour(Tint tint);
    // The panels made so far, shown or not, in order.
    std::vector<QQuickWindow*> windows() const;
    std::vector<const ZonePanel*> panels() const;
    bool hidePending() const { return hide_ != 0; }

private:
    void present(const QScreen* screen, Tint tint);
    void dismiss();
    bool makePanel();

    NotchZonePreviewServices s_;
    std::vector<std::unique_ptr<ZonePanel>> panels_;
    Scheduler::Token hide_ = 0;
    Scheduler::Token orderOut_ = 0;
    // Bumped by every present and dismissal: a late order-out of an earlier fade does nothing.
    quint64 generation_ = 0;
};

}
