// The library window as a user opens and drives it over a full history, drawn on the X display it
// is given.
//   bench_app_library <clips> [rounds] [screenshot folder]
// Prints the median and 95th percentile of
//   - show() until the window's first frame is drawn, and until the clips are (the first time,
//     which also compiles the views, on its own; then after each close),
//   - a sidebar filter chosen, a search typed (ranked off the main thread), board and list
//     switched, each until drawn,
//   - a page of the list and of the board scrolled until drawn, at up to 400 places from end to end,
//     and for the board the frames after such a jump that place the cards near the view,
//   - each frame while the list and the board scroll smoothly (a wheel's pace) at the top, the
//     middle and the end,
// and the resident memory of the process idle, with the library open and scrolled, and after it
// closed (with what of it is the heap's, in use and free). Given a folder, it keeps there a
// picture of the list and of the board halfway down.
#include "bench/MachineLoad.h"
#include "bench/ProcessMemory.h"
#include "bench/app/BenchPopupServices.h"
#include "bench/app/FrameTimes.h"
#include "app/library/LibraryController.h"
#include "app/library/LibrarySidebarModel.h"
#include "app/library/LibraryWindow.h"
#include "app/library/module/LibraryModule.h"
#include "app/store/ClipboardStore.h"
#include "app/store/thumbnails/ThumbnailCache.h"
#include "platform/process/FramePacing.h"
#include "platform/process/HeapTuning.h"
#include "platform/process/QuickRenderer.h"
#include "platform/testing/MemoryClipboard.h"

#include <QApplication>
#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <vector>

namespace morvel {
namespace {

using SteadyClock = FrameTimes::SteadyClock;
constexpr double pageStops = 400;

void reportResident(const char* when)
{
    const struct mallinfo2 heap = mallinfo2();
    std::printf("resident memory %s: %.0f MB (heap: %.0f MB in use, %.0f MB free)\n", when,
                processKilobytes("/proc/self/status", "VmRSS") / 1024.0, static_cast<double>(heap.uordblks) / 1048576,
                static_cast<double>(heap.fordblks) / 1048576);
}

QQuickItem* itemNamed(QQuickItem* item, const QString& name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = itemNamed(child, name))
            return found;
    return nullptr;
}

}
}

