/*
 * Takes clips out of the history: one by id, several by id, those over the limit, or the whole
 * list. A clip leaves together with its payload files, cached pictures, text index entry, database
 * record and desktop search entry, and the ledger is told before any of it goes. Batches meet in
 * dropClips(), which closes the gaps in one pass; clearEverything() empties the stores whole
 * instead. A clear made while older clips are still being read is remembered and applied to them
 * as they arrive. The disk space the history takes is also measured here, on a pool thread.
 */
#include "app/store/ClipboardStore.h"

#include "app/store/DesktopSearchIndexer.h"
#include "app/store/enrichment/TextRecognizer.h"
#include "app/defaults/AppDefaults.h"
#include "app/store/PayloadFiles.h"
#include "platform/files/DiskUsage.h"
#include "core/store/HistoryClearPolicy.h"
#include "core/store/HistoryTrimPolicy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>
#include <algorithm>
#include <climits>
#include <filesystem>
#include <unordered_set>

namespace morvel {

namespace {
// A place on a pinboard or a reminder protects a clip; the isPinned flag is not looked at.
bool isProtected(const ClipItem& item)
{
    return item.details().pinboardName.has_value() || item.details().reminder.has_value();
}

// The flags stand in list order, so the indices a policy returns for them are places in items_ as
// it is now. They hold only until the list next changes.
std::vector<bool> protectedFlags(const ClipList& items)
{
    std::vector<bool> flags;
    flags.reserve(items.size());
    for (const auto& item : items)
        flags.push_back(isProtected(item));
    return flags;
}
}

void ClipboardStore::remove(const Uuid& id)
{
    // An id is in the list once: its place is looked for once, and only the clips on its nearer
    // side move.
    std::size_t place = 0;
    // The pointer leads into items_, and place means something only when it is not null.
    // Everything that reads the clip therefore comes before the erase below.
    const ClipItem* item = find(id, &place);
    if (item && item->details().reminder)
        toast(QStringLiteral("Removed, and its reminder"), QStringLiteral("\u23F0"));
    ledger_.removedByUser({id});
    if (item) {
        cleanupFiles(*item);
        unindexText(*item);
        places_.removing(*item);
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(place));
        publishItems({ListJournal::removed(place)});
    }
    // This runs even when the list has no such clip. A long text still being read has a record but
    // no place yet, and without its record takeTextsApart() passes over it.
    deleteRecord(id);
    saveDirectly();
    removeFromDesktopSearch({id});
}

void ClipboardStore::cleanupFiles(const ClipItem& item)
{
    // The file goes first, then whatever is kept in memory under the same filename. An empty path
    // means there is no file to delete.
    if (const QString path = payloadPath(item.content.kind(), item.content.filename()); !path.isEmpty())
        PayloadFiles::remove(path.toStdString());
    const QString key = QString::fromStdString(item.content.filename());
    switch (item.content.kind()) {
    case ClipContent::Kind::text:
        break;
    case ClipContent::Kind::image:
        imageCache_.remove(key);
        ocrCache_.erase(item.content.filename());
        unwrittenPictures_.erase(item.content.filename());
        break;
    case ClipContent::Kind::svg:
        svgImageCache_.remove(key);
        break;
    case ClipContent::Kind::video:
        videoThumbCache_.remove(key);
        unwrittenFiles_.erase(item.content.filename());
        break;
    case ClipContent::Kind::file:
        docThumbCache_.remove(key);
        unwrittenFiles_.erase(item.content.filename());
        break;
    }
    // The design-tool archive is outside text: only a regular file named directly in files/.
    if (item.details().figmaArchive) {
        const QString path = payloadPath(ClipContent::Kind::file, *item.details().figmaArchive);
        // QFileInfo::isFile() follows links, so a link to a regular file would pass it;
        // isSymLink() is what turns links away.
        if (!path.isEmpty() && QFileInfo(path).isFile() && !QFileInfo(path).isSymLink())
            QFile::remove(path);
    }
}

void ClipboardStore::deleteRecord(const Uuid& id) { database_->remove(id.toString()); }

