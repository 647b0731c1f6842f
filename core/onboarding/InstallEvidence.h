#pragma once
#include <optional>

#include "core/onboarding/OnboardingState.h"
#include "core/onboarding/OnboardingStep.h"

namespace morvel {

// What launch finds about earlier use of the application.
struct InstallEvidence {
    std::optional<OnboardingState> state;  // none when nothing, or no valid name, is stored
    std::optional<OnboardingStep> savedStep;
    bool hasPriorDefaults = false;  // other settings of ours (or the earlier product's) exist
    bool hasClipStore = false;

    bool operator==(const InstallEvidence&) const = default;
};

}
