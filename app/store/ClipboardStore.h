#pragma once
#include "app/store/ClipDatabase.h"
#include "app/store/ClipboardContent.h"
#include "app/store/ClipDetailsPool.h"
#include "app/store/ClipHistoryLoader.h"
#include "app/store/ClipItem.h"
#include "app/store/ClipPlaces.h"
#include "app/store/PinboardMeta.h"
#include "app/store/PreparedFiles.h"
#include "app/store/PreparedPicture.h"
#include "app/store/PreparedText.h"
#include "app/store/StoreLedger.h"
#include "app/store/StoreServices.h"
#include "core/store/ListJournal.h"
#include "core/tips/FeaturesInUse.h"
#include "app/store/TextDuplicateIndex.h"
#include "app/store/enrichment/LinkFetchLimits.h"
#include "core/sync/SyncClipSnapshot.h"

#include <QByteArray>
#include <QCache>
#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QMimeData;

namespace morvel {

class DesktopSearchIndexer;
class LinkPreviewFetcher;
class TextPages;
class TextRecognizer;
struct LinkMetadata;
struct RecognizedText;

// The one clip store: clips in memory (newest first) and in the clip database, payload files in
// images/, videos/ and files/ under the data folder, pinboards with their metadata, the strip
// order and the capture route. Main thread only; built once at launch and handed down.
class ClipboardStore final : public QObject {
    Q_OBJECT
public:
    static constexpr const char* pinboardsKey = "morvel.pinboards";
    static constexpr const char* pinboardMetaKey = "morvel.pinboardMeta";
    static constexpr const char* stripOrderKey = "morvel.stripOrder";
    static constexpr const char* captureRouteKey = "morvel.captureRoutePinboard";
    // Tuning: the decoded pictures kept in memory, and each cache of SVG, video and document thumbnails.
    static constexpr qsizetype pictureCacheBytes = 256LL * 1024 * 1024;
    static constexpr qsizetype thumbnailCacheBytes = 64LL * 1024 * 1024;
    // How long what could not be saved waits before it is tried again.
    static constexpr double saveRetrySeconds = 5.0;
    // Tuning: a save of more changes than this runs off the main thread (StoreServices::offMainThread).
    static constexpr std::size_t saveApartChanges = 1000;

    struct HistoryUsage {
        std::int64_t store = 0;
        std::int64_t images = 0;
        std::int64_t videos = 0;
        bool operator==(const HistoryUsage&) const = default;
    };

    // Tuning: the newest clips read at once when the store opens; the rest is read off the main
    // thread (StoreServices::offMainThread), a batch at a time.
    static constexpr std::size_t firstPage = 1000;
    // How often, at most, the clips read meanwhile are told (itemsChanged) while the rest is read.
    static constexpr double loadingPublishSeconds = 0.5;

    // Opens (or creates) Morvel/morvel.store and reads its newest clips; throws StoreOpenError when
    // the file cannot be opened or read, leaving it as it was. The older clips follow (loading()).
    explicit ClipboardStore(StoreServices services, QObject* parent = nullptr);
    // Saves what is unsaved and removes the private paste folders (the application's quit).
    ~ClipboardStore() override;

    // Published state.
    // The history, newest first. While loading(), its older part is still being read: those clips
    // come in at the end as they are read (references to the clips already in stay good).
    const ClipList& items() const { return items_; }
    // The clip with this id, found without walking items(); `place`, when given, is set to where it is.
    const ClipItem* clip(const Uuid& id, std::size_t* place = nullptr) const;
    bool loading() const { return loading_; }
    // Whether the last itemsChanged told only of older clips read in, which came in at the end of
    // items(); false after any other change.
    bool lastChangeOnlyAppended() const { return lastChangeOnlyAppended_; }
    // The places each itemsChanged inserted, removed or changed, where the change told them.
    const ListJournal& journal() const { return journal_; }
    const std::vector<std::string>& pinboards() const { return pinboards_; }
    const PinboardMeta::Map& pinboardMeta() const { return pinboardMeta_; }
    const std::vector<std::string>& stripOrder() const { return stripOrder_; }
    const std::optional<std::string>& captureRoutePinboard() const { return captureRoutePinboard_; }
    const std::optional<Uuid>& lastTaggedID() const { return lastTaggedID_; }

