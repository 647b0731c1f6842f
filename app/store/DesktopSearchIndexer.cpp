/*
 * Turns clips into desktop search entries and hands the database work to the index's queue.
 * source() gathers a clip's searchable fields, SpotlightPolicy decides whether they make an entry,
 * and entry() adds the id and time. Adding depends on the setting, which is asked when the call is
 * made and not again on the queue. Failures end as log lines posted back to this object's thread,
 * and callers get no result.
 */
#include "app/store/DesktopSearchIndexer.h"

#include "core/images/OCRTextLayout.h"
#include "core/base/Instant.h"

namespace morvel {

DesktopSearchIndexer::DesktopSearchIndexer(QString path, std::function<bool()> enabled, Log log, QObject* parent)
    : QObject(parent)
    , enabled_(std::move(enabled))
    , log_(std::move(log))
    , index_(std::move(path))
{
}

// The call is queued to this object's thread, so log_ is not run on the index's queue. Qt drops
// the call if the object is destroyed before it is delivered.
void DesktopSearchIndexer::logLater(QString line)
{
    QMetaObject::invokeMethod(
        this,
        [this, line] {
            if (log_)
                log_([line] { return QStringLiteral("desktop search: ") + line; });
        },
        Qt::QueuedConnection);
}

SpotlightPolicy::Source DesktopSearchIndexer::source(const ClipItem& item)
{
    const ClipDetails& d = item.details();
    SpotlightPolicy::Source s;
    if (item.content.isText())
        s.text = item.content.text();
    s.note = d.note;
    s.tag = d.smartTag;
    // The recognised text is kept with its layout, and only the plain words are wanted for
    // searching.
    if (d.imageOCRText)
        s.ocrText = OCRTextLayout::plainText(*d.imageOCRText);
    std::string tags;
    // The clip's own tags come before the image's: "work" and "cat, grass" give "work, cat,
    // grass". A missing part leaves no stray comma.
    for (const auto* part : {&d.ownTags, &d.imageTags})
        if (*part)
            tags += (tags.empty() ? "" : ", ") + **part;
    s.imageTags = tags;
    s.linkTitle = d.linkTitle;
    s.linkDescription = d.linkDescription;
    s.siteName = d.sourceSiteName;
    // The name the file had is searched for, not the payload's name in the store.
    if (item.content.kind() == ClipContent::Kind::file)
        s.fileName = item.content.originalName();
    s.colorName = d.colorName;
    s.sourceApp = d.sourceApp;
    s.isSensitive = item.isSensitive;
    return s;
}

std::optional<DesktopSearchItem> DesktopSearchIndexer::entry(const ClipItem& item)
{
    auto payload = SpotlightPolicy::payload(source(item));
    if (!payload)
        return std::nullopt;
    return DesktopSearchItem{item.id.toString(), std::move(payload->title), std::move(payload->body),
                             std::move(payload->keywords), item.timestamp + kUnixEpochToInstantEpoch};
}

// Clips without an entry are only left out here; unlike the call for one clip, this does not
// remove an entry they may already have.
void DesktopSearchIndexer::index(const ClipList& items)
{
    if (!enabled_ || !enabled_())
        return;
    // The entries are made on the queue, from a copy (the details are shared, not copied).
    index_.run([this, items = items](DesktopSearchDatabase* database) {
        std::vector<DesktopSearchItem> entries;
        for (const ClipItem& item : items)
            if (auto e = entry(item))
                entries.push_back(std::move(*e));
        if (entries.empty())
            return;
        // A null database becomes an error text, so both kinds of failure are logged the same way.
        const auto error = database ? database->index(entries) : std::optional<std::string>("no index file");
        if (error)
            logLater(QStringLiteral("bulk index failed: ") + QString::fromStdString(*error));
        else
            logLater(QStringLiteral("indexed %1 clips").arg(entries.size()));
    });
}

void DesktopSearchIndexer::index(const ClipItem& item)
{
    if (!enabled_ || !enabled_()) {
        if (log_)
            log_([] { return QStringLiteral("desktop search: skipped — indexing is off"); });
        return;
    }
    // The entry is made before the job is queued, so the job carries finished strings and not the
    // clip.
    auto e = entry(item);
    if (!e) {
        // A clip may have had an entry before, for instance until it was marked sensitive; the old
        // one must not stay behind.
        remove({item.id});
        return;
    }
    index_.run([this, e = std::move(*e)](DesktopSearchDatabase* database) {
        const auto error = database ? database->index({e}) : std::optional<std::string>("no index file");
        if (error)
            logLater(QStringLiteral("index failed: ") + QString::fromStdString(*error));
        else
            logLater(QStringLiteral("indexed 1 clip"));
    });
}

// The setting is not asked, so clips deleted while indexing is off still leave the index. The ids
// become strings here, and the job owns them.
void DesktopSearchIndexer::remove(const std::vector<Uuid>& ids)
{
    if (ids.empty())
        return;
    std::vector<std::string> identifiers;
    for (const Uuid& id : ids)
        identifiers.push_back(id.toString());
    // An index that was never made has nothing to remove.
    index_.run(
        [this, identifiers = std::move(identifiers)](DesktopSearchDatabase* database) {
            if (!database)
                return;
            if (const auto error = database->remove(identifiers))
                logLater(QStringLiteral("delete failed: ") + QString::fromStdString(*error));
        },
        false);
}

void DesktopSearchIndexer::purgeAll(std::function<void()> completion)
{
    index_.run(
        [this, completion = std::move(completion)](DesktopSearchDatabase* database) {
            if (database) {
                if (const auto error = database->purgeAll())
                    logLater(QStringLiteral("purge failed: ") + QString::fromStdString(*error));
            }
            // Called whether the purge worked, failed or had no database, so it tells that the job
            // is over and not that it succeeded.
            if (completion)
                completion();
        },
        false);
}

}
