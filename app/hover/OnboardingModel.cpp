/*
 * Walks an index through a fixed, never empty list of steps. Both directions go through one
 * deferred move, and the step hook runs after the index has changed and its signal has gone out.
 * Going past the last step calls the finish hook and leaves the index alone.
 */
#include "app/hover/OnboardingModel.h"

#include "core/onboarding/OnboardingPolicy.h"

#include <algorithm>

namespace morvel {

// The index is clamped against the stored list, so that member must stay declared before the
// index. With three steps, a start of 7 becomes 2 and -1 becomes 0.
OnboardingModel::OnboardingModel(Scheduler& scheduler, std::vector<OnboardingStep> steps, int startIndex,
                                 std::optional<std::string> firstName, Hooks hooks, QObject* parent)
    : QObject(parent)
    , scheduler_(scheduler)
    , steps_(steps.empty() ? std::vector<OnboardingStep>{OnboardingStep::welcome} : std::move(steps))
    , firstName_(std::move(firstName))
    , hooks_(std::move(hooks))
    , index_(std::clamp(startIndex, 0, static_cast<int>(steps_.size()) - 1))
{
}

OnboardingModel::~OnboardingModel() { scheduler_.cancel(pendingMove_); }

void OnboardingModel::next()
{
    if (index_ < static_cast<int>(steps_.size()) - 1)
        move(index_ + 1);
    else if (hooks_.onFinish)
        hooks_.onFinish();
}

void OnboardingModel::back()
{
    if (index_ >= 1)
        move(index_ - 1);
}

void OnboardingModel::move(int target)
{
    const bool forward = index_ < target;
    if (forward != forward_) {
        forward_ = forward;
        emit forwardChanged();
    }
    // A newer move replaces one still waiting. Two quick calls of next at index 2 both aim at 3,
    // as the index has not moved yet.
    scheduler_.cancel(pendingMove_);
    pendingMove_ = scheduler_.schedule(0, [this, target] {
        pendingMove_ = 0;
        index_ = target;
        emit indexChanged();
        if (hooks_.onStepChange)
            hooks_.onStepChange(step());
    });
}

QString OnboardingModel::stepName() const
{
    const std::string_view name = toString(step());
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

double OnboardingModel::progress() const { return OnboardingPolicy::progress(index_, static_cast<int>(steps_.size())); }

QString OnboardingModel::welcomeTitle() const
{
    return QString::fromStdString(OnboardingPolicy::welcomeTitle(firstName_));
}

}
