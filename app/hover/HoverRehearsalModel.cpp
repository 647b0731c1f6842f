/*
 * Rehearses opening by hover: a timer that renews itself samples the pointer, tests it against the
 * hover zone and passes the answer to the rehearsal, whose state QML shows as a name, a progress
 * and a line of text. start() creates the overlay when first needed and begins the ticks. stop()
 * ends them but keeps the overlay for the next start. A tick signals only what differs from the
 * one before.
 */
#include "app/hover/HoverRehearsalModel.h"

#include "app/hover/NotchRehearsalOverlay.h"
#include "app/shell/SettingsStore.h"
#include "app/shell/tray/StatusBarController.h"
#include "platform/input/PointerMonitor.h"
#include "platform/windows/ScreenSpace.h"

#include <QScreen>
#include <algorithm>

namespace morvel {

HoverRehearsalModel::HoverRehearsalModel(HoverRehearsalServices services, QObject* parent)
    : QObject(parent)
    , s_(std::move(services))
    , geometry_(NotchGeometry::current(s_.pointer.position(), s_.settings))
{
}

HoverRehearsalModel::~HoverRehearsalModel()
{
    // The pending callback uses this object, so it must not outlive it.
    s_.scheduler.cancel(timer_);
    // The overlay's view goes before the model it draws.
    overlay_.reset();
}

QString HoverRehearsalModel::stateName() const
{
    switch (state_.kind) {
    case HoverRehearsal::State::Case::countingDown:
        return QStringLiteral("countingDown");
    case HoverRehearsal::State::Case::wouldOpen:
        return QStringLiteral("wouldOpen");
    case HoverRehearsal::State::Case::passedThrough:
        return QStringLiteral("passedThrough");
    case HoverRehearsal::State::Case::idle:
        break;
    }
    return QStringLiteral("idle");
}

QString HoverRehearsalModel::feedbackLine() const
{
    switch (state_.kind) {
    case HoverRehearsal::State::Case::wouldOpen:
        return QStringLiteral("That's where Morvel opens. Adjust until it opens only when you mean it to.");
    case HoverRehearsal::State::Case::passedThrough:
        return QStringLiteral("Too quick, so it stayed shut. That's the wait at work.");
    case HoverRehearsal::State::Case::idle:
    case HoverRehearsal::State::Case::countingDown:
        break;
    }
    return QStringLiteral("Hover at the top of the screen to try it. You can change these later in Settings.");
}

// Whichever reaches lower decides, plus a gap of 8: a zone 6 high and a menu bar 30 high give 38.
double HoverRehearsalModel::feedbackTop() const { return std::max(geometry_.zoneHeight, geometry_.menuBarHeight) + 8; }

void HoverRehearsalModel::start()
{
    if (running_)
        return;
    running_ = true;
    // The pointer may have moved to another screen since construction or the last run, so the
    // geometry is taken anew before the overlay shows.
    geometry_ = NotchGeometry::current(s_.pointer.position(), s_.settings);
    emit geometryChanged();
    // Without an engine there is no overlay, but the polling still runs. Compositing is asked only
    // here, so an overlay kept from an earlier run keeps that answer.
    if (!overlay_ && s_.engine)
        overlay_ = std::make_unique<NotchRehearsalOverlay>(*this, s_.scheduler, s_.engine(),
                                                           s_.compositing && s_.compositing());
    if (overlay_)
        overlay_->show();
    scheduleTick();
}

void HoverRehearsalModel::stop()
{
    s_.scheduler.cancel(timer_);
    timer_ = 0;
    if (!running_)
        return;
    running_ = false;
    if (overlay_)
        overlay_->hide();
}

void HoverRehearsalModel::scheduleTick()
{
    timer_ = s_.scheduler.schedule(interval, [this] {
        // The token is spent once the callback runs. Clearing it before tick() lets the test below
        // see whether a signal handler called stop() and start() meanwhile: a new token is then
        // already there, and a second chain of ticks must not begin.
        timer_ = 0;
        tick();
        if (running_ && timer_ == 0)
            scheduleTick();
    });
}

void HoverRehearsalModel::tick()
{
    // One position serves both the geometry and the zone test, so the two cannot refer to
    // different screens.
    const QPoint where = s_.pointer.position();
    const NotchGeometry now = NotchGeometry::current(where, s_.settings);
    if (now != geometry_) {
        geometry_ = now;
        emit geometryChanged();
        if (overlay_)
            overlay_->reposition();
    }
    // Where no target screen is found, the pointer counts as outside the zone.
    bool inZone = false;
    if (const QScreen* screen = StatusBarController::targetScreen(where))
        inZone = StatusBarController::notchZone(*screen, s_.settings)
                     .contains(ScreenSpace::current().toCore(QPointF(where)));
    // The delay is read at each poll, so a changed setting takes effect with the next tick.
    const HoverRehearsal::State next =
        rehearsal_.poll(inZone, s_.scheduler.clock().now(), s_.settings.notchHoverDelay().get());
    if (next == state_)
        return;
    state_ = next;
    emit stateChanged();
}

}
