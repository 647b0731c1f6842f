/*
 * Converts onboarding steps to and from text, and derives the list of all steps from the same
 * table.
 */
#include "core/onboarding/OnboardingStep.h"

#include "core/base/NamedEnum.h"

namespace morvel {

namespace {

using S = OnboardingStep;

constexpr EnumNames<S, 4> names{{
    {S::welcome, "welcome"},
    {S::accessibility, "accessibility"},
    {S::hover, "hover"},
    {S::features, "features"},
}};
// Takes its order from the table, so the rows have to follow the enum's order.
constexpr auto cases = casesOf(names);

}

const std::array<OnboardingStep, 4>& allOnboardingSteps() { return cases; }
std::string_view toString(OnboardingStep step) { return nameOf(names, step); }
std::optional<OnboardingStep> onboardingStepFromString(std::string_view text) { return caseNamed(names, text); }

}
