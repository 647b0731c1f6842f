/*
 * Remembers the last captured clip and, when that clip is deleted, turns its fingerprint into a
 * block. Capturing different content or a paste by the program itself lifts the block.
 */
#include "core/store/DeletedClipGuard.h"

namespace morvel {

void DeletedClipGuard::captured(const Uuid& id, const std::string& fingerprint)
{
    lastCaptured = Capture{id, fingerprint};
    if (blocked && *blocked != fingerprint)
        blocked.reset();
}

void DeletedClipGuard::removed(const std::set<Uuid>& ids)
{
    if (!lastCaptured || !ids.contains(lastCaptured->id))
        return;
    blocked = std::move(lastCaptured->fingerprint);
    lastCaptured.reset();
}

void DeletedClipGuard::clipboardTakenByMorvel()
{
    lastCaptured.reset();
    blocked.reset();
}

bool DeletedClipGuard::blocks(const std::string& fingerprint) const { return blocked && *blocked == fingerprint; }

}