void ClipboardStore::remove(const std::vector<Uuid>& ids)
{
    // Each clip goes as remove() takes one; the list, the records and the ledger change once.
    const std::set<Uuid> wanted(ids.begin(), ids.end());
    // The set has no duplicates, so no place can be collected twice. Ids without a place add no
    // index but stay in `wanted`.
    std::vector<int> indices;
    bool reminders = false;
    for (const Uuid& id : wanted) {
        std::size_t place = 0;
        if (const ClipItem* item = find(id, &place)) {
            indices.push_back(static_cast<int>(place));
            reminders = reminders || item->details().reminder.has_value();
        }
    }
    // The places were found in id order. Sorting puts them in list order, the order in which
    // dropClips() deletes the records.
    std::sort(indices.begin(), indices.end());
    if (reminders)
        toast(QStringLiteral("Removed, and its reminder"), QStringLiteral("\u23F0"));
    // All the wanted ids are handed on, not only those found, so that an id outside the list still
    // loses its record and its desktop search entry.
    dropClips(indices, wanted, SyncDeletionReason::user);
}

// For callers that have only places: the ids are read here, before the list changes. An index
// outside the list makes at() throw.
void ClipboardStore::dropClips(const std::vector<int>& indices, SyncDeletionReason reason)
{
    std::set<Uuid> ids;
    for (const int index : indices)
        ids.insert(items_.at(static_cast<std::size_t>(index)).id);
    dropClips(indices, ids, reason);
}

// `indices` must be distinct places in the current list, and `ids` must hold at least the ids of
// the clips there. Files, indexes and ids are dealt with while each clip is still at its place;
// only then is the list closed up.
void ClipboardStore::dropClips(const std::vector<int>& indices, const std::set<Uuid>& ids, SyncDeletionReason reason)
{
    if (reason == SyncDeletionReason::trim)
        ledger_.trimmed(ids);
    else
        ledger_.removedByUser(ids);
    std::vector<bool> dropped(items_.size());
    std::vector<Uuid> records;
    records.reserve(indices.size());
    for (const int index : indices) {
        const auto place = static_cast<std::size_t>(index);
        cleanupFiles(items_.at(place));
        unindexText(items_.at(place));
        places_.removing(items_[place]);
        dropped[place] = true;
        records.push_back(items_[place].id);
    }
    // The clips kept move up over the dropped ones, once each.
    std::size_t kept = 0;
    // With clips A B C D E and places 1 and 3 dropped, A stays, C moves to 1 and E to 2; kept ends
    // at 3 and the tail from there is erased.
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (!dropped[i]) {
            // Until the first dropped clip both places are equal, and moving a clip onto itself
            // could lose its contents.
            if (kept != i)
                items_[kept] = std::move(items_[i]);
            ++kept;
        }
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(kept), items_.end());
    // A few clips gone are told by their places, each in the list as the ones before left it.
    std::vector<ListJournal::Edit> edits;
    if (indices.size() <= ListJournal::keptEdits) {
        std::vector<int> places = indices;
        std::sort(places.begin(), places.end());
        // Places 2, 5 and 7 become 2, 4 and 5, since each removal before shifts the later clips up
        // by one. With more places than keptEdits, edits stays empty.
        for (std::size_t k = 0; k < places.size(); ++k)
            edits.push_back(ListJournal::removed(static_cast<std::size_t>(places[k]) - k));
    }
    publishItems(edits);
    // The records go in the history's order, which is nearly the file's, so its pages are visited
    // in turn (in the ids' order they were visited at random: three times slower).
    for (const auto& id : records)
        deleteRecord(id);
    // The records' ids are distinct and all among `ids`, so a larger `ids` means some have no
    // place in the list; their records are deleted here.
    if (ids.size() > records.size()) {
        const std::unordered_set<Uuid, UuidHash> held(records.begin(), records.end());
        for (const auto& id : ids)
            if (!held.contains(id))
                deleteRecord(id);
    }
    save();
    removeFromDesktopSearch(std::vector<Uuid>(ids.begin(), ids.end()));
}

