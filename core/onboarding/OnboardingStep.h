#pragma once
#include <array>
#include <optional>
#include <string_view>

namespace morvel {

// The onboarding window's steps, in canonical order (the order decides resuming).
enum class OnboardingStep { welcome, accessibility, hover, features };

const std::array<OnboardingStep, 4>& allOnboardingSteps();
std::string_view toString(OnboardingStep step);
std::optional<OnboardingStep> onboardingStepFromString(std::string_view text);

}
