/*
 * Runs the onboarding step that waits for accessibility to be granted. The first state comes
 * straight from the trust check; later taps and polls go through the transition function next, and
 * setState signals real changes only. check runs on a repeating timer and whenever the application
 * becomes active. Reaching granted brings the onboarding to the front and, after a delay, moves on
 * to the following step.
 */
#include "app/hover/OnboardingAccessibility.h"

#include "app/defaults/AppDefaults.h"
#include "platform/windows/AccessibilityTrust.h"

#include <QGuiApplication>

namespace morvel {

namespace {

constexpr const char* askedKey = "morvel.askedForAccessibility";

}

OnboardingAccessibility::OnboardingAccessibility(OnboardingAccessibilityServices services, QObject* parent)
    : QObject(parent)
    , s_(std::move(services))
    , state_(s_.trust.isTrusted() ? AccessibilityStepState::granted : AccessibilityStepState::notGranted)
{
    if (state_ != AccessibilityStepState::granted) {
        // Filled only when trust is lacking and a reason is known. grant relies on this: a text
        // here means that waiting is pointless.
        const QString why = s_.trust.explanation();
        if (!why.isEmpty())
            explanation_ = QStringLiteral("It can't be allowed here: ") + why + QLatin1Char('.');
    }
    poll();
    activation_ = connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            check();
    });
}

OnboardingAccessibility::~OnboardingAccessibility()
{
    // Both tasks capture this object, so they must not outlive it.
    s_.scheduler.cancel(poll_);
    s_.scheduler.cancel(advance_);
}

QString OnboardingAccessibility::stateName() const
{
    switch (state_) {
    case AccessibilityStepState::notGranted:
        return QStringLiteral("notGranted");
    case AccessibilityStepState::waiting:
        return QStringLiteral("waiting");
    case AccessibilityStepState::granted:
        return QStringLiteral("granted");
    }
    return {};
}

void OnboardingAccessibility::setState(AccessibilityStepState state)
{
    if (state == state_)
        return;
    state_ = state;
    emit stateChanged();
}

void OnboardingAccessibility::grant()
{
    // Recorded before the outcome is known, and by notNow as well: it marks that the question was
    // put, not how it was answered.
    s_.defaults.set(askedKey, true);
    if (s_.trust.isTrusted()) {
        setState(AccessibilityStepState::granted);
        advanceSoon();
        return;
    }
    // Nothing on Linux asks the user for it: a session without it never gets it, so waiting
    // would lead nowhere.
    if (!explanation_.isEmpty()) {
        if (s_.next)
            s_.next();
        return;
    }
    setState(next(state_, AccessibilityStepEvent::tappedGrant()));
}

void OnboardingAccessibility::notNow()
{
    s_.defaults.set(askedKey, true);
    if (s_.next)
        s_.next();
}

void OnboardingAccessibility::check()
{
    // Only the change into granted moves on. If trust was there from the start, polling leaves the
    // step where it is until the user taps.
    const AccessibilityStepState before = state_;
    setState(next(state_, AccessibilityStepEvent::polled(s_.trust.isTrusted())));
    if (before != AccessibilityStepState::granted && state_ == AccessibilityStepState::granted)
        advanceSoon();
}

void OnboardingAccessibility::poll()
{
    // Each run schedules the next, so poll_ holds the token of the one pending. Polling goes on
    // after granted, until the destructor cancels it.
    poll_ = s_.scheduler.schedule(pollInterval, [this] {
        check();
        poll();
    });
}

void OnboardingAccessibility::advanceSoon()
{
    // Never reset: a tap and a poll that both find the trust granted lead to one advance, not two.
    if (advanced_)
        return;
    advanced_ = true;
    if (s_.bringToFront)
        s_.bringToFront();
    advance_ = s_.scheduler.schedule(advanceDelay, [this] {
        advance_ = 0;
        if (s_.next)
            s_.next();
    });
}

}
