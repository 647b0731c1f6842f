// The hover trigger's question on every pointer move: may resting at this screen's top open the
// popup? Asked of the real screen list (on the offscreen platform: one screen, known by its name).
#include "app/defaults/AppDefaults.h"
#include "app/hover/HoverScreensController.h"
#include "app/shell/SettingsStore.h"
#include "platform/testing/FakeLoginItem.h"
#include "platform/testing/ManualScheduler.h"
#include "platform/testing/MemoryDefaultsFile.h"
#include "platform/windows/X11Screens.h"

#include <QGuiApplication>
#include <QScreen>
#include <benchmark/benchmark.h>

namespace morvel {
namespace {

QGuiApplication& application()
{
    static int argc = 1;
    static char name[] = "bench_app_hover";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    return *app;
}

void allowsHover(benchmark::State& state, HoverScreenChoice choice)
{
    application();
    MemoryDefaultsFile file;
    ManualScheduler scheduler;
    AppDefaults defaults(file, scheduler);
    FakeLoginItem loginItem;
    SettingsStore settings(defaults, loginItem);
    X11Screens screens;
    HoverScreensController controller({.screens = screens, .settings = settings, .scheduler = scheduler});
    const QScreen& screen = *QGuiApplication::primaryScreen();
    // A few ticked screens, the one under the pointer among them.
    settings.setHoverScreenIDs({screen.name(), QStringLiteral("2F0C6D3A-8E1B-5C47-9D22-7A4B1E6F0C93"),
                                QStringLiteral("display-417"), QStringLiteral("HDMI-2")});
    settings.setHoverScreenChoice(choice);
    controller.start();
    bool allowed = false;
    for (auto _ : state) {
        allowed = controller.allowsHover(screen);
        benchmark::DoNotOptimize(allowed);
    }
    if (!allowed)
        state.SkipWithError("the ticked screen is not allowed");
}

void BM_AllowsHoverEvery(benchmark::State& state) { allowsHover(state, HoverScreenChoice::every); }
void BM_AllowsHoverChosen(benchmark::State& state) { allowsHover(state, HoverScreenChoice::chosen); }

BENCHMARK(BM_AllowsHoverEvery);
BENCHMARK(BM_AllowsHoverChosen);

}
}
