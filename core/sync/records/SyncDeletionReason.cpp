/*
 * Converts deletion reasons to text and back; fromString searches with toString, so the two
 * directions cannot disagree.
 */
#include "core/sync/records/SyncDeletionReason.h"

namespace morvel {

std::string_view SyncDeletionReasons::toString(SyncDeletionReason reason)
{
    switch (reason) {
    case SyncDeletionReason::user:
        return "user";
    case SyncDeletionReason::trim:
        return "trim";
    case SyncDeletionReason::merge:
        return "merge";
    case SyncDeletionReason::leftScope:
        return "leftScope";
    }
    // Reached only by a value outside the enum.
    return "user";
}

std::optional<SyncDeletionReason> SyncDeletionReasons::fromString(std::string_view raw)
{
    for (auto reason :
         {SyncDeletionReason::user, SyncDeletionReason::trim, SyncDeletionReason::merge, SyncDeletionReason::leftScope})
        if (toString(reason) == raw)
            return reason;
    // Matching is exact, so "leftscope" gives nothing.
    return std::nullopt;
}

}
