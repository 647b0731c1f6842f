#pragma once
#include "core/onboarding/AccessibilityStepState.h"
#include "platform/time/Scheduler.h"

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <functional>

namespace morvel {

class AccessibilityTrust;
class AppDefaults;

// What the onboarding's paste-access step uses from outside.
struct OnboardingAccessibilityServices {
    Scheduler& scheduler;
    AccessibilityTrust& trust;
    AppDefaults& defaults;
    // The onboarding's next step.
    std::function<void()> next = {};
    // Brings the onboarding window to the front and gives it the keyboard.
    std::function<void()> bringToFront = {};
};

// The paste-access step while it is shown: it checks for access every second and whenever Morvel
// becomes active, and moves on by itself 0.9 s after access arrives. On Linux access is a fact of
// the session (X11 with XTEST), so where it is missing it can never arrive: the step then says why
// and its one button moves on. It is also the view object its QML draws.
class OnboardingAccessibility final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString state READ stateName NOTIFY stateChanged)
    Q_PROPERTY(QString explanation READ explanation CONSTANT)
public:
    static constexpr double pollInterval = 1.0;
    static constexpr double advanceDelay = 0.9;

    explicit OnboardingAccessibility(OnboardingAccessibilityServices services, QObject* parent = nullptr);
    ~OnboardingAccessibility() override;

    // "Grant Accessibility"; where access cannot be had, the same as "Not now".
    Q_INVOKABLE void grant();
    Q_INVOKABLE void notNow();
    // One check for access (the poll's and the activation's).
    void check();

    AccessibilityStepState state() const { return state_; }
    QString stateName() const;
    // Why access cannot be had here, in a sentence for the user; empty where it can.
    QString explanation() const { return explanation_; }

signals:
    void stateChanged();

private:
    void setState(AccessibilityStepState state);
    void advanceSoon();
    void poll();

    OnboardingAccessibilityServices s_;
    AccessibilityStepState state_;
    QString explanation_;
    bool advanced_ = false;
    Scheduler::Token poll_ = 0;
    Scheduler::Token advance_ = 0;
    QMetaObject::Connection activation_;
};

}
