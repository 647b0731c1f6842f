#pragma once
#include "tests/app/SettledFrames.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QObject>
#include <QQuickWindow>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace morvel::testing {

// Watches windows drawn with real content, for the screens tests: while it lives, any warning Qt
// writes (a QML warning, a binding loop, a layout's "polish() loop", a missing font or image) fails
// the running test, and an event loop that stops answering for `hangLimit` ends the test program
// with a failure that names what was being drawn, rather than hanging until ctest's time-out.
//
//     ScreenWatch watch;
//     watch.drawing("Pinboards pane, 3 boards");
//     ... show the window ...
//     watch.settle(window);                          // drawn, nothing moving, no warning
//     watch.picture(window, "settings-pinboards-3"); // <screenshots>/settings-pinboards-3.png
//
// One at a time; on the main thread.
class ScreenWatch {
public:
    explicit ScreenWatch(std::chrono::seconds hangLimit = std::chrono::seconds(20)) : hangLimit_(hangLimit)
    {
        current() = this;
        previous_ = qInstallMessageHandler(&ScreenWatch::message);
        answered_ = Clock::now();
        watchdog_ = std::thread([this] { watch(); });
    }
    ~ScreenWatch()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        woken_.notify_all();
        watchdog_.join();
        qInstallMessageHandler(previous_);
        current() = nullptr;
        reportWarnings();
    }
    ScreenWatch(const ScreenWatch&) = delete;
    ScreenWatch& operator=(const ScreenWatch&) = delete;

    // What is being drawn, for the failure messages ("Pinboards pane, 3 boards").
    void drawing(const QString& what)
    {
        reportWarnings();
        std::lock_guard lock(mutex_);
        drawing_ = what.toStdString();
    }

    // Waits until the window has drawn and stopped drawing frames (`quietMs` without one); fails the
    // test when it keeps drawing for `timeoutMs`, or when a warning came meanwhile.
    bool settle(QQuickWindow& window, int quietMs = 150, int timeoutMs = 5000)
    {
        QCoreApplication::processEvents();
        const bool settled = waitForSettledFrames(window, quietMs, timeoutMs);
        EXPECT_TRUE(settled) << drawingNow() << ": the window kept drawing frames for " << timeoutMs << " ms";
        reportWarnings();
        return settled;
    }

    // The window as drawn, saved as <folder>/<name>.png when a folder is given.
    QImage picture(QQuickWindow& window, const QString& name, const QString& folder = QString())
    {
        const QImage image = window.grabWindow();
        EXPECT_FALSE(image.isNull()) << drawingNow() << ": no picture";
        if (!folder.isEmpty() && !image.isNull()) {
            QDir().mkpath(folder);
            image.save(folder + u'/' + name + QStringLiteral(".png"));
        }
        reportWarnings();
        return image;
    }

    // Fails the running test for each warning written since the last report.
    void reportWarnings()
    {
        QStringList warnings;
        int count = 0;
        std::string what;
        {
            std::lock_guard lock(mutex_);
            warnings.swap(warnings_);
            std::swap(count, warningCount_);
            what = drawing_;
        }
        for (const QString& warning : warnings)
            ADD_FAILURE() << (what.empty() ? std::string("drawing") : what) << ": " << warning.toStdString();
        if (count > warnings.size())
            ADD_FAILURE() << what << ": " << count - warnings.size() << " more warnings";
    }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr int keptWarnings = 20;

    static ScreenWatch*& current()
    {
        static ScreenWatch* watch = nullptr;
        return watch;
    }

    static void message(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (ScreenWatch* watch = current(); watch && type != QtDebugMsg && type != QtInfoMsg) {
            std::lock_guard lock(watch->mutex_);
            if (++watch->warningCount_ <= keptWarnings)
                watch->warnings_ << text;
        }
        if (ScreenWatch* watch = current(); watch && watch->previous_)
            watch->previous_(type, context, text);
        else
            std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
    }

    std::string drawingNow()
    {
        std::lock_guard lock(mutex_);
        return drawing_.empty() ? std::string("drawing") : drawing_;
    }

    // Asks the main thread to answer every 100 ms; ends the program when it has not for too long.
    void watch()
    {
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            QMetaObject::invokeMethod(
                &answering_,
                [this] {
                    std::lock_guard answering(mutex_);
                    answered_ = Clock::now();
                },
                Qt::QueuedConnection);
            woken_.wait_for(lock, std::chrono::milliseconds(100));
            if (!stopping_ && Clock::now() - answered_ > hangLimit_) {
                std::fprintf(stderr, "FAIL: %s: the event loop stopped answering for %lld s\n",
                             drawing_.empty() ? "drawing" : drawing_.c_str(),
                             static_cast<long long>(hangLimit_.count()));
                std::fflush(stderr);
                std::_Exit(EXIT_FAILURE);
            }
        }
    }

    const std::chrono::seconds hangLimit_;
    // The main thread answers through it; a call queued when the watch ends is dropped with it.
    QObject answering_;
    QtMessageHandler previous_ = nullptr;
    std::mutex mutex_;
    std::condition_variable woken_;
    std::thread watchdog_;
    bool stopping_ = false;
    Clock::time_point answered_;
    std::string drawing_;
    QStringList warnings_;
    int warningCount_ = 0;
};

}