    // What the store, the clipboard watcher, the sequential paste and sync tell each other.
    StoreLedger& ledger() { return ledger_; }
    const StoreLedger& ledger() const { return ledger_; }

    // Folders (made on every access; a failure is left to the reads and writes that follow).
    QString dataFolder() const;
    QString imageDirectory() const;
    QString videoDirectory() const;
    QString fileDirectory() const;

    // Saves when there are unsaved changes.
    void flush();
    // The clips whose record or picture is not on disk yet (a full disk): kept in memory, saved
    // again every few seconds until the disk takes them. Lost if Morvel ends first.
    const std::set<Uuid>& unsavedClips() const { return unsaved_; }
    // Why the last save failed, while clips are unsaved.
    const std::optional<std::string>& saveFailure() const { return saveFailure_; }
    // Tries to save what is unsaved now; the clips still unsaved after. Ends a save running apart.
    const std::set<Uuid>& saveUnsavedNow();
    // Whether a save runs off the main thread (one of more than saveApartChanges changes).
    bool savingApart() const { return database_->savingApart(); }

    // Pictures and size texts for the views.
    std::optional<QImage> cachedImage(const std::string& filename);
    std::optional<QImage> cachedVideoThumbnail(const std::string& filename);
    std::optional<QImage> cachedDocumentThumbnail(const std::string& filename);
    // The icon of the program with this desktop-file id (Icon= of its desktop entry), or nothing.
    std::optional<QImage> appIcon(const std::optional<std::string>& appID);
    std::optional<std::string> pixelDimensions(const std::string& filename);
    std::optional<std::string> fileSize(const std::string& filename) const;
    std::optional<std::string> videoFileSize(const std::string& filename) const;
    std::optional<std::string> documentFileSize(const std::string& filename) const;
    // "2.0 kB": decimal units as the file manager writes them.
    static std::string formatByteCount(std::int64_t bytes);

    // Capture inserts.
    // The rich forms are kept as they came: `rtf` the RTF bytes, `html` the HTML bytes. `prepared`:
    // the text's analysis when it was made off the main thread; a new clip takes its text and its
    // record's content from it.
    void addText(std::string_view text, const std::optional<std::string>& rtf, const std::optional<std::string>& html,
                 const std::optional<std::string>& sourceApp, const std::optional<std::string>& sourceAppID,
                 PreparedText* prepared = nullptr);
    void addSvg(const std::string& svg, const std::optional<std::string>& sourceApp,
                const std::optional<std::string>& sourceAppID);
    bool addImageData(const QByteArray& data, const std::optional<std::string>& sourceApp,
                      const std::optional<std::string>& sourceAppID);
    // The same for a picture prepared off the main thread with the context taken here just before;
    // the picture's payload file becomes the new clip's, if one is made.
    PreparedPicture::Context pictureContext() const;
    bool addImage(PreparedPicture& picture, const std::optional<std::string>& sourceApp,
                  const std::optional<std::string>& sourceAppID);
    // A file or folder copied in as a clip, here and now; false when there is nothing to keep.
    bool addVideo(const QString& path, const std::optional<std::string>& sourceApp,
                  const std::optional<std::string>& sourceAppID);
    bool addFile(const QString& path, const std::optional<std::string>& sourceApp,
                 const std::optional<std::string>& sourceAppID);
    // The same for a copied file list prepared off the main thread with the context taken here just
    // before: an SVG file's text, or a copied video or document. False when it held nothing to keep.
    PreparedFiles::Context filesContext() const;
    // Where its clips' texts are held; any thread.
    std::shared_ptr<TextPages> textPages() const { return textPages_; }
    bool addFiles(PreparedFiles& files, const std::optional<std::string>& sourceApp,
                  const std::optional<std::string>& sourceAppID);
    // The clip the last capture insert kept: the clip it made, the one the copy moved to the top,
    // or the one the copy is the same as; nothing when it kept none (refused, blocked).
    const std::optional<Uuid>& capturedClip() const { return capturedClip_; }
    void moveToFront(const Uuid& id);
    std::set<ClipCategory> activeCategories() const;

