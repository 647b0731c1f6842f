/*
 * Puts the capture and paste objects together: first the platform pieces, then a CaptureServices
 * that refers to them, then the services built on it. The caller's configure function adjusts that
 * struct before any service sees it. The two panel functions are then wrapped, so that the key
 * monitor starts and stops with the sequential paste's panel.
 */
#include "app/capture/Capture.h"

#include "app/capture/CaptureTestHooks.h"
#include "app/capture/ClipboardKeeper.h"
#include "app/capture/ClipboardMonitor.h"
#include "app/capture/PasteAccess.h"
#include "app/capture/PasteSimulator.h"
#include "app/capture/PasteTargetResolver.h"
#include "app/capture/SequentialPasteRunner.h"
#include "platform/windows/AtSpiFocusProbe.h"
#include "platform/windows/SessionAccessibilityTrust.h"
#include "platform/input/XInputKeyMonitor.h"
#include "platform/input/XTestKeyPoster.h"
#include "platform/input/XkbModifierState.h"

#include "platform/time/Scheduler.h"

#include <QGuiApplication>
#include <QThreadPool>

namespace morvel {

CaptureServices::OffMainThread CaptureServices::threadPool()
{
    return [](std::function<void()> work, std::function<void()> then) {
        // The lambda is mutable so that the follow-up can be moved out of it. Queuing it on qApp
        // after the work returns makes it run from the main thread's event loop, where it sees
        // everything the work wrote.
        QThreadPool::globalInstance()->start([work = std::move(work), then = std::move(then)]() mutable {
            work();
            QMetaObject::invokeMethod(qApp, std::move(then), Qt::QueuedConnection);
        });
    };
}

Capture::Capture(Lent lent, std::function<void(CaptureServices&)> configure)
    : lent_(lent)
    , windows_(lent.windows)
    , keys_(std::make_unique<XTestKeyPoster>())
    , modifiers_(std::make_unique<XkbModifierState>())
    , focus_(std::make_unique<AtSpiFocusProbe>())
    , trust_(std::make_unique<SessionAccessibilityTrust>())
    , keyMonitor_(std::make_unique<XInputKeyMonitor>())
{
    // These references stay valid for as long as the services live: the pieces are declared before
    // them in the class, so they are destroyed after them.
    CaptureServices services{lent.clipboard, lent.scheduler, lent.store, windows_,
                             *keys_,         *modifiers_,    *focus_,    *trust_};
    services.offMainThread = CaptureServices::threadPool();
    // Called after the thread pool is set, so it may replace it, and before the panel functions
    // are wrapped below, so the ones it supplies are included.
    if (configure)
        configure(services);
    // While the sequential paste's panel is up, Escape pressed anywhere stops the run.
    auto present = std::move(services.presentSequentialPastePanel);
    auto dismiss = std::move(services.dismissSequentialPastePanel);
    Scheduler& scheduler = lent.scheduler;
    services.presentSequentialPastePanel = [this, present, &scheduler] {
        if (present)
            present();
        keyMonitor_->start([this, &scheduler](std::uint16_t keyCode) {
            if (keyCode == 53)
                scheduler.schedule(0, [this] { runner_->cancel(false); });
        });
    };
    services.dismissSequentialPastePanel = [this, dismiss] {
        keyMonitor_->stop();
        if (dismiss)
            dismiss();
    };
    // The order matters, as each constructor dereferences pointers set above it: the keeper needs
    // the monitor, the prompt the access, the simulator the prompt, and the runner both simulator
    // and prompt.
    monitor_ = std::make_unique<ClipboardMonitor>(services);
    keeper_ = std::make_unique<ClipboardKeeper>(services, *monitor_);
    access_ = std::make_unique<PasteAccess>(services);
    prompt_ = std::make_unique<AccessibilityPrompt>(services, *access_);
    simulator_ = std::make_unique<PasteSimulator>(services, *prompt_);
    targets_ = std::make_unique<PasteTargetResolver>(services, QGuiApplication::desktopFileName().toStdString());
    runner_ = std::make_unique<SequentialPasteRunner>(services, *simulator_, *prompt_);
}

// Defined here because unique_ptr can delete only complete types, and the header merely declares
// them.
Capture::~Capture() = default;

void Capture::startWatcher() { monitor_->start(); }

void Capture::refreshPasteAccess() { access_->refresh(); }

void Capture::registerTestHooksIfAsked()
{
    testHooks_ = std::make_unique<CaptureTestHooks>(*this, lent_.store, lent_.scheduler);
    // The object has to exist first because it registers itself; it is dropped again when the
    // hooks were not asked for or the bus refused the registration.
    if (!testHooks_->registerIfAsked())
        testHooks_.reset();
}

}
