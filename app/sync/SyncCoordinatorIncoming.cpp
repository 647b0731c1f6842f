#include "app/store/ClipboardStore.h"
#include "app/sync/SyncCoordinator.h"
#include "core/sync/SyncApply.h"

#include <unordered_set>
#include <vector>

namespace morvel {

void SyncCoordinator::receive(const std::vector<SyncRecord>& records)
{
    // What the user did since the last capture goes into the replica first; otherwise the arrival
    // would put the record's values back over it and the next capture would find nothing to send.
    if (isRunning_.get())
        record();
    replica_.receive(records);

    std::vector<SyncRecord> all;
    all.reserve(replica_.records().size());
    for (const auto& [id, stored] : replica_.records())
        all.push_back(stored);
    const auto changes = SyncApply::changes(all, snapshotClips(), snapshotPinboards());

    if (!changes.empty()) {
        auto& store = services_.store;
        // Pinboards first, removals before additions, so a name freed here can be taken by its keeper.
        for (const auto& change : changes)
            if (const auto* remove = std::get_if<SyncLocalChange::RemovePinboard>(&change.change))
                if (const auto name = store.pinboardName(remove->id))
                    store.deletePinboard(*name, false);
        for (const auto& change : changes) {
            const auto* upsert = std::get_if<SyncLocalChange::UpsertPinboard>(&change.change);
            if (!upsert)
                continue;
            const auto& pinboard = upsert->pinboard;
            if (const auto name = store.pinboardName(pinboard.id)) {
                if (*name != pinboard.name)
                    store.renamePinboard(*name, pinboard.name);
                continue;
            }
            const auto& names = store.pinboards();
            if (std::find(names.begin(), names.end(), pinboard.name) != names.end())
                continue;
            auto list = names;
            list.push_back(pinboard.name);
            auto meta = store.pinboardMeta();
            meta[pinboard.name] = PinboardMeta{pinboard.id, pinboard.createdAt};
            store.setPinboardMeta(std::move(meta));
            store.setPinboards(std::move(list));
            store.savePinboards();
        }
        // The clips removed go in one change of the store, those it holds.
        std::unordered_set<Uuid, UuidHash> removed;
        for (const auto& change : changes)
            if (const auto* remove = std::get_if<SyncLocalChange::RemoveClip>(&change.change))
                if (const auto id = Uuid::parse(remove->id))
                    removed.insert(*id);
        std::vector<Uuid> held;
        for (const ClipItem& item : store.items())
            if (removed.contains(item.id))
                held.push_back(item.id);
        if (!held.empty())
            store.remove(held);
        for (const auto& change : changes) {
            if (const auto* insert = std::get_if<SyncLocalChange::InsertClip>(&change.change))
                store.applySyncedClip(insert->clip);
            else if (const auto* update = std::get_if<SyncLocalChange::UpdateClip>(&change.change))
                store.applySyncedClip(update->clip);
        }
    }
    keepAsBaseline(snapshotClips());
    lastPinboards_ = snapshotPinboards();
    services_.store.ledger().forgetRemovalReasons();
    if (!changes.empty())
        log(QStringLiteral("sync: applied %1 change(s) from the sync server").arg(changes.size()));
    flush();
}

}
