#include "app/capture/Capture.h"

#include "app/capture/ClipboardMonitor.h"
#include "app/capture/PasteAccess.h"
#include "app/capture/PasteSimulator.h"
#include "app/capture/PasteTargetResolver.h"
#include "app/capture/SequentialPasteRunner.h"
#include "platform/AtSpiFocusProbe.h"
#include "platform/SessionAccessibilityTrust.h"
#include "platform/XTestKeyPoster.h"
#include "platform/XkbModifierState.h"

#include <QGuiApplication>

namespace morvel {

Capture::Capture(Lent lent, std::function<void(CaptureServices&)> configure)
    : windows_(lent.windows)
    , keys_(std::make_unique<XTestKeyPoster>())
    , modifiers_(std::make_unique<XkbModifierState>())
    , focus_(std::make_unique<AtSpiFocusProbe>())
    , trust_(std::make_unique<SessionAccessibilityTrust>())
{
    CaptureServices services{lent.clipboard, lent.scheduler, lent.store, windows_,
                             *keys_,         *modifiers_,    *focus_,    *trust_};
    if (configure)
        configure(services);
    monitor_ = std::make_unique<ClipboardMonitor>(services);
    access_ = std::make_unique<PasteAccess>(services);
    prompt_ = std::make_unique<AccessibilityPrompt>(services, *access_);
    simulator_ = std::make_unique<PasteSimulator>(services, *prompt_);
    targets_ = std::make_unique<PasteTargetResolver>(services, QGuiApplication::desktopFileName().toStdString());
    runner_ = std::make_unique<SequentialPasteRunner>(services, *simulator_, *prompt_);
}

Capture::~Capture() = default;

void Capture::startWatcher() { monitor_->start(); }

void Capture::refreshPasteAccess() { access_->refresh(); }

}
