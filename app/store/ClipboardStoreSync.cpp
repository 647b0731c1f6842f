#include "app/store/ClipboardStore.h"
#include "app/store/TextPages.h"

#include "app/store/PayloadFiles.h"
#include "core/colours/ColorNamer.h"
#include "core/search/TextTagClassifier.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <filesystem>

namespace morvel {

namespace {
// Insert position that keeps the list newest first; a clip goes after others of equal time.
ClipList::iterator placeFor(ClipList& items, Instant timestamp)
{
    return std::find_if(items.begin(), items.end(), [&](const ClipItem& c) { return c.timestamp < timestamp; });
}

// rename(2), else copy and remove (another file system).
bool moveFile(const QString& from, const QString& to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    std::error_code error;
    if (!PayloadFiles::copy(from.toStdString(), to.toStdString(), error))
        return false;
    PayloadFiles::remove(from.toStdString());
    return true;
}
}

std::optional<std::string> ClipboardStore::pinboardName(const std::string& pinboardID) const
{
    for (const auto& [name, meta] : pinboardMeta_)
        if (meta.id == pinboardID)
            return name;
    return std::nullopt;
}

std::optional<QString> ClipboardStore::fileURL(const ClipItem& item) const
{
    const QString path = payloadPath(item.content.kind(), item.content.filename());
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

void ClipboardStore::applySyncedClip(const SyncClipSnapshot& snapshot)
{
    // Peers write upper-case ids; a lower-case one must still find its clip.
    const auto id = Uuid::parse(snapshot.id);
    if (!id)
        return;
    const std::optional<std::string> pinboard = snapshot.pinboardID ? pinboardName(*snapshot.pinboardID) : std::nullopt;
    if (std::size_t place = 0; find(*id, &place)) {
        updateSyncedClip(items_.begin() + static_cast<std::ptrdiff_t>(place), snapshot, pinboard);
        return;
    }
    auto content = arrivedContent(snapshot, *id);
    if (!content)
        return;
    insertSyncedClip(*id, std::move(*content), snapshot, pinboard);
}

// A clip this store holds: only what a peer may change (note, pinboard, sensitivity, last use).
void ClipboardStore::updateSyncedClip(ClipList::iterator existing, const SyncClipSnapshot& snapshot,
                                      const std::optional<std::string>& pinboard)
{
    ClipItem clip = std::move(*existing);
    items_.erase(existing);
    ClipDetails& details = clip.editDetails();
    details.note = snapshot.note;
    details.pinboardName = pinboard;
    clip.isPinned = pinboard.has_value();
    clip.isSensitive = snapshot.isSensitive;
    clip.timestamp = snapshot.lastUsedAt;
    insertItem(placeFor(items_, clip.timestamp), clip);
    publishItems();
    using Column = ClipDatabase::Column;
    updateRecord(clip.id, {{Column::note, ClipDatabase::optional(clip.details().note)},
                           {Column::pinboardName, ClipDatabase::optional(clip.details().pinboardName)},
                           {Column::isPinned, clip.isPinned},
                           {Column::isSensitive, clip.isSensitive},
                           {Column::timestamp, clip.timestamp}});
    save();
}

// The content of a clip new to this store: its text, or its payload file moved from where sync
// left it (named by the clip's id) into the payload folder under a fresh name. Nothing when the
// kind is unknown or the file is missing or cannot be moved.
std::optional<ClipContent> ClipboardStore::arrivedContent(const SyncClipSnapshot& snapshot, const Uuid& id)
{
    const auto kind = caseNamed(ClipContent::kindNames, snapshot.kind);
    if (!kind)
        return std::nullopt;
    if (*kind == ClipContent::Kind::text) {
        if (!snapshot.text)
            return std::nullopt;
        return ClipContent::makeText(snapshot.text);
    }
    const QString source = incomingFolder_.isEmpty() ? QString() : PayloadFiles::path(incomingFolder_, id.toString());
    if (source.isEmpty() || !QFileInfo::exists(source))
        return std::nullopt;
    const std::string extension = snapshot.fileName ? PayloadFiles::extension(*snapshot.fileName) : std::string();
    const auto named = [&](const char* fallback) {
        return PayloadFiles::freshName(extension.empty() ? fallback : extension);
    };
    std::optional<ClipContent> content;
    switch (*kind) {
    case ClipContent::Kind::image:
        content = ClipContent::makeImage(named("png"));
        break;
    case ClipContent::Kind::svg:
        content = ClipContent::makeSvg(named("svg"));
        break;
    case ClipContent::Kind::video:
        content = ClipContent::makeVideo(named(""));
        break;
    case ClipContent::Kind::file: {
        const std::string name = named("");
        // A peer's name becomes the name on the clipboard only as one plain component.
        const bool plain = snapshot.fileName && PayloadFiles::isPlainName(*snapshot.fileName);
        content = ClipContent::makeFile(name, plain ? *snapshot.fileName : name);
        break;
    }
    case ClipContent::Kind::text:
        return std::nullopt;
    }
    if (!moveFile(source, payloadPath(content->kind(), content->filename()))) {
        const QString kindName = QString::fromStdString(snapshot.kind);
        log([kindName] { return QStringLiteral("sync: couldn't place an arrived %1").arg(kindName); });
        return std::nullopt;
    }
    return content;
}

// A clip new to this store, with what capture would have worked out from its text.
void ClipboardStore::insertSyncedClip(const Uuid& id, ClipContent content, const SyncClipSnapshot& snapshot,
                                      const std::optional<std::string>& pinboard)
{
    ClipItem item;
    item.id = id;
    const auto category = ClipCategories::fromString(snapshot.category);
    item.category = category ? *category : ClipCategories::detect(content);
    item.content = textPages_->placed(content);
    item.timestamp = snapshot.lastUsedAt;
    ClipDetails& details = item.editDetails();
    details.sourceApp = snapshot.sourceApp;
    details.pinboardName = pinboard;
    item.isPinned = pinboard.has_value();
    item.isSensitive = snapshot.isSensitive;
    details.note = snapshot.note;
    if (item.content.isText()) {
        if (item.category == ClipCategory::color) {
            details.colorName = ColorNamer::name(item.content.text());
            details.colorFamily = ColorNamer::family(item.content.text());
        }
        details.smartTag = TextTagClassifier::classify(item.content.text());
    }
    detailsPool_.share(item);
    database_->insert(ClipRecord::fromItem(item));
    indexText(item);
    const bool picture = item.content.kind() == ClipContent::Kind::image;
    const std::string filename = picture ? item.content.filename() : std::string();
    indexForDesktopSearch(item);
    insertItem(placeFor(items_, item.timestamp), std::move(item));
    publishItems();
    save();
    // Tags and recognised text are made here, not taken from the peer.
    if (picture)
        generateImageMetadataIfNeeded(id, filename);
}

}
