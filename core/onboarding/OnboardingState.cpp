/*
 * Converts the onboarding state to its text name and back through one table, so the two directions
 * cannot drift apart.
 */
#include "core/onboarding/OnboardingState.h"

#include "core/base/NamedEnum.h"

namespace morvel {

namespace {

using S = OnboardingState;

constexpr EnumNames<S, 3> names{
    {{S::inProgress, "inProgress"}, {S::completed, "completed"}, {S::notNeeded, "notNeeded"}}};

}

std::string_view toString(OnboardingState state) { return nameOf(names, state); }
std::optional<OnboardingState> onboardingStateFromString(std::string_view text) { return caseNamed(names, text); }

}
