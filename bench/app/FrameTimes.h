#pragma once
#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace morvel {

// Frame times of a window driven by a benchmark on the main thread. Its loops delete the objects
// whose deletion was deferred, as the application's own loop does (processEvents() alone keeps
// them for good when no loop runs).
struct FrameTimes {
    using SteadyClock = std::chrono::steady_clock;

    static double percentile(std::vector<double> values, double p)
    {
        std::sort(values.begin(), values.end());
        return values.empty() ? 0 : values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5)];
    }

    static void report(const char* what, const std::vector<double>& values)
    {
        std::printf("%-44s median %7.1f ms   p95 %7.1f ms   (%zu)\n", what, percentile(values, 0.5),
                    percentile(values, 0.95), values.size());
    }

    // Milliseconds from `start` until the window has swapped a frame after `frames` frames.
    static double untilFrame(const int& swapped, int frames, SteadyClock::time_point start)
    {
        const auto deadline = start + std::chrono::seconds(10);
        while (swapped <= frames && SteadyClock::now() < deadline)
            turn();
        return std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
    }

    static void settle(int ms)
    {
        const auto until = SteadyClock::now() + std::chrono::milliseconds(ms);
        while (SteadyClock::now() < until)
            turn();
    }

    static void turn()
    {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

}
