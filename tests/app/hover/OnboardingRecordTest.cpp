/*
 * Checks onboarding's stored state against an in-memory defaults file and temporary directories.
 * Evidence is captured from the defaults and a data home, passed straight to the policy, and the
 * decision is compared as a whole value. The last test goes the other way: it writes a state and a
 * step through the record and reads the raw keys back. The scheduler and the file come first in
 * each test because the defaults are built from both.
 */
#include "app/defaults/AppDefaults.h"
#include "app/hover/OnboardingRecord.h"
#include "core/onboarding/OnboardingPolicy.h"
#include "platform/testing/ManualScheduler.h"
#include "platform/testing/MemoryDefaultsFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace morvel {
namespace {

// What launch decides from stored defaults and the files in a data home, end to end through the
// record and the policy.
TEST(OnboardingRecordTest, FirstStartIsDecidedFromWhatEarlierUseLeft)
{
    // Each row is one start of the program. In "quit halfway" the stored inProgress outweighs the
    // clip store, which alone would mean skipping, and onboarding resumes at hover. In "unknown
    // state" neither stored word is recognised, so the result is the same as with nothing stored.
    struct Case {
        const char* name;
        nlohmann::json defaults;
        const char* storeFile;  // below the data home, or none
        // The rows expecting skip(true) have leftovers of earlier use but no stored onboarding
        // state; those expecting skip(false) already have a final state stored.
        OnboardingDecision decision;
    } cases[] = {
        {"nothing at all", nlohmann::json::object(), nullptr, OnboardingDecision::show(std::nullopt)},
        {"only onboarding keys",
         {{"morvel.onboarding.step", "hover"}, {"captureDiagnostics", true}},
         nullptr,
         OnboardingDecision::show(std::nullopt)},
        {"a setting of ours", {{"morvel.settings.skin", "dark"}}, nullptr, OnboardingDecision::skip(true)},
        {"a key of the earlier product",
         {{"pellory.pinboards", nlohmann::json::array()}},
         nullptr,
         OnboardingDecision::skip(true)},
        // An unreadable settings file leaves only its stand-in key: a user of old, not a new one.
        {"defaults standing in",
         {{AppDefaults::standInKey, "/x/defaults.json.unreadable-20260101T000000Z"}},
         nullptr,
         OnboardingDecision::skip(true)},
        {"our clip store", nlohmann::json::object(), "Morvel/morvel.store", OnboardingDecision::skip(true)},
        {"the earlier product's store", nlohmann::json::object(), "Pellory/pellory.store",
         OnboardingDecision::skip(true)},
        {"completed", {{"morvel.onboarding.state", "completed"}}, nullptr, OnboardingDecision::skip(false)},
        {"not needed", {{"morvel.onboarding.state", "notNeeded"}}, nullptr, OnboardingDecision::skip(false)},
        {"quit halfway",
         {{"morvel.onboarding.state", "inProgress"}, {"morvel.onboarding.step", "hover"}},
         "Morvel/morvel.store",
         OnboardingDecision::show(OnboardingStep::hover)},
        {"unknown state",
         {{"morvel.onboarding.state", "finished"}, {"morvel.onboarding.step", "sideways"}},
         nullptr,
         OnboardingDecision::show(std::nullopt)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory for each row, removed at the end of the pass, so a store file made for
        // one row can't count as evidence in the next.
        QTemporaryDir home;
        if (c.storeFile) {
            const QString path = home.path() + QLatin1Char('/') + QLatin1String(c.storeFile);
            // Opening a QFile does not create missing folders, so "Morvel" or "Pellory" has to
            // exist first.
            QDir().mkpath(QFileInfo(path).absolutePath());
            // Opening for writing is enough to create the file. It stays empty, so these rows rest
            // on the store being there and not on its content.
            QFile(path).open(QIODevice::WriteOnly);
        }
        ManualScheduler scheduler;
        MemoryDefaultsFile file(c.defaults);
        AppDefaults defaults(file, scheduler);
        EXPECT_EQ(OnboardingPolicy::decide(OnboardingRecord::captureEvidence(defaults, home.path())), c.decision);
    }
}

TEST(OnboardingRecordTest, NoDataHomeLooksForNoStore)
{
    ManualScheduler scheduler;
    MemoryDefaultsFile file;
    AppDefaults defaults(file, scheduler);
    // With empty defaults and no directory the result equals a value-initialised InstallEvidence:
    // a missing data home counts as nothing found, not as an error.
    EXPECT_EQ(OnboardingRecord::captureEvidence(defaults, std::nullopt), InstallEvidence{});
}

TEST(OnboardingRecordTest, CompletingForgetsTheStepAndNotesTheVersion)
{
    ManualScheduler scheduler;
    MemoryDefaultsFile file;
    AppDefaults defaults(file, scheduler);
    OnboardingRecord::set(defaults, OnboardingState::inProgress);
    OnboardingRecord::save(defaults, OnboardingStep::features);
    EXPECT_EQ(defaults.string("morvel.onboarding.state"), "inProgress");
    EXPECT_EQ(defaults.string("morvel.onboarding.step"), "features");
    // The version key is still absent while onboarding is in progress, so its presence below comes
    // from completing.
    EXPECT_FALSE(defaults.contains("morvel.onboarding.completedVersion"));

    // This one call touches three keys: the state goes from "inProgress" to "completed", the step
    // "features" is removed, and the version is written.
    OnboardingRecord::set(defaults, OnboardingState::completed);
    EXPECT_EQ(defaults.string("morvel.onboarding.state"), "completed");
    EXPECT_FALSE(defaults.contains("morvel.onboarding.step"));
    EXPECT_EQ(defaults.string("morvel.onboarding.completedVersion"), MORVEL_VERSION);
}

}
}
