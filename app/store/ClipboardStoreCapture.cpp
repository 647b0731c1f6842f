/*
 * Turns copied text, SVG, pictures, videos and files into clips at the front of items_. A capture
 * clears capturedClip_, then is turned away, matched to a clip already held, or built with newItem
 * and handed to push, which updates the list, the text index and the database and tells the
 * listeners. Text, SVG and picture duplicates go through handleDuplicate, which brings the old
 * clip to the front; addFiles matches its own. Costly work can arrive done in PreparedText,
 * PreparedPicture or PreparedFiles, leaving the store to decide and record. For text and pictures,
 * ledger_ is asked first whether the same thing was deleted here.
 */
#include "app/store/ClipboardStore.h"
#include "app/store/TextPages.h"

#include "app/store/PayloadFiles.h"
#include "app/store/thumbnails/PngEncoding.h"
#include "core/base/Ascii.h"
#include "core/base/UnicodeText.h"
#include "core/store/DuplicateClipPolicy.h"
#include "core/store/PixelSize.h"
#include "core/images/SVGIconDetector.h"
#include "platform/files/FileWriting.h"
#include "platform/time/Scheduler.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace morvel {

namespace {

const QString kLock = QStringLiteral("\U0001F512");

// Accepts 0x21 to 0x7E, so space, control characters and DEL fail. The cast makes bytes of 0x80
// and above, as found in multi-byte UTF-8, fail the upper bound whether char is signed or not.
bool isPlainEdge(char c) { return static_cast<unsigned char>(c) > 0x20 && static_cast<unsigned char>(c) < 0x7F; }

// DuplicateClipPolicy::sameText against one new text, with the common answers found without
// normalising: most stored texts start and end with a visible ASCII character.
struct SameText {
    // Trims and classifies the new text once, because the call operator runs for each candidate
    // that reaches it.
    explicit SameText(std::string_view newText)
        : text(newText)
        , trimmed(UnicodeText::trimmed(newText))
        , ascii(Ascii::isAscii(newText))
    {
    }

    bool operator()(std::string_view stored) const
    {
        // A stored text with visible ASCII at both ends has nothing to trim and is compared as it
        // stands: "abc" is used directly, " abc" is trimmed first. An empty text must be caught
        // before front() and back() are called.
        const bool plain = !stored.empty() && isPlainEdge(stored.front()) && isPlainEdge(stored.back());
        if ((plain ? stored : UnicodeText::trimmed(stored)) == trimmed)
            return true;
        // Normalising leaves ASCII unchanged, so for two ASCII texts the trimmed comparison above
        // was already the final answer.
        if (ascii && Ascii::isAscii(stored))
            return false;
        // Reached only when at least one text has non-ASCII characters, where equal-looking texts
        // can differ in bytes, such as é as one code point or as e plus a combining accent.
        return DuplicateClipPolicy::sameText(stored, text);
    }

    // Both views point into the caller's string, which must outlive this object.
    std::string_view text;
    std::string_view trimmed;
    bool ascii;
};

// False without a route and also for a route whose pinboard is not in the list, so a clip is not
// filed under a pinboard that isn't there.
bool hasRoute(const std::vector<std::string>& pinboards, const std::optional<std::string>& route)
{
    return route && std::find(pinboards.begin(), pinboards.end(), *route) != pinboards.end();
}

}

// Builds a clip with a fresh id and the present time but leaves the store's list alone; push does
// the inserting. The content goes through textPages_ first, and the clip holds what placed
// returns.
ClipItem ClipboardStore::newItem(ClipContent content, ClipCategory category,
                                 const std::optional<std::string>& sourceApp,
                                 const std::optional<std::string>& sourceAppID) const
{
    ClipItem item;
    item.id = Uuid::random();
    item.content = textPages_->placed(content);
    item.category = category;
    item.timestamp = now();
    // The details are opened for editing only when there is a source to put in them.
    if (sourceApp || sourceAppID) {
        ClipDetails& details = item.editDetails();
        details.sourceApp = sourceApp;
        details.sourceAppID = sourceAppID;
    }
    return item;
}

