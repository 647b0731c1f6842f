/*
 * Puts clips on the system clipboard and keeps the store from capturing its own writes. The
 * content is assembled from the clip, the payload folders and any picture bytes still held in
 * memory, then written in one go. The change count is compared around the write to tell the ledger
 * what to skip. Files copied for pasting are owned by a shared helper and released when a write no
 * longer needs them.
 */
#include "app/store/ClipboardStore.h"

#include "platform/clipboard/Clipboard.h"
#include "platform/time/Scheduler.h"

#include <QMimeData>
#include <QPointer>
#include <memory>

namespace morvel {

bool ClipboardStore::writeToClipboard(const ClipItem& item, bool plainOnly, bool movesToFront)
{
    // Everything is prepared first; the clipboard changes in one write or not at all.
    ClipboardContent::Picture picture = heldPicture(item);
    if (item.content.kind() == ClipContent::Kind::image)
        picture.decoded = cachedImage(item.content.filename());
    // Building the content may make a new paste copy. If the held path is the same afterwards,
    // this write made none and the held copy is an older one. A failed write releases the copy
    // too.
    const QString copyBefore = pasteFiles_->held();
    const auto content = ClipboardContent::make(item, plainOnly, contentFolders(), std::move(picture));
    if (!content)
        return false;
    // A file copied for an earlier write is on the clipboard no more.
    if (!writeOwnContent(content->mimeData()) || pasteFiles_->held() == copyBefore)
        pasteFiles_->release();

    if (movesToFront) {
        // The delayed call keeps an id and a guarded pointer, since neither the clip reference nor
        // the store is sure to exist when it fires.
        QPointer<ClipboardStore> self(this);
        const Uuid id = item.id;
        services_.scheduler.schedule(0.35, [self, id] {
            if (self)
                self->moveToFront(id);
        });
    }
    return true;
}

ClipboardContent::Folders ClipboardStore::contentFolders() const
{
    return {payloadFolder(ClipContent::Kind::image), payloadFolder(ClipContent::Kind::video),
            payloadFolder(ClipContent::Kind::file), pasteFiles_};
}

// Supplies the PNG bytes of a picture still waiting in unwrittenPictures_, so that it can be
// pasted before its file exists.
ClipboardContent::Picture ClipboardStore::heldPicture(const ClipItem& item) const
{
    ClipboardContent::Picture picture;
    if (item.content.kind() == ClipContent::Kind::image)
        if (const auto waiting = unwrittenPictures_.find(item.content.filename()); waiting != unwrittenPictures_.end())
            picture.png = waiting->second;
    return picture;
}

bool ClipboardStore::writeOwnContent(QMimeData* data)
{
    Clipboard& clipboard = services_.clipboard;
    const long before = clipboard.changeCount();
    if (!clipboard.write(data))
        return false;
    // Skips as many changes as the write caused, and at least one: a count going from 41 to 43
    // gives 2, and an unchanged count still gives 1.
    ledger_.skipNextWrites(static_cast<int>(std::max(1L, clipboard.changeCount() - before)));
    return true;
}

void ClipboardStore::removeTemporaryPasteFolders() const { pasteFiles_->removeAll(); }

void ClipboardStore::releasePasteCopy() const { pasteFiles_->release(); }

}
