// The first-run window as a new user meets it, drawn on the X display it is given, over defaults in
// memory.
//   bench_app_onboarding [rounds]
// Prints the median and 95th percentile of show() until the window's first frame is drawn (a new
// window each time; the first one, which also compiles the views and loads the fonts, on its own).
#include "bench/MachineLoad.h"
#include "app/defaults/AppDefaults.h"
#include "app/hover/OnboardingWindow.h"
#include "app/shell/SettingsStore.h"
#include "platform/FramePacing.h"
#include "platform/QtScheduler.h"
#include "platform/QuickRenderer.h"
#include "platform/testing/FakeAccessibilityTrust.h"
#include "platform/testing/FakeLoginItem.h"
#include "platform/testing/MemoryDefaultsFile.h"

#include <QApplication>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace morvel {
namespace {

using SteadyClock = std::chrono::steady_clock;

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5)];
}

void settle(int ms)
{
    const auto until = SteadyClock::now() + std::chrono::milliseconds(ms);
    while (SteadyClock::now() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

}
}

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
        const auto start = SteadyClock::now();
        onboarding->show({OnboardingStep::welcome, OnboardingStep::hover, OnboardingStep::features}, 0, [] {});
        QObject::connect(onboarding->window(), &QQuickWindow::frameSwapped, onboarding->window(), [&] { ++swapped; });
        const auto deadline = start + std::chrono::seconds(10);
        while (swapped == 0 && SteadyClock::now() < deadline)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const double first = std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
        (round == 0 ? cold : opens.emplace_back()) = first;
        settle(100);
        onboarding.reset();
        settle(50);
    }
    std::printf("first window, views compiled: %.1f ms\n", cold);
    std::printf("%-44s median %7.1f ms   p95 %7.1f ms   (%zu)\n", "show() to first frame", percentile(opens, 0.5),
                percentile(opens, 0.95), opens.size());
    return 0;
}
