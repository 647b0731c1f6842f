/*
 * Declares how far onboarding has got and the conversions between that value and its text name.
 */
#pragma once
#include <optional>
#include <string_view>

namespace morvel {

// The stored progress of onboarding.
enum class OnboardingState { inProgress, completed, notNeeded };

std::string_view toString(OnboardingState state);
std::optional<OnboardingState> onboardingStateFromString(std::string_view text);

}
