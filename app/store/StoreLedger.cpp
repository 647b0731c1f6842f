/*
 * Notes why clips left the store until sync takes the reasons, and passes the user's own removals
 * on to the deleted-clip guard.
 */
#include "app/store/StoreLedger.h"

#include <utility>

namespace morvel {

void StoreLedger::clipboardTakenByMorvel()
{
    pendingSkips_ = 0;
    deletedGuard_.clipboardTakenByMorvel();
}

void StoreLedger::removedByUser(const std::set<Uuid>& ids)
{
    noteReasons(ids, SyncDeletionReason::user);
    deletedGuard_.removed(ids);
}

void StoreLedger::trimmed(const std::set<Uuid>& ids) { noteReasons(ids, SyncDeletionReason::trim); }

// Handing over and emptying in one step keeps a reason from being reported twice.
std::map<Uuid, SyncDeletionReason> StoreLedger::takeRemovalReasons() { return std::exchange(removalReasons_, {}); }

void StoreLedger::noteReasons(const std::set<Uuid>& ids, SyncDeletionReason reason)
{
    // A later reason for the same id replaces the earlier one.
    for (const Uuid& id : ids)
        removalReasons_[id] = reason;
}

}
