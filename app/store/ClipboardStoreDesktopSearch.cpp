/*
 * Links the store to the desktop search index through one DesktopSearchIndexer, made on first use.
 * Clips are indexed and removed only if a desktopSearchEnabled service is set; the indexer gets
 * that question wrapped in a callback, so it can ask for the current answer.
 * openDesktopSearchResult leads back from a result's identifier to the clip and the clipboard.
 */
#include "app/store/ClipboardStore.h"

#include "app/store/DesktopSearchIndexer.h"

namespace morvel {

DesktopSearchIndexer& ClipboardStore::desktopSearch()
{
    if (!desktopSearch_)
        desktopSearch_ = std::make_unique<DesktopSearchIndexer>(
            DesktopSearchIndex::standardPath(dataFolder()),
            [this] { return services_.desktopSearchEnabled && services_.desktopSearchEnabled(); },
            [this](const std::function<QString()>& message) { log(message); });
    return *desktopSearch_;
}

void ClipboardStore::indexForDesktopSearch(const ClipItem& item)
{
    if (services_.desktopSearchEnabled)
        desktopSearch().index(item);
}

void ClipboardStore::removeFromDesktopSearch(const std::vector<Uuid>& ids)
{
    if (services_.desktopSearchEnabled)
        desktopSearch().remove(ids);
}

bool ClipboardStore::openDesktopSearchResult(const std::string& identifier)
{
    const auto id = Uuid::parse(identifier);
    if (!id)
        return false;
    const ClipItem* item = find(*id);
    if (!item) {
        // A clip not read yet is no clip gone.
        if (!loading_)
            desktopSearch().remove({*id});
        return false;
    }
    // A copy, because item points into items_ and would dangle if the list changed during the
    // write.
    const ClipItem chosen = *item;
    writeToClipboard(chosen, false, true);
    toast(QStringLiteral("Copied from desktop search"), QStringLiteral("\U0001F50D"));
    return true;
}

}
