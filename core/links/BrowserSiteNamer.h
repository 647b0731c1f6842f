#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/base/Url.h"

namespace morvel {

// Web browsers whose current tab can be asked for its address, and the short site name of an
// address, used as a clip's source label.
struct BrowserSiteNamer {
    static const std::vector<std::string>& supportedBrowserAppIDs();

    // Exact, case-sensitive; false without an identifier.
    static bool isSupportedBrowser(const std::optional<std::string>& appID);

    // The host's leftmost label after a leading "www.", its first character upper-cased:
    // "news.example.com" gives "News". Nothing without a host.
    static std::optional<std::string> friendlyName(const Url& url);
};

}
