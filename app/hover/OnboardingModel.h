#pragma once
#include "core/onboarding/OnboardingStep.h"
#include "platform/time/Scheduler.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace morvel {

// The list of onboarding steps and the one shown. A move publishes its direction at once and the
// new step one turn of the loop later, so the leaving and the arriving step slide the same way.
class OnboardingModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(int index READ index NOTIFY indexChanged)
    Q_PROPERTY(QString step READ stepName NOTIFY indexChanged)
    Q_PROPERTY(bool forward READ forward NOTIFY forwardChanged)
    Q_PROPERTY(double progress READ progress NOTIFY indexChanged)
    Q_PROPERTY(QString welcomeTitle READ welcomeTitle CONSTANT)
public:
    struct Hooks {
        std::function<void(OnboardingStep)> onStepChange = {};
        std::function<void()> onFinish = {};
    };

    // An empty list becomes the welcome step alone; the index is brought into the list.
    OnboardingModel(Scheduler& scheduler, std::vector<OnboardingStep> steps, int startIndex,
                    std::optional<std::string> firstName, Hooks hooks, QObject* parent = nullptr);
    ~OnboardingModel() override;

    // The following step; on the last one, the finish.
    Q_INVOKABLE void next();
    // The previous step; nothing on the first.
    Q_INVOKABLE void back();

    const std::vector<OnboardingStep>& steps() const { return steps_; }
    int index() const { return index_; }
    OnboardingStep step() const { return steps_[static_cast<std::size_t>(index_)]; }
    QString stepName() const;
    bool forward() const { return forward_; }
    double progress() const;
    QString welcomeTitle() const;

signals:
    void indexChanged();
    void forwardChanged();

private:
    void move(int target);

    Scheduler& scheduler_;
    std::vector<OnboardingStep> steps_;
    std::optional<std::string> firstName_;
    Hooks hooks_;
    int index_ = 0;
    bool forward_ = true;
    Scheduler::Token pendingMove_ = 0;
};

}