int main(int argc, char** argv)
{
    using namespace morvel;
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_app_library <clips> [rounds] [screenshot folder]\n");
        return 2;
    }
    HeapTuning::returnLargeBlocks();  // as the program does
    linkLibraryModule();
    FramePacing::drawChangesPromptly();  // as the program does
    QApplication app(argc, argv);
    QuickRenderer::chooseForDisplay();  // as the program does
    const int clips = std::atoi(argv[1]);
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::printf("machine: %d cores, load %s\n", QThread::idealThreadCount(), loadAverage().c_str());

    BenchStore<MemoryClipboard> history(BenchStore<MemoryClipboard>::mixedClips(clips));
    ClipboardStore& store = *history.store;
    BenchPopupServices ground(history);
    ThumbnailCache thumbnails;
    LibraryServices services{store, history.defaults, ground.searchIndex, {}, {}, {}};
    services.now = [&history] { return history.scheduler.clock().now(); };
    services.calendar = [] { return Calendar::utc(); };
    LibraryWindow library(LibraryWindow::Lent{.services = std::move(services),
                                              .settings = ground.settings,
                                              .helperTips = ground.helperTips,
                                              .scheduler = history.scheduler,
                                              .thumbnails = thumbnails,
                                              .popup = ground.popup});
    std::printf("history: %zu clips\n", store.items().size());
    FrameTimes::settle(500);
    reportResident("idle, the library not yet opened");

    // Opening: the first time, then after each close (which lets the window go): until its first
    // frame, and until the frame that first draws the clips.
    int swapped = 0;
    QQuickWindow* counted = nullptr;
    std::vector<double> opens;
    std::vector<double> clipsDrawn;
    double cold = 0;
    double coldClips = 0;
    for (int round = 0; round <= rounds; ++round) {
        const auto start = SteadyClock::now();
        library.show();
        if (library.window() != counted) {
            counted = library.window();
            QObject::connect(counted, &QQuickWindow::frameSwapped, counted, [&] { ++swapped; });
        }
        (round == 0 ? cold : opens.emplace_back()) = FrameTimes::untilFrame(swapped, swapped, start);
        while (!itemNamed(counted->contentItem(), "libraryList")
               && SteadyClock::now() < start + std::chrono::seconds(10))
            FrameTimes::turn();
        counted->update();
        (round == 0 ? coldClips : clipsDrawn.emplace_back()) = FrameTimes::untilFrame(swapped, swapped, start);
        FrameTimes::settle(200);
        if (round < rounds) {
            library.window()->close();
            FrameTimes::settle(round == 0 ? 500 : 100);
            if (round == 0)
                reportResident("after the first open and close");
        }
    }
    std::printf("first window, views compiled: %.1f ms, its clips drawn %.1f ms\n", cold, coldClips);
    FrameTimes::report("show() to first frame", opens);
    FrameTimes::report("show() to the clips drawn", clipsDrawn);
    reportResident("with the library open");
    QQuickWindow& window = *library.window();
    LibraryController& controller = *library.controller();
    // A change made, then drawn (a frame is asked for, in case nothing on screen changed).
    const auto drawn = [&](const std::function<void()>& change, const std::function<bool()>& ready = {}) {
        const int before = swapped;
        const auto start = SteadyClock::now();
        change();
        if (ready)
            while (!ready() && SteadyClock::now() < start + std::chrono::seconds(10))
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        window.update();
        return FrameTimes::untilFrame(swapped, before, start);
    };

    std::vector<double> filters;
    for (int round = 0; round < rounds; ++round)
        for (int row = 0; row < controller.sidebar()->rowCount(); ++row) {
            filters.push_back(drawn([&] { controller.chooseSidebarRow(row); }));
            FrameTimes::settle(20);
        }
    controller.chooseSidebarRow(0);
    reportResident("after the filters");

    bool shown = false;
    QObject::connect(&controller, &LibraryController::shownChanged, &controller, [&] { shown = true; });
    std::vector<double> searches;
    for (int round = 0; round < rounds; ++round)
        for (const QString& query : {QStringLiteral("i"), QStringLiteral("invoice"), QStringLiteral("invoice 4"),
                                     QStringLiteral("meeting"), QString()}) {
            shown = false;
            searches.push_back(drawn([&] { controller.setSearchText(query); }, [&] { return shown; }));
            std::printf("search \"%s\" to frame drawn: %.1f ms\n", qPrintable(query), searches.back());
            FrameTimes::settle(20);
        }

    if (!searches.empty())
        std::printf("first search (\"i\", the history folded on the way): %.1f ms\n", searches.front());
    reportResident("after the searches");
    std::vector<double> switches;
    for (int round = 0; round < rounds; ++round) {
        switches.push_back(drawn([&] { controller.setList(!controller.isList()); }));
        FrameTimes::settle(50);
    }

    // The frames that come by themselves (a view finishing its work) until none comes within 50 ms,
    // at most 60: each one's time since the one before.
    const auto followingFrames = [&](std::vector<double>& frames) {
        auto last = SteadyClock::now();
        for (int frame = 0; frame < 60; ++frame) {
            const int before = swapped;
            const auto deadline = last + std::chrono::milliseconds(50);
            while (swapped == before && SteadyClock::now() < deadline)
                FrameTimes::turn();
            if (swapped == before)
                return;
            const auto now = SteadyClock::now();
            frames.push_back(std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
        }
    };

    // Page by page from one end to the other, the list then the board; then a wheel's pace (40 px a
    // frame, as fast as frames come) for 150 frames at the top, the middle and the end.
    struct Scrolled {
        std::vector<double> pages;
        std::vector<double> afterPages;
        std::vector<double> smooth;
    };
    const auto scroll = [&](bool list, Scrolled& scrolled) {
        controller.setList(list);
        FrameTimes::settle(300);
        QQuickItem* view = itemNamed(window.contentItem(), list ? "libraryList" : "libraryBoard");
        if (!view) {
            std::fprintf(stderr, "no %s\n", list ? "list" : "board");
            return;
        }
        const auto end = [&] { return view->property("contentHeight").toDouble() - view->height(); };
        // Pages spread evenly from one end to the other, at most `pageStops` of them.
        const double step = std::max(view->height(), end() / pageStops);
        for (double y = 0; y < end() + step; y += step) {
            scrolled.pages.push_back(drawn([&] { view->setProperty("contentY", std::min(y, end())); }));
            followingFrames(scrolled.afterPages);
        }
        for (const double from : {0.0, std::floor(end() / 2), end() - 150 * 40.0}) {
            view->setProperty("contentY", std::max(0.0, from));
            FrameTimes::settle(300);
            for (int frame = 0; frame < 150; ++frame)
                scrolled.smooth.push_back(drawn([&] {
                    view->setProperty("contentY", std::min(end(), view->property("contentY").toDouble() + 40));
                }));
        }
        if (argc > 3) {
            view->setProperty("contentY", std::floor(end() / 2));
            FrameTimes::settle(1500);
            window.grabWindow().save(QDir(argv[3]).filePath(list ? "library-list.png" : "library-board.png"));
        }
    };
    Scrolled listScrolled;
    Scrolled boardScrolled;
    scroll(true, listScrolled);
    reportResident("after the list scrolled");
    scroll(false, boardScrolled);
    FrameTimes::settle(500);
    reportResident("with the library open, scrolled end to end");

    FrameTimes::report("sidebar filter to frame drawn", filters);
    FrameTimes::report("search to frame drawn", searches);
    FrameTimes::report("board and list switched to frame drawn", switches);
    FrameTimes::report("list page to frame drawn, end to end", listScrolled.pages);
    FrameTimes::report("list scrolled 40 px a frame: each frame", listScrolled.smooth);
    FrameTimes::report("board page to frame drawn, end to end", boardScrolled.pages);
    FrameTimes::report("board frames after a page (cards near it)", boardScrolled.afterPages);
    FrameTimes::report("board scrolled 40 px a frame: each frame", boardScrolled.smooth);

    window.close();
    FrameTimes::settle(3000);
    reportResident("after the library closed");
    QuickRenderer::releaseAtExit();
    return 0;
}
