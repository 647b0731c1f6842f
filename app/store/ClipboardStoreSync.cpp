#include "app/store/ClipboardStore.h"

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
    std::filesystem::copy(from.toStdString(), to.toStdString(), std::filesystem::copy_options::recursive, error);
    if (error)
        return false;
    std::filesystem::remove_all(from.toStdString(), error);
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
    const char* folder = nullptr;
    switch (item.content.kind) {
    case ClipContent::Kind::text:
        return std::nullopt;
    case ClipContent::Kind::image:
    case ClipContent::Kind::svg:
        folder = "images";
        break;
    case ClipContent::Kind::video:
        folder = "videos";
        break;
    case ClipContent::Kind::file:
        folder = "files";
        break;
    }
    const QString path = payloadPath(folder, item.content.filename);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

void ClipboardStore::applySyncedClip(const SyncClipSnapshot& snapshot)
{
    // Peers write upper-case ids; a lower-case one must still find its clip.
    const auto parsed = Uuid::parse(snapshot.id);
    const std::optional<std::string> pinboard = snapshot.pinboardID ? pinboardName(*snapshot.pinboardID) : std::nullopt;

    const auto existing =
        parsed ? std::find_if(items_.begin(), items_.end(), [&](const ClipItem& c) { return c.id == *parsed; })
               : items_.end();
    if (existing != items_.end()) {
        ClipItem clip = std::move(*existing);
        items_.erase(existing);
        clip.note = snapshot.note;
        clip.pinboardName = pinboard;
        clip.isPinned = pinboard.has_value();
        clip.isSensitive = snapshot.isSensitive;
        clip.timestamp = snapshot.lastUsedAt;
        items_.insert(placeFor(items_, clip.timestamp), clip);
        publishItems();
        using Column = ClipDatabase::Column;
        updateRecord(clip.id, {{Column::note, ClipDatabase::optional(clip.note)},
                               {Column::pinboardName, ClipDatabase::optional(clip.pinboardName)},
                               {Column::isPinned, clip.isPinned},
                               {Column::isSensitive, clip.isSensitive},
                               {Column::timestamp, clip.timestamp}});
        save();
        return;
    }
    if (!parsed)
        return;

    std::optional<ClipContent> content;
    if (snapshot.kind == "text") {
        if (snapshot.text)
            content = ClipContent::makeText(*snapshot.text);
    } else {
        const QString source =
            incomingFolder_.isEmpty() ? QString() : PayloadFiles::path(incomingFolder_, parsed->toString());
        if (source.isEmpty() || !QFileInfo::exists(source))
            return;
        const std::string extension = snapshot.fileName ? PayloadFiles::extension(*snapshot.fileName) : std::string();
        const auto named = [&](const char* fallback) {
            return PayloadFiles::freshName(extension.empty() ? fallback : extension);
        };
        const char* folder = nullptr;
        if (snapshot.kind == "image") {
            folder = "images";
            content = ClipContent::makeImage(named("png"));
        } else if (snapshot.kind == "svg") {
            folder = "images";
            content = ClipContent::makeSvg(named("svg"));
        } else if (snapshot.kind == "video") {
            folder = "videos";
            content = ClipContent::makeVideo(named(""));
        } else if (snapshot.kind == "file") {
            folder = "files";
            const std::string name = named("");
            // A peer's name becomes the name on the clipboard only as one plain component.
            const bool plain = snapshot.fileName && PayloadFiles::isPlainName(*snapshot.fileName);
            content = ClipContent::makeFile(name, plain ? *snapshot.fileName : name);
        } else {
            return;
        }
        if (!moveFile(source, payloadPath(folder, content->filename))) {
            const QString kind = QString::fromStdString(snapshot.kind);
            log([kind] { return QStringLiteral("sync: couldn't place an arrived %1").arg(kind); });
            return;
        }
    }
    if (!content)
        return;

    ClipItem item;
    item.id = *parsed;
    const auto category = ClipCategories::fromString(snapshot.category);
    item.category = category ? *category : ClipCategories::detect(*content);
    item.content = std::move(*content);
    item.timestamp = snapshot.lastUsedAt;
    item.sourceApp = snapshot.sourceApp;
    item.pinboardName = pinboard;
    item.isPinned = pinboard.has_value();
    item.isSensitive = snapshot.isSensitive;
    item.note = snapshot.note;
    if (item.content.isText()) {
        if (item.category == ClipCategory::color) {
            item.colorName = ColorNamer::name(item.content.text);
            item.colorFamily = ColorNamer::family(item.content.text);
        }
        item.smartTag = TextTagClassifier::classify(item.content.text);
    }
    database_->insert(ClipRecord::fromItem(item));
    indexText(item);
    items_.insert(placeFor(items_, item.timestamp), std::move(item));
    publishItems();
    save();
}

}
