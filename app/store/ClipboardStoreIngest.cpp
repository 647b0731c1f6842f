#include "app/store/ClipboardStore.h"

#include "core/base/UnicodeText.h"
#include "core/base/Url.h"
#include "core/links/BrowserSiteNamer.h"
#include "core/store/DuplicateClipPolicy.h"

namespace morvel {

std::optional<Uuid>
ClipboardStore::ingestFromBrowser(const std::optional<std::string>& text, const std::optional<std::string>& svg,
                                  const std::optional<QByteArray>& imageData, const std::optional<std::string>& pageURL,
                                  const std::optional<std::string>& pageTitle,
                                  const std::optional<std::string>& browser, const std::optional<std::string>& bundleID)
{
    const std::optional<std::string> sourceBundleID =
        bundleID && !bundleID->empty() ? bundleID : std::optional<std::string>();
    std::optional<Uuid> id;
    if (text) {
        addText(*text, std::nullopt, browser, sourceBundleID);
        if (!items_.empty() && items_.front().content.isText()
            && DuplicateClipPolicy::sameText(items_.front().content.text(), *text))
            id = items_.front().id;
    } else if (svg) {
        addSvg(*svg, browser, sourceBundleID);
        if (!items_.empty() && items_.front().content.kind() == ClipContent::Kind::svg)
            id = items_.front().id;
    } else if (imageData) {
        if (addImageData(*imageData, browser, sourceBundleID) && !items_.empty()
            && items_.front().content.kind() == ClipContent::Kind::image)
            id = items_.front().id;
    }
    if (!id)
        return std::nullopt;

    if (pageURL)
        if (const auto url = Url::parse(*pageURL); url && url->scheme && url->scheme->starts_with("http"))
            applySourceSite(*id, *pageURL, BrowserSiteNamer::friendlyName(*url));

    if (pageTitle && !UnicodeText::trimmed(*pageTitle, TrimSet::spacesAndTabs).empty()) {
        ClipItem* item = find(*id);
        if (item && item->category != ClipCategory::link && !item->details().linkTitle) {
            item->editDetails().linkTitle = pageTitle;
            publishItems();
            if (updateRecord(*id, {{ClipDatabase::Column::linkTitle, *pageTitle}}))
                save();
        }
    }
    return id;
}

}
