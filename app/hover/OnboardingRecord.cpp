/*
 * Turns the onboarding's state and step into text under fixed keys and back, and gathers the
 * evidence that tells a new user from an earlier one. Nothing is cached, so each call works on the
 * defaults it is given.
 */
#include "app/hover/OnboardingRecord.h"

#include "app/defaults/AppDefaults.h"

#include <QFileInfo>

namespace morvel {

namespace {

constexpr const char* stateKey = "morvel.onboarding.state";
constexpr const char* stepKey = "morvel.onboarding.step";
constexpr const char* versionKey = "morvel.onboarding.completedVersion";

// The onboarding's own keys are no sign of earlier use; the update checker's keys start with
// "morvel." and so count as its launched-before key.
bool showsEarlierUse(const std::string& key)
{
    // Must come before the wider test below, which these keys would also pass: a saved step alone
    // would then look like earlier use.
    if (key.starts_with("morvel.onboarding."))
        return false;
    return key.starts_with("morvel.") || key.starts_with("pellory.");
}

}

InstallEvidence OnboardingRecord::captureEvidence(const AppDefaults& defaults, const std::optional<QString>& dataHome)
{
    InstallEvidence evidence;
    // A missing key leaves the field as the evidence was constructed.
    if (const auto state = defaults.string(stateKey))
        evidence.state = onboardingStateFromString(*state);
    if (const auto step = defaults.string(stepKey))
        evidence.savedStep = onboardingStepFromString(*step);
    const nlohmann::json all = defaults.dictionary();
    // Stops at the first sign found, as one is enough.
    for (auto it = all.begin(); it != all.end() && !evidence.hasPriorDefaults; ++it)
        evidence.hasPriorDefaults = showsEarlierUse(it.key());
    if (dataHome)
        evidence.hasClipStore = QFileInfo::exists(*dataHome + QStringLiteral("/Morvel/morvel.store"))
                                || QFileInfo::exists(*dataHome + QStringLiteral("/Pellory/pellory.store"));
    return evidence;
}

void OnboardingRecord::set(AppDefaults& defaults, OnboardingState state)
{
    defaults.set(stateKey, std::string(toString(state)));
    if (state != OnboardingState::completed)
        return;
    // The step goes only on completion; a save made afterwards would put it back.
    defaults.remove(stepKey);
    defaults.set(versionKey, MORVEL_VERSION);
}

void OnboardingRecord::save(AppDefaults& defaults, OnboardingStep step)
{
    defaults.set(stepKey, std::string(toString(step)));
}

}
