/*
 * Keeps the clipboard history in memory, with a database and payload files on disk that follow it.
 * Construction opens the database and reads the newest part of the history; older batches are then
 * read off the main thread where that is possible, go through takeBatch(), and end in
 * finishLoading(). Changes queue in the database until save() writes them, there or apart, and the
 * outcome goes to noteSave(), which keeps a retry timer running while records, pictures or files
 * wait for the disk. The rest serves the views: pictures, thumbnails and icons from caches filled
 * on demand, and sizes as text. The history, the waiting lists and the caches have no lock here,
 * so work sent elsewhere gets its own shared data and its result is applied in the callback that
 * follows.
 */
#include "app/store/ClipboardStore.h"
#include "app/store/TextPages.h"

#include "app/store/DesktopSearchIndexer.h"
#include "app/store/enrichment/TextRecognizer.h"
#include "app/store/enrichment/LinkPreviewFetcher.h"
#include "app/defaults/AppDefaults.h"
#include "app/store/thumbnails/BoundedPicture.h"
#include "app/store/thumbnails/DocumentThumbnailer.h"
#include "app/store/thumbnails/PngEncoding.h"
#include "app/store/PayloadFiles.h"
#include "app/store/StoreOpenError.h"
#include "app/store/thumbnails/VideoThumbnailer.h"
#include "core/base/CNumber.h"
#include "platform/time/Scheduler.h"
#include "platform/files/SystemLog.h"
#include "platform/files/UnreadableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QSettings>
#include <QStandardPaths>
#include <QImageReader>
#include <QPointer>

