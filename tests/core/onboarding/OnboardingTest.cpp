/*
 * Checks the decisions behind the first-run screens: whether to show them, which steps they
 * contain, where to resume, and what name the greeting uses. Stored state and traces of earlier
 * use go into decide(), whose show result carries the step that resumeIndex() looks up in the list
 * from steps(). The accessibility step is a small state machine driven by polling and by a tap.
 * Stored names must survive a round trip, since unknown text reads back as nullopt.
 */
#include <gtest/gtest.h>

#include "core/onboarding/AccessibilityStepState.h"
#include "core/onboarding/OnboardingPolicy.h"

namespace morvel {
namespace {

using Step = OnboardingStep;
using State = OnboardingState;
using Decision = OnboardingDecision;

TEST(OnboardingTest, StoredNames)
{
    for (Step s : allOnboardingSteps())
        EXPECT_EQ(onboardingStepFromString(toString(s)), s);
    for (State s : {State::inProgress, State::completed, State::notNeeded}) {
        EXPECT_EQ(onboardingStateFromString(toString(s)), s);
    }
    // Reading is exact: a capital letter is enough to make the name unknown.
    EXPECT_EQ(onboardingStepFromString("Hover"), std::nullopt);
    EXPECT_EQ(onboardingStateFromString("done"), std::nullopt);
    EXPECT_EQ(toString(State::inProgress), "inProgress");
}

TEST(OnboardingTest, Decide)
{
    // A stored state decides alone; the two flags for earlier settings and an earlier clip store
    // count only when there is none. That is why "completed" skips without them and "in progress"
    // shows despite them. In these cases skip carries true only when no state was stored, and a
    // stored step without a state is ignored.
    struct Case {
        const char* name;
        InstallEvidence evidence;
        Decision expected;
    } cases[] = {
        {"fresh install", {std::nullopt, std::nullopt, false, false}, Decision::show(std::nullopt)},
        {"clip store from earlier use", {std::nullopt, std::nullopt, false, true}, Decision::skip(true)},
        {"settings from earlier use", {std::nullopt, Step::hover, true, false}, Decision::skip(true)},
        {"completed", {State::completed, Step::hover, false, false}, Decision::skip(false)},
        {"not needed", {State::notNeeded, std::nullopt, true, true}, Decision::skip(false)},
        {"in progress", {State::inProgress, Step::hover, true, true}, Decision::show(Step::hover)},
        {"in progress without a step", {State::inProgress, std::nullopt, false, false}, Decision::show(std::nullopt)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OnboardingPolicy::decide(c.evidence), c.expected);
    }
    EXPECT_NE(Decision::show(std::nullopt), Decision::skip(false));
}

TEST(OnboardingTest, StepsAndResuming)
{
    // The argument tells whether access is already granted; if so, the accessibility step is left
    // out and later indexes move down by one.
    const auto four = OnboardingPolicy::steps(false);
    const auto three = OnboardingPolicy::steps(true);
    EXPECT_EQ(four, (std::vector<Step>{Step::welcome, Step::accessibility, Step::hover, Step::features}));
    EXPECT_EQ(three, (std::vector<Step>{Step::welcome, Step::hover, Step::features}));

    EXPECT_EQ(OnboardingPolicy::resumeIndex(std::nullopt, four), 0);
    // An empty list also gives index 0, so the caller must check the list before using the index.
    EXPECT_EQ(OnboardingPolicy::resumeIndex(Step::features, {}), 0);
    EXPECT_EQ(OnboardingPolicy::resumeIndex(Step::features, four), 3);
    EXPECT_EQ(OnboardingPolicy::resumeIndex(Step::accessibility, three), 1);  // granted since: the next step
    EXPECT_EQ(OnboardingPolicy::resumeIndex(Step::features, {Step::welcome, Step::hover}), 1);  // past every step

    EXPECT_EQ(OnboardingPolicy::progress(0, 4), 0.0);
    // Progress is index / (count - 1), here 1 / 3, clamped to 0..1. One step would divide by zero
    // and counts as finished instead, while no steps at all count as 0.
    EXPECT_DOUBLE_EQ(OnboardingPolicy::progress(1, 4), 1.0 / 3);
    EXPECT_EQ(OnboardingPolicy::progress(3, 4), 1.0);
    EXPECT_EQ(OnboardingPolicy::progress(5, 4), 1.0);
    EXPECT_EQ(OnboardingPolicy::progress(-1, 4), 0.0);
    EXPECT_EQ(OnboardingPolicy::progress(0, 1), 1.0);
    EXPECT_EQ(OnboardingPolicy::progress(0, 0), 0.0);
}

TEST(OnboardingTest, FirstName)
{
    using Name = std::optional<std::string>;
    // The first word is used, after one leading title is dropped if another word follows. It is
    // refused if it holds a number, has no letter or is longer than 16 characters, counted as the
    // user sees them and not in bytes. The first character is raised only in a word without
    // capitals, so "mcKay" stays as it is.
    struct Case {
        const char* fullName;
        Name expected;
    } cases[] = {
        {"john appleseed", "John"},
        {"Dr. Jane Doe", "Jane"},
        {"Prof. Dr. Jane", "Dr."},  // a title is dropped once only
        {"Dr.", "Dr."},
        {"JOHN", "JOHN"},
        {"mcKay", "mcKay"},
        {"R2D2 Unit", std::nullopt},
        {"Bartholomew-Maximilian Smith", std::nullopt},
        {"abcdefghijklmnop x", "Abcdefghijklmnop"},  // 16 characters
        {"abcdefghijklmnopq", std::nullopt},
        {"", std::nullopt},
        {" \t\n ", std::nullopt},
        {"\u00F6laf", "\u00D6laf"},
        {"o\u0308laf", "O\u0308laf"},  // one character of two scalars
        {"\u00DFara", "SSara"},        // full upper case of the first character
        {"  anna\u00A0lee", "Anna"},   // no-break space separates words
        {"anna\u2028lee", "Anna"},
        {"anna\u00BD", std::nullopt},                              // a fraction is a number
        {"--- smith", std::nullopt},                               // no letter
        {"\xE5\xBC\xA0\xE4\xBC\x9F", "\xE5\xBC\xA0\xE4\xBC\x9F"},  // no case at all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fullName);
        EXPECT_EQ(OnboardingPolicy::firstName(c.fullName), c.expected);
    }
}

TEST(OnboardingTest, WelcomeTitle)
{
    EXPECT_EQ(OnboardingPolicy::welcomeTitle(std::nullopt), "Welcome to Morvel");
    EXPECT_EQ(OnboardingPolicy::welcomeTitle("Jane"), "Welcome to Morvel, Jane");
    // Only nullopt leaves the name out; an empty string still gets the comma. firstName() returns
    // nullopt for blank input, so its result fits here unchanged.
    EXPECT_EQ(OnboardingPolicy::welcomeTitle(""), "Welcome to Morvel, ");
}

TEST(OnboardingTest, AccessibilityStep)
{
    using S = AccessibilityStepState;
    using E = AccessibilityStepEvent;
    // Granted is final: a later poll that says no does not take it back. A failed poll also keeps
    // waiting as it is, so a tap on the grant button is not forgotten between polls.
    struct Case {
        S from;
        E event;
        S to;
    } cases[] = {
        {S::notGranted, E::polled(true), S::granted},  {S::notGranted, E::polled(false), S::notGranted},
        {S::notGranted, E::tappedGrant(), S::waiting}, {S::waiting, E::polled(true), S::granted},
        {S::waiting, E::polled(false), S::waiting},    {S::waiting, E::tappedGrant(), S::waiting},
        {S::granted, E::polled(true), S::granted},     {S::granted, E::polled(false), S::granted},
        {S::granted, E::tappedGrant(), S::granted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.from));
        EXPECT_EQ(next(c.from, c.event), c.to);
    }
}

}
}
