#include "app/defaults/AppDefaults.h"
#include "app/hover/OnboardingWindow.h"
#include "app/shell/SettingsStore.h"
#include "platform/testing/FakeAccessibilityTrust.h"
#include "platform/testing/FakeLoginItem.h"
#include "platform/testing/FakeMotionPreference.h"
#include "platform/testing/FakePointerMonitor.h"
#include "platform/testing/ManualScheduler.h"
#include "platform/testing/MemoryDefaultsFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>

namespace morvel {
namespace {

using Step = OnboardingStep;

struct Fixture {
    ManualScheduler scheduler{1000};
    FakeAccessibilityTrust trust;
    MemoryDefaultsFile file;
    AppDefaults defaults{file, scheduler};
    FakeLoginItem loginItem;
    SettingsStore settings{defaults, loginItem};
    QQmlEngine engine;
    int terminated = 0;
    int finished = 0;
    QStringList toasts;
    FakePointerMonitor pointer;
    FakeMotionPreference motion;
    std::unique_ptr<OnboardingWindow> onboarding;

    explicit Fixture(std::optional<std::string> fullName = std::nullopt)
    {
        OnboardingServices services{.scheduler = scheduler, .defaults = defaults, .trust = trust, .settings = settings};
        services.engine = [this]() -> QQmlEngine& { return engine; };
        services.fullName = std::move(fullName);
        services.terminate = [this] { ++terminated; };
        services.toast = [this](const QString& message, const QString& icon) { toasts << icon + message; };
        services.pointerMonitor = &pointer;
        services.motion = &motion;
        onboarding = std::make_unique<OnboardingWindow>(std::move(services));
    }

    void show(std::vector<Step> steps, int start)
    {
        onboarding->show(std::move(steps), start, [this] { ++finished; });
        settle();
    }
    // The queued moves, and what the view does with them.
    void settle()
    {
        scheduler.runDue();
        QCoreApplication::processEvents();
    }
    // The text of the named item of the step shown (the one leaving may still be there, fading).
    QString text(const char* name) const
    {
        auto* steps = onboarding->window()->findChild<QQuickItem*>(QStringLiteral("steps"));
        auto* current = steps ? steps->property("currentItem").value<QQuickItem*>() : nullptr;
        QString found;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (item->objectName() == QLatin1String(name))
                found = item->property("text").toString();
            for (QQuickItem* child : item->childItems())
                walk(child);
        };
        if (current)
            walk(current);
        return found;
    }
    // The drawn item of that name below `item`, if any.
    static QQuickItem* named(QQuickItem* item, const char* name)
    {
        if (item->objectName() == QLatin1String(name))
            return item;
        for (QQuickItem* child : item->childItems())
            if (QQuickItem* found = named(child, name))
                return found;
        return nullptr;
    }
    std::string saved(const char* key) const { return defaults.string(key).value_or("-"); }
};

TEST(OnboardingWindowTest, ShowsAFixedNormalWindowAtTheSavedStep)
{
    Fixture f("Dr. ada lovelace");
    f.show({Step::welcome, Step::features}, 0);
    QQuickWindow* window = f.onboarding->window();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->title(), QStringLiteral("Welcome to Morvel"));
    EXPECT_EQ(window->size(), QSize(770, 438));
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    // A normal window that takes the keyboard, not a panel.
    EXPECT_FALSE(window->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_FALSE(window->flags().testFlag(Qt::Tool) && !window->flags().testFlag(Qt::Window));
    EXPECT_EQ(f.text("title"), QStringLiteral("Welcome to Morvel, Ada"));
    // Saved before the user does anything.
    EXPECT_EQ(f.saved("morvel.onboarding.state"), "inProgress");
    EXPECT_EQ(f.saved("morvel.onboarding.step"), "welcome");

    f.onboarding->model()->next();
    f.settle();
    EXPECT_EQ(f.saved("morvel.onboarding.step"), "features");
}

// Closing before the end ends the program and keeps the step for the next start; closing while
// finishing does not.
// Going on, the new step slides in and the old one slides out, blurring; with less motion asked
// for on the desktop (and as soon as it is asked for) the steps only cross-fade.
TEST(OnboardingWindowTest, LessMotionCrossFadesTheSteps)
{
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "less motion" : "full motion");
        Fixture f;
        f.show({Step::welcome, Step::features}, 0);
        int told = 0;
        QObject::connect(f.onboarding.get(), &OnboardingWindow::reduceMotionChanged, [&] { ++told; });
        f.motion.set(reduced);
        EXPECT_EQ(told, 1);
        EXPECT_EQ(f.onboarding->property("reduceMotion").toBool(), reduced);

        f.onboarding->model()->next();
        f.settle();
        auto* steps = f.onboarding->window()->findChild<QQuickItem*>(QStringLiteral("steps"));
        ASSERT_TRUE(steps);
        auto* coming = steps->property("currentItem").value<QQuickItem*>();
        ASSERT_TRUE(coming);
        // Part of the way through the transition.
        bool blurred = false;
        double offset = 0;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 150) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            blurred = blurred || f.named(steps, "stepBlur");
            offset = std::max(offset, std::abs(coming->x()));
        }
        // (The software scene graph draws no blur.)
        const bool layers =
            f.onboarding->window()->rendererInterface()->graphicsApi() != QSGRendererInterface::Software;
        EXPECT_EQ(blurred, !reduced && layers);
        EXPECT_EQ(offset > 1, !reduced);
    }
}

