#pragma once
#include "app/hover/OnboardingAccessibility.h"
#include "app/hover/HoverRehearsalModel.h"
#include "app/hover/OnboardingHoverStep.h"
#include "app/hover/OnboardingModel.h"
#include "app/hover/WindowFade.h"
#include "core/onboarding/OnboardingStep.h"
#include "platform/time/Scheduler.h"

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QQmlEngine;
class QQuickWindow;

namespace morvel {

class AccessibilityTrust;
class AppDefaults;
class MotionPreference;
class PointerMonitor;
class SettingsStore;

// What the onboarding window uses from outside.
struct OnboardingServices {
    Scheduler& scheduler;
    AppDefaults& defaults;
    AccessibilityTrust& trust;
    // The hover step's settings.
    SettingsStore& settings;
    std::function<QQmlEngine&()> engine = {};
    // The user's full name, for the greeting.
    std::optional<std::string> fullName = {};
    // Ends the program (the window closed before the onboarding finished).
    std::function<void()> terminate = {};
    // A toast: message and icon.
    std::function<void(const QString&, const QString&)> toast = {};
    // Opens an outside address (http and https only).
    std::function<void(const QUrl&)> openLink = {};
    // Where the pointer is (Qt's global coordinates), for the mascot's eyes.
    std::function<QPointF()> pointer = {};
    // The pointer the hover step's rehearsal polls (none: no rehearsal).
    PointerMonitor* pointerMonitor = nullptr;
    // Whether a compositing manager draws see-through windows (empty: none does).
    std::function<bool()> compositing = {};
    // The desktop's wish for less motion: steps cross-fade and blocks fade in place (none: full motion).
    MotionPreference* motion = nullptr;
};

// The first-run window: a normal window that takes the keyboard and walks through the steps with
// Back and Continue, saving each step reached. Finishing records the onboarding as completed, fades
// the window out and hands over to start-up; closing it before then ends the program, and the next
// start resumes at the saved step. It is also the view object its QML draws.
class OnboardingWindow final : public QObject {
    Q_OBJECT
    Q_PROPERTY(morvel::OnboardingModel* model READ model CONSTANT)
    Q_PROPERTY(morvel::OnboardingAccessibility* accessibility READ accessibility NOTIFY accessibilityChanged)
    Q_PROPERTY(morvel::OnboardingHoverStep* hover READ hover CONSTANT)
    // The hover step's rehearsal while that step is up (null otherwise, or without a pointer).
    Q_PROPERTY(morvel::HoverRehearsalModel* rehearsal READ rehearsal NOTIFY rehearsalChanged)
    Q_PROPERTY(QString displayFamily READ displayFamily CONSTANT)
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY reduceMotionChanged)
public:
    static constexpr int width = 770;
    static constexpr int height = 438;
    static constexpr double fadeDuration = 0.22;
    static constexpr double toastDelay = 0.5;

    explicit OnboardingWindow(OnboardingServices services, QObject* parent = nullptr);
    ~OnboardingWindow() override;

    // Opens the onboarding at the given step of the list; onFinish runs once when it completes.
    void show(std::vector<OnboardingStep> steps, int startIndex, std::function<void()> onFinish);

    OnboardingModel* model() const { return model_; }
    OnboardingAccessibility* accessibility() const { return accessibility_.get(); }
    OnboardingHoverStep* hover() const { return hover_; }
    HoverRehearsalModel* rehearsal() const { return rehearsal_.get(); }
    QQuickWindow* window() const { return window_.get(); }
    bool isFinishing() const { return isFinishing_; }
    QString displayFamily() const;
    bool reduceMotion() const;

    // The mascot: the eyes' vertical scale now, and a pupil's lean towards the pointer for an eye
    // whose centre is at this point of the window.
    Q_INVOKABLE double blinkScale() const;
    Q_INVOKABLE QPointF glance(QPointF eyeCentre, double reach) const;
    // A named symbol drawn in one colour, as a picture source; empty for an unknown name.
    Q_INVOKABLE QString symbol(const QString& name, const QString& weight, const QString& colour, int pixels) const;
    Q_INVOKABLE void openHelp() const;
    Q_INVOKABLE void openRoadmap() const;

signals:
    void accessibilityChanged();
    void rehearsalChanged();
    void reduceMotionChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void finish();
    void stepShown();
    void followRehearsal();
    void bringToFront();
    bool build();

    OnboardingServices s_;
    std::unique_ptr<QQuickWindow> window_;
    OnboardingModel* model_ = nullptr;
    std::unique_ptr<OnboardingAccessibility> accessibility_;
    OnboardingHoverStep* hover_ = nullptr;
    std::unique_ptr<HoverRehearsalModel> rehearsal_;
    std::unique_ptr<WindowFade> fade_;
    std::function<void()> onFinish_;
    bool isFinishing_ = false;
    Scheduler::Token closeAfterFade_ = 0;
    Scheduler::Token toast_ = 0;
};

}
