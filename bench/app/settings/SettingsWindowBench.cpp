// The settings window as a user opens it and moves through its panes, drawn on the X display it is
// given, over a settings store in memory.
//   bench_app_settings [rounds]
// Prints the median and 95th percentile of
//   - show() until the window's first frame is drawn (a new window each time; the first one, which
//     also compiles the views, on its own),
//   - choosing another section in the sidebar until its pane is drawn.
#include "bench/MachineLoad.h"
#include "bench/app/FrameTimes.h"
#include "app/cards/module/CardsModule.h"
#include "app/defaults/AppDefaults.h"
#include "app/settings/SettingsPanel.h"
#include "app/settings/SettingsView.h"
#include "app/settings/SettingsWindow.h"
#include "app/shell/SettingsStore.h"
#include "platform/process/FramePacing.h"
#include "platform/time/QtScheduler.h"
#include "platform/process/QuickRenderer.h"
#include "platform/testing/FakeLoginItem.h"
#include "platform/testing/MemoryDefaultsFile.h"

#include <QApplication>
#include <QQmlEngine>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    using namespace morvel;
    FramePacing::drawChangesPromptly();  // as the program does
    QApplication app(argc, argv);
    linkCardsModule();
    QuickRenderer::chooseForDisplay();  // as the program does
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    std::printf("machine: %d cores, load %s\n", QThread::idealThreadCount(), loadAverage().c_str());

    QtScheduler scheduler;
    MemoryDefaultsFile file;
    AppDefaults defaults(file, scheduler);
    FakeLoginItem loginItem;
    SettingsStore settings(defaults, loginItem);
    QQmlEngine engine;
    SettingsPanel panel(SettingsServices{.settings = settings, .clock = scheduler.clock()},
                        [&]() -> QQmlEngine& { return engine; });

    std::vector<double> opens;
    std::vector<double> switches;
    double cold = 0;
    int swapped = 0;
    for (int round = 0; round <= rounds; ++round) {
        const auto start = FrameTimes::SteadyClock::now();
        panel.show();
        swapped = 0;
        QObject::connect(panel.panel(), &QQuickWindow::frameSwapped, panel.panel(), [&] { ++swapped; });
        const double first = FrameTimes::untilFrame(swapped, 0, start);
        (round == 0 ? cold : opens.emplace_back()) = first;
        FrameTimes::settle(100);
        for (const QVariant& row : panel.view()->sections()) {
            const QString name = row.toMap().value(QStringLiteral("name")).toString();
            if (name == panel.view()->section())
                continue;  // no switch, no frame
            const int before = swapped;
            const auto pick = FrameTimes::SteadyClock::now();
            panel.view()->setSection(name);
            switches.push_back(FrameTimes::untilFrame(swapped, before, pick));
            FrameTimes::settle(20);
        }
        panel.view()->setSection(QStringLiteral("general"));
        panel.panel()->close();
        FrameTimes::settle(50);
    }
    std::printf("first window, views compiled: %.1f ms\n", cold);
    FrameTimes::report("show() to first frame", opens);
    FrameTimes::report("section chosen to its pane drawn", switches);
    return 0;
}
