/*
 * Advances the permission step: granted is final, a tap leads to waiting, and only a positive poll
 * reaches granted.
 */
#include "core/onboarding/AccessibilityStepState.h"

namespace morvel {

AccessibilityStepState next(AccessibilityStepState state, AccessibilityStepEvent event)
{
    using S = AccessibilityStepState;
    if (state == S::granted)
        return S::granted;
    if (event.kind == AccessibilityStepEvent::Case::tappedGrant)
        return S::waiting;
    return event.granted ? S::granted : state;
}

}
