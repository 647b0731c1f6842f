#include "app/defaults/AppDefaults.h"
#include "app/hover/OnboardingWindow.h"
#include "app/shell/SettingsStore.h"
#include "platform/testing/FakeAccessibilityTrust.h"
#include "platform/testing/FakeLoginItem.h"
#include "platform/testing/ManualScheduler.h"
#include "platform/testing/MemoryDefaultsFile.h"
#include "tests/app/ScreenChecks.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QQmlEngine>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace morvel {
namespace {

// Runs the event loop for a while (the steps' entrances take about half a second).
void drawFor(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Share of the picture's pixels that are not white: a step that drew nothing has none.
double inked(const QImage& picture)
{
    int count = 0;
    for (int y = 0; y < picture.height(); y += 2)
        for (int x = 0; x < picture.width(); x += 2)
            count += qGray(picture.pixel(x, y)) < 200;
    return count / (picture.width() * picture.height() / 4.0);
}

// Every step as the window draws it, for a person to look at, each text and control inside the
// window and whole: the paste-access step as a session without access (Wayland) shows it, the hover
// step on and off.
TEST(OnboardingPicturesTest, EveryStepDraws)
{
    ManualScheduler scheduler{1000};
    FakeAccessibilityTrust trust;
    trust.trusted = false;
    trust.why = QStringLiteral("this is a Wayland session, where no program may type into another's windows; "
                               "pasting needs an X11 session");
    MemoryDefaultsFile file;
    AppDefaults defaults(file, scheduler);
    FakeLoginItem loginItem;
    SettingsStore settings(defaults, loginItem);
    QQmlEngine engine;
    OnboardingServices services{.scheduler = scheduler, .defaults = defaults, .trust = trust, .settings = settings};
    services.engine = [&]() -> QQmlEngine& { return engine; };
    services.fullName = "Ada Lovelace";
    OnboardingWindow onboarding(std::move(services));
    onboarding.show(
        {OnboardingStep::welcome, OnboardingStep::accessibility, OnboardingStep::hover, OnboardingStep::features}, 0,
        [] {});
    ASSERT_TRUE(onboarding.window());
    const char* renderer = qEnvironmentVariableIsSet("QSG_RHI_BACKEND") ? "opengl" : "software";
    QDir().mkpath(MORVEL_SCREENSHOTS);
    const auto keep = [&](const QString& name) {
        drawFor(1200);
        const QImage picture = onboarding.window()->grabWindow();
        ASSERT_EQ(picture.size(), QSize(770, 438)) << name.toStdString();
        EXPECT_GT(inked(picture), 0.02) << name.toStdString();
        EXPECT_EQ(testing::layoutFaults(*onboarding.window()).join(QLatin1Char('\n')).toStdString(), "")
            << name.toStdString();
        picture.save(QStringLiteral(MORVEL_SCREENSHOTS "/onboarding-step-%1-%2.png").arg(name, renderer));
    };
    keep(QStringLiteral("welcome"));
    for (const char* name : {"accessibility", "hover", "features"}) {
        onboarding.model()->next();
        scheduler.runDue();
        keep(QLatin1String(name));
    }
    onboarding.model()->back();
    scheduler.runDue();
    onboarding.hover()->setEnabled(false);
    keep(QStringLiteral("hover-off"));
}

}
}
