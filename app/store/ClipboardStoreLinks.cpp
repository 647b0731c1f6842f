/*
 * Fetches the title, description, site name and pictures of a link clip's page. The work is a
 * chain of callbacks: page, then preview picture, then icon, and after these a single update of
 * the clip and its record. An in-flight set holds the clip's id for the whole chain, so a second
 * call meanwhile does nothing. The clip is looked up again at the end, as it may have been removed
 * during the fetches.
 */
#include "app/store/ClipboardStore.h"

#include "app/store/enrichment/LinkPreviewFetcher.h"
#include "core/base/UnicodeText.h"
#include "core/links/LinkMetadataParser.h"

namespace morvel {

LinkPreviewFetcher& ClipboardStore::linkFetcher()
{
    if (!linkFetcher_)
        linkFetcher_ = std::make_unique<LinkPreviewFetcher>(linkFetchLimits_);
    return *linkFetcher_;
}

void ClipboardStore::fetchLinkMetadataIfNeeded(const Uuid& id)
{
    // A missing setting callback counts as switched off, so nothing is fetched without an explicit
    // yes.
    if (!services_.linkPreviewsEnabled || !services_.linkPreviewsEnabled())
        return;
    const ClipItem* item = find(id);
    // Sensitive clips are stopped here, before their address is used for a request. A clip that
    // has a title counts as done.
    if (!item || item->isSensitive || item->category != ClipCategory::link || item->details().linkTitle
        || linkFetchInFlight_.count(id) || !item->content.isText())
        return;
    const QUrl url(QString::fromStdString(std::string(UnicodeText::trimmed(item->content.text()))), QUrl::StrictMode);
    if (!LinkPreviewFetcher::isWebAddress(url))
        return;
    // From here on, each way out of the callbacks has to erase the id again, or this clip could
    // not be fetched until the store is recreated.
    linkFetchInFlight_.insert(id);
    linkFetcher().fetchPage(url, [this, id](std::optional<LinkPreviewFetcher::Page> page) {
        if (!page) {
            linkFetchInFlight_.erase(id);
            return;
        }
        const LinkMetadata metadata = LinkMetadataParser::parse(page->text, page->baseURL);
        // A page with neither title nor picture leaves the clip untouched, so a later call may try
        // again. A description alone is not enough.
        if (!metadata.title && !metadata.imageURL) {
            linkFetchInFlight_.erase(id);
            return;
        }
        // The preview picture, then the icon, one after the other.
        const QString folder = imageDirectory();
        linkFetcher().fetchPicture(metadata.imageURL, folder, [this, id, metadata, folder](auto image) {
            linkFetcher().fetchPicture(metadata.iconURL, folder, [this, id, metadata, image](auto icon) {
                applyLinkMetadata(id, metadata, image, icon);
                linkFetchInFlight_.erase(id);
            });
        });
    });
}

void ClipboardStore::applyLinkMetadata(const Uuid& id, const LinkMetadata& metadata,
                                       const std::optional<std::string>& imageFilename,
                                       const std::optional<std::string>& iconFilename)
{
    ClipItem* item = find(id);
    if (!item)
        return;
    ClipDetails& details = item->editDetails();
    // All five fields are replaced together, and a value the page lacks clears the old one. The
    // record below gets the same five, which keeps memory and database in step.
    details.linkTitle = metadata.title;
    details.linkDescription = metadata.description;
    details.linkSiteName = metadata.siteName;
    details.linkImageFilename = imageFilename;
    details.linkIconFilename = iconFilename;
    publishItems();
    using Column = ClipDatabase::Column;
    if (updateRecord(id, {{Column::linkTitle, ClipDatabase::optional(metadata.title)},
                          {Column::linkDescription, ClipDatabase::optional(metadata.description)},
                          {Column::linkSiteName, ClipDatabase::optional(metadata.siteName)},
                          {Column::linkImageFilename, ClipDatabase::optional(imageFilename)},
                          {Column::linkIconFilename, ClipDatabase::optional(iconFilename)}}))
        save();
}

}
