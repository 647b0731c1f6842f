/*
 * Finds what changed in the store by comparing fresh snapshots with those of the last capture, and
 * records the differences in the replica. record() starts the fingerprinting of new files, takes
 * the snapshots, diffs them, moves the baseline on and applies the operations; capture() adds the
 * flush. Files are hashed on a pool thread, and the result returns to the main thread, where it
 * sets off another capture. The clip snapshot also refreshes the text hash cache and the file
 * table that the transport reads.
 */
#include "app/shell/SettingsStore.h"
#include "app/store/ClipboardStore.h"
#include "app/sync/SyncCoordinator.h"
#include "core/capture/RemoteClipboard.h"
#include "core/sync/SyncDiff.h"
#include "core/sync/sealing/SyncHash.h"
#include "core/sync/sealing/SyncKey.h"
#include "core/sync/sealing/SyncMedia.h"

#include <QFileInfo>
#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

namespace morvel {

void SyncCoordinator::capture()
{
    // receive() calls record() directly instead, because it flushes once itself after applying the
    // arrivals.
    if (record() > 0)
        flush();
}

std::size_t SyncCoordinator::record()
{
    // Leaves before the ledger and the baseline are touched, so the first capture after loading
    // still has both.
    if (!loaded_)
        return 0;
    // Runs first but does not wait: a file whose hash is still being computed is left out of the
    // snapshot below.
    fingerprintNewFiles();
    auto clips = snapshotClips();
    auto pinboards = snapshotPinboards();
    std::map<std::string, SyncDeletionReason> reasons;
    for (const auto& [id, reason] : services_.store.ledger().takeRemovalReasons())
        reasons.emplace(id.toString(), reason);

    const SyncScope scope = services_.settings.syncScope().get();
    const bool syncSensitive = services_.settings.syncSensitive().get();
    // Needs the old baseline together with the settings it was taken under, so all four last
    // values may be replaced only after both diffs.
    auto operations = SyncDiff::clips(lastClips_, clips, reasons, scope, syncSensitive, lastScope_, lastSyncSensitive_);
    auto pinboardOperations = SyncDiff::pinboards(lastPinboards_, pinboards);
    operations.insert(operations.end(), std::make_move_iterator(pinboardOperations.begin()),
                      std::make_move_iterator(pinboardOperations.end()));
    // The baseline moves on even when there are no operations, so the snapshots and the settings
    // stored with them stay a matching set.
    keepAsBaseline(std::move(clips));
    lastPinboards_ = std::move(pinboards);
    lastScope_ = scope;
    lastSyncSensitive_ = syncSensitive;
    if (operations.empty())
        return 0;
    // This computer's clock dates the captures and uses; one that runs ahead of the server's would
    // win every "last used".
    const Instant stamp = now();
    // One stamp serves both calls, so the dates are bounded by the same moment the operations are
    // applied with.
    SyncDiff::boundDates(operations, stamp);
    replica_.apply(operations, stamp);
    const auto count = operations.size();
    log(QStringLiteral("sync: %1 change(s) recorded").arg(count));
    return count;
}

void SyncCoordinator::fingerprintNewFiles()
{
    // One pass at a time. Files added during a pass are picked up by the capture that follows it.
    if (hashing_)
        return;
    std::vector<std::pair<std::string, std::string>> pending;
    for (const auto& item : services_.store.items()) {
        const std::string id = item.id.toString();
        // Hashing is skipped for a file already fingerprinted here, and below for one whose record
        // carries a content hash, as an arrived clip's may.
        if (fileHashes_.contains(id))
            continue;
        if (const auto record = replica_.records().find(id);
            record != replica_.records().end() && record->second.stringValue(SyncKey::contentHash))
            continue;
        if (const auto url = services_.store.fileURL(item))
            pending.emplace_back(id, url->toStdString());
    }
    if (pending.empty())
        return;
    hashing_ = true;
    // The pool thread only carries this pointer; it is tested and used on the main thread, where
    // the coordinator lives.
    QPointer<SyncCoordinator> self(this);
    QThreadPool::globalInstance()->start([self, pending = std::move(pending)] {
        std::map<std::string, std::string> computed;
        for (const auto& [id, path] : pending)
            if (auto hash = SyncMedia::fingerprint(path))
                computed.emplace(id, std::move(*hash));
        QMetaObject::invokeMethod(
            qApp,
            [self, computed = std::move(computed)] {
                if (!self)
                    return;
                // Back on the main thread, so fileHashes_ needs no lock.
                for (const auto& [id, hash] : computed)
                    self->fileHashes_.insert_or_assign(id, hash);
                // Must be cleared before capture(), which calls fingerprintNewFiles() again and
                // would otherwise return at once.
                self->hashing_ = false;
                if (self->isRunning_.get())
                    self->capture();
            },
            Qt::QueuedConnection);
    });
}

// Walks the store once and builds three things: the snapshots, the text hashes and the paths of
// payload files. A clip that is not text appears only if it has a file and a known content hash.
// The hash and path tables are replaced whole, which drops the entries of clips no longer in the
// store.
std::vector<SyncClipSnapshot> SyncCoordinator::snapshotClips()
{
    std::map<std::string, std::string> paths;
    std::vector<SyncClipSnapshot> snapshots;
    snapshots.reserve(services_.store.items().size());
    std::unordered_map<std::string, TextFingerprint> hashes;
    hashes.reserve(textHashes_.size());
    // These pointers lead into lastClips_, which must not change until the walk is done.
    std::map<std::string, const SyncClipSnapshot*> previous;
    for (const auto& clip : lastClips_)
        previous[clip.id] = &clip;

    for (const auto& item : services_.store.items()) {
        SyncClipSnapshot snapshot;
        snapshot.id = item.id.toString();
        const auto found = replica_.records().find(snapshot.id);
        const SyncRecord* record = found == replica_.records().end() ? nullptr : &found->second;
        // The store's timestamp serves as the last use, so the capture time is held from the
        // record, or else from the last baseline. A clip first seen at 100 and stamped 250 later
        // keeps capturedAt 100 and gets lastUsedAt 250.
        if (const double* captured = record ? record->dateValue(SyncKey::capturedAt) : nullptr)
            snapshot.capturedAt = *captured;
        else if (const auto before = previous.find(snapshot.id); before != previous.end())
            snapshot.capturedAt = before->second->capturedAt;
        else
            snapshot.capturedAt = item.timestamp;
        snapshot.lastUsedAt = item.timestamp;
        snapshot.category = std::string(ClipCategories::toString(item.category));
        // The store names the pinboard, while the snapshot needs its id; a name without metadata
        // leaves the id unset.
        if (item.details().pinboardName)
            if (const auto meta = services_.store.pinboardMeta().find(*item.details().pinboardName);
                meta != services_.store.pinboardMeta().end())
                snapshot.pinboardID = meta->second.id;
        if (item.details().note)
            snapshot.note = *item.details().note;
        snapshot.isSensitive = item.isSensitive;
        if (item.details().sourceApp)
            snapshot.sourceApp = *item.details().sourceApp;
        snapshot.origin = item.details().sourceApp && *item.details().sourceApp == RemoteClipboard::sourceLabel
                              ? SyncOrigin::universalClipboard
                              : SyncOrigin::local;
        snapshot.kind = std::string(nameOf(ClipContent::kindNames, item.content.kind()));
        if (item.content.isText()) {
            // One shared object stands for every missing text, so the identity test below
            // recognises it at the next capture.
            static const std::shared_ptr<const HeldText> empty = std::make_shared<const OwnedText>(std::string());
            snapshot.text = item.content.sharedText();
            if (!snapshot.text)
                snapshot.text = empty;
            // Fingerprints of texts are kept: a capture looks at every clip each time.
            const auto known = textHashes_.find(snapshot.id);
            // Neither owner ordered before the other means the same shared object, found without
            // locking the weak pointer or reading the text. A text that was freed cannot be
            // mistaken for a new one, because the weak pointer keeps its control block in use.
            const bool same = known != textHashes_.end() && !known->second.text.owner_before(snapshot.text)
                              && !snapshot.text.owner_before(known->second.text);
            snapshot.contentHash = same ? known->second.hash : SyncHash::ofText(snapshot.text->view());
            hashes.insert_or_assign(snapshot.id, TextFingerprint{snapshot.text, snapshot.contentHash});
            snapshots.push_back(std::move(snapshot));
            continue;
        }
        // An arrived clip keeps the name its record carries; the store gave its file a new one.
        if (const std::string* recorded = record ? record->stringValue(SyncKey::fileName) : nullptr)
            snapshot.fileName = *recorded;
        else
            snapshot.fileName =
                item.content.kind() == ClipContent::Kind::file ? item.content.originalName() : item.content.filename();
        const auto url = services_.store.fileURL(item);
        if (!url)
            continue;
        // A fingerprint computed here goes before the one in the record.
        if (const auto hash = fileHashes_.find(snapshot.id); hash != fileHashes_.end())
            snapshot.contentHash = hash->second;
        else if (const std::string* recorded = record ? record->stringValue(SyncKey::contentHash) : nullptr)
            snapshot.contentHash = *recorded;
        else
            continue;  // until a fingerprint pass has covered it
        const QFileInfo info(*url);
        if (info.exists())
            snapshot.byteCount = info.size();
        snapshot.payloadKey = payloadKey(snapshot.id);
        paths.emplace(snapshot.id, url->toStdString());
        snapshots.push_back(std::move(snapshot));
    }
    textHashes_ = std::move(hashes);
    // The map was built beforehand, so the engine's thread waits for little more than the swap.
    std::lock_guard lock(files_->lock);
    files_->paths = std::move(paths);
    return snapshots;
}

// Releasing the texts keeps the baseline from holding them in memory after the store lets go;
// contentHash stays to stand for each of them.
void SyncCoordinator::keepAsBaseline(std::vector<SyncClipSnapshot> clips)
{
    for (auto& clip : clips)
        clip.text.reset();
    lastClips_ = std::move(clips);
}

// A clip must get the same key at every snapshot. The order is a key made here earlier, then the
// one in the clip's record, then a new one, which is remembered because the record may not exist
// yet.
SyncBytes SyncCoordinator::payloadKey(const std::string& id)
{
    if (const auto key = fileKeys_.find(id); key != fileKeys_.end())
        return key->second;
    if (const auto record = replica_.records().find(id); record != replica_.records().end())
        if (const SyncValue* value = record->second.value(SyncKey::payloadKey))
            if (const SyncBytes* bytes = value->dataIf())
                return *bytes;
    SyncBytes key = SyncMedia::newKey();
    fileKeys_.emplace(id, key);
    return key;
}

std::vector<SyncPinboardSnapshot> SyncCoordinator::snapshotPinboards() const
{
    std::vector<SyncPinboardSnapshot> snapshots;
    const auto& names = services_.store.pinboards();
    const auto& meta = services_.store.pinboardMeta();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto found = meta.find(names[i]);
        if (found == meta.end())
            continue;
        // The position counts skipped names too: with A, B and C, where B has no metadata, A gets
        // 0 and C gets 2.
        snapshots.push_back(
            SyncPinboardSnapshot{found->second.id, names[i], static_cast<std::int64_t>(i), found->second.createdAt});
    }
    return snapshots;
}

}
