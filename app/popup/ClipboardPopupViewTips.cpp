/*
 * Chooses and shows the popup's tips, and runs its tag toast and banners. Scrolling and selecting
 * ask HelperTipPolicy after a pause, while showCoach asks at once for a single card. A chosen
 * helper tip is put up through setCoach and recorded in the stored progress, which the policy
 * reads the next time. runHelperAction carries out the tip's offer, and tipStatusChanged takes a
 * tip down when the engine reports its end. coachTileID_, coachKind_ and helperTip_ hold what is
 * showing and keep a second tip from appearing over it.
 */
#include "app/popup/ClipboardPopupView.h"

#include "app/shell/tips/HelperTipContent.h"
#include "app/shell/tips/HelperTipStore.h"
#include "app/shell/PlatformWords.h"
#include "app/shell/SettingsStore.h"
#include "app/shell/tips/TipEngine.h"
#include "app/store/ClipboardStore.h"
#include "core/tips/HelperTipPolicy.h"

#include <QPointer>

namespace morvel {

// MARK: Helper tips

void ClipboardPopupView::afterAPause(std::function<void()> action)
{
    // There is a single pending slot, so each call restarts the pause and replaces the earlier
    // action, whether it came from scrolling or selecting. Cards appearing at 10, 11 and 12 in
    // quick succession lead to one check, with 12.
    services_.scheduler.cancel(pendingHelper_);
    pendingHelper_ = services_.scheduler.schedule(helperPause, [this, action = std::move(action)] {
        // Cleared before the action runs, so the action may schedule another pause without
        // cancelling a timer that has already fired.
        pendingHelper_ = 0;
        action();
    });
}

// Names the first pinboard, or a default when there is none yet. The tip's title and
// runHelperAction both use it, so the board offered is the board pinned to.
QString ClipboardPopupView::pinTipBoard() const
{
    const auto& pinboards = services_.store.pinboards();
    return pinboards.empty() ? QStringLiteral("Favourites") : QString::fromStdString(pinboards.front());
}

void ClipboardPopupView::showHelper(HelperTip tip, std::optional<Uuid> onCard)
{
    // Tips without a case here get no action title, and runHelperAction has no work for them
    // either. A new tip that offers an action needs a case in both switches.
    std::optional<QString> title;
    switch (tip) {
    case HelperTip::pin:
        title = QStringLiteral("Pin to ") + pinTipBoard();
        break;
    case HelperTip::pasteBoard:
        title = QStringLiteral("Open Paste Board");
        break;
    case HelperTip::jot:
        title = QStringLiteral("Turn on Jot");
        break;
    case HelperTip::allClips:
        title = QStringLiteral("Open All Clips");
        break;
    default:
        break;
    }
    // The card is passed twice: as the tile to point at and as the clip the action is for. With no
    // card the tip belongs to no tile.
    setCoach(onCard, coachKind_, tip, title, onCard);
    saveTipProgress([&](HelperTipProgress& progress) { progress.recordShown(tip, now()); });
}

void ClipboardPopupView::cardAppeared(int offset)
{
    // Offset 9 still returns here; 10 is the first that can lead to a tip.
    if (isPasteBoard_ || offset <= 9)
        return;
    afterAPause([this, offset] {
        // Checked after the pause and not before, because the popup may have closed or another tip
        // appeared in the meantime.
        if (!popupVisible() || multiSelectMode_ || helperTip_ || coachTileID_)
            return;
        const auto tip =
            HelperTipPolicy::dueAfterScroll(offset, !searchText_.isEmpty(), services_.helperTips.progress(),
                                            services_.settings.tipsEnabled().get(), now());
        if (tip)
            showHelper(*tip, std::nullopt);
    });
}

void ClipboardPopupView::selectionChanged()
{
    if (isPasteBoard_ || !multiSelectMode_ || selectionOrder_.size() < 2)
        return;
    afterAPause([this] {
        if (!popupVisible() || !multiSelectMode_ || helperTip_)
            return;
        const auto tip = HelperTipPolicy::dueInSelection(static_cast<std::int64_t>(selectionOrder_.size()),
                                                         orderedSelectionVisualCount(), services_.helperTips.progress(),
                                                         services_.settings.tipsEnabled().get(), now());
        if (!tip)
            return;
        // This tip points at the clip picked first; the others shown here belong to no card. The
        // selection is tested again because it may have been emptied during the pause.
        if (*tip == HelperTip::dragOut)
            showHelper(*tip, selectionOrder_.empty() ? std::nullopt : std::optional<Uuid>(selectionOrder_.front()));
        else
            showHelper(*tip, std::nullopt);
    });
}

// At most one coach mark shows at a time, and none while a card is open for reading.
bool ClipboardPopupView::showsTileCoach() const
{
    return services_.settings.tipsEnabled().get() && !coachTileID_ && !helperTip_ && !isPasteBoard_ && !multiSelectMode_
           && !hoverRead_.openID();
}

void ClipboardPopupView::showCoach(const Uuid& id)
{
    if (!showsTileCoach())
        return;
    const Instant at = now();
    std::optional<CardTips::Kind> kind;
    if (TipEngine* tips = services_.tips) {
        // The engine has to hold the tip available and also agree to display it now. Basics is
        // asked first, so the copy tip has its turn only when basics is not wanted.
        const auto wants = [tips](const TipDefinition& tip) {
            return tips->status(tip).kind == TipStatus::Kind::available && tips->shouldDisplay(tip.id);
        };
        if (wants(CardTips::basicsTip()))
            kind = CardTips::Kind::basics;
        else if (wants(CardTips::copyTip()))
            kind = CardTips::Kind::copy;
    }
    // A card tip takes precedence: helper tips are considered only when neither card tip is due.
    if (kind) {
        // The pointer is already resting on this card, so its hover is ended here; hoverCard only
        // holds back reports that come once the mark is up.
        hoverRead_.tileHover(id, std::nullopt);
        setCoach(id, kind, helperTip_, helperActionTitle_, helperClipID_);
        // No helper tip is named, but the time is still recorded in the progress.
        saveTipProgress([&](HelperTipProgress& progress) { progress.recordShown(std::nullopt, at); });
        return;
    }
    const ClipItem* item = clip(id);
    if (!item)
        return;
    HelperTipCardContext context;
    context.clipID = id.toString();
    context.clipIsPinned = item->details().pinboardName.has_value();
    // Counts the whole history, whatever the search shows. Only image content adds to the picture
    // count, not SVG.
    for (const auto& each : services_.store.items()) {
        ++context.clipCount;
        if (each.content.kind() == ClipContent::Kind::image)
            ++context.pictureCount;
    }
    context.jotIsOn = services_.settings.jotEnabled().get();
    context.unavailable = services_.appWindows.unavailableTips();
    const auto tip = HelperTipPolicy::dueOnCard(context, services_.helperTips.progress(),
                                                services_.settings.tipsEnabled().get(), at);
    if (!tip)
        return;
    hoverRead_.tileHover(id, std::nullopt);
    // The all-clips tip points at the header's library button.
    showHelper(*tip, *tip == HelperTip::allClips ? std::nullopt : std::optional<Uuid>(id));
}

void ClipboardPopupView::runHelperAction(const ClipItem* item)
{
    if (!helperTip_)
        return;
    // Copied because helperTip_ may change while the steps below run.
    const HelperTip tip = *helperTip_;
    // The id is built without an action title, just as tipStatusChanged builds it, so the two
    // match. For the reason given here that method returns without closing the mark, which leaves
    // it to dismissCoach at the end.
    if (TipEngine* tips = services_.tips)
        tips->invalidate(HelperTipContent{tip, std::nullopt}.id(), TipInvalidation::actionPerformed);
    const std::optional<Uuid> clipID = item ? std::optional<Uuid>(item->id) : std::nullopt;
    switch (tip) {
    case HelperTip::pin:
        // Without a clip nothing is pinned, but the tip is still taken down.
        if (clipID) {
            const QString board = pinTipBoard();
            // With no pinboards yet, the offered one is still only a name and has to be created
            // before the clip can go onto it.
            if (services_.store.pinboards().empty())
                services_.store.createPinboard(board.toStdString());
            services_.store.setPinboard(board.toStdString(), *clipID);
            toast(QStringLiteral("Pinned to ") + board, QStringLiteral("📌"));
        }
        break;
    case HelperTip::pasteBoard:
        hidePopup(false);
        if (services_.openPasteBoard)
            services_.openPasteBoard();
        break;
    case HelperTip::jot:
        services_.settings.setJotEnabled(true);
        services_.helperTips.used(HelperTip::jot);
        break;
    case HelperTip::allClips:
        hidePopup(false);
        if (services_.openLibrary)
            services_.openLibrary(std::nullopt);
        break;
    default:
        break;
    }
    dismissCoach();
}

void ClipboardPopupView::tipStatusChanged(const std::string& id, const TipStatus& status)
{
    // Only the end of a tip matters here; other status changes pass without effect.
    if (status.kind != TipStatus::Kind::invalidated)
        return;
    if (helperTip_ && id == HelperTipContent{*helperTip_, std::nullopt}.id()) {
        // Only a tip closed by its user is recorded as closed. Any other end of the current helper
        // tip stops here and leaves the mark to whoever ended it.
        if (status.reason == TipInvalidation::tipClosed) {
            saveTipProgress([](HelperTipProgress& progress) { progress.recordClosed(); });
            dismissCoach();
        }
        return;
    }
    // Card tips have no closing to record. They go away both when closed and when the action they
    // teach has been done.
    if (coachTileID_ && coachKind_) {
        const std::string cardTip =
            *coachKind_ == CardTips::Kind::basics ? CardTips::basicsTip().id : CardTips::copyTip().id;
        if (id == cardTip
            && (status.reason == TipInvalidation::tipClosed || status.reason == TipInvalidation::actionPerformed))
            dismissCoach();
    }
}

// MARK: Tag toast

void ClipboardPopupView::showTagToast(const Uuid& id, const QString& tag)
{
    setTransition(180);
    setTagToast(TagToast{id, tag});
    // Each toast takes a new number, and its timer closes it only while that number is current. If
    // toast 2 replaces toast 1, the first timer compares 1 with 2 and leaves the newer toast up
    // for its full time.
    const int token = ++toastToken_;
    QPointer<ClipboardPopupView> self(this);
    toastTimers_.push_back(services_.scheduler.schedule(tagToastSeconds, [self, token] {
        if (self && self->toastToken_ == token) {
            self->setTransition(180);
            self->setTagToast(std::nullopt);
        }
    }));
}

void ClipboardPopupView::commitTagToast(const QString& text)
{
    if (!tagToast_)
        return;
    // Copied out so that the id does not depend on the toast while the store is changing.
    const Uuid id = tagToast_->id;
    services_.store.renameTag(text.toStdString(), id);
    setTransition(180);
    setTagToast(std::nullopt);
}

// The toast's timer is left to run; unless a newer toast has come, it merely clears a toast that
// is already gone.
void ClipboardPopupView::dismissTagToast()
{
    setTransition(180);
    setTagToast(std::nullopt);
}

// MARK: Banners

QString ClipboardPopupView::notchAppName() const
{
    return notchAppSuggestion_ ? QString::fromStdString(notchAppSuggestion_->name) : QString();
}

bool ClipboardPopupView::showsPasteOffBanner() const
{
    // Needs a callback that answers no. If none is set, pasting counts as allowed and no banner
    // appears.
    return !isPasteBoard_ && services_.pasteAccessAllowed && !services_.pasteAccessAllowed();
}

bool ClipboardPopupView::pasteAccessFixing() const
{
    return services_.pasteAccessFixing && services_.pasteAccessFixing();
}

// The title and the detail below ask the same question, so they switch wording together.
QString ClipboardPopupView::pasteOffTitle() const
{
    return pasteAccessFixing() ? QStringLiteral("Turn Morvel on in the list that just opened")
                               : QStringLiteral("Pasting is off. Clicking a clip only copies it");
}

QString ClipboardPopupView::pasteOffDetail() const
{
    return pasteAccessFixing()
               ? QStringLiteral("Already on? Switch it off and on again. That fixes it.")
               : PlatformWords::adapted(QStringLiteral("macOS needs to allow Morvel to paste for you."));
}

bool ClipboardPopupView::showsPausedBanner() const { return !services_.settings.captureEnabled().get(); }

QString ClipboardPopupView::routingPinboard() const
{
    const auto& route = services_.store.captureRoutePinboard();
    return route ? QString::fromStdString(*route) : QString();
}

void ClipboardPopupView::answerNotchApp(bool useSides)
{
    if (!notchAppSuggestion_)
        return;
    // A copy is changed and stored as a whole. The app's name goes in whether the answer is yes or
    // no.
    auto offered = services_.settings.notchAppsOffered().get();
    offered.insert(QString::fromStdString(notchAppSuggestion_->name));
    services_.settings.setNotchAppsOffered(offered);
    if (useSides) {
        services_.settings.setNotchPlacement(ZonePlacement::bothSides);
        if (services_.showNotchZonePreview)
            services_.showNotchZonePreview();
    }
    setTransition(200);
    // Reset last, because the name is still read above.
    notchAppSuggestion_.reset();
    emit bannersChanged();
}

void ClipboardPopupView::fixPasteAccess()
{
    if (services_.fixPasteAccess)
        services_.fixPasteAccess();
    // Sent even when no callback is set, so the banner texts are read again after the attempt.
    emit bannersChanged();
}

void ClipboardPopupView::resumeCapture() { services_.settings.setCaptureEnabled(true); }

// With the route cleared, routingPinboard returns an empty string.
void ClipboardPopupView::stopCaptureRoute() { services_.store.setCaptureRoute(std::nullopt); }

}
