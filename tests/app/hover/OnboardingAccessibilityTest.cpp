#include "app/defaults/AppDefaults.h"
#include "app/hover/OnboardingAccessibility.h"
#include "platform/testing/FakeAccessibilityTrust.h"
#include "platform/testing/ManualScheduler.h"
#include "platform/testing/MemoryDefaultsFile.h"

#include <gtest/gtest.h>

namespace morvel {
namespace {

struct Fixture {
    ManualScheduler scheduler;
    FakeAccessibilityTrust trust;
    MemoryDefaultsFile file;
    AppDefaults defaults{file, scheduler};
    int nexts = 0;
    int fronts = 0;

    std::unique_ptr<OnboardingAccessibility> make()
    {
        OnboardingAccessibilityServices services{.scheduler = scheduler, .trust = trust, .defaults = defaults};
        services.next = [this] { ++nexts; };
        services.bringToFront = [this] { ++fronts; };
        return std::make_unique<OnboardingAccessibility>(std::move(services));
    }
};

// Where access is missing on Linux it can never arrive: the step says why, and its button moves on
// (it would otherwise wait for ever).
TEST(OnboardingAccessibilityTest, WhereAccessCannotBeHadTheButtonSaysWhyAndMovesOn)
{
    Fixture f;
    f.trust.trusted = false;
    f.trust.why = QStringLiteral("this is a Wayland session");
    const auto step = f.make();
    EXPECT_EQ(step->state(), AccessibilityStepState::notGranted);
    EXPECT_EQ(step->explanation(), QStringLiteral("It can't be allowed here: this is a Wayland session."));
    step->grant();
    EXPECT_EQ(f.nexts, 1);
    EXPECT_EQ(step->state(), AccessibilityStepState::notGranted);
    EXPECT_TRUE(f.defaults.boolValue("morvel.askedForAccessibility"));
}

TEST(OnboardingAccessibilityTest, NotNowMovesOnAtOnceAndIsNotAskedAgain)
{
    Fixture f;
    f.trust.trusted = false;
    const auto step = f.make();
    step->notNow();
    EXPECT_EQ(f.nexts, 1);
    EXPECT_TRUE(f.defaults.boolValue("morvel.askedForAccessibility"));
}

// Access arriving while the step shows: granted at the next check, the window comes forward and the
// step moves on 0.9 s later, once, however many checks find it.
TEST(OnboardingAccessibilityTest, AccessArrivingMovesOnOnceAfterAMoment)
{
    Fixture f;
    f.trust.trusted = false;
    f.trust.why.clear();  // grantable, as a platform with a prompt would be
    const auto step = f.make();
    step->grant();
    EXPECT_EQ(step->state(), AccessibilityStepState::waiting);
    f.scheduler.advance(3);
    EXPECT_EQ(step->state(), AccessibilityStepState::waiting);

    f.trust.trusted = true;
    step->check();  // the activation's check; the poll's follow and find it too
    EXPECT_EQ(step->state(), AccessibilityStepState::granted);
    EXPECT_EQ(f.fronts, 1);
    f.scheduler.advance(OnboardingAccessibility::advanceDelay - 0.01);
    EXPECT_EQ(f.nexts, 0);
    f.scheduler.advance(0.02);
    EXPECT_EQ(f.nexts, 1);
    f.scheduler.advance(5);
    EXPECT_EQ(f.nexts, 1);
    EXPECT_EQ(f.fronts, 1);
}

// Come back to with access already there: granted, and nothing moves on by itself.
TEST(OnboardingAccessibilityTest, ShownWithAccessStaysUntilTheUserMovesOn)
{
    Fixture f;
    const auto step = f.make();
    EXPECT_EQ(step->state(), AccessibilityStepState::granted);
    EXPECT_TRUE(step->explanation().isEmpty());
    f.scheduler.advance(5);
    EXPECT_EQ(f.nexts, 0);
}

}
}
