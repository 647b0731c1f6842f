/*
 * Supplies the motion of a floating panel: a visible flag that QML follows, a spring curve for
 * entering and plain eases for the fades and for leaving.
 */
#include "app/shell/PanelTransition.h"
#include "app/shell/Easing.h"

#include <cmath>
#include <numbers>

namespace morvel {

namespace {

constexpr double response = 0.44;
constexpr double damping = 0.82;

qreal springCurve(qreal progress) { return PanelTransition::spring(progress); }

}

PanelTransition::PanelTransition(QObject* parent) : QObject(parent) {}

void PanelTransition::setVisible(bool visible)
{
    if (visible_ == visible)
        return;
    // Stored before the signal, so listeners already read the new value.
    visible_ = visible;
    emit visibleChanged();
}

// An underdamped spring released from 0 towards 1: x(t) = 1 - e^(-ζωt) (cos ω_d t + ζω/ω_d sin ω_d t).
double PanelTransition::spring(double progress)
{
    // Ends exactly at 1, where the formula would still be slightly off.
    if (progress >= 1)
        return 1;
    const double t = std::max(progress, 0.0) * springDuration;
    const double omega = 2 * std::numbers::pi / response;
    const double dampedOmega = omega * std::sqrt(1 - damping * damping);
    const double decay = std::exp(-damping * omega * t);
    // The value passes 1 on the way: it peaks near 1.011 after about 0.38 s, then settles back.
    return 1 - decay * (std::cos(dampedOmega * t) + damping * omega / dampedOmega * std::sin(dampedOmega * t));
}

QEasingCurve PanelTransition::enterMove()
{
    QEasingCurve curve;
    curve.setCustomType(springCurve);
    return curve;
}

QEasingCurve PanelTransition::enterFade() { return Easing::easeOut(); }

QEasingCurve PanelTransition::leaveMove() { return Easing::easeInOut(); }

QEasingCurve PanelTransition::leaveFade() { return Easing::easeInOut(); }

}