    std::optional<Uuid> ingestFromBrowser(const std::optional<std::string>& text, const std::optional<std::string>& svg,
                                          const std::optional<QByteArray>& imageData,
                                          const std::optional<std::string>& pageURL,
                                          const std::optional<std::string>& pageTitle,
                                          const std::optional<std::string>& browser,
                                          const std::optional<std::string>& appID);
    // The same for a picture prepared off the main thread with pictureContext().
    std::optional<Uuid> ingestFromBrowser(PreparedPicture& picture, const std::optional<std::string>& pageURL,
                                          const std::optional<std::string>& pageTitle,
                                          const std::optional<std::string>& browser,
                                          const std::optional<std::string>& appID);

    // Edits.
    void updateText(const Uuid& id, const std::string& text);
    void setNote(const std::optional<std::string>& note, const Uuid& id);
    void setOwnTags(const std::optional<std::string>& tags, const Uuid& id);
    void renameTag(const std::string& name, const Uuid& id);
    void applySourceSite(const Uuid& id, const std::string& url, const std::optional<std::string>& siteName);
    void setSensitive(bool sensitive, const Uuid& id);
    void backfillColorNameIfNeeded(const Uuid& id);
    void setReminder(const std::optional<ClipReminder>& reminder, const Uuid& id);

    // Pinboards, strip order and capture route.
    void createPinboard(const std::string& name);
    void setPinboard(const std::optional<std::string>& name, const Uuid& id);
    void setPinboard(const std::optional<std::string>& name, const std::vector<Uuid>& ids);
    void renamePinboard(const std::string& from, const std::string& to);
    void deletePinboard(const std::string& name, bool deletingClips);
    void reorderPinboards(const std::vector<std::string>& names);
    void setStripOrder(const std::vector<std::string>& keys);
    void setCaptureRoute(const std::optional<std::string>& name);
    int pinnedCount() const;
    // The store's part of the features in use (pinboards, notes, reminders), for the tips.
    FeaturesInUse featuresInUse() const;
    int reminderOnlyCount() const;
    // Sync replaces the pinboard list and metadata, then saves them.
    void setPinboards(std::vector<std::string> names);
    void setPinboardMeta(PinboardMeta::Map meta);
    void savePinboards();

    // Puts the clip on the clipboard in one write. False, with the clipboard unchanged, when its
    // payload cannot be read.
    bool writeToClipboard(const ClipItem& item, bool plainOnly, bool movesToFront);
    // Where the clips' payloads are, for making their clipboard content on another thread.
    ClipboardContent::Folders contentFolders() const;
    // A picture clip's PNG while it waits in memory for the disk, for making its clipboard content.
    ClipboardContent::Picture heldPicture(const ClipItem& item) const;
    // Replaces the clipboard with content of the application's own (a derived text, a picture) in
    // one write, noted in the ledger so that the watcher does not record it; takes
    // ownership of data. False when the write did not take the clipboard (another program's copy
    // came first): then nothing is noted.
    bool writeOwnContent(QMimeData* data);
    // Removes the private folders earlier writes of file clips left (at launch and at quit).
    void removeTemporaryPasteFolders() const;
    // Lets go of the copy of a file clip made for the clipboard: another program's copy is there now.
    void releasePasteCopy() const;
    // Moves the store file (and its write-ahead log) aside under "morvel.store.unreadable-<UTC
    // time>", so that the next store starts empty; the new name, or nothing and why not.
    static std::optional<QString> setStoreFileAside(const QString& supportRoot, QString* error = nullptr);

    void remove(const Uuid& id);
    // Removes these clips as remove() does each, with one itemsChanged and one save.
    void remove(const std::vector<Uuid>& ids);

