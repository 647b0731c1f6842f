// The first opening of a window in a fresh process, as a user meets it after starting Morvel: each
// sample is a new process that makes the window once and times the call that opens it until the
// window's first frame is drawn, on the X display it is given. Every window is measured with an
// empty cache folder (the first start after an install or an update: no QML disk cache), with the
// cache folder a first, unmeasured process left behind (any later start), and with that cache once
// the program's idle warm-up (QmlWarmUp) has run, as when the window is opened a few seconds after
// the start; and the longest the warm-up held the main thread.
//   bench_app_first_open [samples] [settings|library|onboarding|reminder ...]
//   bench_app_first_open --once <window> [warm]   one sample: the first frame and the warm-up's hold in ms
#include "bench/MachineLoad.h"
#include "bench/app/StallWatch.h"
#include "app/defaults/AppDefaults.h"
#include "app/hover/OnboardingWindow.h"
#include "app/library/LibraryWindow.h"
#include "app/library/module/LibraryModule.h"
#include "app/notes/ReminderSheet.h"
#include "app/popup/PopupServices.h"
#include "app/settings/SettingsPanel.h"
#include "app/settings/SettingsWindow.h"
#include "app/shell/AppState.h"
#include "app/shell/EngineWindow.h"
#include "app/shell/QmlWarmUp.h"
#include "app/shell/SettingsStore.h"
#include "app/shell/tips/HelperTipStore.h"
#include "app/store/ClipSearchIndex.h"
#include "app/store/ClipboardStore.h"
#include "app/store/thumbnails/ThumbnailCache.h"
#include "core/onboarding/OnboardingPolicy.h"
#include "platform/process/FramePacing.h"
#include "platform/time/QtScheduler.h"
#include "platform/process/QuickRenderer.h"
#include "platform/testing/FakeAccessibilityTrust.h"
#include "platform/testing/FakeLoginItem.h"
#include "platform/testing/MemoryClipboard.h"
#include "platform/testing/MemoryDefaultsFile.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

namespace morvel {
namespace {

using SteadyClock = std::chrono::steady_clock;

// Milliseconds from the call to `open`, which answers the window it opened, until that window has
// swapped its first frame; nothing after 20 s.
std::optional<double> untilFirstFrame(const std::function<QQuickWindow*()>& open)
{
    const auto start = SteadyClock::now();
    QQuickWindow* window = open();
    if (!window)
        return std::nullopt;
    bool swapped = false;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&swapped] { swapped = true; });
    const auto deadline = start + std::chrono::seconds(20);
    while (!swapped && SteadyClock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (!swapped)
        return std::nullopt;
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
}

// What the windows stand on, made before the clock starts. The shared engine exists, as it does a
// second after the program starts; the library and the reminder sheet make engines of their own.
struct Ground {
    QtScheduler scheduler;
    MemoryDefaultsFile file;
    AppDefaults defaults{file, scheduler};
    FakeLoginItem loginItem;
    SettingsStore settings{defaults, loginItem};
    QQmlEngine engine;
};

// The history the library and the reminder sheet read: a store in a temporary folder with a few clips.
struct History {
    explicit History(Ground& ground) : store(makeServices(ground))
    {
        for (const char* text : {"reply to the landlord", "https://example.org/a", "send the slides"})
            store.addText(text, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    }
    StoreServices makeServices(Ground& ground)
    {
        QDir().mkpath(folder.path() + QStringLiteral("/run"));
        return StoreServices{.defaults = ground.defaults,
                             .scheduler = ground.scheduler,
                             .clipboard = clipboard,
                             .supportRoot = folder.path(),
                             .temporaryRoot = folder.path() + QStringLiteral("/run")};
    }

    QTemporaryDir folder;
    MemoryClipboard clipboard;
    ClipboardStore store;
};

std::optional<double> openSettings(Ground& ground)
{
    SettingsPanel panel(SettingsServices{.settings = ground.settings, .clock = ground.scheduler.clock()},
                        [&]() -> QQmlEngine& { return ground.engine; });
    return untilFirstFrame([&]() -> QQuickWindow* {
        panel.show();
        return panel.panel();
    });
}

std::optional<double> openOnboarding(Ground& ground)
{
    FakeAccessibilityTrust trust;
    OnboardingServices services{
        .scheduler = ground.scheduler, .defaults = ground.defaults, .trust = trust, .settings = ground.settings};
    services.engine = [&]() -> QQmlEngine& { return ground.engine; };
    OnboardingWindow onboarding(std::move(services));
    return untilFirstFrame([&] {
        onboarding.show(OnboardingPolicy::steps(false), 0, [] {});
        return onboarding.window();
    });
}

std::optional<double> openReminderSheet(Ground& ground)
{
    History history(ground);
    ReminderSheet sheet(ReminderSheet::Lent{
        .store = history.store, .scheduler = ground.scheduler, .calendar = [] { return Calendar::utc(); }});
    return untilFirstFrame([&]() -> QQuickWindow* {
        sheet.show(history.store.items().front().id);
        return sheet.window();
    });
}

std::optional<double> openLibrary(Ground& ground)
{
    linkLibraryModule();
    History history(ground);
    ClipSearchIndex searchIndex;
    AppState appState;
    HelperTipStore helperTips(ground.defaults);
    ThumbnailCache thumbnails;
    LibraryServices services{history.store, ground.defaults, searchIndex, {}, {}, {}};
    services.now = [&] { return ground.scheduler.clock().now(); };
    services.calendar = [] { return Calendar::utc(); };
    LibraryWindow library(LibraryWindow::Lent{
        .services = std::move(services),
        .settings = ground.settings,
        .helperTips = helperTips,
        .scheduler = ground.scheduler,
        .thumbnails = thumbnails,
        .popup = PopupServices(history.store, ground.settings, appState, helperTips, ground.scheduler, searchIndex)});
    return untilFirstFrame([&] {
        library.show();
        return library.window();
    });
}

// One sample in this process: the window's first frame in milliseconds on stdout.
int once(const QString& window, bool warmUp)
{
    Ground ground;
    double stall = 0;
    if (warmUp) {
        QmlWarmUp warm(ground.scheduler, [&]() -> QQmlEngine& { return ground.engine; });
        StallWatch watch;
        warm.start(0);
        while (!warm.isFinished())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        stall = watch.longest();
    }
    std::optional<double> ms;
    if (window == QLatin1String("settings"))
        ms = openSettings(ground);
    else if (window == QLatin1String("library"))
        ms = openLibrary(ground);
    else if (window == QLatin1String("onboarding"))
        ms = openOnboarding(ground);
    else if (window == QLatin1String("reminder"))
        ms = openReminderSheet(ground);
    else {
        std::fprintf(stderr, "no window named %s\n", qPrintable(window));
        return 2;
    }
    if (!ms) {
        std::fprintf(stderr, "the %s window drew nothing\n", qPrintable(window));
        return 1;
    }
    std::printf("%.1f %.1f\n", *ms, stall);
    return 0;
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5)];
}