// The common end of every new clip. The pinboard is settled first, because the list, the record
// and the signal all take their copy of the item afterwards. With a PreparedText the index keys
// come ready made; without one they are worked out here from the text.
void ClipboardStore::push(ClipItem item, PreparedText* prepared)
{
    capturedClip_ = item.id;
    // A pinboard already set on the item wins over the capture route.
    if (hasRoute(pinboards_, captureRoutePinboard_) && !item.details().pinboardName)
        item.editDetails().pinboardName = captureRoutePinboard_;
    // Comes after the last edit of the details and before the item is copied into items_.
    detailsPool_.share(item);
    // Copied rather than moved, since the item is still needed below for the index, the record and
    // the signal.
    insertItem(items_.begin(), item);
    if (prepared) {
        textIndex_.add(item.id, prepared->duplicateKeys);
        insertPrepared(item, *prepared);
    } else {
        indexText(item);
        database_->insert(ClipRecord::fromItem(item));
    }
    // On disk before anyone hears of it: what the listeners do is no part of the copy.
    save();
    publishItems({ListJournal::inserted(0)});
    indexForDesktopSearch(item);
    // May run after the insertion is published because item is this method's own copy, which stays
    // valid whatever happens to items_.
    enforceLimit();
    // No earlier timestamp marks a new clip; handleDuplicate passes the old one for a clip that
    // was moved.
    emit clipCaptured(item, std::nullopt);
}

// Stores the record in one of three ways: with content already encoded, by a plain insert when no
// offMainThread service is set, or as a queued record whose text is written by that service.
void ClipboardStore::insertPrepared(const ClipItem& item, PreparedText& prepared)
{
    if (prepared.encodedContent) {
        // Moves the encoded content out, so prepared must not be used for it again.
        database_->insert(ClipRecord::fromItem(item, std::move(*prepared.encodedContent)));
        return;
    }
    // A long text's file is written on another thread; its record keeps its place in the queue.
    if (!services_.offMainThread) {
        database_->insert(ClipRecord::fromItem(item));
        return;
    }
    // The record goes in with an empty content string, and the text travels beside it as shared
    // text, so the write does not depend on the clip staying in items_.
    auto write = database_->insertApart(ClipRecord::fromItem(item, std::string()), item.content.sharedText());
    // The store may be destroyed before the follow-up runs; QPointer is then null and nothing
    // happens. The follow-up saves again because push does not wait for this write before its own
    // save.
    services_.offMainThread(std::move(write), [store = QPointer<ClipboardStore>(this)] {
        if (store)
            store->save();
    });
}

// The keys narrow the search to a few candidates and SameText then compares the real texts, so a
// shared key alone is no match. Returns the smallest place, which is the newest clip, as captures
// go in at the front.
std::optional<std::size_t> ClipboardStore::sameTextIndex(std::string_view text,
                                                         const TextDuplicateIndex::Keys& keys) const
{
    const std::set<Uuid> candidates = textIndex_.candidates(keys);
    if (candidates.empty())
        return std::nullopt;
    const SameText same(text);
    std::optional<std::size_t> newest;
    // The set is ordered by id, not by place, so the smallest place has to be tracked. With
    // candidates met at 7, 2 and 5, of which 2 has another text, newest goes from 7 to 5.
    for (const Uuid& id : candidates) {
        const auto place = places_.find(items_, id);
        // The place is tested before the text, so a candidate older than the match in hand costs
        // no comparison. An id with no place in the list is skipped.
        if (place && (!newest || *place < *newest) && items_[*place].content.isText()
            && same(items_[*place].content.text()))
            newest = place;
    }
    return newest;
}

void ClipboardStore::indexText(const ClipItem& item)
{
    if (item.content.isText())
        textIndex_.add(item.id, item.content.text());
}

// Removal is given the text as well as the id, so call this while the clip still has the text it
// was indexed with.
void ClipboardStore::unindexText(const ClipItem& item)
{
    if (item.content.isText())
        textIndex_.remove(item.id, item.content.text());
}

