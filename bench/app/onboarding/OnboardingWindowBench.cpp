// The first-run window as a new user meets it, drawn on the X display it is given, over defaults in
// memory.
//   bench_app_onboarding [rounds]
// Prints the median and 95th percentile of show() until the window's first frame is drawn (a new
// window each time; the first one, which also compiles the views and loads the fonts, on its own).
#include "bench/MachineLoad.h"
#include "bench/app/FrameTimes.h"
#include "app/defaults/AppDefaults.h"
#include "app/hover/OnboardingWindow.h"
#include "app/shell/SettingsStore.h"
#include "platform/process/FramePacing.h"
#include "platform/time/QtScheduler.h"
#include "platform/process/QuickRenderer.h"
#include "platform/testing/FakeAccessibilityTrust.h"
#include "platform/testing/FakeLoginItem.h"
#include "platform/testing/MemoryDefaultsFile.h"

#include <QApplication>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

int main(int argc, char** argv)
{
    using namespace morvel;
    FramePacing::drawChangesPromptly();  // as the program does
    QApplication app(argc, argv);
    QuickRenderer::chooseForDisplay();  // as the program does
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    std::printf("machine: %d cores, load %s\n", QThread::idealThreadCount(), loadAverage().c_str());

    QtScheduler scheduler;
    FakeAccessibilityTrust trust;
    QQmlEngine engine;
    std::vector<double> opens;
    double cold = 0;
    for (int round = 0; round <= rounds; ++round) {
        // A fresh home each time: the onboarding starts at its first step.
        MemoryDefaultsFile file;
        AppDefaults defaults(file, scheduler);
        FakeLoginItem loginItem;
        SettingsStore settings(defaults, loginItem);
        OnboardingServices services{.scheduler = scheduler, .defaults = defaults, .trust = trust, .settings = settings};
        services.engine = [&engine]() -> QQmlEngine& { return engine; };
        services.fullName = "Ada Lovelace";
        auto onboarding = std::make_unique<OnboardingWindow>(std::move(services));

        int swapped = 0;
        const auto start = FrameTimes::SteadyClock::now();
        onboarding->show({OnboardingStep::welcome, OnboardingStep::hover, OnboardingStep::features}, 0, [] {});
        QObject::connect(onboarding->window(), &QQuickWindow::frameSwapped, onboarding->window(), [&] { ++swapped; });
        const double first = FrameTimes::untilFrame(swapped, 0, start);
        (round == 0 ? cold : opens.emplace_back()) = first;
        FrameTimes::settle(100);
        onboarding.reset();
        FrameTimes::settle(50);
    }
    std::printf("first window, views compiled: %.1f ms\n", cold);
    FrameTimes::report("show() to first frame", opens);
    return 0;
}
