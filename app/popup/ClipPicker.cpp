/*
 * Decides what a picked clip turns into and carries it out through `PopupServices`. `pasteSingle`
 * first tries the clip as a web link, then, in the popup, asks `PasteTargetPolicy` whether to
 * paste or only copy, and writes to the clipboard before it calls `pasteOwnWrite`. That method is
 * also the last step for our own texts, and it is where board and popup take different ways of
 * pasting. Pastes in order don't write here; they hand the whole list to `startSequentialPaste`.
 */
#include "app/popup/ClipPicker.h"
#include "app/popup/PopupSearch.h"

#include "app/shell/tips/HelperTipStore.h"
#include "app/shell/tips/CardTips.h"
#include "app/store/ClipboardStore.h"
#include "core/base/UnicodeText.h"
#include "core/paste/PasteTargetPolicy.h"
#include "platform/time/Scheduler.h"

#include <QUrl>
#include <algorithm>

namespace morvel {

namespace {

QString kindName(PasteTargetKind kind)
{
    // A `string_view` need not end in a zero byte, so the length is passed along with the pointer.
    const std::string_view name = nameOf(pasteTargetKindNames, kind);
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// A link clip's address when it is one a browser opens: http or https (compared without case);
// any other scheme is pasted as text, never handed to the desktop's handlers.
std::optional<QUrl> webAddress(const ClipItem& item)
{
    if (item.category != ClipCategory::link || !item.content.isText())
        return std::nullopt;
    const auto trimmed = UnicodeText::trimmed(item.content.text(), TrimSet::whiteSpace);
    const QUrl url(QString::fromUtf8(trimmed.data(), static_cast<qsizetype>(trimmed.size())), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return std::nullopt;
    return url;
}

}

ClipPicker::ClipPicker(const PopupServices& services, const PopupSearch& search, bool isPasteBoard)
    : services_(services)
    , search_(search)
    , isPasteBoard_(isPasteBoard)
{
}

// MARK: The road of a click

void ClipPicker::pasteSingle(const ClipItem& picked)
{
    // The clip may go from the store while this runs (a move to the front); work on a copy.
    const ClipItem item = picked;
    if (!isPasteBoard_) {
        // The zero-based place among the clips the search leaves; it stays empty when the clip
        // isn't among them.
        std::optional<std::int64_t> position;
        const auto& shown = search_.filtered();
        for (std::size_t i = 0; i < shown.size(); ++i)
            if (shown[i]->id == item.id) {
                position = static_cast<std::int64_t>(i);
                break;
            }
        const std::string id = item.id.toString();
        // The lambda captures locals by reference, so it has to run before this call returns.
        services_.changeTipProgress([&](HelperTipProgress& progress) { progress.recordPick(id, position); });
    }

    if (const auto url = webAddress(item)) {
        // Without a `pasteTarget` service the policy is asked about an unknown target.
        const PasteTargetKind target = services_.pasteTarget ? services_.pasteTarget() : PasteTargetKind::unknown;
        const LinkClickAction action = PasteTargetPolicy::linkAction(target);
        services_.logCapture([&] {
            return QStringLiteral("link click: target %1, action %2")
                .arg(kindName(target),
                     action == LinkClickAction::open ? QStringLiteral("open") : QStringLiteral("paste"));
        });
        if (action == LinkClickAction::open) {
            // The popup closes before the browser is asked to open the address. The return below
            // keeps an opened link off the clipboard and out of the paste.
            services_.closePopup();
            if (services_.openURL)
                services_.openURL(*url);
            services_.showToast(QStringLiteral("Opened link"), QStringLiteral("🔗"));
            return;
        }
    }

    // Read once, so that copying instead and pasting below follow the same answer.
    const bool plain = services_.plainTextHeld();
    // The paste board skips this check and goes straight to the write. In the popup the decision
    // comes before anything is written, as `copyOnly` does its own write and must not be followed
    // by a paste.
    if (!isPasteBoard_) {
        const PasteFocus focus = services_.pasteFocus ? services_.pasteFocus() : PasteFocus{};
        const ClipClickAction action = PasteTargetPolicy::clickAction(focus.kind, focus.appID, item.content.isText());
        services_.logCapture([&] {
            return QStringLiteral("click: target %1, nothing focused %2, app %3 → %4")
                .arg(kindName(focus.kind), focus.nothingFocused ? QStringLiteral("true") : QStringLiteral("false"),
                     focus.appID ? QString::fromStdString(*focus.appID) : QStringLiteral("none"),
                     action == ClipClickAction::paste ? QStringLiteral("paste") : QStringLiteral("copyInstead"));
        });
        if (action == ClipClickAction::copyInstead) {
            copyOnly(item, plain, QStringLiteral("Copied. Click where you want it, then press Ctrl+V"));
            return;
        }
        // The task captures the tip engine's pointer rather than this picker, so the engine is
        // what has to outlive it.
        if (TipEngine* tips = services_.tips)
            services_.scheduler.schedule(0, [tips] { tips->donate(CardTips::pasted); });
    }

    // A clip whose payload cannot be read leaves the clipboard as it was: pasting now would paste
    // whatever was there before.
    if (!services_.store.writeToClipboard(item, plain, !isPasteBoard_)) {
        services_.showToast(QStringLiteral("Couldn’t read this clip"), QStringLiteral("⚠️"));
        return;
    }
    pasteOwnWrite();
}

void ClipPicker::copyOnly(const ClipItem& picked, bool plainOnly, const QString& message)
{
    // Copied for the same reason as in `pasteSingle`: the write may move the clip in the store.
    const ClipItem item = picked;
    // On failure the popup stays open and the message is not shown, so a copy is announced only
    // once it has been written.
    if (!services_.store.writeToClipboard(item, plainOnly, !isPasteBoard_)) {
        services_.showToast(QStringLiteral("Couldn’t read this clip"), QStringLiteral("⚠️"));
        return;
    }
    if (!isPasteBoard_) {
        if (TipEngine* tips = services_.tips)
            services_.scheduler.schedule(0, [tips] { tips->donate(CardTips::copied); });
        services_.closePopup();
    }
    services_.showToast(message, QStringLiteral("📋"));
}

void ClipPicker::pasteText(const QString& text)
{
    // The write has to come first: `pasteOwnWrite` carries no text and pastes what the clipboard
    // holds.
    services_.writeOwnText(text);
    pasteOwnWrite();
}

void ClipPicker::pasteOwnWrite(std::function<void()> thenInPopup)
{
    if (isPasteBoard_) {
        // The board passes no follow-up, so `thenInPopup` is dropped here.
        if (services_.pasteIntoFrontmostApp)
            services_.pasteIntoFrontmostApp(boardPasteDelay, nullptr);
    } else if (services_.pasteAfterClosing) {
        services_.pasteAfterClosing(std::move(thenInPopup));
    }
}

void ClipPicker::pasteInOrder(std::vector<ClipItem> clips, bool sendEach)
{
    // The clips are held by value, so closing the popup first can't take them away from the
    // sequence.
    if (!isPasteBoard_)
        services_.closePopup();
    if (services_.startSequentialPaste)
        services_.startSequentialPaste(clips, sendEach);
}

void ClipPicker::pastePinboardInOrder(const std::string& name, bool sendEach)
{
    // Copies are gathered, not pointers, so the list no longer depends on the store once this loop
    // ends.
    std::vector<ClipItem> clips;
    for (const auto& item : services_.store.items())
        if (item.details().pinboardName && *item.details().pinboardName == name)
            clips.push_back(item);
    // Timestamps 30, 10, 20 come out as 10, 20, 30. The sort is stable, so clips with equal
    // timestamps keep the order they have in the store.
    std::stable_sort(clips.begin(), clips.end(),
                     [](const ClipItem& a, const ClipItem& b) { return a.timestamp < b.timestamp; });
    // A pinboard with no clips does nothing, which also leaves the popup open.
    if (!clips.empty())
        pasteInOrder(std::move(clips), sendEach);
}

}
