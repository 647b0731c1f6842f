/*
 * Keeps no copy of the hover settings: reads go to the store and writes go back to it, the sizes
 * and the delay snapped first. The texts and the recommended check are worked out from the stored
 * values at each read. One signal therefore stands for every property, whether the change came
 * from here or from elsewhere in the program.
 */
#include "app/hover/OnboardingHoverStep.h"

#include "app/shell/SettingsStore.h"
#include "core/hover/NotchHoverTuning.h"

#include <cmath>

namespace morvel {

namespace {

// Whole points, cut rather than rounded.
QString points(double value) { return QString::number(static_cast<long>(value)) + QStringLiteral(" px"); }

}

OnboardingHoverStep::OnboardingHoverStep(SettingsStore& settings, QObject* parent)
    : QObject(parent)
    , settings_(settings)
{
    // The generic parameter lets one lambda serve the on/off setting and the numeric ones alike.
    const auto notify = [this](const auto&) { emit changed(); };
    settings_.notchHoverEnabled().subscribe(this, notify);
    settings_.notchHoverWidth().subscribe(this, notify);
    settings_.notchHoverHeight().subscribe(this, notify);
    settings_.notchHoverDelay().subscribe(this, notify);
}

bool OnboardingHoverStep::enabled() const { return settings_.notchHoverEnabled().get(); }
double OnboardingHoverStep::spotWidth() const { return settings_.notchHoverWidth().get(); }
double OnboardingHoverStep::spotHeight() const { return settings_.notchHoverHeight().get(); }
double OnboardingHoverStep::delay() const { return settings_.notchHoverDelay().get(); }

void OnboardingHoverStep::setEnabled(bool value)
{
    settings_.setNotchHoverEnabled(value);
    emit changed();
}

void OnboardingHoverStep::setSpotWidth(double proposed)
{
    settings_.setNotchHoverWidth(
        NotchHoverTuning::snapped(proposed, NotchHoverTuning::widthStep, NotchHoverTuning::widthRange));
    // Sent even when the proposal snapped back to the value already stored, so that a bound
    // control reads the kept value again.
    emit changed();
}

void OnboardingHoverStep::setSpotHeight(double proposed)
{
    settings_.setNotchHoverHeight(
        NotchHoverTuning::snapped(proposed, NotchHoverTuning::heightStep, NotchHoverTuning::heightRange));
    emit changed();
}

void OnboardingHoverStep::setDelay(double proposed)
{
    settings_.setNotchHoverDelay(
        NotchHoverTuning::snapped(proposed, NotchHoverTuning::delayStep, NotchHoverTuning::delayRange));
    emit changed();
}

QString OnboardingHoverStep::widthText() const { return points(spotWidth()); }
QString OnboardingHoverStep::heightText() const { return points(spotHeight()); }
// Not printf: the numeric locale would write "0,35 s" in some languages.
QString OnboardingHoverStep::delayText() const { return QString::number(delay(), 'f', 2) + QStringLiteral(" s"); }

// The tolerance of 0.001 s absorbs rounding yet stays far below one 0.05 s step, so a neighbour
// such as 0.40 does not pass for 0.35. Width and height are compared exactly.
bool OnboardingHoverStep::isAtRecommended() const
{
    // A snapped delay (7 x 0.05) is not exactly 0.35.
    return spotWidth() == NotchHoverTuning::recommendedWidth && spotHeight() == NotchHoverTuning::recommendedHeight
           && std::abs(delay() - NotchHoverTuning::recommendedDelay) < 0.001;
}

// Leaves hover opening on or off as it was.
void OnboardingHoverStep::resetToRecommended()
{
    settings_.setNotchHoverWidth(NotchHoverTuning::recommendedWidth);
    settings_.setNotchHoverHeight(NotchHoverTuning::recommendedHeight);
    settings_.setNotchHoverDelay(NotchHoverTuning::recommendedDelay);
    emit changed();
}

}