// False means there was no match and the caller should go on to make a new clip. On true the
// matching clip is at the front, whether it was moved or was there already.
bool ClipboardStore::handleDuplicate(std::optional<std::size_t> index, const std::string& fingerprint)
{
    if (!index)
        return false;
    // The newest clip keeps its timestamp and place: nothing is published, saved or emitted, only
    // capturedClip_ and the ledger are brought up to date.
    if (*index == 0) {
        capturedClip_ = items_.front().id;
        ledger_.captured(items_.front().id, fingerprint);
        log([] { return QStringLiteral("same as the newest clip — not added again"); });
        return true;
    }
    // Moved out before the erase, which would destroy it. Index counts places as they were before
    // the erase, and the journal below relies on that: a match at 3 is published as removed(3),
    // then inserted(0).
    ClipItem clip = std::move(items_[*index]);
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(*index));
    capturedClip_ = clip.id;
    // Kept for clipCaptured, whose listeners thereby learn that the clip was moved and when it was
    // last copied.
    const Instant oldTimestamp = clip.timestamp;
    clip.timestamp = now();
    // As in push, the route only fills an empty pinboard and does not refile a clip that has one.
    if (!clip.details().pinboardName && hasRoute(pinboards_, captureRoutePinboard_))
        clip.editDetails().pinboardName = captureRoutePinboard_;
    insertItem(items_.begin(), clip);
    updateRecord(clip.id, {{ClipDatabase::Column::timestamp, clip.timestamp},
                           {ClipDatabase::Column::pinboardName, ClipDatabase::optional(clip.details().pinboardName)}});
    save();
    publishItems({ListJournal::removed(*index), ListJournal::inserted(0)});
    ledger_.captured(clip.id, fingerprint);
    log([] { return QStringLiteral("copied again — moved an existing clip to the top"); });
    emit clipCaptured(clip, oldTimestamp);
    return true;
}

// The checks run in a fixed order: blank, deleted here, duplicate, sensitive. Since duplicates
// come before the sensitivity check, a text already held moves to the front even while blocking is
// on.
void ClipboardStore::addText(std::string_view text, const std::optional<std::string>& rtf,
                             const std::optional<std::string>& html, const std::optional<std::string>& sourceApp,
                             const std::optional<std::string>& sourceAppID, PreparedText* prepared)
{
    // Cleared first, so a text that is turned away does not leave the previous capture's id
    // behind.
    capturedClip_.reset();
    // An analysis serves its own text only (a text of megabytes is the same object, not compared).
    if (prepared && prepared->text().data() != text.data() && prepared->text() != text)
        prepared = nullptr;
    if (UnicodeText::trimmed(text).empty())
        return;
    const std::string fingerprint = prepared ? prepared->fingerprint : PreparedText::fingerprintOf(text);
    if (ledger_.wasDeletedHere(fingerprint)) {
        log([] { return QStringLiteral("text you deleted came back onto the clipboard — not recorded"); });
        return;
    }
    if (handleDuplicate(sameTextIndex(text, prepared ? prepared->duplicateKeys : TextDuplicateIndex::keys(text)),
                        fingerprint))
        return;

    // Worked out here unless it was made off the main thread.
    std::optional<PreparedText> madeHere;
    // madeHere is declared outside this branch because prepared points into it until push is done.
    if (!prepared)
        prepared = &madeHere.emplace(PreparedText::prepare(std::string(text)));
    const auto& finding = prepared->finding;
    // Blocking is the default: with no blockSensitiveClips service set, a finding is enough to
    // refuse the text. Only a service that answers false lets it through, and the clip is then
    // marked sensitive.
    if (finding && (!services_.blockSensitiveClips || services_.blockSensitiveClips())) {
        const QString kind = QString::fromStdString(finding->kind);
        log([kind] {
            return QStringLiteral("text looked sensitive (%1) and blocking is on — not recorded").arg(kind);
        });
        toast(QStringLiteral("Sensitive %1 blocked").arg(kind), kLock);
        return;
    }

    ClipItem item = newItem(prepared->content, prepared->category, sourceApp, sourceAppID);
    ClipDetails& details = item.editDetails();
    details.rtfData = rtf;
    details.htmlData = html;
    item.isSensitive = finding.has_value();
    if (item.category == ClipCategory::color) {
        details.colorName = prepared->colorName;
        details.colorFamily = prepared->colorFamily;
    }
    details.smartTag = prepared->smartTag;
    // The id and the flag are read before the item is moved into push, and are all that is needed
    // of it afterwards.
    const Uuid id = item.id;
    const bool sensitive = item.isSensitive;
    push(std::move(item), prepared);
    ledger_.captured(id, fingerprint);
    lastTaggedID_ = id;
    emit lastTaggedIDChanged();
    if (sensitive)
        toast(QStringLiteral("Sensitive clip hidden"), kLock);
    fetchLinkMetadataIfNeeded(id);
}

