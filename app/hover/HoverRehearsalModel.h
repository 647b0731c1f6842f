#pragma once
#include "app/hover/NotchGeometry.h"
#include "core/hover/HoverRehearsal.h"
#include "platform/time/Scheduler.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QQmlEngine;

namespace morvel {

class NotchRehearsalOverlay;
class PointerMonitor;
class SettingsStore;

// What the rehearsal uses from outside.
struct HoverRehearsalServices {
    Scheduler& scheduler;
    const SettingsStore& settings;
    // The pointer, asked at every poll.
    PointerMonitor& pointer;
    std::function<QQmlEngine&()> engine = {};
    // Whether a compositing manager draws see-through windows (empty: none does).
    std::function<bool()> compositing = {};
};

// The onboarding's try-out of opening by hover: while it runs it polls the pointer sixty times a
// second against the real hover zone of the screen under it, with the real rest time, and shows
// on that screen what would happen, without ever opening anything. It is also the view object the
// overlay and the hover step's feedback line draw.
class HoverRehearsalModel final : public QObject {
    Q_OBJECT
    // "idle", "countingDown", "wouldOpen" or "passedThrough".
    Q_PROPERTY(QString state READ stateName NOTIFY stateChanged)
    Q_PROPERTY(double progress READ progress NOTIFY stateChanged)
    Q_PROPERTY(QString feedbackLine READ feedbackLine NOTIFY stateChanged)
    Q_PROPERTY(double zoneWidth READ zoneWidth NOTIFY geometryChanged)
    Q_PROPERTY(double zoneHeight READ zoneHeight NOTIFY geometryChanged)
    // How far below the overlay's top the feedback starts: under the zone or the top panel.
    Q_PROPERTY(double feedbackTop READ feedbackTop NOTIFY geometryChanged)
public:
    static constexpr double interval = 1.0 / 60;

    explicit HoverRehearsalModel(HoverRehearsalServices services, QObject* parent = nullptr);
    ~HoverRehearsalModel() override;

    // Starts polling and shows the overlay; nothing while running.
    void start();
    // Stops polling and hides the overlay; the state stays as it was.
    void stop();
    bool running() const { return running_; }

    const HoverRehearsal::State& state() const { return state_; }
    const NotchGeometry& geometry() const { return geometry_; }
    NotchRehearsalOverlay* overlay() const { return overlay_.get(); }
    QString stateName() const;
    double progress() const { return state_.progress; }
    QString feedbackLine() const;
    double zoneWidth() const { return geometry_.zoneWidth; }
    double zoneHeight() const { return geometry_.zoneHeight; }
    double feedbackTop() const;

signals:
    void stateChanged();
    void geometryChanged();

private:
    void tick();
    void scheduleTick();

    HoverRehearsalServices s_;
    NotchGeometry geometry_;
    HoverRehearsal rehearsal_;
    HoverRehearsal::State state_;
    Scheduler::Token timer_ = 0;
    bool running_ = false;
    std::unique_ptr<NotchRehearsalOverlay> overlay_;
};

}
