#pragma once
#include "core/onboarding/InstallEvidence.h"
#include "core/onboarding/OnboardingState.h"
#include "core/onboarding/OnboardingStep.h"

#include <QString>
#include <optional>

namespace morvel {

class AppDefaults;

// The onboarding's progress in the user defaults, and what launch finds about earlier use.
struct OnboardingRecord {
    // Reads the saved state and step and looks for signs of earlier use: a key of ours (or of the
    // earlier product) other than the onboarding's own, or a clip store of either. dataHome:
    // $XDG_DATA_HOME or its default; nothing when unknown. Changes nothing.
    static InstallEvidence captureEvidence(const AppDefaults& defaults, const std::optional<QString>& dataHome);
    // Completed also forgets the step and notes the version that completed it.
    static void set(AppDefaults& defaults, OnboardingState state);
    static void save(AppDefaults& defaults, OnboardingStep step);
};

}