// Leaves the history alone when it is unlimited or when the limit is not the user's own. A missing
// callback counts as limited, as the user's limit, and as a limit of 50.
void ClipboardStore::enforceLimit()
{
    if (services_.historyUnlimited && services_.historyUnlimited())
        return;
    // A limit that is not the user's deletes nothing for good.
    if (services_.historyLimitIsUsers && !services_.historyLimitIsUsers())
        return;
    // The limit is clamped before it is narrowed to int: 5,000,000,000 becomes 2,147,483,647
    // instead of wrapping to some other number.
    const long long limit = services_.historyLimit ? services_.historyLimit() : 50;
    const auto indices = HistoryTrimPolicy::indicesToDrop(
        protectedFlags(items_), static_cast<int>(std::clamp<long long>(limit, INT_MIN, INT_MAX)));
    if (!indices.empty())
        dropClips(indices, SyncDeletionReason::trim);
}

// What is in the list goes now; what is still being read is judged by clearedMeanwhile() when it
// arrives.
void ClipboardStore::clear(bool includingPinned)
{
    const auto indices = HistoryClearPolicy::indicesToClear(protectedFlags(items_), includingPinned);
    // Clips still being read (older ones, long texts) are not shown yet: they go when they come in.
    if (readingTexts_ || loading_)
        clearedWhileReading_ = includingPinned || clearedWhileReading_.value_or(false);
    // The whole database may be emptied only when nothing is still being read, because removeAll()
    // would also take the records of protected clips not yet in the list. An empty list with
    // nothing being read comes this way too.
    if (indices.size() >= items_.size() && !readingTexts_ && !loading_)
        clearEverything();
    else if (!indices.empty())
        dropClips(indices, SyncDeletionReason::user);
}

// No value means no clear was asked for, true that every arriving clip goes, false that only
// unprotected ones do.
bool ClipboardStore::clearedMeanwhile(const ClipItem& item) const
{
    return clearedWhileReading_ && (*clearedWhileReading_ || !isProtected(item));
}

// Ids and filenames are read from items_, so the ledger and the file cleanup come before the list
// is emptied.
void ClipboardStore::clearEverything()
{
    std::set<Uuid> ids;
    for (const auto& item : items_)
        ids.insert(item.id);
    ledger_.removedByUser(ids);
    for (const auto& item : items_)
        cleanupFiles(item);
    unwrittenPictures_.clear();
    unwrittenFiles_.clear();
    items_.clear();
    places_.clear();
    textIndex_.clear();
    publishItems();
    imageCache_.clear();
    svgImageCache_.clear();
    videoThumbCache_.clear();
    ocrCache_.clear();
    // Recognition still under way would be for pictures that are gone.
    if (recognizer_)
        recognizer_->cancelAll();
    if (services_.desktopSearchEnabled)
        desktopSearch().purgeAll();
    database_->removeAll();
    saveDirectly();
}

std::int64_t ClipboardStore::directorySize(const QString& folder) { return DiskUsage::allocatedBytes(folder); }

// The paths are taken here, so that the worker needs nothing from the store while it walks the
// folders.
void ClipboardStore::historyDiskUsage(std::function<void(HistoryUsage)> completion) const
{
    const QString support = dataFolder();
    const QString images = imageDirectory();
    const QString videos = videoDirectory();
    const QString texts = QFile::decodeName(database_->textsFolder().c_str());
    QPointer<const QObject> self(this);
    QThreadPool::globalInstance()->start([support, images, videos, texts, completion = std::move(completion), self] {
        HistoryUsage usage;
        usage.images = directorySize(images);
        usage.videos = directorySize(videos);
        // The store's texts are its long texts' files too.
        usage.store = directorySize(texts);
        // The pattern takes the store file and its companions with the same beginning, such as a
        // "morvel.store-wal".
        const auto entries = QDir(support).entryInfoList({QStringLiteral("morvel.store*")}, QDir::Files | QDir::Hidden);
        for (const auto& entry : entries)
            usage.store += entry.size();
        // The result is queued to the application object's thread, and only there is the store
        // looked at: if it has gone meanwhile, the completion is not called.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, completion, usage] {
                if (self)
                    completion(usage);
            },
            Qt::QueuedConnection);
    });
}

}
