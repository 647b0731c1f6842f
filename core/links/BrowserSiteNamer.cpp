/*
 * Matches a program id against a fixed list of browsers and, separately, turns an address's host
 * into a short capitalised name. The two parts share no state; friendlyName narrows a view of the
 * host and builds a new string only for its result.
 */
#include "core/links/BrowserSiteNamer.h"

#include <algorithm>
#include <string_view>

#include "core/base/UnicodeText.h"

namespace morvel {

const std::vector<std::string>& BrowserSiteNamer::supportedBrowserAppIDs()
{
    static const std::vector<std::string> ids{
        "chromium",
        "chromium-browser",
        "google-chrome",
        "google-chrome-beta",
        "google-chrome-unstable",
        "brave-browser",
        "microsoft-edge",
        "microsoft-edge-beta",
        "microsoft-edge-dev",
        "vivaldi-stable",
        "opera",
        "org.chromium.Chromium",
        "com.google.Chrome",
        "com.brave.Browser",
        "com.microsoft.Edge",
        "com.vivaldi.Vivaldi",
        "com.opera.Opera",
    };
    return ids;
}

bool BrowserSiteNamer::isSupportedBrowser(const std::optional<std::string>& appID)
{
    const auto& ids = supportedBrowserAppIDs();
    return appID && std::find(ids.begin(), ids.end(), *appID) != ids.end();
}

std::optional<std::string> BrowserSiteNamer::friendlyName(const Url& url)
{
    if (!url.host || url.host->empty())
        return std::nullopt;
    std::string_view host = *url.host;
    if (host.starts_with("www."))
        host.remove_prefix(4);
    while (host.starts_with('.'))
        host.remove_prefix(1);
    const std::string_view label = host.substr(0, host.find('.'));
    if (label.empty())
        return std::nullopt;
    // The rest is cut by the byte size of the original character, so a multi-byte first letter
    // stays whole even if its upper case has another length.
    const std::string_view first = UnicodeText::graphemePrefix(label, 1);
    return UnicodeText::uppercased(first) + std::string(label.substr(first.size()));
}

}
