/*
 * Decides what picking a clip does: opening a web link, pasting, only copying, or adding to a
 * multi-selection. Taps, digit keys and the search field's submit look a clip up and pass it to
 * pasteSingle, or to the selection methods while multiSelectMode_ is on. isPasteBoard_ splits most
 * paths: the popup pastes through pasteAfterClosing, while the paste board pastes into the
 * frontmost app after boardPasteDelay. selectionOrder_ keeps clip ids in the order they were
 * picked, which is also the order sequential pasting follows. The services_ callbacks may be
 * unset, so each is tested before it is called.
 */
#include "app/popup/ClipboardPopupView.h"

#include "app/shell/tips/HelperTipStore.h"
#include "app/shell/MorvelLinks.h"
#include "app/shell/PlatformWords.h"
#include "app/shell/tips/TipEngine.h"
#include "app/store/ClipboardStore.h"
#include "core/base/UnicodeText.h"
#include "core/paste/PasteTargetPolicy.h"

#include <QMimeData>
#include <QUrl>
#include <algorithm>

namespace morvel {

namespace {

// The length is passed explicitly because a string_view need not end in a null character.
QString kindName(PasteTargetKind kind)
{
    const std::string_view name = nameOf(pasteTargetKindNames, kind);
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// A link clip's address when it is one a browser opens: http or https (compared without case);
// any other scheme is pasted as text, never handed to the desktop's handlers.
std::optional<QUrl> webAddress(const ClipItem& item)
{
    // An empty result sends the clip down the normal paste path in pasteSingle, so anything
    // doubtful ends up as text.
    if (item.category != ClipCategory::link || !item.content.isText())
        return std::nullopt;
    const auto trimmed = UnicodeText::trimmed(item.content.text(), TrimSet::whiteSpace);
    // Strict mode rejects malformed text instead of repairing it, so whitespace around a copied
    // address has to be trimmed before parsing.
    const QUrl url(QString::fromUtf8(trimmed.data(), static_cast<qsizetype>(trimmed.size())), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // The host test drops addresses that parse but name no server, such as a scheme followed only
    // by a path. A scheme written HTTPS still passes because it was lowered above.
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return std::nullopt;
    return url;
}

bool isPicture(const ClipItem& item)
{
    return item.content.kind() == ClipContent::Kind::image || item.content.kind() == ClipContent::Kind::svg;
}

}

// MARK: The road of a click

void ClipboardPopupView::pasteSingle(const ClipItem& picked)
{
    // The clip may go from the store while this runs (a move to the front); work on a copy.
    const ClipItem item = picked;
    // The pick is recorded before the action is chosen, so it counts even when it ends in a copy
    // or an opened link. The position is zero-based in the filtered list: the third card gives 2.
    // It stays empty when the clip is not among the filtered ones.
    if (!isPasteBoard_) {
        std::optional<std::int64_t> position;
        const auto& shown = filtered();
        for (std::size_t i = 0; i < shown.size(); ++i)
            if (shown[i]->id == item.id) {
                position = static_cast<std::int64_t>(i);
                break;
            }
        const std::string id = item.id.toString();
        saveTipProgress([&](HelperTipProgress& progress) { progress.recordPick(id, position); });
    }

    // Links are settled before anything is written, so opening one leaves the clipboard alone. If
    // the policy answers with anything but open, control falls through and the link is handled
    // like any other clip.
    if (const auto url = webAddress(item)) {
        const PasteTargetKind target = services_.pasteTarget ? services_.pasteTarget() : PasteTargetKind::unknown;
        const LinkClickAction action = PasteTargetPolicy::linkAction(target);
        log([&] {
            return QStringLiteral("link click: target %1, action %2")
                .arg(kindName(target),
                     action == LinkClickAction::open ? QStringLiteral("open") : QStringLiteral("paste"));
        });
        if (action == LinkClickAction::open) {
            hidePopup(false);
            if (services_.openURL)
                services_.openURL(*url);
            toast(QStringLiteral("Opened link"), QStringLiteral("🔗"));
            return;
        }
    }

    const bool plain = plainTextHeld();
    // Only the popup asks where the focus is and may decide to copy instead. The paste board skips
    // this block and goes straight to writing and pasting.
    if (!isPasteBoard_) {
        const PasteFocus focus = services_.pasteFocus ? services_.pasteFocus() : PasteFocus{};
        const ClipClickAction action =
            PasteTargetPolicy::clickAction(focus.kind, focus.bundleID, item.content.isText());
        log([&] {
            return QStringLiteral("click: target %1, nothing focused %2, app %3 → %4")
                .arg(kindName(focus.kind), focus.nothingFocused ? QStringLiteral("true") : QStringLiteral("false"),
                     focus.bundleID ? QString::fromStdString(*focus.bundleID) : QStringLiteral("none"),
                     action == ClipClickAction::paste ? QStringLiteral("paste") : QStringLiteral("copyInstead"));
        });
        // copyOnly writes the clip, hides the popup and shows the message, so nothing below may
        // run after it.
        if (action == ClipClickAction::copyInstead) {
            copyOnly(item, plain,
                     PlatformWords::adapted(QStringLiteral("Copied. Click where you want it, then press ⌘V")));
            return;
        }
        // The donation goes through the scheduler so that it runs outside this click. It captures
        // the engine pointer and not the view, so the engine has to outlive the pending call, but
        // the popup need not.
        if (TipEngine* tips = services_.tips)
            services_.scheduler.schedule(0, [tips] { tips->donate(CardTips::pasted); });
    }

    // A clip whose payload cannot be read leaves the clipboard as it was: pasting now would paste
    // whatever was there before.
    if (!services_.store.writeToPasteboard(item, plain, !isPasteBoard_)) {
        toast(QStringLiteral("Couldn’t read this clip"), QStringLiteral("⚠️"));
        return;
    }
    // The clip is on the clipboard by now, so all that remains is sending the paste. The popup has
    // to close first, whereas the paste board is not hidden here and uses a delay instead.
    if (isPasteBoard_) {
        if (services_.pasteIntoFrontmostApp)
            services_.pasteIntoFrontmostApp(boardPasteDelay, nullptr);
    } else if (services_.pasteAfterClosing) {
        services_.pasteAfterClosing(nullptr);
    }
}

// Writes the clip without pasting it. A failed write shows the warning and returns early, leaving
// the popup open and donating no tip event.
void ClipboardPopupView::copyOnly(const ClipItem& picked, bool plainOnly, const QString& message)
{
    // Copied for the same reason as in pasteSingle: copyCard passes a clip straight from its
    // lookup, and the write may move it.
    const ClipItem item = picked;
    if (!services_.store.writeToPasteboard(item, plainOnly, !isPasteBoard_)) {
        toast(QStringLiteral("Couldn’t read this clip"), QStringLiteral("⚠️"));
        return;
    }
    if (!isPasteBoard_) {
        if (TipEngine* tips = services_.tips)
            services_.scheduler.schedule(0, [tips] { tips->donate(CardTips::copied); });
        hidePopup(false);
    }
    toast(message, QStringLiteral("📋"));
}

// Callers create the data with new and do not touch it after this call, so ownership goes along
// with the pointer.
void ClipboardPopupView::writeOwnClipboard(QMimeData* data) { services_.store.writeOwnContent(data); }

void ClipboardPopupView::ownWriteOfText(const QString& text)
{
    auto* data = new QMimeData;
    data->setText(text);
    writeOwnClipboard(data);
}

// Pastes text that is not a stored clip. Unlike pasteSingle it does not look at the focus, so it
// never turns into a copy with a message.
void ClipboardPopupView::pasteText(const QString& text)
{
    ownWriteOfText(text);
    if (isPasteBoard_) {
        if (services_.pasteIntoFrontmostApp)
            services_.pasteIntoFrontmostApp(boardPasteDelay, nullptr);
    } else if (services_.pasteAfterClosing) {
        services_.pasteAfterClosing(nullptr);
    }
}

// MARK: Selection

void ClipboardPopupView::toggleSelection(const ClipItem& item)
{
    // Works on a copy and hands the finished list to setSelectionOrder, so the setter gets the
    // whole change at once. A clip that is picked again goes to the end: with A, B, C selected,
    // toggling B gives A, C, and toggling it once more gives A, C, B.
    std::vector<Uuid> order = selectionOrder_;
    if (const auto at = std::find(order.begin(), order.end(), item.id); at != order.end())
        order.erase(at);
    else
        order.push_back(item.id);
    setSelectionOrder(std::move(order));
}

// The first call turns the mode on with just this clip selected and takes the focus from the
// search field. Later calls toggle, so a second long press on the same card deselects it.
void ClipboardPopupView::beginOrToggleSelection(const ClipItem& item)
{
    if (!multiSelectMode_) {
        setMultiSelectMode(true);
        setSelectionOrder({item.id});
        setSearchFocused(false);
        return;
    }
    toggleSelection(item);
}

void ClipboardPopupView::exitMultiSelect()
{
    // The transition is set ahead of the setters so that it is in place when they change the view.
    setTransition(150);
    setMultiSelectMode(false);
    setSelectionOrder({});
    setSearchFocused(true);
}

void ClipboardPopupView::selectAll()
{
    // The cards of the newest search, even while it is on its way.
    filterJobs_.finish();
    setTransition(120);
    // The list is rebuilt from the shown cards, so an earlier picking order is replaced by the
    // order on screen.
    std::vector<Uuid> ids;
    for (const ClipItem* item : filtered())
        ids.push_back(item->id);
    setSelectionOrder(std::move(ids));
}

void ClipboardPopupView::clearSelection()
{
    setTransition(120);
    setSelectionOrder({});
}

void ClipboardPopupView::deleteSelection()
{
    // The ids are copied because the store and the selection both change before the method ends.
    const std::vector<Uuid> ids = selectionOrder_;
    if (ids.empty())
        return;
    const auto n = static_cast<int>(ids.size());
    const QString message = n == 1 ? QStringLiteral("Delete this clip?") : QStringLiteral("Delete %1 clips?").arg(n);
    int pinned = 0;
    // An id whose clip can no longer be found is skipped here. With three ids and one pinned clip
    // the dialog asks "Delete 3 clips?" and adds "One is on a pinboard. This can't be undone."
    for (const auto& id : ids)
        if (const ClipItem* item = clip(id); item && item->details().pinboardName)
            ++pinned;
    QString informative = QStringLiteral("This can't be undone.");
    if (pinned > 0)
        informative = (pinned == 1 ? QStringLiteral("One is") : QStringLiteral("%1 are").arg(pinned))
                      + QStringLiteral(" on a pinboard. This can't be undone.");
    // Without a confirmation callback nothing is deleted. A refusal returns before any state
    // changes, so the selection survives it.
    if (!services_.confirmDelete || !services_.confirmDelete(message, informative))
        return;
    setTransition(150);
    for (const auto& id : ids)
        services_.store.remove(id);
    setMultiSelectMode(false);
    setSelectionOrder({});
    setSearchFocused(true);
}

namespace {
// Turns pointers to clips held elsewhere into clips the caller owns, so that they stay valid while
// the popup hides and the paste run begins.
std::vector<ClipItem> copies(const std::vector<const ClipItem*>& items)
{
    std::vector<ClipItem> result;
    result.reserve(items.size());
    for (const ClipItem* item : items)
        result.push_back(*item);
    return result;
}
}

void ClipboardPopupView::pasteSequentially(bool sendEach)
{
    // The clips are copied before hidePopup, and the selection is emptied only after the run has
    // been handed its list.
    const auto selection = copies(orderedSelection());
    if (selection.empty())
        return;
    if (!isPasteBoard_)
        hidePopup(false);
    if (services_.startSequentialPaste)
        services_.startSequentialPaste(selection, sendEach);
    // The paste board stays in multi-select mode, ready for the next round; only its selection is
    // emptied below.
    if (!isPasteBoard_)
        setMultiSelectMode(false);
    setSelectionOrder({});
}

void ClipboardPopupView::pasteMoodBoard()
{
    services_.helperTips.used(HelperTip::moodboard);
    // Clips that are no pictures are passed over, and the rest keep the order in which they were
    // picked.
    std::vector<ClipItem> pictures;
    for (const ClipItem* item : orderedSelection())
        if (isPicture(*item))
            pictures.push_back(*item);
    // Returning here, or when no SVG comes back, leaves both clipboard and selection as they were.
    if (pictures.empty() || !services_.composeMoodBoardSVG)
        return;
    const auto svg = services_.composeMoodBoardSVG(pictures);
    if (!svg)
        return;

    // One clipboard entry offers several formats so that the receiving app can take one it
    // understands: the SVG source as text, the same source as SVG data and, when a PNG could be
    // made, the PNG itself plus HTML with it embedded as base64.
    auto* data = new QMimeData;
    data->setText(*svg);
    data->setData(QStringLiteral("image/svg+xml"), svg->toUtf8());
    if (const auto png = services_.composeMoodBoardPNG ? services_.composeMoodBoardPNG(pictures) : std::nullopt) {
        data->setData(QStringLiteral("image/png"), *png);
        data->setHtml(QStringLiteral("<img src=\"data:image/png;base64,") + QString::fromLatin1(png->toBase64())
                      + QStringLiteral("\">"));
    }
    writeOwnClipboard(data);

    if (isPasteBoard_) {
        if (services_.pasteIntoFrontmostApp)
            services_.pasteIntoFrontmostApp(boardPasteDelay, nullptr);
        return;
    }
    if (services_.pasteAfterClosing) {
        // The view may be gone when the callback runs, so it holds a QPointer and checks it. The
        // selection is cleared there and not before, whereas on the paste board it is kept.
        QPointer<ClipboardPopupView> self(this);
        services_.pasteAfterClosing([self] {
            if (!self)
                return;
            self->setMultiSelectMode(false);
            self->setSelectionOrder({});
        });
    }
}

void ClipboardPopupView::pastePinboardInOrder(const std::string& name, bool sendEach)
{
    std::vector<ClipItem> clips;
    for (const auto& item : services_.store.items())
        if (item.details().pinboardName && *item.details().pinboardName == name)
            clips.push_back(item);
    // Oldest first, and clips with equal timestamps keep the order they have in the store.
    std::stable_sort(clips.begin(), clips.end(),
                     [](const ClipItem& a, const ClipItem& b) { return a.timestamp < b.timestamp; });
    if (clips.empty())
        return;
    if (!isPasteBoard_)
        hidePopup(false);
    if (services_.startSequentialPaste)
        services_.startSequentialPaste(clips, sendEach);
}

// MARK: Cards

void ClipboardPopupView::tapCard(const QString& id)
{
    const ClipItem* item = clip(id);
    if (!item)
        return;
    // While selecting, a tap changes the selection and never pastes.
    if (multiSelectMode_) {
        setTransition(120);
        toggleSelection(*item);
    } else {
        pasteSingle(*item);
    }
}

void ClipboardPopupView::longPressCard(const QString& id)
{
    if (const ClipItem* item = clip(id)) {
        setTransition(150);
        beginOrToggleSelection(*item);
    }
}

void ClipboardPopupView::copyCard(const QString& id)
{
    if (isPasteBoard_)
        return;
    if (const ClipItem* item = clip(id))
        copyOnly(*item, plainTextHeld(), QStringLiteral("Copied"));
}

void ClipboardPopupView::removeCard(const QString& id)
{
    // Deletes at once, without the question deleteSelection asks. An id that does not parse is
    // ignored.
    if (const auto parsed = Uuid::parse(id.toStdString())) {
        setTransition(150);
        services_.store.remove(*parsed);
    }
}

void ClipboardPopupView::extractText(const QString& text) { pasteText(text); }

void ClipboardPopupView::hoverCard(const QString& id, double x, double y)
{
    if (isPasteBoard_)
        return;
    const auto parsed = Uuid::parse(id.toStdString());
    if (!parsed)
        return;
    // No card opens for reading under a coach mark.
    if (coachTileID_)
        hoverRead_.tileHover(*parsed, std::nullopt);
    else
        hoverRead_.tileHover(*parsed, QPointF(x, y));
}

void ClipboardPopupView::leaveCard(const QString& id)
{
    if (const auto parsed = Uuid::parse(id.toStdString()))
        hoverRead_.tileHover(*parsed, std::nullopt);
}

void ClipboardPopupView::coachShown(const QString& id)
{
    if (const auto parsed = Uuid::parse(id.toStdString()))
        showCoach(*parsed);
}

void ClipboardPopupView::helperAction(const QString& id) { runHelperAction(clip(id)); }

void ClipboardPopupView::digitPressed(int digit)
{
    // A search still running is finished first, so the digit picks from the results of the newest
    // text.
    filterJobs_.finish();
    const auto& shown = filtered();
    // Digits count from one: 3 picks index 2. The lower bound matters because 0 would otherwise
    // pass the size test and index before the first card.
    if (digit < 1 || digit > 9 || static_cast<std::size_t>(digit) > shown.size())
        return;
    const ClipItem& item = *shown[static_cast<std::size_t>(digit - 1)];
    if (multiSelectMode_) {
        setTransition(120);
        toggleSelection(item);
    } else {
        pasteSingle(item);
    }
}

// Has to match the cases escapePressed handles. Arranging pills comes first; multi-select gives
// way while a new pinboard is being named.
bool ClipboardPopupView::escapeEnabled() const { return arrangingPills_ || (multiSelectMode_ && !addingPinboard_); }

void ClipboardPopupView::escapePressed()
{
    if (arrangingPills_)
        stopArrangingPills();
    else if (multiSelectMode_ && !addingPinboard_)
        exitMultiSelect();
}

// MARK: Header

void ClipboardPopupView::submitSearch()
{
    // In multi-select, submitting pastes the selection in picking order. With nothing selected it
    // does nothing, and does not fall back to the first result.
    if (multiSelectMode_) {
        if (!selectionOrder_.empty())
            pasteSequentially(false);
        return;
    }
    filterJobs_.finish();
    if (!filtered().empty())
        pasteSingle(*filtered().front());
}

void ClipboardPopupView::clearSearch()
{
    setTransition(120);
    setSearchText({});
}

void ClipboardPopupView::toggleMultiSelect()
{
    setTransition(150);
    setMultiSelectMode(!multiSelectMode_);
    setSelectionOrder({});
    // Reads the mode after the flip, so entering multi-select releases the search field and
    // leaving it gives the focus back.
    setSearchFocused(!multiSelectMode_);
}

void ClipboardPopupView::openLibrary()
{
    // The test comes before hidePopup, so the popup stays open when there is no library window to
    // show.
    if (!services_.appWindows.library)
        return;
    hidePopup(false);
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
    hidePopup(false);
    if (services_.openURL)
        services_.openURL(MorvelLinks::help());
}

void ClipboardPopupView::quit()
{
    if (services_.quit)
        services_.quit();
}

}