// Compares the source with the stored SVG files byte for byte, from the front of the list, and
// stops at the first match. Sizes are compared before the file's bytes are turned into a string.
void ClipboardStore::addSvg(const std::string& svg, const std::optional<std::string>& sourceApp,
                            const std::optional<std::string>& sourceAppID)
{
    capturedClip_.reset();
    std::optional<std::size_t> match;
    for (std::size_t i = 0; i < items_.size() && !match; ++i) {
        if (items_[i].content.kind() != ClipContent::Kind::svg)
            continue;
        const auto bytes = PayloadFiles::read(payloadPath(ClipContent::Kind::svg, items_[i].content.filename()));
        if (bytes && bytes->size() == static_cast<qsizetype>(svg.size()) && bytes->toStdString() == svg)
            match = i;
    }
    // The whole source serves as the fingerprint, and the prefix tells it apart from a plain text
    // with the same characters.
    if (handleDuplicate(match, "svg:" + svg))
        return;
    if (!UnicodeText::isValidUtf8(svg))
        return;
    const std::string name = PayloadFiles::freshName("svg");
    QFile file(payloadPath(ClipContent::Kind::svg, name));
    if (file.open(QIODevice::WriteOnly))
        file.write(svg.data(), static_cast<qint64>(svg.size()));
    file.close();
    // An icon differs in category only; its content kind stays svg, so the duplicate search above
    // finds it too.
    const ClipCategory category = SVGIconDetector::isIcon(svg) ? ClipCategory::icon : ClipCategory::svg;
    push(newItem(ClipContent::makeSvg(name), category, sourceApp, sourceAppID));
}

bool ClipboardStore::addImageData(const QByteArray& data, const std::optional<std::string>& sourceApp,
                                  const std::optional<std::string>& sourceAppID)
{
    PreparedPicture picture = PreparedPicture::prepare(data, pictureContext());
    return addImage(picture, sourceApp, sourceAppID);
}

// Gathers the folder and the held pictures in advance, so PreparedPicture::prepare can look for
// the same picture without access to the store.
PreparedPicture::Context ClipboardStore::pictureContext() const
{
    PreparedPicture::Context context;
    context.imageFolder = imageDirectory();
    for (const auto& item : items_)
        if (item.content.kind() == ClipContent::Kind::image)
            context.pictures.emplace_back(item.id, item.content.filename());
    return context;
}

// True means the picture needs no further attempt, not that a clip was made: one that is too large
// or was deleted here also counts as handled.
bool ClipboardStore::addImage(PreparedPicture& picture, const std::optional<std::string>& sourceApp,
                              const std::optional<std::string>& sourceAppID)
{
    return takeImage(picture, sourceApp, sourceAppID).handled;
}

