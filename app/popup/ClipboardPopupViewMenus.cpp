/*
 * Builds the menus for a card, a pill and a multi-selection, and carries out the longer picture
 * and save actions behind some entries. A show method turns an id or key into a MenuSpec, built
 * afresh for each request, and hands it to presentMenu with a screen position. Labels and the
 * choice of entries reflect the store while the menu is built, whereas the callbacks made here
 * keep ids, names or file names and act on the store as it is when chosen. Prompts, windows and
 * image services are optional callbacks in services_, tested before use.
 */
#include "app/popup/ClipboardPopupView.h"
#include "app/popup/MenuPresenter.h"

#include "app/store/ClipboardStore.h"
#include "app/store/PayloadFiles.h"
#include "app/store/thumbnails/PngEncoding.h"
#include "core/base/UnicodeText.h"
#include "core/popup/StripOrder.h"
#include "core/reminders/ReminderRules.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QPointer>
#include <QSaveFile>
#include <QUrl>

namespace morvel {

namespace {
QString text(const std::string& value) { return QString::fromStdString(value); }
}

// MARK: The card menu

MenuSpec ClipboardPopupView::tileContextMenu(const ClipItem& item)
{
    // Callbacks keep this copy and not item, which is a reference that may no longer hold by the
    // time an entry is chosen.
    const Uuid id = item.id;
    // A QPointer becomes null when the view is destroyed, so an entry chosen, or a result
    // delivered, after that finds nothing to act on. Capturing this would leave a dangling
    // pointer.
    QPointer<ClipboardPopupView> self(this);
    // Each entry looks its clip up again when chosen: a clip gone meanwhile makes it do nothing.
    const auto withClip = [self, id](std::function<void(ClipboardPopupView&, const ClipItem&)> action) {
        return [self, id, action = std::move(action)] {
            if (!self)
                return;
            if (const ClipItem* current = self->clip(id))
                action(*self, *current);
        };
    };
    ClipboardStore& store = services_.store;
    MenuSpec menu;

    menu.push_back(MenuEntry::item(QStringLiteral("Copy"), QStringLiteral("doc.on.doc"),
                                   withClip([](ClipboardPopupView& view, const ClipItem& clip) {
                                       view.copyOnly(clip, view.plainTextHeld(), QStringLiteral("Copied"));
                                   })));
    // Left out on the paste board, and for the card that is already open for reading.
    if (!isPasteBoard_ && hoverRead_.openID() != id && canPreview(item))
        menu.push_back(MenuEntry::item(QStringLiteral("Preview"), QStringLiteral("eye"), [self, id] {
            if (self && self->clip(id))
                self->hoverRead_.open(id);
        }));
    menu.push_back(MenuEntry::item(QStringLiteral("Open in All Clips"), QStringLiteral("rectangle.stack"), [self, id] {
        if (!self)
            return;
        self->hidePopup(false);
        if (self->services_.openLibrary)
            self->services_.openLibrary(id);
    }));
    // back() is the entry pushed just above, so nothing may be inserted between the two. Without a
    // library window the entry stays listed but disabled.
    menu.back().enabled = services_.appWindows.library;
    // The order counts only while multi-select is on; ids left in it outside that mode still give
    // "Select".
    const bool selected =
        multiSelectMode_ && std::find(selectionOrder_.begin(), selectionOrder_.end(), id) != selectionOrder_.end();
    menu.push_back(MenuEntry::item(selected ? QStringLiteral("Deselect") : QStringLiteral("Select"),
                                   selected ? QStringLiteral("minus.circle") : QStringLiteral("checkmark.circle"),
                                   withClip([](ClipboardPopupView& view, const ClipItem& clip) {
                                       view.setTransition(150);
                                       // Set before the selection changes, so the new duration is
                                       // in place when that change is announced.
                                       view.beginOrToggleSelection(clip);
                                   })));
    menu.push_back(MenuEntry::item(
        item.details().note ? QStringLiteral("Edit Note…") : QStringLiteral("Add Note…"), QStringLiteral("note.text"),
        withClip([](ClipboardPopupView& view, const ClipItem& clip) {
            if (!view.services_.promptForNote)
                return;
            // The id is copied before the prompt opens. The store may change while the prompt is
            // up, so nothing after it reads through clip.
            const Uuid clipID = clip.id;
            const auto note =
                view.services_.promptForNote(clip.details().note ? text(*clip.details().note) : QString());
            // A missing value leaves the note as it was. An empty string still counts as an answer
            // and goes to setNote.
            if (note)
                view.services_.store.setNote(note->toStdString(), clipID);
        })));
    // The reminder entries join the menu at its top level, between the note entry and the
    // separator, in the order the service gives them.
    if (services_.reminderMenuItems)
        for (auto& entry : services_.reminderMenuItems(item))
            menu.push_back(std::move(entry));
    menu.push_back(MenuEntry::separator());

    // The category alone is not enough: the entries below read content.text(), so the content must
    // be text too.
    const bool isLink = item.category == ClipCategory::link && item.content.isText();
    if (isLink) {
        menu.push_back(MenuEntry::item(
            QStringLiteral("Open Link"), QStringLiteral("safari"),
            withClip([](ClipboardPopupView& view, const ClipItem& clip) {
                // Strict parsing rejects stray white space, so a link copied with a trailing
                // newline would fail without the trim. If the rest is still not a valid URL, the
                // entry does nothing.
                const auto trimmed = UnicodeText::trimmed(clip.content.text(), TrimSet::whiteSpace);
                const QUrl url(QString::fromUtf8(trimmed.data(), static_cast<qsizetype>(trimmed.size())),
                               QUrl::StrictMode);
                if (url.isValid() && view.services_.openURL)
                    view.services_.openURL(url);
            })));
        menu.push_back(MenuEntry::item(QStringLiteral("Copy URL"), QStringLiteral("doc.on.doc"),
                                       withClip([](ClipboardPopupView& view, const ClipItem& clip) {
                                           view.ownWriteOfText(text(clip.content.text()));
                                       })));
        menu.push_back(MenuEntry::item(
            QStringLiteral("Paste as Markdown"), QStringLiteral("text.badge.link"),
            withClip([](ClipboardPopupView& view, const ClipItem& clip) {
                const QString address = text(clip.content.text());
                // The label falls back from the stored title to the host and then to the whole
                // address, and an empty title counts as none. An untitled link with address A on
                // host H pastes as [H](A); a mailto address has no host and pastes as [A](A).
                QString label = clip.details().linkTitle ? text(*clip.details().linkTitle) : QString();
                if (label.isEmpty())
                    label = QUrl(address).host();
                if (label.isEmpty())
                    label = address;
                view.pasteText(QStringLiteral("[") + label + QStringLiteral("](") + address + QStringLiteral(")"));
            })));
        menu.push_back(MenuEntry::separator());
    }
    // Category and content kind are separate, so both are tested: text filed as an image or SVG
    // gets no tag entry.
    if (item.content.isText() && item.category != ClipCategory::image && item.category != ClipCategory::svg)
        menu.push_back(MenuEntry::item(
            item.details().smartTag ? QStringLiteral("Rename Tag…") : QStringLiteral("Add Tag…"), QStringLiteral("tag"),
            withClip([](ClipboardPopupView& view, const ClipItem& clip) {
                if (!view.services_.promptForName)
                    return;
                const Uuid clipID = clip.id;
                const auto name = view.services_.promptForName(
                    QStringLiteral("Rename Tag"), clip.details().smartTag ? text(*clip.details().smartTag) : QString(),
                    QStringLiteral("Save"));
                if (name)
                    view.services_.store.renameTag(name->toStdString(), clipID);
            })));
    // The save and picture entries capture this name by value and work on the payload file
    // directly, without looking the clip up again. The default branch leaves it unused.
    const std::string filename = item.content.filename();
    switch (item.content.kind()) {
    case ClipContent::Kind::image:
        menu.push_back(
            MenuEntry::item(QStringLiteral("Copy Text"), QStringLiteral("text.viewfinder"), [self, filename] {
                if (!self)
                    return;
                // Without a text recogniser the entry is still listed and answers with a beep, if
                // there is one.
                if (!self->services_.recognizedText) {
                    if (self->services_.beep)
                        self->services_.beep();
                    return;
                }
                // The answer may come after the view has gone, so self is tested again inside. No
                // result and an empty result are treated alike: a beep, and the clipboard keeps
                // what it had.
                self->services_.recognizedText(filename, [self](std::optional<std::string> recognised) {
                    if (!self)
                        return;
                    if (recognised && !recognised->empty())
                        self->ownWriteOfText(text(*recognised));
                    else if (self->services_.beep)
                        self->services_.beep();
                });
            }));
        menu.push_back(
            MenuEntry::item(QStringLiteral("Remove Background"), QStringLiteral("wand.and.stars"), [self, filename] {
                if (self)
                    self->removeBackgroundAndCopy(filename);
            }));
        menu.push_back(
            MenuEntry::item(QStringLiteral("Save Image…"), QStringLiteral("square.and.arrow.down"), [self, filename] {
                if (self)
                    self->saveImageToDisk(filename, false);
            }));
        break;
    case ClipContent::Kind::svg:
        menu.push_back(
            MenuEntry::item(QStringLiteral("Save SVG…"), QStringLiteral("square.and.arrow.down"), [self, filename] {
                if (self)
                    self->saveImageToDisk(filename, true);
            }));
        break;
    case ClipContent::Kind::video:
        menu.push_back(
            MenuEntry::item(QStringLiteral("Save Video…"), QStringLiteral("square.and.arrow.down"), [self, filename] {
                if (self)
                    self->saveVideoToDisk(filename);
            }));
        break;
    default:
        break;
    }
    menu.push_back(MenuEntry::separator());

    // The submenu ticks the clip's present pinboard. A clip on none has an empty optional, which
    // equals no name, so nothing is ticked.
    MenuSpec pinboards;
    for (const auto& name : store.pinboards())
        pinboards.push_back(
            MenuEntry::item(text(name), item.details().pinboardName == name ? QStringLiteral("checkmark") : QString(),
                            [self, id, name] {
                                if (self && self->clip(id))
                                    self->services_.store.setPinboard(name, id);
                            }));
    // The separator is added only when pinboards stand above it; otherwise the submenu would open
    // with a line.
    if (!store.pinboards().empty())
        pinboards.push_back(MenuEntry::separator());
    pinboards.push_back(MenuEntry::item(QStringLiteral("New Pinboard…"), QString(), [self, id] {
        // Tested before the prompt so that no name is asked for a clip already gone. The second
        // test after the prompt covers a clip removed while it was open.
        if (!self || !self->clip(id) || !self->services_.promptForName)
            return;
        const auto name =
            self->services_.promptForName(QStringLiteral("New Pinboard"), QString(), QStringLiteral("Create"));
        if (name && self->clip(id))
            self->services_.store.setPinboard(name->toStdString(), id);
    }));
    menu.push_back(MenuEntry::submenu(QStringLiteral("Add to Pinboard"), QStringLiteral("pin"), std::move(pinboards)));
    if (item.details().pinboardName)
        menu.push_back(MenuEntry::item(QStringLiteral("Remove from ") + text(*item.details().pinboardName),
                                       QStringLiteral("pin.slash"), [self, id] {
                                           if (self && self->clip(id))
                                               self->services_.store.setPinboard(std::nullopt, id);
                                       }));
    menu.push_back(MenuEntry::separator());
    menu.push_back(
        MenuEntry::item(item.isSensitive ? QStringLiteral("Unmark Sensitive") : QStringLiteral("Mark as Sensitive"),
                        item.isSensitive ? QStringLiteral("lock.open") : QStringLiteral("lock"),
                        withClip([](ClipboardPopupView& view, const ClipItem& clip) {
                            // Takes the opposite of the flag the clip has when the entry is
                            // chosen, not of the one the label was built from.
                            view.services_.store.setSensitive(!clip.isSensitive, clip.id);
                        })));
    menu.push_back(MenuEntry::item(
        QStringLiteral("Delete"), QStringLiteral("trash"),
        [self, id] {
            if (self)
                self->services_.store.remove(id);
        },
        true));
    return menu;
}

// MARK: Pill menus

MenuSpec ClipboardPopupView::pinboardPillMenu(const std::string& name)
{
    QPointer<ClipboardPopupView> self(this);
    ClipboardStore& store = services_.store;
    // Decides both the info line and the entry after it, so the menu offers either starting or
    // stopping the route and not both. Passing no name to setCaptureRoute is how the route ends.
    const bool routed = store.captureRoutePinboard() == name;
    MenuSpec menu;
    menu.push_back(MenuEntry::info(routed ? QStringLiteral("Every new copy is being added to this pinboard")
                                          : QStringLiteral("Keep every new copy in this pinboard until you stop")));
    if (routed)
        menu.push_back(
            MenuEntry::item(QStringLiteral("Stop saving new copies here"), QStringLiteral("stop.circle"), [self] {
                if (self)
                    self->services_.store.setCaptureRoute(std::nullopt);
            }));
    else
        menu.push_back(MenuEntry::item(QStringLiteral("Save new copies here"),
                                       QStringLiteral("smallcircle.filled.circle"), [self, name] {
                                           if (self)
                                               self->services_.store.setCaptureRoute(name);
                                       }));
    // An empty pinboard gets neither "Paste all" nor its separator. The optional is tested before
    // it is read because clips on no pinboard are scanned too.
    const bool holdsClips = std::any_of(store.items().begin(), store.items().end(), [&](const ClipItem& item) {
        return item.details().pinboardName && *item.details().pinboardName == name;
    });
    if (holdsClips) {
        menu.push_back(MenuEntry::separator());
        menu.push_back(MenuEntry::item(QStringLiteral("Paste all"), QStringLiteral("list.number"), [self, name] {
            if (self)
                self->pastePinboardInOrder(name, false);
        }));
    }
    menu.push_back(MenuEntry::separator());
    // Renaming and deleting are left to the host, which gets only the name; no store call is made
    // here for either.
    menu.push_back(MenuEntry::item(QStringLiteral("Rename…"), QStringLiteral("pencil"), [self, name] {
        if (self && self->services_.promptRenamePinboard)
            self->services_.promptRenamePinboard(name);
    }));
    menu.push_back(MenuEntry::item(
        QStringLiteral("Delete Pinboard…"), QStringLiteral("trash"),
        [self, name] {
            if (self && self->services_.confirmDeletePinboard)
                self->services_.confirmDeletePinboard(name);
        },
        true));
    menu.push_back(MenuEntry::separator());
    menu.push_back(MenuEntry::info(QStringLiteral("Hold any pill to rearrange them")));
    return menu;
}

MenuSpec ClipboardPopupView::remindersPillMenu() const
{
    // Time and calendar are read once, so that all clips are judged against the same moment. Clips
    // without a reminder are passed over before isOverdue is asked, and the scan stops at the
    // first overdue one.
    const Instant at = now();
    const Calendar cal = calendar();
    const auto& items = services_.store.items();
    const bool overdue = std::any_of(items.begin(), items.end(), [&](const ClipItem& item) {
        return item.details().reminder && ReminderRules::isOverdue(*item.details().reminder, at, cal);
    });
    return {MenuEntry::info(overdue ? QStringLiteral("Clips with a reminder. Orange means one is due.")
                                    : QStringLiteral("Clips with a reminder, soonest first")),
            MenuEntry::separator(), MenuEntry::info(QStringLiteral("Hold any pill to rearrange them"))};
}

MenuSpec ClipboardPopupView::selectionPinboardMenu()
{
    QPointer<ClipboardPopupView> self(this);
    // Reads selectionOrder_ when an entry is chosen, not when the menu is built. The order of the
    // steps matters: the store needs the ids before the selection is emptied, and the duration
    // must be set before that change.
    const auto putSelectionOn = [self](const std::string& name) {
        if (!self)
            return;
        self->services_.store.setPinboard(name, self->selectionOrder_);
        self->setTransition(120);
        self->setSelectionOrder({});
    };
    MenuSpec menu;
    for (const auto& name : services_.store.pinboards())
        menu.push_back(MenuEntry::item(text(name), QString(), [putSelectionOn, name] { putSelectionOn(name); }));
    if (!services_.store.pinboards().empty())
        menu.push_back(MenuEntry::separator());
    menu.push_back(MenuEntry::item(QStringLiteral("New Pinboard…"), QString(), [self, putSelectionOn] {
        if (!self || !self->services_.promptForName)
            return;
        // A cancelled prompt gives no value, and the selection then stays as it is.
        if (const auto name =
                self->services_.promptForName(QStringLiteral("New Pinboard"), QString(), QStringLiteral("Create")))
            putSelectionOn(name->toStdString());
    }));
    return menu;
}

void ClipboardPopupView::showCardMenu(const QString& id, double globalX, double globalY)
{
    // An id that no longer names a clip opens no menu.
    if (const ClipItem* item = clip(id))
        presentMenu(tileContextMenu(*item), QPointF(globalX, globalY));
}

void ClipboardPopupView::showPillMenu(const QString& key, double globalX, double globalY)
{
    // This local hides the text() helper within the function. The key is compared with the
    // Reminders key first and then read as a pinboard's; a key that is neither opens no menu.
    const std::string text = key.toStdString();
    if (text == StripOrder::remindersKey)
        presentMenu(remindersPillMenu(), QPointF(globalX, globalY));
    else if (const auto name = StripOrder::pinboardName(text))
        presentMenu(pinboardPillMenu(*name), QPointF(globalX, globalY));
}

void ClipboardPopupView::showSelectionPinboardMenu(double globalX, double globalY)
{
    presentMenu(selectionPinboardMenu(), QPointF(globalX, globalY));
}

// MARK: Picture entries

void ClipboardPopupView::removeBackgroundAndCopy(const std::string& filename)
{
    const auto image = services_.store.cachedImage(filename);
    if (!image) {
        toast(QStringLiteral("Couldn’t open this image"), QStringLiteral("⚠️"));
        return;
    }
    QPointer<ClipboardPopupView> self(this);
    // Both outcomes meet here: the service's answer, or an empty value when there is no such
    // service. A missing service therefore shows the same toast as a failed cut-out.
    const auto finish = [self](std::optional<QImage> cutOut) {
        if (!self)
            return;
        if (!cutOut || cutOut->isNull()) {
            self->toast(QStringLiteral("Couldn’t remove the background"), QStringLiteral("⚠️"));
            return;
        }
        // The object has no parent and is not deleted here; the raw pointer goes to
        // writeOwnClipboard. The failure returns come before this line, so none of them can leak
        // it, and a return added further down would have to free it.
        auto* data = new QMimeData;
        if (const auto png = morvelPNGData(*cutOut))
            data->setData(QStringLiteral("image/png"), *png);
        QByteArray tiff;
        QBuffer buffer(&tiff);
        // Qt writes TIFF only where a plugin for that format is present, so a failure here just
        // leaves the format out.
        if (buffer.open(QIODevice::WriteOnly) && cutOut->save(&buffer, "TIFF"))
            data->setData(QStringLiteral("image/tiff"), tiff);
        // Reached when neither encoding worked: the plain image goes in, so the clipboard is not
        // handed empty data.
        if (data->formats().isEmpty())
            data->setImageData(*cutOut);
        self->writeOwnClipboard(data);
        self->toast(QStringLiteral("Background removed"), QStringLiteral("🪄"));
    };
    if (services_.removeBackground)
        services_.removeBackground(*image, finish);
    else
        finish(std::nullopt);
}

void ClipboardPopupView::saveImageToDisk(const std::string& filename, bool isSVG)
{
    savePayload(services_.store.imageDirectory(), filename,
                isSVG ? QStringLiteral("Save SVG") : QStringLiteral("Save Image"));
}

void ClipboardPopupView::saveVideoToDisk(const std::string& filename)
{
    savePayload(services_.store.videoDirectory(), filename, QStringLiteral("Save Video"));
}

// The copy goes to a temporary file beside the chosen one and replaces it only once complete: a
// failed copy leaves the file that was there, and choosing the payload itself loses nothing.
void ClipboardPopupView::savePayload(const QString& folder, const std::string& filename, const QString& title)
{
    const QString source = PayloadFiles::path(folder, filename);
    // Checked before the dialog, so no place is asked for when there is no file to copy. These
    // cases end without a log line.
    if (source.isEmpty() || !QFileInfo(source).isFile() || !services_.chooseSaveLocation)
        return;
    const auto destination = services_.chooseSaveLocation(title, text(filename));
    if (!destination)
        return;
    // Failures are only logged; no toast appears. The lambda returns nothing, which is why the
    // lines below can return its call from a void method.
    const auto fail = [this](const QString& reason) {
        if (services_.systemLog)
            services_.systemLog(QStringLiteral("Morvel: save failed — ") + reason);
    };
    // Canonical paths resolve symbolic links, so picking the payload through a link is caught too.
    // A destination that does not exist yet has an empty canonical path, which cannot match
    // because the source was found to exist above.
    if (QFileInfo(*destination).canonicalFilePath() == QFileInfo(source).canonicalFilePath())
        return;
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        return fail(input.errorString());
    // A return before commit() destroys this object uncommitted, which discards what was written.
    // No failure path needs cleaning up of its own.
    QSaveFile output(*destination);
    if (!output.open(QIODevice::WriteOnly))
        return fail(output.errorString());
    while (!input.atEnd()) {
        // Copies in pieces of 1,048,576 bytes, so a large video is not held in memory whole. A
        // file of 3,000,000 bytes takes two full pieces and one of 902,848.
        const QByteArray chunk = input.read(1 << 20);
        // An empty read alone is not a failure; only the device's error state tells the two apart.
        if (chunk.isEmpty() && input.error() != QFileDevice::NoError)
            return fail(input.errorString());
        // A short write counts as failed, and so does the -1 that write returns on an error.
        if (output.write(chunk) != chunk.size())
            return fail(output.errorString());
    }
    // Some errors show only when the finished file is moved into place, so the result counts even
    // though each write succeeded.
    if (!output.commit())
        fail(output.errorString());
}

}
