/*
 * Decides at launch whether onboarding is shown, and supplies its step list, resume index,
 * greeting and progress. No state is kept between calls: the step carried by decide's result and
 * the list from steps are the kind of input resumeIndex takes, and firstName's result fits
 * welcomeTitle.
 */
#include "core/onboarding/OnboardingPolicy.h"

#include <algorithm>

#include "core/base/UnicodeText.h"

namespace morvel {

OnboardingDecision OnboardingPolicy::decide(const InstallEvidence& evidence)
{
    if (evidence.state == OnboardingState::inProgress)
        return OnboardingDecision::show(evidence.savedStep);
    if (evidence.state)
        return OnboardingDecision::skip(false);  // completed or notNeeded
    // Reached only when no state is stored; signs of earlier use then skip onboarding and ask for
    // notNeeded to be recorded.
    if (evidence.hasPriorDefaults || evidence.hasClipStore)
        return OnboardingDecision::skip(true);
    return OnboardingDecision::show(std::nullopt);
}

std::vector<OnboardingStep> OnboardingPolicy::steps(bool accessibilityGranted)
{
    if (accessibilityGranted)
        return {OnboardingStep::welcome, OnboardingStep::hover, OnboardingStep::features};
    return {OnboardingStep::welcome, OnboardingStep::accessibility, OnboardingStep::hover, OnboardingStep::features};
}

int OnboardingPolicy::resumeIndex(std::optional<OnboardingStep> saved, const std::vector<OnboardingStep>& steps)
{
    if (!saved || steps.empty())
        return 0;
    // Enumerators are declared in canonical order.
    const auto it = std::find_if(steps.begin(), steps.end(), [&](OnboardingStep s) { return s >= *saved; });
    // Takes the first step at or after the saved one. A saved accessibility step that is no longer
    // listed resumes at hover, index 1; if nothing that late is listed, the last step is used.
    return static_cast<int>(it == steps.end() ? steps.size() - 1 : it - steps.begin());
}

std::optional<std::string> OnboardingPolicy::firstName(std::string_view fullName)
{
    std::vector<std::vector<std::string_view>> words;  // each word as its characters
    bool inWord = false;
    for (std::string_view c : UnicodeText::graphemes(fullName)) {
        if (UnicodeText::isWhiteSpace(UnicodeText::firstScalar(c))) {
            inWord = false;
        } else {
            if (!inWord)
                words.emplace_back();
            words.back().push_back(c);
            inWord = true;
        }
    }
    // Dropped only when another word follows, so "Dr. Ana" gives "Ana" but a lone "J." stays.
    if (words.size() >= 2 && words.front().back() == ".")
        words.erase(words.begin());  // a title such as Dr.
    if (words.empty())
        return std::nullopt;

    const auto& word = words.front();
    // Counts graphemes, not bytes, so an accented letter costs one.
    if (word.size() > 16)
        return std::nullopt;
    const auto has = [&](bool (*property)(UChar32)) {
        return std::any_of(word.begin(), word.end(),
                           [&](std::string_view c) { return property(UnicodeText::firstScalar(c)); });
    };
    // One letter is enough, but a single numeric character rejects the word, as in "user1".
    if (!has(&UnicodeText::isAlphabetic) || has(&UnicodeText::hasNumericType))
        return std::nullopt;

    std::string text;
    for (std::string_view c : word)
        text += c;
    // Canonical equality keeps a mere difference in composition from passing for a capital.
    if (!UnicodeText::canonicallyEqual(text, UnicodeText::lowercased(text)))
        return text;  // it has a capital
    // Replaces the whole first grapheme, which may be several bytes long: "ana" becomes "Ana".
    return UnicodeText::uppercased(word.front()) + text.substr(word.front().size());
}

std::string OnboardingPolicy::welcomeTitle(const std::optional<std::string>& firstName)
{
    if (!firstName)
        return "Welcome to Morvel";
    return "Welcome to Morvel, " + *firstName;
}

double OnboardingPolicy::progress(int index, int count)
{
    if (count <= 0)
        return 0.0;
    // A single step counts as complete; the division below would be by zero.
    if (count == 1)
        return 1.0;
    // With four steps, index 1 gives 1/3 and index 3 gives 1.
    return std::clamp(static_cast<double>(index) / (count - 1), 0.0, 1.0);
}

}
