/*
 * Decides when a tip appears in the popup and keeps the one on show. Scrolling and selecting go
 * through one delayed slot, which checks the state again before it asks the policy; a card
 * appearing asks at once, the engine's card tips first and the policy second. What is shown
 * changes only through setCoach, which emits changed(). A tip ends by its close button, its action
 * or the engine's news, and closing a helper tip is also counted in the stored progress.
 */
#include "app/popup/PopupTips.h"
#include "app/popup/HoverReadModel.h"
#include "app/popup/PopupSearch.h"
#include "app/popup/PopupSelection.h"

#include "app/shell/SettingsStore.h"
#include "app/shell/tips/HelperTipContent.h"
#include "app/shell/tips/HelperTipStore.h"
#include "app/store/ClipboardStore.h"
#include "core/tips/HelperTipPolicy.h"

namespace morvel {

namespace {
std::string cardTipID(CardTips::Kind kind)
{
    return kind == CardTips::Kind::basics ? CardTips::basicsTip().id : CardTips::copyTip().id;
}
}

PopupTips::PopupTips(const PopupServices& services, PopupSearch& search, PopupSelection& selection,
                     HoverReadModel& hoverRead, bool isPasteBoard, QObject* parent)
    : QObject(parent)
    , services_(services)
    , search_(search)
    , selection_(selection)
    , hoverRead_(hoverRead)
    , isPasteBoard_(isPasteBoard)
{
    services_.settings.tipsEnabled().subscribe(
        this, [this](bool) { emit changed(); }, SubscribeOptions{true, false});
    // The card tip waits while a card is open for reading, and in multi-select.
    connect(&hoverRead_, &HoverReadModel::openIDChanged, this, &PopupTips::changed);
    // showsTileCoach reads the open card and the multi-select mode, so changed() goes out although
    // no field here has changed.
    connect(&selection_, &PopupSelection::multiSelectModeChanged, this, &PopupTips::changed);
}

// The waiting job captures `this`, so it must not outlive the object.
PopupTips::~PopupTips() { services_.scheduler.cancel(pendingHelper_); }

void PopupTips::setCoach(std::optional<Uuid> tile, std::optional<CardTips::Kind> kind, std::optional<HelperTip> tip,
                         std::optional<QString> actionTitle, std::optional<Uuid> clipID)
{
    // Setting the same state again emits nothing, which makes a second dismissCoach harmless.
    if (tile == coachTileID_ && kind == coachKind_ && tip == helperTip_ && actionTitle == helperActionTitle_
        && clipID == helperClipID_)
        return;
    coachTileID_ = tile;
    coachKind_ = kind;
    helperTip_ = tip;
    helperActionTitle_ = std::move(actionTitle);
    helperClipID_ = clipID;
    emit changed();
}

void PopupTips::dismissCoach() { setCoach({}, {}, {}, {}, {}); }

void PopupTips::closeShown(bool helper)
{
    TipEngine* engine = services_.tips;
    if (helper && helperTip_) {
        // A copy, because the engine's news may come back through tipStatusChanged during
        // invalidate and empty helperTip_. The comparison below then fails, and the close is
        // counted once instead of twice.
        const HelperTip shown = *helperTip_;
        if (engine)
            engine->invalidate(HelperTipContent{shown, std::nullopt}.id(), TipInvalidation::tipClosed);
        // Without the engine's news (or when it was closed before), counted here.
        if (helperTip_ == shown) {
            services_.changeTipProgress([](HelperTipProgress& progress) { progress.recordClosed(); });
            dismissCoach();
        }
    } else if (!helper && coachKind_) {
        if (engine)
            engine->invalidate(cardTipID(*coachKind_), TipInvalidation::tipClosed);
        dismissCoach();
    }
}

void PopupTips::cancelPending()
{
    services_.scheduler.cancel(pendingHelper_);
    pendingHelper_ = 0;
}

// MARK: Helper tips

void PopupTips::afterAPause(std::function<void()> action)
{
    // One slot serves scrolling and selecting, and a new call restarts the wait: calls at 0 s and
    // 0.5 s lead to one run at about 1.3 s, with the later action.
    services_.scheduler.cancel(pendingHelper_);
    pendingHelper_ = services_.scheduler.schedule(helperPause, [this, action = std::move(action)] {
        // Cleared before the action runs, so pendingHelper() is already false and a job the action
        // might schedule keeps its own token.
        pendingHelper_ = 0;
        action();
    });
}

QString PopupTips::pinTipBoard() const
{
    const auto& pinboards = services_.store.pinboards();
    return pinboards.empty() ? QStringLiteral("Favourites") : QString::fromStdString(pinboards.front());
}

void PopupTips::showHelper(HelperTip tip, std::optional<Uuid> onCard)
{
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
    // The card serves both as the place of the tip and as the clip its action works on; with none,
    // the tip belongs to the header.
    setCoach(onCard, coachKind_, tip, title, onCard);
    services_.changeTipProgress([&](HelperTipProgress& progress) { progress.recordShown(tip, services_.now()); });
}

void PopupTips::cardAppeared(int offset)
{
    // Offset 9 is still too near the start; 10 is the first that starts the wait.
    if (isPasteBoard_ || offset <= 9)
        return;
    afterAPause([this, offset] {
        // The popup may have closed, or another tip come up, during the pause, so the conditions
        // are tested when it ends.
        if (!services_.isPopupVisible() || selection_.multiSelectMode() || helperTip_ || coachTileID_)
            return;
        const auto tip =
            HelperTipPolicy::dueAfterScroll(offset, !search_.searchText().isEmpty(), services_.helperTips.progress(),
                                            services_.settings.tipsEnabled().get(), services_.now());
        if (tip)
            showHelper(*tip, std::nullopt);
    });
}

void PopupTips::selectionChanged()
{
    if (isPasteBoard_ || !selection_.multiSelectMode() || selection_.selectionOrder().size() < 2)
        return;
    afterAPause([this] {
        if (!services_.isPopupVisible() || !selection_.multiSelectMode() || helperTip_)
            return;
        // Read when the pause ends, so the policy judges the selection as it is then, not as it
        // was when the wait began.
        const auto& order = selection_.selectionOrder();
        const auto tip = HelperTipPolicy::dueInSelection(
            static_cast<std::int64_t>(order.size()), selection_.orderedSelectionVisualCount(),
            services_.helperTips.progress(), services_.settings.tipsEnabled().get(), services_.now());
        if (!tip)
            return;
        // Only the drag-out tip sits on a card, the first one selected; the others go to the
        // header.
        if (*tip == HelperTip::dragOut)
            showHelper(*tip, order.empty() ? std::nullopt : std::optional<Uuid>(order.front()));
        else
            showHelper(*tip, std::nullopt);
    });
}

void PopupTips::runHelperAction(const ClipItem* item)
{
    if (!helperTip_)
        return;
    const HelperTip tip = *helperTip_;
    // tipStatusChanged ignores this reason for a helper tip, so using the tip is not counted as
    // closing it, and the dismissal is left to the end of this method.
    if (TipEngine* tips = services_.tips)
        tips->invalidate(HelperTipContent{tip, std::nullopt}.id(), TipInvalidation::actionPerformed);
    const std::optional<Uuid> clipID = item ? std::optional<Uuid>(item->id) : std::nullopt;
    switch (tip) {
    case HelperTip::pin:
        if (clipID) {
            // Taken before a board is created: with no pinboards it is "Favourites", which is then
            // created and receives the clip. Without a clip nothing is pinned, yet the tip still
            // goes.
            const QString board = pinTipBoard();
            if (services_.store.pinboards().empty())
                services_.store.createPinboard(board.toStdString());
            services_.store.setPinboard(board.toStdString(), *clipID);
            services_.showToast(QStringLiteral("Pinned to ") + board, QStringLiteral("📌"));
        }
        break;
    case HelperTip::pasteBoard:
        services_.closePopup();
        if (services_.openPasteBoard)
            services_.openPasteBoard();
        break;
    case HelperTip::jot:
        services_.settings.setJotEnabled(true);
        services_.helperTips.used(HelperTip::jot);
        break;
    case HelperTip::allClips:
        services_.closePopup();
        if (services_.openLibrary)
            services_.openLibrary(std::nullopt);
        break;
    default:
        break;
    }
    dismissCoach();
}

// MARK: Card tips

bool PopupTips::showsTileCoach() const
{
    return services_.settings.tipsEnabled().get() && !coachTileID_ && !helperTip_ && !isPasteBoard_
           && !selection_.multiSelectMode() && !hoverRead_.openID();
}

void PopupTips::showCoach(const Uuid& id)
{
    // A card that opens for reading teaches by opening; a tip would keep it shut.
    if (!showsTileCoach() || (hoverRead_.canGrow && hoverRead_.canGrow(id)))
        return;
    const Instant at = services_.now();
    std::optional<CardTips::Kind> kind;
    if (TipEngine* tips = services_.tips) {
        const auto wants = [tips](const TipDefinition& tip) {
            return tips->status(tip).kind == TipStatus::Kind::available && tips->shouldDisplay(tip.id);
        };
        // The basics come before copying, so the copy tip gets its turn only when the engine does
        // not want the basics shown.
        if (wants(CardTips::basicsTip()))
            kind = CardTips::Kind::basics;
        else if (wants(CardTips::copyTip()))
            kind = CardTips::Kind::copy;
    }
    // A kind is set only when there is an engine, so services_.tips can be used here without a
    // test.
    if (kind) {
        hoverRead_.tileHover(id, std::nullopt);
        setCoach(id, kind, helperTip_, helperActionTitle_, helperClipID_);
        // Drawn once: the engine's display count ends it.
        services_.tips->recordDisplay(cardTipID(*kind));
        // No helper tip is named, but the time is still recorded in the progress that the policy
        // reads for helper tips.
        services_.changeTipProgress([&](HelperTipProgress& progress) { progress.recordShown(std::nullopt, at); });
        return;
    }
    const ClipItem* item = services_.clip(id);
    if (!item)
        return;
    HelperTipCardContext context;
    context.clipID = id.toString();
    context.clipIsPinned = item->details().pinboardName.has_value();
    // Counted over the whole store, not just the cards on show: 12 clips with 3 images among them
    // give 12 and 3.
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

void PopupTips::tipStatusChanged(const std::string& id, const TipStatus& status)
{
    // Only the end of a tip matters here; becoming available is read from the engine in showCoach.
    if (status.kind != TipStatus::Kind::invalidated)
        return;
    if (helperTip_ && id == HelperTipContent{*helperTip_, std::nullopt}.id()) {
        if (status.reason == TipInvalidation::tipClosed) {
            services_.changeTipProgress([](HelperTipProgress& progress) { progress.recordClosed(); });
            dismissCoach();
        }
        // The news was about the helper tip, so a card tip is left alone.
        return;
    }
    if (coachTileID_ && coachKind_) {
        // An invalidation for another reason leaves the tip on its card, as does news of the other
        // card tip.
        if (id == cardTipID(*coachKind_)
            && (status.reason == TipInvalidation::tipClosed || status.reason == TipInvalidation::actionPerformed))
            dismissCoach();
    }
}

}
