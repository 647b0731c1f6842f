/*
 * Takes in what a browser hands over and ties the clip to the page it came from. One entry point
 * chooses among text, SVG and raw picture bytes; the other takes a picture already prepared, and
 * the first passes its pictures on to it. Both return the clip's id, or nothing when no clip could
 * be matched to the input. The page's address and title are recorded only once that id is known.
 */
#include "app/store/ClipboardStore.h"

#include "core/base/UnicodeText.h"
#include "core/base/Url.h"
#include "core/links/BrowserSiteNamer.h"
#include "core/store/DuplicateClipPolicy.h"

namespace morvel {

namespace {

// Turns an empty app ID into an absent one, so the code that receives it has one form of "unknown"
// to handle.
std::optional<std::string> nonEmpty(const std::optional<std::string>& appID)
{
    return appID && !appID->empty() ? appID : std::nullopt;
}

}

std::optional<Uuid>
ClipboardStore::ingestFromBrowser(const std::optional<std::string>& text, const std::optional<std::string>& svg,
                                  const std::optional<QByteArray>& imageData, const std::optional<std::string>& pageURL,
                                  const std::optional<std::string>& pageTitle,
                                  const std::optional<std::string>& browser, const std::optional<std::string>& appID)
{
    // Text first, then SVG, then a picture.
    if (!text && !svg && imageData) {
        PreparedPicture picture = PreparedPicture::prepare(*imageData, pictureContext());
        return ingestFromBrowser(picture, pageURL, pageTitle, browser, appID);
    }
    const std::optional<std::string> sourceAppID = nonEmpty(appID);
    std::optional<Uuid> id;
    if (text) {
        addText(*text, std::nullopt, std::nullopt, browser, sourceAppID);
        // The id is read from the front clip, so that clip must first be shown to hold this text.
        // If it does not, no id is returned and the page is not recorded on an unrelated clip.
        if (!items_.empty() && items_.front().content.isText()
            && DuplicateClipPolicy::sameText(items_.front().content.text(), *text))
            id = items_.front().id;
    } else if (svg) {
        addSvg(*svg, browser, sourceAppID);
        if (!items_.empty() && items_.front().content.kind() == ClipContent::Kind::svg)
            id = items_.front().id;
    }
    if (id)
        recordBrowserPage(*id, pageURL, pageTitle);
    return id;
}

std::optional<Uuid> ClipboardStore::ingestFromBrowser(PreparedPicture& picture,
                                                      const std::optional<std::string>& pageURL,
                                                      const std::optional<std::string>& pageTitle,
                                                      const std::optional<std::string>& browser,
                                                      const std::optional<std::string>& appID)
{
    // The picture's own clip: the one in front may be another when the guard refused this one.
    const auto id = takeImage(picture, browser, nonEmpty(appID)).clip;
    if (id)
        recordBrowserPage(*id, pageURL, pageTitle);
    return id;
}

// Address and title are handled independently: a page with an unusable address can still give its
// title, and the other way round.
void ClipboardStore::recordBrowserPage(const Uuid& id, const std::optional<std::string>& pageURL,
                                       const std::optional<std::string>& pageTitle)
{
    // The prefix test lets both http and https through, while a page at a file: or about: address
    // leaves the source site unset.
    if (pageURL)
        if (const auto url = Url::parse(*pageURL); url && url->scheme && url->scheme->starts_with("http"))
            applySourceSite(id, *pageURL, BrowserSiteNamer::friendlyName(*url));

    if (pageTitle && !UnicodeText::trimmed(*pageTitle, TrimSet::spacesAndTabs).empty()) {
        ClipItem* item = find(id);
        // A link clip gets no title here, because fetchLinkMetadataIfNeeded takes an existing
        // linkTitle as a sign that its preview is already fetched. A title already present on
        // other clips is kept.
        if (item && item->category != ClipCategory::link && !item->details().linkTitle) {
            item->editDetails().linkTitle = pageTitle;
            publishItems();
            if (updateRecord(id, {{ClipDatabase::Column::linkTitle, *pageTitle}}))
                save();
        }
    }
}

}
