#pragma once
#include "core/base/Uuid.h"
#include "core/store/DeletedClipGuard.h"
#include "core/sync/records/SyncDeletionReason.h"

#include <map>
#include <set>
#include <string>

namespace morvel {

// What the clip store, the clipboard watcher, the sequential paste and sync tell each other:
// the clipboard changes of Morvel's own writes that the watcher skips, whether a sequential paste
// runs, which copied content was deleted here (so it is not taken straight back), and why clips
// left the store (for sync). One per store; every writer of this state goes through it.
class StoreLedger {
public:
    // Own writes. The store wrote the clipboard, making this many changes: skip them.
    void skipNextWrites(int changes) { pendingSkips_ += changes; }
    int pendingSkips() const { return pendingSkips_; }
    // The watcher saw a change while own writes were pending (or Morvel's own paste): every
    // pending skip is spent at once, and no deleted content is held back any more.
    void clipboardTakenByMorvel();

    // A sequential paste runs: the watcher records none of its changes.
    void sequentialPasteStarted() { pastingSequentially_ = true; }
    void sequentialPasteEnded() { pastingSequentially_ = false; }
    bool isPastingSequentially() const { return pastingSequentially_; }

    // The store kept (or moved up) this clip, copied with this content fingerprint.
    void captured(const Uuid& id, const std::string& fingerprint) { deletedGuard_.captured(id, fingerprint); }
    // True when this content is that of a clip the user deleted here while it was still copied.
    bool wasDeletedHere(const std::string& fingerprint) const { return deletedGuard_.blocks(fingerprint); }

    // The user removed these clips (one, several, or the whole history).
    void removedByUser(const std::set<Uuid>& ids);
    // The history limit trimmed these clips: sync learns why; their content may be taken again.
    void trimmed(const std::set<Uuid>& ids);
    // Why each clip left since sync last asked.
    const std::map<Uuid, SyncDeletionReason>& removalReasons() const { return removalReasons_; }
    // The reasons, forgotten here: sync records them.
    std::map<Uuid, SyncDeletionReason> takeRemovalReasons();
    // Sync applied what came from the server: the removals it made are not sent back.
    void forgetRemovalReasons() { removalReasons_.clear(); }

private:
    void noteReasons(const std::set<Uuid>& ids, SyncDeletionReason reason);

    int pendingSkips_ = 0;
    bool pastingSequentially_ = false;
    DeletedClipGuard deletedGuard_;
    std::map<Uuid, SyncDeletionReason> removalReasons_;
};

}
