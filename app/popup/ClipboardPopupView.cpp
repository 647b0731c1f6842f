/*
 * Builds the popup's parts, connects their signals, and answers the host's lifecycle calls, the
 * keys and the header buttons. A change in one part arrives here as a signal, and the handler
 * passes it on by closing the open card, dismissing tips, clearing the selection or recomputing
 * whether Escape is wanted. resetToDefaults is the shared way back to the start, reached when the
 * view comes on screen and when a popup session expires. The paste board runs the same code but
 * skips the steps that belong to the popup alone, such as writing popupMultiSelecting into the app
 * state.
 */
#include "app/popup/ClipboardPopupView.h"

#include "app/shell/AppState.h"
#include "app/shell/MorvelLinks.h"
#include "app/shell/tips/HelperTipStore.h"

namespace morvel {

// Members are built in the order the header declares them, whatever order this list has. Each part
// receives only members declared before it, so moving a field in the header can hand a part an
// object that does not exist yet.
ClipboardPopupView::ClipboardPopupView(PopupServices services, bool isPasteBoard, double topInset, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
    , isPasteBoard_(isPasteBoard)
    , topInset_(topInset)
    , pictureSizes_(services_.store)
    , hoverRead_(services_.scheduler)
    , search_(services_, transition_, pictureSizes_, isPasteBoard)
    , picker_(services_, search_, isPasteBoard)
    , selection_(services_, transition_, search_, picker_, isPasteBoard)
    , pills_(services_, transition_, search_, picker_)
    , newPinboard_(services_, transition_, search_)
    , banners_(services_, transition_, isPasteBoard)
    , tips_(services_, search_, selection_, hoverRead_, isPasteBoard)
    , tagToast_(services_, transition_)
    , menu_(services_, transition_, picker_, selection_, hoverRead_, isPasteBoard)
    , drag_(services_, selection_, hoverRead_, isPasteBoard)
    , strip_(services_, transition_, {search_, selection_, picker_, tips_, menu_, drag_}, hoverRead_, pictureSizes_,
             isPasteBoard)
{
    connect(&search_, &PopupSearch::searchTextChanged, this, [this] { filtersChanged(true); });
    connect(&search_, &PopupSearch::categoryChanged, this, [this] { filtersChanged(true); });
    connect(&search_, &PopupSearch::remindersChanged, this, [this] { filtersChanged(false); });
    connect(&search_, &PopupSearch::submitted, this, &ClipboardPopupView::submitSearch);
    connect(&selection_, &PopupSelection::multiSelectModeChanged, this, &ClipboardPopupView::multiSelectModeChanged);
    connect(&selection_, &PopupSelection::selectionOrderChanged, &tips_, &PopupTips::selectionChanged);
    connect(&pills_, &CategoryStripModel::arrangingChanged, this, &ClipboardPopupView::refreshEscape);
    connect(&newPinboard_, &NewPinboardModel::addingChanged, this, &ClipboardPopupView::refreshEscape);
    services_.appState.isPinned.subscribe(
        this, [this](bool) { emit isPinnedChanged(); }, SubscribeOptions{true, false});
    scheduleClockTick();
}

// The pending tick captures this, so it must not outlive the view. Each tick stores a new token in
// clock_, which therefore names the tick still waiting.
ClipboardPopupView::~ClipboardPopupView() { services_.scheduler.cancel(clock_); }

bool ClipboardPopupView::isPinned() const { return services_.appState.isPinned.get(); }

// MARK: Reactions

void ClipboardPopupView::filtersChanged(bool clearsSelection)
{
    hoverRead_.close();
    tips_.dismissCoach();
    if (clearsSelection)
        selection_.clearAnimated();
}

void ClipboardPopupView::multiSelectModeChanged()
{
    hoverRead_.close();
    tips_.dismissCoach();
    // The popup's controller counts multi-select as the user still at work in the popup.
    if (!isPasteBoard_)
        services_.appState.popupMultiSelecting = selection_.multiSelectMode();
    refreshEscape();
}

void ClipboardPopupView::scheduleClockTick()
{
    clock_ = services_.scheduler.schedule(clockInterval, [this] {
        strip_.tick();
        search_.clockTicked();
        pills_.refresh();
        // The clock is a chain of single calls: without this line it would stop after one tick.
        scheduleClockTick();
    });
}

// MARK: Lifecycle

void ClipboardPopupView::cameOnScreen()
{
    resetToDefaults();
    hoverRead_.canGrow = [this](const Uuid& id) { return strip_.canGrowForReading(id); };
}

void ClipboardPopupView::disappeared()
{
    if (!isPasteBoard_)
        services_.appState.popupMultiSelecting = false;
}

void ClipboardPopupView::popupWillShow()
{
    popupShowing();
    if (!isPasteBoard_)
        search_.popupWillShow();
    if (services_.refreshPasteAccess)
        services_.refreshPasteAccess();
    if (!isPasteBoard_)
        services_.changeTipProgress([this](HelperTipProgress& progress) { progress.recordOpen(services_.now()); });
    banners_.popupWillShow();
}

void ClipboardPopupView::popupShowing() { search_.popupShowing(); }

void ClipboardPopupView::popupWillHide()
{
    hoverRead_.close();
    tips_.cancelPending();
    tips_.dismissCoach();
    pills_.dropArrangement();
    if (!isPasteBoard_)
        search_.popupWillHide();
}

void ClipboardPopupView::popupSessionExpired()
{
    if (!isPasteBoard_)
        resetToDefaults();
}

void ClipboardPopupView::resetToDefaults()
{
    search_.setSearchText({});
    search_.setSelectedCategory(ClipCategory::all);
    search_.setSelectedPinboard(std::nullopt);
    search_.setShowingReminders(false);
    selection_.setMultiSelectMode(false);
    selection_.setSelectionOrder({});
    newPinboard_.reset();
    selection_.setMoodBoardHovering(false);
    strip_.reset();
    search_.setSearchFocused(true);
    // Written directly as well, so the flag ends false even if leaving multi-select above raised
    // no signal.
    if (!isPasteBoard_)
        services_.appState.popupMultiSelecting = false;
    // The popup opens on the whole history, never on the rows of the search before.
    search_.finishStrip();
}

// MARK: Keys

void ClipboardPopupView::digitPressed(int digit)
{
    // Comes before filtered() is read, because the digit counts positions in that list.
    search_.finishStrip();
    const auto& shown = search_.filtered();
    // The lower bound is tested before the cast, which would turn a negative digit into a huge
    // index. With four cards shown, 4 picks shown[3] and 5 does nothing.
    if (digit < 1 || digit > 9 || static_cast<std::size_t>(digit) > shown.size())
        return;
    strip_.pick(*shown[static_cast<std::size_t>(digit - 1)]);
}

bool ClipboardPopupView::escapeEnabled() const
{
    // Arranging wins over the rest. While a new pinboard is being added, multi-select does not
    // claim Escape; escapePressed repeats the same tests in the same order.
    return pills_.arrangingPills() || (selection_.multiSelectMode() && !newPinboard_.adding());
}

void ClipboardPopupView::escapePressed()
{
    if (pills_.arrangingPills())
        pills_.stopArrangingPills();
    else if (selection_.multiSelectMode() && !newPinboard_.adding())
        selection_.exitMultiSelect();
}

// Signals only a real change of the answer. Anything escapeEnabled reads must lead here when it
// changes, or the cached value goes stale.
void ClipboardPopupView::refreshEscape()
{
    const bool escape = escapeEnabled();
    if (escape == escapeEnabled_)
        return;
    escapeEnabled_ = escape;
    emit escapeEnabledChanged();
}

void ClipboardPopupView::submitSearch()
{
    // In multi-select, Return with nothing selected does nothing; it does not fall through to
    // pasting the first card.
    if (selection_.multiSelectMode()) {
        if (!selection_.selectionOrder().empty())
            selection_.pasteSequentially(false);
        return;
    }
    search_.finishStrip();
    if (!search_.filtered().empty())
        picker_.pasteSingle(*search_.filtered().front());
}

// MARK: Header and footer

void ClipboardPopupView::openLibrary()
{
    // Tested before the popup closes, so a request for a library that is not available leaves the
    // popup open.
    if (!services_.appWindows.library)
        return;
    services_.closePopup();
    if (services_.openLibrary)
        services_.openLibrary(std::nullopt);
}

void ClipboardPopupView::openSettings()
{
    if (services_.appWindows.settings && services_.openSettings)
        services_.openSettings();
}

void ClipboardPopupView::openHelp()
{
    services_.closePopup();
    if (services_.openURL)
        services_.openURL(MorvelLinks::help());
}

void ClipboardPopupView::quit()
{
    if (services_.quit)
        services_.quit();
}

}