    // Enrichment. The recognised text of a picture payload, in marked form: at once when known,
    // else on the main thread when the recogniser is done.
    void recognizedText(const std::string& filename, std::function<void(std::optional<std::string>)> completion);
    // Image tags (none on Linux) and recognised text of a picture clip, once; returns at once.
    void generateImageMetadataIfNeeded(const Uuid& id, const std::string& filename);
    TextRecognizer& textRecognizer();
    // The page title, description, site name, preview picture and icon of a link clip, fetched
    // once while link previews are on; returns at once.
    void fetchLinkMetadataIfNeeded(const Uuid& id);

    // The desktop search index of the clips (made on first use).
    DesktopSearchIndexer& desktopSearch();
    // A result the user chose in the desktop's search: its clip goes to the clipboard and to the
    // top. False, with the entry removed, when the clip is gone; false for a malformed identifier.
    bool openDesktopSearchResult(const std::string& identifier);

    // History limit, clearing and disk usage.
    // Nothing is trimmed while the limit is not the user's (StoreServices::historyLimitIsUsers).
    void enforceLimit();
    void clear(bool includingPinned);
    // The completion runs on the main thread.
    void historyDiskUsage(std::function<void(HistoryUsage)> completion) const;
    static std::int64_t directorySize(const QString& folder);

    // Sync.
    void applySyncedClip(const SyncClipSnapshot& snapshot);
    std::optional<std::string> pinboardName(const std::string& pinboardID) const;
    // Nothing for text.
    std::optional<QString> fileURL(const ClipItem& item) const;
    // Where sync leaves arrived payload files, each named by its clip id.
    void setIncomingFolder(const QString& folder) { incomingFolder_ = folder; }

signals:
    void itemsChanged();
    // Every stored clip is in items() (but long texts kept apart, which follow); once.
    void historyLoaded();
    // unsavedClips() changed.
    void unsavedChanged();
    void pinboardsChanged();
    void pinboardMetaChanged();
    void stripOrderChanged();
    void captureRouteChanged();
    void lastTaggedIDChanged();
    // A copy was kept as a new clip or moved its clip to the top; alreadyCopiedAt: the clip's time
    // before, when it moved up. The shell offers the jot panel from here.
    void clipCaptured(const ClipItem& clip, std::optional<Instant> alreadyCopiedAt);
    // A copied picture of `size` is kept as a new clip at this path, with its thumbnail made as it
    // was read (for ThumbnailCache::put); told before the clip is.
    void pictureKept(const QString& path, const QImage& thumbnail, QSize size);
    // A short notice for the user (a save failure, a blocked copy); the shell shows it as a toast.
    // One raised while the store is being built arrives once the event loop turns.
    void notice(const QString& message, const QString& icon);

private:
    friend class ClipboardStoreTestAccess;

    // Setup and persistence.
    // The folder of a kind's payload files (made on access); empty for text.
    QString payloadFolder(ClipContent::Kind kind) const;
    // Empty for text and for a name that is not one plain component.
    QString payloadPath(ClipContent::Kind kind, const std::string& filename) const;
    void reconcilePinboardMeta();
    // The first page at once; the rest off the main thread, or here without offMainThread.
    void loadFromStore();
    void loadNextBatch(std::shared_ptr<ClipHistoryLoader> loader);
    // `first`: the first page, told with the store's opening.
    void takeBatch(ClipHistoryLoader::Batch& batch, bool first);
    // What waits for every clip: the one-time jobs, the trim, the leftover files, long texts.
    void finishLoading();
    // What happened to the history while its older part was still being read, done to each clip
    // of it as it comes in; false when the clip is gone.
    bool catchUp(ClipItem& item);
    // The clips whose long texts are in files of their own: read off the main thread once the
    // store is open, each shown once its text is in, where its time puts it. One removed meanwhile
    // stays away; one whose file is missing is no clip.
    void readTextsApart();
    void takeTextsApart(std::vector<ClipRecord> records, std::vector<std::optional<std::string>> texts);
    // Whether a clip that came in after the history was cleared would have gone with it.
    bool clearedMeanwhile(const ClipItem& item) const;
    // Counts records that cannot be shown (then nothing unnamed is removed at start) and logs them.
    void noteUndecodable(int records);
    void save();
    void saveApart();
    // Once a save apart has ended: what failed is tried again later, what was queued meanwhile saved.
    void settleSaveApart();
    void publishItems(bool onlyAppended = false);
    // The same for a change that made these edits of the list, in order.
    void publishItems(const std::vector<ListJournal::Edit>& edits);
    // Writes a picture's payload file; the error, with nothing left behind, when the disk refuses.
    std::optional<std::string> writePicture(const std::string& name, const QByteArray& png) const;
    // Pictures waiting for the disk, files waiting (copied in off the main thread), then the records.
    void retryUnsaved();
    void copyWaitingFiles();
    void updateUnsaved();
    bool waitsForTheDisk(const ClipItem& item) const;

