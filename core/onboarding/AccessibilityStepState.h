#pragma once

namespace morvel {

// The onboarding step that asks for the permission to paste.
enum class AccessibilityStepState { notGranted, waiting, granted };

struct AccessibilityStepEvent {
    enum class Case { polled, tappedGrant };
    Case kind = Case::polled;
    bool granted = false;  // polled only: the result of one trust check

    static AccessibilityStepEvent polled(bool granted) { return {Case::polled, granted}; }
    static AccessibilityStepEvent tappedGrant() { return {Case::tappedGrant, false}; }
    bool operator==(const AccessibilityStepEvent&) const = default;
};

// A negative poll never moves the state back.
AccessibilityStepState next(AccessibilityStepState state, AccessibilityStepEvent event);

}
