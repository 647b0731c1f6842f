/*
 * Builds the menus for a single clip and carries out what their entries, and the calls QML makes
 * by clip id, ask for. Menu entries hold their own copy of the clip, or just its id for pinboards,
 * and run later through a guarded pointer to this object. Calls by id, other than remove, look the
 * clip up through services_.clip at that moment and quietly stop when it gives null. Both ways end
 * in the store, ClipCommands, the library controller or the services' callbacks.
 */
#include "app/library/LibraryClipActions.h"
#include "app/library/LibraryController.h"
#include "app/popup/ClipCommands.h"
#include "app/store/ClipboardStore.h"

#include <QPointer>

namespace morvel {

// The library is kept by reference, so it has to outlive this object. pasteAndClose may be empty
// and is tested before it is called.
LibraryClipActions::LibraryClipActions(PopupServices services, LibraryController& library,
                                       std::function<void(const ClipItem&)> pasteAndClose, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
    , library_(library)
    , pasteAndClose_(std::move(pasteAndClose))
{
}

MenuSpec LibraryClipActions::menu(const ClipItem& item)
{
    // QPointer turns null when this object is destroyed, so an entry chosen after that does
    // nothing.
    QPointer<LibraryClipActions> self(this);
    // Every entry acts on the clip as the menu was made with it.
    const auto with = [self, item](void (*action)(LibraryClipActions&, const ClipItem&)) {
        // The lambdas passed in capture nothing, which is what lets them convert to a plain
        // function pointer; the owner and the clip reach them as arguments instead.
        return [self, item, action] {
            if (self)
                action(*self, item);
        };
    };
    MenuSpec entries;
    entries.push_back(MenuEntry::item(QStringLiteral("Copy"), QStringLiteral("doc.on.doc"),
                                      with([](LibraryClipActions& owner, const ClipItem& clip) { owner.copy(clip); })));
    entries.push_back(MenuEntry::item(QStringLiteral("Paste"), QStringLiteral("arrow.down.doc"),
                                      with([](LibraryClipActions& owner, const ClipItem& clip) {
                                          if (owner.pasteAndClose_)
                                              owner.pasteAndClose_(clip);
                                      })));
    entries.push_back(MenuEntry::separator());
    entries.push_back(MenuEntry::item(
        ClipCommands::noteTitle(item), QStringLiteral("note.text"),
        with([](LibraryClipActions& owner, const ClipItem& clip) { ClipCommands::editNote(owner.services_, clip); })));
    // The reminder service is optional; its entries are moved in between the note and the tag.
    if (services_.reminderMenuItems)
        for (auto& entry : services_.reminderMenuItems(item))
            entries.push_back(std::move(entry));
    if (item.content.isText())
        entries.push_back(MenuEntry::item(ClipCommands::tagTitle(item), QStringLiteral("tag"),
                                          with([](LibraryClipActions& owner, const ClipItem& clip) {
                                              ClipCommands::editTag(owner.services_, clip);
                                          })));
    entries.push_back(MenuEntry::separator());
    entries.push_back(MenuEntry::item(ClipCommands::sensitiveTitle(item), ClipCommands::sensitiveSymbol(item),
                                      with([](LibraryClipActions& owner, const ClipItem& clip) {
                                          ClipCommands::toggleSensitive(owner.services_, clip);
                                      })));
    entries.push_back(MenuEntry::item(
        QStringLiteral("Delete"), QStringLiteral("trash"),
        with([](LibraryClipActions& owner, const ClipItem& clip) { owner.library_.remove(clip.id); }), true));
    return entries;
}

MenuSpec LibraryClipActions::pinboardMenu(const ClipItem& item)
{
    QPointer<LibraryClipActions> self(this);
    const Uuid id = item.id;
    MenuSpec entries;
    // Each entry captures its own copy of the name, since the loop's reference does not last until
    // the entry is chosen.
    for (const auto& name : services_.store.pinboards())
        entries.push_back(MenuEntry::item(QString::fromStdString(name), QString(), [self, name, id] {
            if (self)
                self->services_.store.setPinboard(name, id);
        }));
    // Offered only while the clip has a pinboard; setPinboard with no name stands for taking it
    // off.
    if (item.details().pinboardName) {
        entries.push_back(MenuEntry::separator());
        entries.push_back(MenuEntry::item(QStringLiteral("Remove from pinboard"), QString(), [self, id] {
            if (self)
                self->services_.store.setPinboard(std::nullopt, id);
        }));
    }
    return entries;
}

void LibraryClipActions::copy(const ClipItem& item)
{
    services_.store.writeToClipboard(item, false, true);
    services_.showToast(QStringLiteral("Copied"), QStringLiteral("📋"));
}

void LibraryClipActions::copy(const QString& id)
{
    if (const ClipItem* item = services_.clip(id))
        copy(*item);
}

void LibraryClipActions::paste(const QString& id)
{
    // Needs both a clip and a callback; the pointer is used at once and not kept.
    if (const ClipItem* item = services_.clip(id); item && pasteAndClose_)
        pasteAndClose_(*item);
}

void LibraryClipActions::openLink(const QString& id)
{
    const ClipItem* item = services_.clip(id);
    if (!item)
        return;
    if (const auto url = ClipCommands::linkURL(*item); url && services_.openURL)
        services_.openURL(*url);
}

void LibraryClipActions::copyText(const QString& id)
{
    if (const ClipItem* item = services_.clip(id); item && item->content.kind() == ClipContent::Kind::image)
        ClipCommands::copyRecognizedText(services_, item->content.filename());
}

void LibraryClipActions::removeBackground(const QString& id)
{
    if (const ClipItem* item = services_.clip(id); item && item->content.kind() == ClipContent::Kind::image)
        ClipCommands::removeBackgroundAndCopy(services_, item->content.filename());
}

void LibraryClipActions::editTag(const QString& id)
{
    if (const ClipItem* item = services_.clip(id))
        ClipCommands::editTag(services_, *item);
}

void LibraryClipActions::remove(const QString& id) { library_.remove(id); }

void LibraryClipActions::copyPlainText(const QString& text)
{
    // Empty text stops here, so it does not replace what the clipboard holds.
    if (!text.isEmpty())
        services_.writeOwnText(text);
}

void LibraryClipActions::showMenu(const QString& id, QPointF globalPosition)
{
    // The entries copy the clip while the menu is built, so they do not rely on this pointer
    // staying valid once the menu is open.
    if (const ClipItem* item = services_.clip(id))
        services_.showMenu(menu(*item), globalPosition);
}

void LibraryClipActions::showPinboardMenu(const QString& id, QPointF globalPosition)
{
    if (const ClipItem* item = services_.clip(id))
        services_.showMenu(pinboardMenu(*item), globalPosition);
}

void LibraryClipActions::showColumnsMenu(QPointF globalPosition)
{
    services_.showMenu(library_.options()->columnsMenu(), globalPosition);
}

}