TEST(OnboardingWindowTest, ClosingEarlyEndsTheProgramAndKeepsTheStep)
{
    Fixture f;
    f.show({Step::welcome, Step::features}, 1);
    f.onboarding->window()->close();
    EXPECT_EQ(f.terminated, 1);
    EXPECT_EQ(f.saved("morvel.onboarding.state"), "inProgress");
    EXPECT_EQ(f.saved("morvel.onboarding.step"), "features");
    EXPECT_EQ(f.finished, 0);
}

// A double click on the last button: one finish, one hand-over, one greeting after the fade.
TEST(OnboardingWindowTest, FinishingRecordsFadesAndHandsOverOnce)
{
    Fixture f;
    f.show({Step::welcome, Step::features}, 1);
    f.onboarding->model()->next();
    f.onboarding->model()->next();
    EXPECT_TRUE(f.onboarding->isFinishing());
    EXPECT_EQ(f.saved("morvel.onboarding.state"), "completed");
    EXPECT_EQ(f.saved("morvel.onboarding.step"), "-");
    EXPECT_EQ(f.finished, 0);  // after the fade
    f.scheduler.advance(OnboardingWindow::fadeDuration);
    EXPECT_EQ(f.finished, 1);
    EXPECT_FALSE(f.onboarding->window());
    EXPECT_EQ(f.terminated, 0);
    EXPECT_TRUE(f.toasts.isEmpty());
    f.scheduler.advance(OnboardingWindow::toastDelay);
    EXPECT_EQ(f.toasts, QStringList{QStringLiteral(
                            "\U0001F44BMorvel lives in your tray. Hover the top of the screen to open it.")});
    f.scheduler.advance(5);
    EXPECT_EQ(f.finished, 1);
}

// The paste-access step gets an object of its own each time it shows, with access as it is then.
TEST(OnboardingWindowTest, TheAccessStepIsMadeAfreshWhenItShows)
{
    Fixture f;
    f.trust.trusted = false;
    f.show({Step::welcome, Step::accessibility, Step::features}, 0);
    EXPECT_FALSE(f.onboarding->accessibility());
    f.onboarding->model()->next();
    f.settle();
    ASSERT_TRUE(f.onboarding->accessibility());
    EXPECT_EQ(f.text("title"), QStringLiteral("One permission, then you're set"));
    EXPECT_EQ(f.text("explanation"), QStringLiteral("It can't be allowed here: not trusted."));
    f.onboarding->accessibility()->grant();  // nothing to wait for: on to the next step
    f.settle();
    EXPECT_EQ(f.onboarding->model()->step(), Step::features);
    EXPECT_FALSE(f.onboarding->accessibility());

    f.trust.trusted = true;
    f.onboarding->model()->back();
    f.settle();
    ASSERT_TRUE(f.onboarding->accessibility());
    EXPECT_EQ(f.onboarding->accessibility()->state(), AccessibilityStepState::granted);
    EXPECT_EQ(f.text("title"), QStringLiteral("You're set"));
}

// The hover step rehearses while hover opening is on: a new rehearsal each time the step shows,
// stopped by the switch and by leaving the step, and its state in the step's feedback line.
TEST(OnboardingWindowTest, TheHoverStepRehearses)
{
    Fixture f;
    f.show({Step::welcome, Step::hover, Step::features}, 1);
    HoverRehearsalModel* first = f.onboarding->rehearsal();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->running());

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    f.pointer.where = QPoint(screen.x() + screen.width() / 2, screen.y() + 2);
    f.scheduler.advance(0.5);
    f.settle();
    EXPECT_EQ(f.text("feedback"),
              QStringLiteral("That's where Morvel opens. Adjust until it opens only when you mean it to."));

    f.onboarding->hover()->setEnabled(false);
    f.settle();
    EXPECT_FALSE(first->running());
    f.onboarding->hover()->setEnabled(true);
    f.settle();
    EXPECT_TRUE(first->running());

    f.onboarding->model()->next();
    f.settle();
    EXPECT_FALSE(first->running()) << "left the step";
    f.onboarding->hover()->setEnabled(false);
    f.onboarding->hover()->setEnabled(true);
    f.settle();
    EXPECT_FALSE(first->running()) << "the switch only counts on the step";
    EXPECT_EQ(first->state().kind, HoverRehearsal::State::Case::wouldOpen) << "stopping keeps the state";

    f.onboarding->model()->back();
    f.settle();
    ASSERT_TRUE(f.onboarding->rehearsal());
    EXPECT_TRUE(f.onboarding->rehearsal()->running());
    EXPECT_EQ(f.onboarding->rehearsal()->state().kind, HoverRehearsal::State::Case::idle)
        << "a fresh one, not the last one, which would open";
}

}
}