// An empty result leaves the picture unhandled, so the caller may try again; handled without an id
// means it was refused for good. With an id, that clip is the new one or the one already held.
ClipboardStore::ImageTaken ClipboardStore::takeImage(PreparedPicture& picture,
                                                     const std::optional<std::string>& sourceApp,
                                                     const std::optional<std::string>& sourceAppID)
{
    capturedClip_.reset();
    switch (picture.failure) {
    case PreparedPicture::Failure::notAPicture: {
        const auto count = picture.copiedBytes;
        log([count] { return QStringLiteral("image: %1 bytes that don't open as an image (yet)").arg(count); });
        return {};
    }
    case PreparedPicture::Failure::tooLarge: {
        // Handled: reading it again would find it no smaller.
        const int w = picture.width, h = picture.height;
        log([w, h] { return QStringLiteral("image: %1×%2 is too large to keep — not recorded").arg(w).arg(h); });
        toast(QStringLiteral("Picture too large to keep (%1×%2)").arg(w).arg(h), QStringLiteral("\u26A0\uFE0F"));
        return {true, std::nullopt};
    }
    case PreparedPicture::Failure::noPNG: {
        const int w = picture.width, h = picture.height;
        log([w, h] { return QStringLiteral("image: %1×%2 couldn't be converted to PNG").arg(w).arg(h); });
        return {};
    }
    case PreparedPicture::Failure::none:
        break;
    }
    const std::string& fingerprint = picture.fingerprint;
    if (ledger_.wasDeletedHere(fingerprint)) {
        log([] { return QStringLiteral("image you deleted came back onto the clipboard — not recorded"); });
        return {true, std::nullopt};
    }
    // The picture kept already: the one prepared as the same, or one still waiting for the disk.
    std::optional<std::size_t> match;
    // The list is walked only if something can be found: with no sameAs and no unwritten pictures
    // the loop ends at once. An unwritten picture is compared by its PNG bytes, looked up under
    // the clip's file name.
    for (std::size_t i = 0; (picture.sameAs || !unwrittenPictures_.empty()) && i < items_.size() && !match; ++i) {
        const auto unwritten = unwrittenPictures_.find(items_[i].content.filename());
        if (items_[i].id == picture.sameAs
            || (unwritten != unwrittenPictures_.end() && items_[i].content.kind() == ClipContent::Kind::image
                && unwritten->second == picture.png))
            match = i;
    }
    // handleDuplicate leaves the match at the front, which is why front() gives its id.
    if (handleDuplicate(match, fingerprint))
        return {true, items_.front().id};
    // The same picture was kept and is gone since it was prepared: it is a new clip after all.
    std::string name = picture.takePayload();
    std::optional<std::string> unwritten;
    if (name.empty()) {
        name = PayloadFiles::freshName("png");
        unwritten = writePicture(name, picture.png);
    }
    const int w = picture.width, h = picture.height;
    const auto bytes = picture.png.size();
    if (unwritten) {
        // A full disk loses no picture: it waits in memory until it can be written.
        unwrittenPictures_[name] = picture.png;
        log([w, h, bytes] {
            return QStringLiteral("image: %1×%2, %3 bytes, could not be saved yet — kept until it can be")
                .arg(w)
                .arg(h)
                .arg(bytes);
        });
    } else {
        log([w, h, bytes] { return QStringLiteral("image: saved %1×%2, %3 bytes").arg(w).arg(h).arg(bytes); });
    }
    // Sent before push publishes the clip, so listeners can have the thumbnail by the time the
    // clip appears.
    if (!picture.thumbnail.isNull())
        emit pictureKept(payloadPath(ClipContent::Kind::image, name), picture.thumbnail, QSize(w, h));
    ClipItem item = newItem(ClipContent::makeImage(name), ClipCategory::image, sourceApp, sourceAppID);
    item.editDetails().imageFormat = picture.format;
    item.editDetails().pixelSize = PixelSize::encode(w, h);
    const Uuid id = item.id;
    push(std::move(item));
    // The failed write is noted once the clip is in the list, as addFiles does for a waiting file.
    if (unwritten)
        noteSave(unwritten);
    ledger_.captured(id, fingerprint);
    generateImageMetadataIfNeeded(id, name);
    return {true, id};
}

// Returns the error text, or nothing on success. Unbuffered, so that a full disk shows up in the
// write itself and not in a later flush.
std::optional<std::string> ClipboardStore::writePicture(const std::string& name, const QByteArray& png) const
{
    QFile file(payloadPath(ClipContent::Kind::image, name));
    std::optional<std::string> error = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
                                           ? FileWriting::writeAll(file, png)
                                           : file.errorString().toStdString();
    // Removes what was written so far, so no half picture stays under a name that a clip uses.
    if (error) {
        file.close();
        file.remove();
    }
    return error;
}

bool ClipboardStore::addVideo(const QString& path, const std::optional<std::string>& sourceApp,
                              const std::optional<std::string>& sourceAppID)
{
    PreparedFiles files = PreparedFiles::copy(path, ClipContent::Kind::video, filesContext());
    return addFiles(files, sourceApp, sourceAppID);
}

bool ClipboardStore::addFile(const QString& path, const std::optional<std::string>& sourceApp,
                             const std::optional<std::string>& sourceAppID)
{
    PreparedFiles files = PreparedFiles::copy(path, ClipContent::Kind::file, filesContext());
    return addFiles(files, sourceApp, sourceAppID);
}

// Looks at the three newest clips only and keeps the videos and files among them. For a list of
// picture, video, text, file it offers just the video, as the file is fourth.
PreparedFiles::Context ClipboardStore::filesContext() const
{
    PreparedFiles::Context context{videoDirectory(), fileDirectory(), {}};
    for (std::size_t i = 0; i < std::min<std::size_t>(3, items_.size()); ++i) {
        const ClipContent::Kind kind = items_[i].content.kind();
        if (kind == ClipContent::Kind::video || kind == ClipContent::Kind::file)
            context.recent.push_back({kind, payloadPath(kind, items_[i].content.filename()), items_[i].id});
    }
    return context;
}

