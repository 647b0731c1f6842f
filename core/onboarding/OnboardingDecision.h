#pragma once
#include <optional>

#include "core/onboarding/OnboardingStep.h"

namespace morvel {

// Whether to show onboarding at launch.
struct OnboardingDecision {
    enum class Case { show, skip };
    Case kind = Case::show;
    std::optional<OnboardingStep> resumeAt;  // show only
    bool recordNotNeeded = false;            // skip only: store notNeeded so the question is settled

    static OnboardingDecision show(std::optional<OnboardingStep> resumeAt) { return {Case::show, resumeAt, false}; }
    static OnboardingDecision skip(bool recordNotNeeded) { return {Case::skip, std::nullopt, recordNotNeeded}; }
    bool operator==(const OnboardingDecision&) const = default;
};

}
