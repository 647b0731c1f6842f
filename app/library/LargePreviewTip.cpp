/*
 * Decides when the tip for Large preview appears and records how it ends. A changed selection
 * passes a row of checks and then starts a delayed job on the scheduler; the job checks the
 * preview again before it counts the tip as shown and shows it. The button, the tip's action and
 * its close button then hide it, each leaving its own record in the tip services.
 */
#include "app/library/LargePreviewTip.h"
#include "app/library/LibraryController.h"
#include "app/popup/PopupServices.h"
#include "app/shell/SettingsStore.h"
#include "app/shell/tips/HelperTipContent.h"
#include "app/shell/tips/HelperTipStore.h"
#include "core/tips/HelperTipPolicy.h"

namespace morvel {

namespace {
std::string tipID() { return HelperTipContent{HelperTip::largePreview, std::nullopt}.id(); }
}

LargePreviewTip::LargePreviewTip(LibraryController& library, const PopupServices& services, QObject* parent)
    : QObject(parent)
    , library_(library)
    , services_(services)
    , selected_(library.nav().selected())
{
    // selected_ already holds the present selection, so a signal that brings no other clip starts
    // nothing.
    connect(&library_, &LibraryController::selectionChanged, this, &LargePreviewTip::selectionChanged);
}

// The waiting job captures this, so it must not outlive the object.
LargePreviewTip::~LargePreviewTip() { services_.scheduler.cancel(pending_); }

void LargePreviewTip::selectionChanged()
{
    const std::optional<Uuid> selected = library_.nav().selected();
    if (selected == selected_)
        return;
    selected_ = selected;
    const ClipItem* clip = library_.selectedClip();
    if (showing_ || !library_.previewShowing() || library_.options()->largePreview() || !clip
        || clip->content.kind() != ClipContent::Kind::image
        || !HelperTipPolicy::canShow(HelperTip::largePreview, services_.helperTips.progress(),
                                     services_.settings.tipsEnabled().get(), services_.now()))
        return;
    // The pause starts anew: pictures chosen at 0 s and 0.5 s bring the tip at 1.3 s, not at 0.8
    // s.
    services_.scheduler.cancel(pending_);
    pending_ = services_.scheduler.schedule(pause, [this] {
        // The token is spent once the job runs; zero makes waiting() false, even when the check
        // below ends the job.
        pending_ = 0;
        if (!library_.previewShowing() || library_.options()->largePreview())
            return;
        services_.changeTipProgress(
            [this](HelperTipProgress& progress) { progress.recordShown(HelperTip::largePreview, services_.now()); });
        setShowing(true);
    });
}

void LargePreviewTip::toggleLargePreview()
{
    LibraryOptions& options = *library_.options();
    options.setLargePreview(!options.largePreview());
    used();
    setShowing(false);
}

void LargePreviewTip::turnOn()
{
    if (TipEngine* tips = services_.tips)
        tips->invalidate(tipID(), TipInvalidation::actionPerformed);
    setShowing(false);
    library_.options()->setLargePreview(true);
    used();
}

void LargePreviewTip::close()
{
    // Only a tip on screen counts as closed; a second call records nothing.
    if (!showing_)
        return;
    if (TipEngine* tips = services_.tips)
        tips->invalidate(tipID(), TipInvalidation::tipClosed);
    services_.changeTipProgress([](HelperTipProgress& progress) { progress.recordClosed(); });
    setShowing(false);
}

void LargePreviewTip::used() { services_.helperTips.used(HelperTip::largePreview); }

void LargePreviewTip::setShowing(bool showing)
{
    if (showing == showing_)
        return;
    showing_ = showing;
    emit showingChanged();
}

}