    // Capture.
    // `prepared`: the text the item holds, prepared (its keys, its record's content taken from it).
    void push(ClipItem item, PreparedText* prepared = nullptr);
    // Queues the record of a clip made from a prepared text.
    void insertPrepared(const ClipItem& item, PreparedText& prepared);
    bool handleDuplicate(std::optional<std::size_t> index, const std::string& fingerprint);
    // The newest text clip the duplicate rule calls the same text.
    std::optional<std::size_t> sameTextIndex(std::string_view text, const TextDuplicateIndex::Keys& keys) const;
    // Every change to which text clips are held goes through these, so the index stays whole.
    void indexText(const ClipItem& item);
    void unindexText(const ClipItem& item);
    ClipItem newItem(ClipContent content, ClipCategory category, const std::optional<std::string>& sourceApp,
                     const std::optional<std::string>& sourceAppID) const;
    void log(const std::function<QString()>& message) const;
    void systemLog(const QString& line) const;
    void toast(const QString& message, const QString& icon);
    // handled: kept, a duplicate moved up, or refused by the deleted-picture guard; clip: the
    // picture's clip in the first two cases.
    struct ImageTaken {
        bool handled = false;
        std::optional<Uuid> clip;
    };
    ImageTaken takeImage(PreparedPicture& picture, const std::optional<std::string>& sourceApp,
                         const std::optional<std::string>& sourceAppID);
    // Where a file clip's document was copied in from, to offer it from there while it is unchanged.
    void noteFileOrigin(const ClipContent& content, const std::optional<PasteFiles::Origin>& origin);
    // The page of a clip the browser sent: its address as the source site, its title.
    void recordBrowserPage(const Uuid& id, const std::optional<std::string>& pageURL,
                           const std::optional<std::string>& pageTitle);

    // Edits.
    // `place`, when given, is set to where the clip is.
    ClipItem* find(const Uuid& id, std::size_t* place = nullptr);
    // Puts a clip into the list before `where`, where places_ can find it (as takeBatch's appends).
    void insertItem(ClipList::const_iterator where, ClipItem item);
    bool updateRecord(const Uuid& id, ClipDatabase::Changes changes);
    void updatePinboardRecord(const ClipItem& item);
    void saveDirectly();
    void noteSave(const std::optional<std::string>& error);

    // Enrichment.
    void recognize(const std::string& filename, std::function<void(const RecognizedText&)> completion);
    void applyImageMetadata(const Uuid& id, const std::string& tags, const std::optional<std::string>& ocr);
    LinkPreviewFetcher& linkFetcher();
    // Only when the application keeps a desktop search index (StoreServices).
    void indexForDesktopSearch(const ClipItem& item);
    void removeFromDesktopSearch(const std::vector<Uuid>& ids);
    void applyLinkMetadata(const Uuid& id, const LinkMetadata& metadata,
                           const std::optional<std::string>& imageFilename,
                           const std::optional<std::string>& iconFilename);

    // Removal.
    // The payload names the clips use, by folder: images (pictures, SVG, link previews), videos, files.
    std::array<std::set<std::string>, 4> namedPayloads() const;
    void removeLeftoverPayloads();
    void cleanupFiles(const ClipItem& item);
    void deleteRecord(const Uuid& id);
    // Trimming and clearing: reasons for sync, files, clips and records, then one save.
    void dropClips(const std::vector<int>& indices, SyncDeletionReason reason);
    // `ids`: those of the clips at `indices`, and any others whose records and tombstones go too.
    void dropClips(const std::vector<int>& indices, const std::set<Uuid>& ids, SyncDeletionReason reason);
    void clearEverything();

