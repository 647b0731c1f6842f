/*
 * Checks how the onboarding moves through its list of steps. next() and back() set the direction
 * and leave the move itself to the scheduler, so a test calls runDue() before it looks at the
 * index or the recorded hooks. Moving on from the last step finishes instead of changing the step.
 */
#include "app/hover/OnboardingModel.h"
#include "platform/testing/ManualScheduler.h"

#include <gtest/gtest.h>

namespace morvel {
namespace {

using Step = OnboardingStep;

struct Fixture {
    ManualScheduler scheduler;
    std::vector<Step> changes;
    int finished = 0;

    // The hooks write into this fixture and the model uses its scheduler, so the fixture has to
    // outlive the model; the tests declare it first.
    std::unique_ptr<OnboardingModel> make(std::vector<Step> steps, int start)
    {
        OnboardingModel::Hooks hooks;
        hooks.onStepChange = [this](Step step) { changes.push_back(step); };
        hooks.onFinish = [this] { ++finished; };
        return std::make_unique<OnboardingModel>(scheduler, std::move(steps), start, std::nullopt, std::move(hooks));
    }
};

const std::vector<Step> four{Step::welcome, Step::accessibility, Step::hover, Step::features};

TEST(OnboardingModelTest, StartIsBroughtIntoTheList)
{
    struct Case {
        std::vector<Step> steps;
        int start;
        int index;
        Step step;
        // Progress is the index over the last index: 3 / 3 = 1 at the end of four steps. A single
        // step would give 0 / 0, and counts as 1.
        double progress;
    } cases[] = {
        {four, 0, 0, Step::welcome, 0},
        {four, -3, 0, Step::welcome, 0},
        {four, 9, 3, Step::features, 1},
        {{}, 2, 0, Step::welcome, 1},  // nothing to show becomes the welcome alone, a full bar
    };
    for (const auto& c : cases) {
        Fixture f;
        const auto model = f.make(c.steps, c.start);
        EXPECT_EQ(model->index(), c.index);
        EXPECT_EQ(model->step(), c.step);
        EXPECT_DOUBLE_EQ(model->progress(), c.progress);
    }
}

// The direction is published at once; the step one turn of the loop later, then saved.
TEST(OnboardingModelTest, MovesPublishTheDirectionFirstAndTheStepAfter)
{
    Fixture f;
    const auto model = f.make(four, 2);
    model->back();
    EXPECT_FALSE(model->forward());
    EXPECT_EQ(model->index(), 2);
    EXPECT_TRUE(f.changes.empty());
    f.scheduler.runDue();
    EXPECT_EQ(model->index(), 1);
    EXPECT_EQ(f.changes, std::vector<Step>{Step::accessibility});
    EXPECT_NEAR(model->progress(), 1.0 / 3, 1e-12);

    model->next();
    EXPECT_TRUE(model->forward());
    f.scheduler.runDue();
    EXPECT_EQ(model->index(), 2);
    EXPECT_EQ(f.changes, (std::vector<Step>{Step::accessibility, Step::hover}));
}

TEST(OnboardingModelTest, EndsOnlyFromTheLastStepAndNeverLeavesTheList)
{
    Fixture f;
    const auto model = f.make(four, 0);
    model->back();
    f.scheduler.runDue();
    EXPECT_EQ(model->index(), 0);
    EXPECT_TRUE(f.changes.empty());

    // Each move is run before the next is asked for, because the index changes only in runDue().
    // Three moves lead from 0 to 3 without finishing.
    for (int i = 0; i < 3; ++i) {
        model->next();
        f.scheduler.runDue();
    }
    EXPECT_EQ(model->index(), 3);
    EXPECT_EQ(f.finished, 0);
    model->next();
    f.scheduler.runDue();
    EXPECT_EQ(f.finished, 1);
    EXPECT_EQ(model->index(), 3);
    // Three moves, three changes: neither the back() at the first step nor the finish reports one.
    EXPECT_EQ(f.changes.size(), 3u);
}

}
}
