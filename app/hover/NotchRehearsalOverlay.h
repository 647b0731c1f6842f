#pragma once
#include "app/hover/WindowFade.h"
#include "platform/time/Scheduler.h"

#include <QObject>
#include <QRegion>
#include <memory>

class QQmlEngine;
class QQuickWindow;

namespace morvel {

class HoverRehearsalModel;

// The rehearsal's drawing at the top centre of the screen under the pointer: an unmanaged window
// that never takes focus and lets every click and hover through to what lies beneath. Made on
// the first show and kept for the next; its fades end on the Scheduler.
class NotchRehearsalOverlay final : public QObject {
    Q_OBJECT
public:
    static constexpr int width = 820;
    static constexpr int height = 250;
    static constexpr double showDuration = 0.25;
    static constexpr double hideDuration = 0.18;

    NotchRehearsalOverlay(HoverRehearsalModel& model, Scheduler& scheduler, QQmlEngine& engine, bool compositing);
    ~NotchRehearsalOverlay() override;

    void show();
    void hide();
    // Follows the model's screen.
    void reposition();

    QQuickWindow* window() const { return window_.get(); }
    bool isUp() const;
    double targetOpacity() const { return fade_ ? fade_->target() : 0; }
    // What is drawn, where no compositing manager can show the rest see-through.
    QRegion shape() const;

private:
    bool build();
    void reshape();

    HoverRehearsalModel& model_;
    Scheduler& scheduler_;
    QQmlEngine& engine_;
    bool compositing_ = false;
    std::unique_ptr<QQuickWindow> window_;
    std::unique_ptr<WindowFade> fade_;
    Scheduler::Token orderOut_ = 0;
    QRegion shaped_;
};

}