    // Sync.
    void updateSyncedClip(ClipList::iterator existing, const SyncClipSnapshot& snapshot,
                          const std::optional<std::string>& pinboard);
    std::optional<ClipContent> arrivedContent(const SyncClipSnapshot& snapshot, const Uuid& id);
    void insertSyncedClip(const Uuid& id, ClipContent content, const SyncClipSnapshot& snapshot,
                          const std::optional<std::string>& pinboard);

    // One-time jobs.
    void importLegacyPelloryStoreIfNeeded();
    void repairInvertedImageGammaIfNeeded();
    void runOneTimeNormalizationsIfNeeded();
    void normalizeTags();
    void normalizeIconCategories();

    Instant now() const;

    StoreServices services_;
    std::unique_ptr<ClipDatabase> database_;
    ClipList items_;
    ClipPlaces places_;  // told every change of items_
    TextDuplicateIndex textIndex_;
    ClipDetailsPool detailsPool_;
    std::vector<std::string> pinboards_;
    PinboardMeta::Map pinboardMeta_;
    std::vector<std::string> stripOrder_;
    std::optional<std::string> captureRoutePinboard_;
    int failedSaves_ = 0;  // in a row
    std::optional<std::string> saveFailure_;
    // Pictures the disk did not take yet, by payload name, and the clips not on disk.
    std::map<std::string, QByteArray> unwrittenPictures_;
    // Copied files and videos the disk had no room for yet, by payload name, with where they are.
    struct WaitingFile {
        ClipContent::Kind kind;
        std::filesystem::path source;
    };
    std::map<std::string, WaitingFile> unwrittenFiles_;
    bool copyingWaitingFiles_ = false;
    std::set<Uuid> unsaved_;
    std::uint64_t retry_ = 0;  // the scheduler's token of the next attempt
    QDateTime openedAt_;
    int undecodableRecords_ = 0;
    std::vector<ClipRecord> unreadTexts_;  // until readTextsApart()
    bool loading_ = false;
    Instant lastPublished_ = 0;
    bool lastChangeOnlyAppended_ = false;
    ListJournal journal_;
    int undecodableWhileLoading_ = 0;
    // Pinboards renamed or deleted while loading, in order.
    struct BoardChange {
        std::string name;
        std::optional<std::string> renamedTo;  // else deleted
        bool clipsDeleted = false;
    };
    std::vector<BoardChange> boardsChangedWhileLoading_;
    bool readingTexts_ = false;
    std::optional<bool> clearedWhileReading_;  // the history was cleared meanwhile: with pinned clips?
    std::optional<Uuid> lastTaggedID_;
    std::optional<Uuid> capturedClip_;
    QString incomingFolder_;
    StoreLedger ledger_;
    std::shared_ptr<PasteFiles> pasteFiles_;
    std::shared_ptr<TextPages> textPages_;  // the texts of its clips
    bool built_ = false;

    // Decoded pictures, bounded in bytes.
    QCache<QString, QImage> imageCache_;
    QCache<QString, QImage> svgImageCache_;
    QCache<QString, QImage> videoThumbCache_;
    QCache<QString, QImage> docThumbCache_;
    std::map<std::string, std::optional<std::string>> ocrCache_;
    std::map<std::string, QImage> appIconCache_;
    std::set<std::string> appIconMisses_;  // ids without a desktop entry, not looked for again
    std::map<std::string, std::vector<std::function<void(const RecognizedText&)>>> ocrWaiters_;
    std::set<Uuid> imageMetaInFlight_;
    std::set<Uuid> linkFetchInFlight_;
    LinkFetchLimits linkFetchLimits_;
    std::unique_ptr<LinkPreviewFetcher> linkFetcher_;
    std::unique_ptr<DesktopSearchIndexer> desktopSearch_;
    // Last: its destructor cancels and waits for the work whose answers come back to the store.
    std::unique_ptr<TextRecognizer> recognizer_;
};

}