namespace morvel {

namespace {
// The cost of a picture in a cache is its bytes in memory. It is at least 1, since an image
// without pixels has 0 bytes and would otherwise count for nothing towards the limit.
qsizetype cost(const QImage& image) { return std::max<qsizetype>(1, image.sizeInBytes()); }
}

// Throws StoreOpenError when the database cannot be opened or the records read here cannot all be
// read; the destructor does not run then. The initialiser of textPages_ calls dataFolder(), which
// reads services_, so services_ has to be declared before it.
ClipboardStore::ClipboardStore(StoreServices services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
    , openedAt_(QDateTime::currentDateTimeUtc())
    , pasteFiles_(std::make_shared<PasteFiles>(services_.temporaryRoot))
    , textPages_(std::make_shared<TextPages>(dataFolder()))
{
    // The limits are in bytes, the unit cost() gives, so a few large pictures can fill a cache
    // that would hold many small ones.
    imageCache_.setMaxCost(pictureCacheBytes);
    svgImageCache_.setMaxCost(thumbnailCacheBytes);
    videoThumbCache_.setMaxCost(thumbnailCacheBytes);
    docThumbCache_.setMaxCost(thumbnailCacheBytes);
    // Full-desktop screenshots of several screens are larger than Qt's default limit; a picture that
    // would unpack into more than the store's limit is no picture to decode anywhere.
    QImageReader::setAllocationLimit(static_cast<int>(maxDecodedPictureBytes / (1024 * 1024)));

    const QString path = dataFolder() + QStringLiteral("/morvel.store");
    std::string error;
    database_ = ClipDatabase::open(path.toStdString(), &error);
    if (!database_)
        throw StoreOpenError(path, QString::fromStdString(error));
    // Set after the open, which is what creates the file in a new store; there would be nothing to
    // set it on before.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);

    auto& defaults = services_.defaults;
    pinboards_ = defaults.stringList(pinboardsKey).value_or(std::vector<std::string>{});
    stripOrder_ = defaults.stringList(stripOrderKey).value_or(std::vector<std::string>{});
    // Metadata that is missing or does not decode leaves the map empty, and
    // reconcilePinboardMeta() below then gives the pinboards new entries. The names must be read
    // before that call, as it goes by them.
    if (const auto data = defaults.data(pinboardMetaKey))
        if (auto meta = PinboardMeta::decode(data->toStdString()))
            pinboardMeta_ = std::move(*meta);
    reconcilePinboardMeta();
    // A route is taken up only if its pinboard is still in the list; otherwise no route is set.
    if (const auto route = defaults.string(captureRouteKey))
        if (std::find(pinboards_.begin(), pinboards_.end(), *route) != pinboards_.end())
            captureRoutePinboard_ = *route;
    loadFromStore();
    removeTemporaryPasteFolders();
    // Until here takeBatch() leaves finishLoading() alone. A history that was read whole is
    // therefore finished by the next lines, and one still loading by its last batch, so it happens
    // once in either case.
    built_ = true;
    if (!loading_)
        finishLoading();
}

// Renames the store file with its SQLite logs, so that a new store can be made at the old path,
// and returns the new path. A part that does not exist is skipped. On a failed rename the error
// text is handed out through error, if given, and nothing is returned.
std::optional<QString> ClipboardStore::setStoreFileAside(const QString& supportRoot, QString* error)
{
    const QString path = supportRoot + QStringLiteral("/Morvel/morvel.store");
    const QString aside = UnreadableFile::asidePath(path);
    // The log goes with its file, the log first: under the new name they still open as one, and a
    // log left behind would be read into the next store. A move that fails undoes the others.
    std::vector<QString> moved;
    for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-shm"), QString()}) {
        QFile file(path + suffix);
        if (!file.exists())
            continue;
        if (!file.rename(aside + suffix)) {
            if (error)
                *error = file.errorString();
            for (const QString& done : moved)
                QFile::rename(aside + done, path + done);
            return std::nullopt;
        }
        // Noted only after its rename worked, so that undoing touches just those parts. If "-shm"
        // fails after "-wal" was moved, for example, only "-wal" is renamed back.
        moved.push_back(suffix);
    }
    return aside;
}

// Makes a last attempt to write what waits, and logs how many clips are lost if some still could
// not be saved.
ClipboardStore::~ClipboardStore()
{
    const bool lost = !saveUnsavedNow().empty();
    // Has to follow saveUnsavedNow(): a failure there schedules a new retry through noteSave(),
    // and its callback holds a plain this, which must not outlive the store.
    services_.scheduler.cancel(retry_);
    if (lost)
        systemLog(QStringLiteral("Morvel: %1 clip(s) could not be saved and are lost — %2")
                      .arg(unsaved_.size())
                      .arg(QString::fromStdString(saveFailure_.value_or(std::string()))));
    removeTemporaryPasteFolders();
}

Instant ClipboardStore::now() const { return services_.scheduler.clock().now(); }

// Creates the folder if needed and sets it to owner access on each call, so callers can use the
// path at once without a separate setup step.
QString ClipboardStore::dataFolder() const
{
    const QString folder = services_.supportRoot + QStringLiteral("/Morvel");
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder;
}

// An empty result means that clips of this kind have no payload folder. payloadPath() passes the
// emptiness on, and sizeText() and cachedThumbnail() take an empty path as nothing to read.
QString ClipboardStore::payloadFolder(ClipContent::Kind kind) const
{
    const char* name = PayloadFiles::folderName(kind);
    if (!name)
        return {};
    const QString folder = services_.supportRoot + QStringLiteral("/Morvel/") + QLatin1String(name);
    QDir().mkpath(folder);
    return folder;
}

QString ClipboardStore::imageDirectory() const { return payloadFolder(ClipContent::Kind::image); }
QString ClipboardStore::videoDirectory() const { return payloadFolder(ClipContent::Kind::video); }
QString ClipboardStore::fileDirectory() const { return payloadFolder(ClipContent::Kind::file); }

QString ClipboardStore::payloadPath(ClipContent::Kind kind, const std::string& filename) const
{
    const QString folder = payloadFolder(kind);
    return folder.isEmpty() ? QString() : PayloadFiles::path(folder, filename);
}

// Makes the metadata match the pinboard names: an entry whose name is listed keeps its id, a
// listed name without one gets a new id, and the others are dropped. With pinboards A and B and
// entries for B and C, A is new, B is kept and C goes. Without a difference nothing is emitted or
// written.
void ClipboardStore::reconcilePinboardMeta()
{
    PinboardMeta::Map result;
    for (const auto& name : pinboards_) {
        if (result.count(name))
            continue;
        const auto existing = pinboardMeta_.find(name);
        result[name] =
            existing != pinboardMeta_.end() ? existing->second : PinboardMeta{Uuid::random().toString(), now()};
    }
    if (result == pinboardMeta_)
        return;
    pinboardMeta_ = std::move(result);
    emit pinboardMetaChanged();
    const std::string json = PinboardMeta::encode(pinboardMeta_);
    services_.defaults.setData(pinboardMetaKey, QByteArray::fromStdString(json));
}

// Reads the first page at once, so that the newest clips are there when the constructor returns,
// and leaves the older ones to a ClipHistoryLoader that goes on from the last record of that page.
void ClipboardStore::loadFromStore()
{
    repairInvertedImageGammaIfNeeded();
    std::string error;
    ClipHistoryLoader::Batch first;
    TextGathering texts(*textPages_);
    const auto page = database_->readPage(
        std::nullopt, firstPage,
        [&first, &texts](ClipRecord&& record) { ClipHistoryLoader::take(std::move(record), first, texts); }, &error);
    // A store whose records cannot all be read is damaged: nothing is written into it.
    if (!page)
        throw StoreOpenError(dataFolder() + QStringLiteral("/morvel.store"), QString::fromStdString(error));
    // A full page means there may be more; a shorter one was the whole history. A store with
    // exactly firstPage records is sent through the loader once more to find that out. This is set
    // before takeBatch(), which depends on it.
    loading_ = page->records == firstPage;
    ClipHistoryLoader::finish(first, texts);
    takeBatch(first, true);
    if (!loading_)
        return;
    auto loader = std::make_shared<ClipHistoryLoader>(database_->path(), *page->last, textPages_);
    if (services_.offMainThread) {
        loadNextBatch(std::move(loader));
        return;
    }
    // Nothing to read it elsewhere: all of it now.
    while (loading_) {
        auto batch = loader->next();
        if (batch.failure)
            throw StoreOpenError(dataFolder() + QStringLiteral("/morvel.store"),
                                 QString::fromStdString(*batch.failure));
        takeBatch(batch, false);
    }
}

// The next batch is read while this one is put in place; what is left of it (the emptied clips,
// their keys, the copies of details that pooled here) is freed off the main thread.
void ClipboardStore::loadNextBatch(std::shared_ptr<ClipHistoryLoader> loader)
{
    auto batch = std::make_shared<ClipHistoryLoader::Batch>();
    // The worker fills the shared batch and does not touch the store, which may be gone by the
    // time the callback runs, hence the QPointer. The next read is requested only after this one
    // has returned, so two workers do not use the loader at once, and each read has a batch of its
    // own.
    services_.offMainThread([loader, batch] { *batch = loader->next(); },
                            [store = QPointer<ClipboardStore>(this), loader, batch] {
                                if (!store)
                                    return;
                                if (!batch->finished)
                                    store->loadNextBatch(loader);
                                store->takeBatch(*batch, false);
                                store->services_.offMainThread([batch] { *batch = {}; }, [] {});
                            });
}

// Appends a batch to the history: clips that no longer belong are dropped, the others share their
// details through the pool and are moved into items_, and then places_ and the text index are
// told. The batch is left emptied of what was moved.
void ClipboardStore::takeBatch(ClipHistoryLoader::Batch& batch, bool first)
{
    ClipDetailsPool::Taken taken;
    std::set<Uuid> dropped;
    const std::size_t from = items_.size();
    for (ClipItem& item : batch.items) {
        if (!catchUp(item)) {
            if (item.content.isText())
                dropped.insert(item.id);
            continue;
        }
        detailsPool_.share(item, taken);
        items_.push_back(std::move(item));
    }
    places_.appended(items_, from);
    // The index must not learn texts of clips dropped above, or it would hold ids that items_ does
    // not have.
    if (!dropped.empty())
        std::erase_if(batch.texts, [&dropped](const auto& entry) { return dropped.count(entry.id) > 0; });
    textIndex_.merge(std::move(batch.texts));
    for (auto& record : batch.textsApart)
        unreadTexts_.push_back(std::move(record));
    undecodableWhileLoading_ += batch.undecodable;
    if (batch.failure)
        systemLog(QStringLiteral("Morvel: the older clips could not all be read — %1")
                      .arg(QString::fromStdString(*batch.failure)));
    // Cleared only after the loop above, because catchUp() does nothing once loading_ is false and
    // the last batch needs it as much as the earlier ones.
    if (batch.finished)
        loading_ = false;
    // While the rest is read, the clips read meanwhile are told now and then, not at every batch.
    if (!first && loading_ && now() - lastPublished_ < loadingPublishSeconds)
        return;
    lastPublished_ = now();
    if (!first)
        publishItems(true);
    if (!loading_ && built_)
        finishLoading();
}

// Applies to a clip just read what was done to the history while it was still unread: a clear, or
// pinboards renamed or deleted. Returns false when the clip is gone by that, with its files and
// record already removed, so the caller has only to leave it out.
bool ClipboardStore::catchUp(ClipItem& item)
{
    if (!loading_)
        return true;
    // Gone as what happened would have taken it.
    const auto drop = [this, &item] {
        ledger_.removedByUser({item.id});
        cleanupFiles(item);
        deleteRecord(item.id);
        removeFromDesktopSearch({item.id});
        return false;
    };
    if (clearedMeanwhile(item))
        return drop();
    // The changes are gone through in the order they were made, each seeing the name the one
    // before it left. A clip on A, with A renamed to B and B then deleted with its clips, becomes
    // a clip on B and is dropped. If the deletion kept the clips, it stays without a pinboard and
    // is no longer pinned.
    for (const BoardChange& change : boardsChangedWhileLoading_) {
        if (item.details().pinboardName != change.name)
            continue;
        if (!change.renamedTo && change.clipsDeleted)
            return drop();
        item.editDetails().pinboardName = change.renamedTo;
        item.isPinned = item.details().pinboardName.has_value();
        updatePinboardRecord(item);
    }
    return true;
}

// Runs once the last clip is in. Changes queued while loading are saved first; then come the steps
// that go over the history, such as enforcing its limit, and historyLoaded comes last.
void ClipboardStore::finishLoading()
{
    boardsChangedWhileLoading_.clear();
    noteUndecodable(std::exchange(undecodableWhileLoading_, 0));
    save();
    runOneTimeNormalizationsIfNeeded();
    enforceLimit();
    importLegacyPelloryStoreIfNeeded();
    // Files no clip names are looked for once every clip is in: after the long texts.
    if (unreadTexts_.empty()) {
        clearedWhileReading_.reset();
        removeLeftoverPayloads();
    } else {
        readTextsApart();
    }
    emit historyLoaded();
}

void ClipboardStore::noteUndecodable(int records)
{
    undecodableRecords_ += records;
    if (records > 0)
        systemLog(QStringLiteral("Morvel: %1 record(s) could not be decoded (kept in store, omitted from view)")
                      .arg(records));
}

// Writes the queued changes: a large number goes to a save apart if there is a way to run one, a
// small number is written here. If it returns early, noteSave() is not called and the failure
// state stays as it was.
void ClipboardStore::save()
{
    // While a save runs apart, what follows waits for it.
    if (!database_->hasChanges() || database_->savingApart())
        return;
    if (services_.offMainThread && database_->queuedChanges() > saveApartChanges) {
        saveApart();
        return;
    }
    noteSave(database_->save());
}

// The file follows the history in memory, which stays the truth meanwhile; a quit waits for it.
void ClipboardStore::saveApart()
{
    services_.offMainThread(database_->saveApart(), [store = QPointer<ClipboardStore>(this)] {
        // An earlier save's word may come after a later save began: each settles the one that ended.
        if (store && store->database_->saveApartEnded())
            store->settleSaveApart();
    });
}

// Takes the result of a save apart. After a success, changes that queued up meanwhile are saved
// right away, and that save may itself run apart; noteSave() is then reached by the later one.
void ClipboardStore::settleSaveApart()
{
    const auto error = database_->settleSaveApart();
    // A failure is tried again later, not at once.
    if (!error && database_->hasChanges())
        save();
    else
        noteSave(error);
}

// Saves on the calling thread however many changes are queued, without the checks in save().
void ClipboardStore::saveDirectly() { noteSave(database_->save()); }

// Failing saves keep their changes queued, and pictures the disk refused wait in memory; both are
// tried again every few seconds (a full disk frees up, a lock goes). A streak of failures is logged
// and told once, and so is its end.
void ClipboardStore::noteSave(const std::optional<std::string>& error)
{
    if (error) {
        saveFailure_ = error;
        // Counted on each failure but told on the first. After three failures in a row and then a
        // success there has been one message at the start, and the closing log line says 3.
        if (failedSaves_++ == 0) {
            systemLog(QStringLiteral("Morvel: context.save() failed — %1").arg(QString::fromStdString(*error)));
            toast(QStringLiteral("Clips can\u2019t be saved: %1").arg(QString::fromStdString(*error)),
                  QStringLiteral("\u26A0\uFE0F"));
        }
    }
    updateUnsaved();
    // A database save that worked does not end the streak while pictures or files still wait. The
    // timer is kept going for them, and the good news is told when nothing is left.
    if (error || !unwrittenPictures_.empty() || !unwrittenFiles_.empty()) {
        // A value of 0 means no retry is scheduled, so repeated failures share one timer. The
        // callback resets it before retrying, or the next failure could not schedule another.
        if (!retry_)
            retry_ = services_.scheduler.schedule(saveRetrySeconds, [this] {
                retry_ = 0;
                retryUnsaved();
            });
        return;
    }
    saveFailure_.reset();
    if (failedSaves_ == 0)
        return;
    systemLog(QStringLiteral("Morvel: context.save() works again, after %1 failed").arg(failedSaves_));
    toast(QStringLiteral("Clips are saved again"), QStringLiteral("\u2705"));
    failedSaves_ = 0;
}

// One round of the retry: waiting pictures, then files, then the database. The first picture that
// is refused ends the round, and noteSave() schedules the next.
void ClipboardStore::retryUnsaved()
{
    for (auto it = unwrittenPictures_.begin(); it != unwrittenPictures_.end();) {
        if (const auto error = writePicture(it->first, it->second)) {
            noteSave(error);
            return;
        }
        // Must come before the erase, which destroys the key that is read here.
        imageCache_.remove(QString::fromStdString(it->first));
        it = unwrittenPictures_.erase(it);
    }
    copyWaitingFiles();
    // With nothing queued, save() would return without a word to noteSave(), and a streak in which
    // only pictures were waiting would not be closed. So the success is reported directly.
    if (database_->hasChanges())
        save();
    else
        noteSave(std::nullopt);
}

// A file may be large: it is copied in off the main thread, and its clip waits until it is.
void ClipboardStore::copyWaitingFiles()
{
    if (unwrittenFiles_.empty() || copyingWaitingFiles_)
        return;
    // One file to copy, as the worker sees it. An entry with neither copied nor error set was not
    // tried, because an earlier one found no room.
    struct Copy {
        std::string name;
        std::filesystem::path source;
        std::filesystem::path target;
        bool copied = false;
        std::optional<std::string> error;
    };
    // A list of its own, with the target paths worked out beforehand, so that the worker needs
    // neither the store nor unwrittenFiles_, which may change while it runs.
    auto copies = std::make_shared<std::vector<Copy>>();
    for (const auto& [name, waiting] : unwrittenFiles_)
        copies->push_back(
            {name, waiting.source, QFile::encodeName(payloadPath(waiting.kind, name)).toStdString(), false, {}});
    auto work = [copies] {
        for (auto& copy : *copies) {
            std::error_code error;
            copy.copied = PayloadFiles::copy(copy.source, copy.target, error);
            if (copy.copied)
                continue;
            // Removes whatever a failed copy left behind, so that a partial file is not taken for
            // the payload.
            PayloadFiles::remove(copy.target);
            copy.error = PreparedFiles::reasonOf(error);
            if (PreparedFiles::noRoom(error))
                break;  // nor for the ones after it
        }
    };
    // Back in the store, copied files leave the waiting list and the first error found is
    // reported. Files that failed or were not tried stay on the list, which is enough for
    // noteSave() to schedule another round even without an error.
    auto done = [store = QPointer<ClipboardStore>(this), copies] {
        if (!store)
            return;
        store->copyingWaitingFiles_ = false;
        std::optional<std::string> failure;
        for (const auto& copy : *copies) {
            if (copy.copied) {
                if (!store->unwrittenFiles_.erase(copy.name))
                    PayloadFiles::remove(copy.target);  // its clip went meanwhile
            } else if (copy.error && !failure) {
                failure = copy.error;
            }
        }
        store->noteSave(failure);
    };
    if (!services_.offMainThread) {
        work();
        done();
        return;
    }
    copyingWaitingFiles_ = true;
    services_.offMainThread(std::move(work), std::move(done));
}

// Tries to write out what waits without leaving it to the timer, and returns the clips that are
// still unsaved. The timer is cancelled first, because this call does its work.
const std::set<Uuid>& ClipboardStore::saveUnsavedNow()
{
    database_->waitForApart();
    services_.scheduler.cancel(retry_);
    retry_ = 0;
    retryUnsaved();
    // A save running apart, and what waited for it, end here.
    while (database_->savingApart())
        settleSaveApart();
    return unsaved_;
}

// Works out afresh which clips are not fully on disk, through their record or their payload, and
// signals only a difference. Changed records whose clip is no longer in items_, as after a
// deletion, are not counted.
void ClipboardStore::updateUnsaved()
{
    // What waits for a save running apart is told once that has ended.
    if (database_->savingApart())
        return;
    std::set<Uuid> unsaved;
    if (database_->hasChanges() || !unwrittenPictures_.empty() || !unwrittenFiles_.empty()) {
        const std::set<std::string> records = database_->changedRecords();
        for (const auto& item : items_)
            if (records.contains(item.id.toString()) || waitsForTheDisk(item))
                unsaved.insert(item.id);
    }
    if (unsaved == unsaved_)
        return;
    unsaved_ = std::move(unsaved);
    emit unsavedChanged();
}

bool ClipboardStore::waitsForTheDisk(const ClipItem& item) const
{
    switch (item.content.kind()) {
    case ClipContent::Kind::image:
        return unwrittenPictures_.contains(item.content.filename());
    case ClipContent::Kind::video:
    case ClipContent::Kind::file:
        return unwrittenFiles_.contains(item.content.filename());
    case ClipContent::Kind::text:
    case ClipContent::Kind::svg:
        return false;
    }
    return false;
}

void ClipboardStore::flush() { save(); }

void ClipboardStore::publishItems(bool onlyAppended)
{
    // The flag and the journal are brought up to date before the signal, since directly connected
    // slots run inside the emit and may read both.
    lastChangeOnlyAppended_ = onlyAppended;
    journal_.record({}, items_.size());
    emit itemsChanged();
}

void ClipboardStore::publishItems(const std::vector<ListJournal::Edit>& edits)
{
    lastChangeOnlyAppended_ = false;
    journal_.record(edits, items_.size());
    emit itemsChanged();
}

// Takes a function instead of a finished string, so that the text is not put together when no
// capture log is set.
void ClipboardStore::log(const std::function<QString()>& message) const
{
    if (services_.captureLog)
        services_.captureLog(message);
}

void ClipboardStore::systemLog(const QString& line) const
{
    if (services_.systemLog)
        services_.systemLog(line);
    else
        SystemLog::write(line.toStdString());
}

void ClipboardStore::toast(const QString& message, const QString& icon)
{
    // While the constructor runs nobody can have connected to the signal yet, so the notice is
    // queued and goes out from the event loop. It is dropped if the store is destroyed before
    // that.
    if (built_)
        emit notice(message, icon);
    else
        QMetaObject::invokeMethod(
            this, [this, message, icon] { emit notice(message, icon); }, Qt::QueuedConnection);
}

// Looks in the cache, then among the pictures still waiting for the disk, then in the payload
// file. A picture that cannot be decoded is not remembered, so the next call tries again.
std::optional<QImage> ClipboardStore::cachedImage(const std::string& filename)
{
    const QString key = QString::fromStdString(filename);
    if (const QImage* cached = imageCache_.object(key))
        return *cached;
    QImage image;
    if (const auto waiting = unwrittenPictures_.find(filename); waiting != unwrittenPictures_.end()) {
        image = decodePicture(waiting->second);
    } else {
        QImageReader reader(payloadPath(ClipContent::Kind::image, filename));
        image = readBoundedPicture(reader).value_or(QImage());
    }
    if (image.isNull()) {
        imageCache_.remove(key);
        return std::nullopt;
    }
    // The cache owns the copy and may delete it at once if it costs more than the whole limit, so
    // the local image is returned and not the cached one. The copy shares its pixels with it.
    imageCache_.insert(key, new QImage(image), cost(image));
    return image;
}

namespace {
// The shared way to a video or document thumbnail: the cached one, or one made from the file and
// then cached. A failure is not cached, so it is tried again on the next call.
std::optional<QImage> cachedThumbnail(QCache<QString, QImage>& cache, const QString& key, const QString& path,
                                      const std::function<std::optional<QImage>(const QString&, int)>& make)
{
    if (const QImage* cached = cache.object(key))
        return *cached;
    if (path.isEmpty())
        return std::nullopt;
    auto image = make(path, 512);
    if (image)
        cache.insert(key, new QImage(*image), cost(*image));
    return image;
}
}

std::optional<QImage> ClipboardStore::cachedVideoThumbnail(const std::string& filename)
{
    return cachedThumbnail(videoThumbCache_, QString::fromStdString(filename),
                           payloadPath(ClipContent::Kind::video, filename), VideoThumbnailer::thumbnail);
}

std::optional<QImage> ClipboardStore::cachedDocumentThumbnail(const std::string& filename)
{
    return cachedThumbnail(docThumbCache_, QString::fromStdString(filename),
                           payloadPath(ClipContent::Kind::file, filename), DocumentThumbnailer::thumbnail);
}

// Finds an application's icon through its desktop entry. The id becomes part of a file name, so
// one that is not a plain name is refused. Ids without an entry are remembered apart, which spares
// searching the folders again.
std::optional<QImage> ClipboardStore::appIcon(const std::optional<std::string>& appID)
{
    if (!appID || !PayloadFiles::isPlainName(*appID))
        return std::nullopt;
    if (const auto cached = appIconCache_.find(*appID); cached != appIconCache_.end())
        return cached->second;
    if (appIconMisses_.contains(*appID))
        return std::nullopt;
    const QString entry = QStandardPaths::locate(QStandardPaths::ApplicationsLocation,
                                                 QString::fromStdString(*appID) + QStringLiteral(".desktop"));
    if (entry.isEmpty()) {
        appIconMisses_.insert(*appID);
        return std::nullopt;
    }
    QSettings desktop(entry, QSettings::IniFormat);
    const QString name = desktop.value(QStringLiteral("Desktop Entry/Icon")).toString();
    // The Icon key of a desktop entry holds either an absolute path or a name to look up in the
    // icon theme.
    const QIcon icon = QFileInfo(name).isAbsolute() ? QIcon(name) : QIcon::fromTheme(name);
    QImage image = icon.pixmap(64, 64).toImage();
    if (image.isNull())  // no such icon in the theme: a plain tile rather than nothing
        image = DocumentThumbnailer::thumbnail(entry, 64).value_or(QImage());
    appIconCache_[*appID] = image;
    return image;
}

// The size is taken from the decoded picture, so a first call decodes and caches it, and a picture
// that cannot be decoded has no size to give. A picture 1920 wide and 1080 high gives "1920×1080".
std::optional<std::string> ClipboardStore::pixelDimensions(const std::string& filename)
{
    const auto image = cachedImage(filename);
    if (!image || image->width() < 1)
        return std::nullopt;
    return std::to_string(image->width()) + "\u00D7" + std::to_string(image->height());
}

// Uses decimal units: 999 gives "999 bytes", and 1500000 is divided twice, to 1500.0 and then 1.5,
// for "1.5 MB". The largest 64-bit count is about 9.2 EB, so the list of units is long enough.
std::string ClipboardStore::formatByteCount(std::int64_t bytes)
{
    if (bytes == 1)
        return "1 byte";
    if (bytes < 1000)
        return std::to_string(bytes) + " bytes";
    static constexpr const char* units[] = {"kB", "MB", "GB", "TB", "PB", "EB"};
    double value = static_cast<double>(bytes) / 1000.0;
    std::size_t unit = 0;
    while (value >= 1000.0 && unit + 1 < std::size(units)) {
        value /= 1000.0;
        ++unit;
    }
    return CNumber::fixed(value, 1) + " " + units[unit];
}

namespace {
// No file gives nothing, while an empty file gives "0 bytes", so a caller can tell the two apart.
std::optional<std::string> sizeText(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    return ClipboardStore::formatByteCount(info.size());
}
}

std::optional<std::string> ClipboardStore::fileSize(const std::string& filename) const
{
    return sizeText(payloadPath(ClipContent::Kind::image, filename));
}

std::optional<std::string> ClipboardStore::videoFileSize(const std::string& filename) const
{
    return sizeText(payloadPath(ClipContent::Kind::video, filename));
}

std::optional<std::string> ClipboardStore::documentFileSize(const std::string& filename) const
{
    return sizeText(payloadPath(ClipContent::Kind::file, filename));
}

}