// Runs one sample in a new process with `cache` as its cache folder; with the warm-up, `stall` is the
// longest the warm-up held the main thread.
std::optional<double> sample(const QString& window, const QString& cache, bool warmUp = false, double* stall = nullptr)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), cache);
    environment.remove(QStringLiteral("QML_DISK_CACHE_PATH"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments{QStringLiteral("--once"), window};
    if (warmUp)
        arguments << QStringLiteral("warm");
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(60000) || child.exitCode() != 0)
        return std::nullopt;
    const QStringList figures = QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char(' '));
    bool ok = figures.size() == 2;
    const double ms = ok ? figures[0].toDouble(&ok) : 0;
    if (ok && stall)
        *stall = figures[1].trimmed().toDouble(&ok);
    return ok ? std::optional<double>(ms) : std::nullopt;
}

int measure(int samples, const QStringList& windows)
{
    std::printf("machine: %d cores, load %s\n", QThread::idealThreadCount(), loadAverage().c_str());
    std::printf("first frame of the first opening, one process per sample (%d samples)\n", samples);
    for (const QString& window : windows) {
        std::vector<double> cold;
        std::vector<double> filled;
        std::vector<double> warmedUp;
        std::vector<double> stalls;
        QTemporaryDir kept;
        for (int round = 0; round <= samples; ++round) {
            QTemporaryDir fresh;
            const std::optional<double> coldMs = sample(window, fresh.path());
            // The first process on the kept cache only fills it.
            const std::optional<double> filledMs = sample(window, kept.path());
            double stall = 0;
            const std::optional<double> warmedUpMs = sample(window, kept.path(), true, &stall);
            if (!coldMs || !filledMs || !warmedUpMs) {
                std::fprintf(stderr, "the %s window could not be measured\n", qPrintable(window));
                return 1;
            }
            if (round > 0) {
                cold.push_back(*coldMs);
                filled.push_back(*filledMs);
                warmedUp.push_back(*warmedUpMs);
                stalls.push_back(stall);
            }
        }
        std::printf("%-11s median (p95) in ms: empty cache %6.1f (%6.1f)   cache filled %6.1f (%6.1f)   "
                    "after the warm-up %6.1f (%6.1f)\n",
                    qPrintable(window), percentile(cold, 0.5), percentile(cold, 0.95), percentile(filled, 0.5),
                    percentile(filled, 0.95), percentile(warmedUp, 0.5), percentile(warmedUp, 0.95));
        std::printf("%-11s the warm-up's longest hold of the main thread: median %.1f ms, p95 %.1f ms\n",
                    qPrintable(window), percentile(stalls, 0.5), percentile(stalls, 0.95));
        std::fflush(stdout);
    }
    return 0;
}

}
}

int main(int argc, char** argv)
{
    using namespace morvel;
    if ((argc == 3 || argc == 4) && QByteArray(argv[1]) == "--once") {
        FramePacing::drawChangesPromptly();  // as the program does
        QApplication app(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        QuickRenderer::chooseForDisplay();  // as the program does
        return once(QString::fromLocal8Bit(argv[2]), argc == 4 && QByteArray(argv[3]) == "warm");
    }
    QCoreApplication app(argc, argv);
    const int samples = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    QStringList windows;
    for (int i = 2; i < argc; ++i)
        windows << QString::fromLocal8Bit(argv[i]);
    if (windows.isEmpty())
        windows = {QStringLiteral("settings"), QStringLiteral("library"), QStringLiteral("onboarding"),
                   QStringLiteral("reminder")};
    return measure(samples, windows);
}
