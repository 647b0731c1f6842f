/*
 * Checks the onboarding step that sets the hover zone's width, height and delay. Its setters round
 * and limit what a slider proposes and write it straight to the shared settings, while its texts
 * and isAtRecommended() reflect the stored values. The tests therefore act through the step and
 * compare with the settings.
 */
#include "app/defaults/AppDefaults.h"
#include "app/hover/OnboardingHoverStep.h"
#include "app/shell/SettingsStore.h"
#include "platform/testing/FakeLoginItem.h"
#include "platform/testing/ManualScheduler.h"
#include "platform/testing/MemoryDefaultsFile.h"

#include <gtest/gtest.h>

namespace morvel {
namespace {

struct Fixture {
    ManualScheduler scheduler;
    MemoryDefaultsFile file;
    AppDefaults defaults{file, scheduler};
    FakeLoginItem loginItem;
    SettingsStore settings{defaults, loginItem};
    OnboardingHoverStep step{settings};
};

// What a slider proposes is stored snapped to its step (halves away from zero) and range.
TEST(OnboardingHoverStepTest, SliderProposalsAreStoredSnapped)
{
    // Width moves in steps of 10: 224.9 / 10 = 22.49 rounds to 22 and gives 220, while 225 / 10 =
    // 22.5 rounds up to 23 and gives 230. Values beyond a limit end on it, as 90 does on 120 and
    // 5000 on 800.
    struct Case {
        const char* row;
        double proposed;
        double stored;
        const char* text;
    } cases[] = {
        {"width", 224.9, 220, "220 px"}, {"width", 225, 230, "230 px"}, {"width", 90, 120, "120 px"},
        {"width", 5000, 800, "800 px"},  {"height", 21, 22, "22 px"},   {"height", 200, 120, "120 px"},
        {"delay", 0.37, 0.35, "0.35 s"}, {"delay", -1, 0, "0.00 s"},    {"delay", 1.2, 1, "1.00 s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.row << " " << c.proposed);
        // A new fixture for each row, so no row can pass on a value stored by an earlier one.
        Fixture f;
        const std::string row = c.row;
        if (row == "width") {
            f.step.setSpotWidth(c.proposed);
            EXPECT_EQ(f.settings.notchHoverWidth().get(), c.stored);
            EXPECT_EQ(f.step.widthText(), QString::fromLatin1(c.text));
        } else if (row == "height") {
            f.step.setSpotHeight(c.proposed);
            EXPECT_EQ(f.settings.notchHoverHeight().get(), c.stored);
            EXPECT_EQ(f.step.heightText(), QString::fromLatin1(c.text));
        } else {
            f.step.setDelay(c.proposed);
            // Multiples of a fractional step aren't exact in binary, so the delay gets a
            // tolerance; widths and heights are whole numbers and compare exactly.
            EXPECT_NEAR(f.settings.notchHoverDelay().get(), c.stored, 1e-9);
            EXPECT_EQ(f.step.delayText(), QString::fromLatin1(c.text));
        }
    }
}

TEST(OnboardingHoverStepTest, RecommendedUntilAValueMovesAndAgainAfterTheReset)
{
    Fixture f;
    EXPECT_TRUE(f.step.isAtRecommended());
    // A snapped 0.35 is 7 x 0.05, not exactly 0.35, and still counts.
    f.step.setDelay(0.36);
    EXPECT_TRUE(f.step.isAtRecommended());
    f.step.setSpotHeight(26);
    EXPECT_FALSE(f.step.isAtRecommended());
    f.step.setSpotWidth(500);
    f.step.setEnabled(false);
    f.step.resetToRecommended();
    EXPECT_TRUE(f.step.isAtRecommended());
    EXPECT_EQ(f.settings.notchHoverWidth().get(), 220);
    EXPECT_EQ(f.settings.notchHoverHeight().get(), 24);
    // The switch is no size: the reset leaves it.
    EXPECT_FALSE(f.settings.notchHoverEnabled().get());
    // Reads the stored key itself, which shows that the switch went through to the defaults and
    // not just to the settings object.
    EXPECT_EQ(f.defaults.boolValue("morvel.settings.notchHoverEnabled"), false);
}

}
}
