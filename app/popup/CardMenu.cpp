/*
 * Builds a card's context menu and carries out its entries. menu() reads the clip once to decide
 * which entries appear and how they are titled; the actions keep only the clip's id or file name
 * and a guarded pointer to this object, since either may be gone by the time an entry is chosen.
 * Most actions are passed on to ClipCommands, the picker, the selection or the store, while saving
 * a picture or video ends in savePayload(). Several hooks in the services may be unset and are
 * tested before they are called.
 */
#include "app/popup/CardMenu.h"
#include "app/popup/ClipCommands.h"
#include "app/popup/ClipPicker.h"
#include "app/popup/HoverReadModel.h"
#include "app/popup/PopupSelection.h"
#include "app/popup/PopupTransition.h"

#include "app/store/ClipboardStore.h"
#include "app/store/PayloadFiles.h"
#include "app/store/thumbnails/SVGRenderer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QUrl>

namespace morvel {

namespace {
QString text(std::string_view value) { return QString::fromUtf8(value); }
}

CardMenu::CardMenu(const PopupServices& services, PopupTransition& transition, ClipPicker& picker,
                   PopupSelection& selection, HoverReadModel& hoverRead, bool isPasteBoard, QObject* parent)
    : QObject(parent)
    , services_(services)
    , transition_(transition)
    , picker_(picker)
    , selection_(selection)
    , hoverRead_(hoverRead)
    , isPasteBoard_(isPasteBoard)
{
}

// A colour and text that looks like SVG are left out although they are text. isText() is tested
// before text() is read.
bool CardMenu::canPreview(const ClipItem& item)
{
    return !item.isSensitive && item.content.isText() && item.category != ClipCategory::color
           && !SVGRenderer::looksLikeSVG(item.content.text());
}

void CardMenu::show(const QString& id, QPointF globalPosition)
{
    if (const ClipItem* item = services_.clip(id))
        services_.showMenu(menu(*item), globalPosition);
}

// Shows nothing when the hook is unset or returns no entries, so an empty menu does not pop up.
void CardMenu::showReminderMenu(const QString& id, QPointF globalPosition)
{
    const ClipItem* item = services_.clip(id);
    if (!item || !services_.reminderBadgeMenu)
        return;
    MenuSpec entries = services_.reminderBadgeMenu(*item);
    if (!entries.empty())
        services_.showMenu(std::move(entries), globalPosition);
}

// The item is needed only while the menu is built. What the actions use later is captured by
// value, so the returned entries do not refer to it.
MenuSpec CardMenu::menu(const ClipItem& item)
{
    const Uuid id = item.id;
    // Turns null when this object is destroyed, which makes entries of a menu that outlives it do
    // nothing.
    QPointer<CardMenu> self(this);
    // Each entry looks its clip up again when chosen: a clip gone meanwhile makes it do nothing.
    const auto withClip = [self, id](std::function<void(CardMenu&, const ClipItem&)> action) {
        // The wrapped action receives the owner and the current clip as arguments, so the small
        // functions passed in below capture nothing and cannot hold on to an outdated clip.
        return [self, id, action = std::move(action)] {
            if (!self)
                return;
            if (const ClipItem* current = self->services_.clip(id))
                action(*self, *current);
        };
    };
    ClipboardStore& store = services_.store;
    MenuSpec entries;

    entries.push_back(MenuEntry::item(
        QStringLiteral("Copy"), QStringLiteral("doc.on.doc"), withClip([](CardMenu& owner, const ClipItem& clip) {
            owner.picker_.copyOnly(clip, owner.services_.plainTextHeld(), QStringLiteral("Copied"));
        })));
    // Left out on the paste board, for the card that is already open, and for clips that
    // canPreview() turns down.
    if (!isPasteBoard_ && hoverRead_.openID() != id && canPreview(item))
        entries.push_back(MenuEntry::item(QStringLiteral("Preview"), QStringLiteral("eye"), [self, id] {
            if (self && self->services_.clip(id))
                self->hoverRead_.open(id);
        }));
    entries.push_back(
        MenuEntry::item(QStringLiteral("Open in All Clips"), QStringLiteral("rectangle.stack"), [self, id] {
            if (!self)
                return;
            // The popup is closed first, even when there is no library hook to call afterwards.
            self->services_.closePopup();
            if (self->services_.openLibrary)
                self->services_.openLibrary(id);
        }));
    // Applies to the entry pushed just above, so no other entry may be added between the two.
    // Without a library the entry stays visible but disabled.
    entries.back().enabled = services_.appWindows.library;
    // A position above 0 counts as selected. This settles only the title and symbol; the action
    // toggles whatever the state is when the entry is chosen.
    const bool selected = selection_.multiSelectMode() && selection_.positionOf(id) > 0;
    entries.push_back(MenuEntry::item(selected ? QStringLiteral("Deselect") : QStringLiteral("Select"),
                                      selected ? QStringLiteral("minus.circle") : QStringLiteral("checkmark.circle"),
                                      withClip([](CardMenu& owner, const ClipItem& clip) {
                                          owner.transition_.animate(150);
                                          owner.selection_.beginOrToggleSelection(clip);
                                      })));
    entries.push_back(MenuEntry::item(
        ClipCommands::noteTitle(item), QStringLiteral("note.text"),
        withClip([](CardMenu& owner, const ClipItem& clip) { ClipCommands::editNote(owner.services_, clip); })));
    // Without the hook the menu simply has no reminder entries.
    if (services_.reminderMenuItems)
        for (auto& entry : services_.reminderMenuItems(item))
            entries.push_back(std::move(entry));
    entries.push_back(MenuEntry::separator());

    // The link entries read the clip's text, so a link category on content that is not text does
    // not bring them up.
    const bool isLink = item.category == ClipCategory::link && item.content.isText();
    if (isLink) {
        entries.push_back(MenuEntry::item(QStringLiteral("Open Link"), QStringLiteral("safari"),
                                          withClip([](CardMenu& owner, const ClipItem& clip) {
                                              const auto url = ClipCommands::linkURL(clip);
                                              if (url && owner.services_.openURL)
                                                  owner.services_.openURL(*url);
                                          })));
        entries.push_back(MenuEntry::item(QStringLiteral("Copy URL"), QStringLiteral("doc.on.doc"),
                                          withClip([](CardMenu& owner, const ClipItem& clip) {
                                              owner.services_.writeOwnText(text(clip.content.text()));
                                          })));
        entries.push_back(MenuEntry::item(QStringLiteral("Paste as Markdown"), QStringLiteral("text.badge.link"),
                                          withClip([](CardMenu& owner, const ClipItem& clip) {
                                              const QString address = text(clip.content.text());
                                              // The label falls back in three steps: the link's
                                              // title, the host, then the whole address. A link
                                              // titled Guide is pasted as "[Guide](address)"; one
                                              // without a title shows its host in the brackets.
                                              QString label = clip.details().linkTitle ? text(*clip.details().linkTitle)
                                                                                       : QString();
                                              if (label.isEmpty())
                                                  label = QUrl(address).host();
                                              if (label.isEmpty())
                                                  label = address;
                                              owner.picker_.pasteText(QStringLiteral("[") + label + QStringLiteral("](")
                                                                      + address + QStringLiteral(")"));
                                          })));
        entries.push_back(MenuEntry::separator());
    }
    // Text filed under the image or SVG category gets no tag entry.
    if (item.content.isText() && item.category != ClipCategory::image && item.category != ClipCategory::svg)
        entries.push_back(MenuEntry::item(
            ClipCommands::tagTitle(item), QStringLiteral("tag"),
            withClip([](CardMenu& owner, const ClipItem& clip) { ClipCommands::editTag(owner.services_, clip); })));
    // The entries below capture this name by value and work on the payload file, so they do not
    // look the clip up again when chosen.
    const std::string filename = item.content.filename();
    switch (item.content.kind()) {
    case ClipContent::Kind::image:
        entries.push_back(
            MenuEntry::item(QStringLiteral("Copy Text"), QStringLiteral("text.viewfinder"), [self, filename] {
                if (self)
                    ClipCommands::copyRecognizedText(self->services_, filename);
            }));
        entries.push_back(
            MenuEntry::item(QStringLiteral("Remove Background"), QStringLiteral("wand.and.stars"), [self, filename] {
                if (self)
                    ClipCommands::removeBackgroundAndCopy(self->services_, filename);
            }));
        entries.push_back(
            MenuEntry::item(QStringLiteral("Save Image…"), QStringLiteral("square.and.arrow.down"), [self, filename] {
                if (self)
                    self->saveImageToDisk(filename, false);
            }));
        break;
    case ClipContent::Kind::svg:
        entries.push_back(
            MenuEntry::item(QStringLiteral("Save SVG…"), QStringLiteral("square.and.arrow.down"), [self, filename] {
                if (self)
                    self->saveImageToDisk(filename, true);
            }));
        break;
    case ClipContent::Kind::video:
        entries.push_back(
            MenuEntry::item(QStringLiteral("Save Video…"), QStringLiteral("square.and.arrow.down"), [self, filename] {
                if (self)
                    self->saveVideoToDisk(filename);
            }));
        break;
    // The remaining kinds, such as text and files, add no entries of their own here.
    default:
        break;
    }
    entries.push_back(MenuEntry::separator());

    MenuSpec pinboards;
    // The check mark goes to the clip's present pinboard; a clip on none matches no name.
    for (const auto& name : store.pinboards())
        pinboards.push_back(
            MenuEntry::item(text(name), item.details().pinboardName == name ? QStringLiteral("checkmark") : QString(),
                            [self, id, name] {
                                if (self && self->services_.clip(id))
                                    self->services_.store.setPinboard(name, id);
                            }));
    // The separator is needed only when there are names above it.
    if (!store.pinboards().empty())
        pinboards.push_back(MenuEntry::separator());
    pinboards.push_back(MenuEntry::item(QStringLiteral("New Pinboard…"), QString(), [self, id] {
        if (!self || !self->services_.clip(id) || !self->services_.promptForName)
            return;
        const auto name =
            self->services_.promptForName(QStringLiteral("New Pinboard"), QString(), QStringLiteral("Create"));
        // The clip is looked up a second time because it may be removed while the prompt is open.
        // No name from the prompt means that nothing changes.
        if (name && self->services_.clip(id))
            self->services_.store.setPinboard(name->toStdString(), id);
    }));
    entries.push_back(
        MenuEntry::submenu(QStringLiteral("Add to Pinboard"), QStringLiteral("pin"), std::move(pinboards)));
    // The name in the title is the pinboard at the time the menu was built. The action passes no
    // name, which takes the clip off whatever pinboard it is on when the entry is chosen.
    if (item.details().pinboardName)
        entries.push_back(MenuEntry::item(QStringLiteral("Remove from ") + text(*item.details().pinboardName),
                                          QStringLiteral("pin.slash"), [self, id] {
                                              if (self && self->services_.clip(id))
                                                  self->services_.store.setPinboard(std::nullopt, id);
                                          }));
    entries.push_back(MenuEntry::separator());
    entries.push_back(MenuEntry::item(
        ClipCommands::sensitiveTitle(item), ClipCommands::sensitiveSymbol(item),
        withClip([](CardMenu& owner, const ClipItem& clip) { ClipCommands::toggleSensitive(owner.services_, clip); })));
    entries.push_back(MenuEntry::item(
        QStringLiteral("Delete"), QStringLiteral("trash"),
        [self, id] {
            // Only the id is passed on; the clip is not looked up first as in the other entries.
            if (self)
                self->services_.store.remove(id);
        },
        true));
    return entries;
}

// MARK: Picture entries

void CardMenu::saveImageToDisk(const std::string& filename, bool isSVG)
{
    // SVG files are read from the same folder as images, so the flag changes only the title of the
    // dialog.
    savePayload(services_.store.imageDirectory(), filename,
                isSVG ? QStringLiteral("Save SVG") : QStringLiteral("Save Image"));
}

void CardMenu::saveVideoToDisk(const std::string& filename)
{
    savePayload(services_.store.videoDirectory(), filename, QStringLiteral("Save Video"));
}

// The copy goes to a temporary file beside the chosen one and replaces it only once complete: a
// failed copy leaves the file that was there, and choosing the payload itself loses nothing.
void CardMenu::savePayload(const QString& folder, const std::string& filename, const QString& title)
{
    const QString source = PayloadFiles::path(folder, filename);
    // Checked before the dialog opens, so the user is not asked for a place when the payload file
    // is gone.
    if (source.isEmpty() || !QFileInfo(source).isFile() || !services_.chooseSaveLocation)
        return;
    // The stored file name is offered as the suggestion; no result means that nothing is saved.
    const auto destination = services_.chooseSaveLocation(title, text(filename));
    if (!destination)
        return;
    // Failures are only written to the log, and only if there is one. It returns nothing, which
    // lets the steps below report and leave in one statement.
    const auto fail = [this](const QString& reason) {
        if (services_.systemLog)
            services_.systemLog(QStringLiteral("Morvel: save failed — ") + reason);
    };
    // Canonical paths resolve symbolic links, so the payload is recognised under another path too.
    // A destination that does not exist yet has an empty canonical path and cannot match the
    // source, which was found to exist above.
    if (QFileInfo(*destination).canonicalFilePath() == QFileInfo(source).canonicalFilePath())
        return;
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        return fail(input.errorString());
    // Every return before commit() discards the temporary file when output goes out of scope.
    QSaveFile output(*destination);
    if (!output.open(QIODevice::WriteOnly))
        return fail(output.errorString());
    while (!input.atEnd()) {
        // Read in pieces of 1 MiB, so a large video is not held in memory whole: 3.5 MiB takes
        // four rounds.
        const QByteArray chunk = input.read(1 << 20);
        // read() returns an empty array both on failure and when there was nothing to read, so
        // error() decides which it was.
        if (chunk.isEmpty() && input.error() != QFileDevice::NoError)
            return fail(input.errorString());
        // A short write counts as a failure too, not only the -1 that write() returns on an error.
        if (output.write(chunk) != chunk.size())
            return fail(output.errorString());
    }
    // Even after every write succeeded the final replacement can fail, and that is reported like
    // the other errors.
    if (!output.commit())
        fail(output.errorString());
}

}
