#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/onboarding/InstallEvidence.h"
#include "core/onboarding/OnboardingDecision.h"
#include "core/onboarding/OnboardingStep.h"

namespace morvel {

// Whether to show onboarding, its steps and resume point, the greeting and the progress.
struct OnboardingPolicy {
    static OnboardingDecision decide(const InstallEvidence& evidence);
    static std::vector<OnboardingStep> steps(bool accessibilityGranted);
    static int resumeIndex(std::optional<OnboardingStep> saved, const std::vector<OnboardingStep>& steps);
    // The name to greet by, from the user's full name; none when it does not look like a first name.
    static std::optional<std::string> firstName(std::string_view fullName);
    static std::string welcomeTitle(const std::optional<std::string>& firstName);
    static double progress(int index, int count);
};

}