// Takes the first case that fits: SVG text, a file waiting for room, nothing copied, a recent clip
// with the same bytes, and last a new clip. Failures are logged first, so they are reported
// whatever follows. Only the case with nothing copied returns false.
bool ClipboardStore::addFiles(PreparedFiles& files, const std::optional<std::string>& sourceApp,
                              const std::optional<std::string>& sourceAppID)
{
    capturedClip_.reset();
    for (const auto& [kind, error] : files.failures)
        systemLog((kind == ClipContent::Kind::video ? QStringLiteral("Morvel: failed to copy video — %1")
                                                    : QStringLiteral("Morvel: failed to copy document — %1"))
                      .arg(QString::fromStdString(error)));
    if (files.svgText) {
        addSvg(*files.svgText, sourceApp, sourceAppID);
        return true;
    }
    // A waiting file is recognised by its source path, since there is no stored copy to compare.
    // The clip found keeps its place and timestamp.
    if (!files.copied && files.waiting) {
        // A full disk loses no file: its clip is kept, and the file copied in once there is room.
        const auto& waiting = *files.waiting;
        // The same file copied again while it waits is the clip there is.
        for (const auto& item : items_)
            if (const auto same = unwrittenFiles_.find(item.content.filename());
                same != unwrittenFiles_.end() && same->second.source == waiting.source) {
                capturedClip_ = item.id;
                return true;
            }
        const bool video = waiting.kind == ClipContent::Kind::video;
        ClipContent content = video ? ClipContent::makeVideo(waiting.payload)
                                    : ClipContent::makeFile(waiting.payload, files.originalName);
        log([name = QString::fromStdString(files.originalName)] {
            return QStringLiteral("file: %1 could not be saved yet — kept until it can be").arg(name);
        });
        // Entered before push, so whoever push tells about the clip can already find where its
        // file comes from.
        unwrittenFiles_[waiting.payload] = {waiting.kind, waiting.source};
        push(newItem(std::move(content), video ? ClipCategory::video : ClipCategory::file, sourceApp, sourceAppID));
        noteSave(waiting.reason);
        return true;
    }
    if (!files.copied)
        return false;
    // A recent clip of this kind with the same bytes is the same copy: that clip is kept, while it is.
    if (const auto same = files.sameAsRecent) {
        if (const ClipItem* clip = find(*same)) {
            capturedClip_ = *same;
            noteFileOrigin(clip->content, files.origin);
        }
        return true;
    }
    const std::string name = files.takePayload();
    const bool video = *files.copied == ClipContent::Kind::video;
    ClipContent content = video ? ClipContent::makeVideo(name) : ClipContent::makeFile(name, files.originalName);
    noteFileOrigin(content, files.origin);
    push(newItem(std::move(content), video ? ClipCategory::video : ClipCategory::file, sourceApp, sourceAppID));
    return true;
}

// Does nothing for videos or without an origin. A clip named "report.pdf" gets an origin whose
// file has that name, but not one called "report-2.pdf".
void ClipboardStore::noteFileOrigin(const ClipContent& content, const std::optional<PasteFiles::Origin>& origin)
{
    // Offered from there only under the name the clip has.
    if (content.kind() == ClipContent::Kind::file && origin
        && QFileInfo(origin->path).fileName().toStdString() == content.originalName())
        pasteFiles_->noteOrigin(content.filename(), *origin);
}

// Gives the clip a new timestamp and the first place, without touching capturedClip_ or emitting
// clipCaptured, as this is no capture. An unknown id or a clip already in front is left alone,
// timestamp included.
void ClipboardStore::moveToFront(const Uuid& id)
{
    std::size_t place = 0;
    if (!find(id, &place) || place == 0)
        return;
    const auto it = items_.begin() + static_cast<std::ptrdiff_t>(place);
    // Moved out before the erase, which makes the iterator invalid.
    ClipItem clip = std::move(*it);
    items_.erase(it);
    clip.timestamp = now();
    insertItem(items_.begin(), clip);
    publishItems({ListJournal::removed(place), ListJournal::inserted(0)});
    updateRecord(id, {{ClipDatabase::Column::timestamp, clip.timestamp}});
    save();
}

std::set<ClipCategory> ClipboardStore::activeCategories() const
{
    std::set<ClipCategory> categories;
    for (const auto& item : items_)
        categories.insert(item.category);
    return categories;
}

}
