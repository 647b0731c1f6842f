#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/base/Url.h"

namespace morvel {

// Web browsers that say which page a copy came from, and the short site name of an address, used
// as a clip's source label.
struct BrowserSiteNamer {
    // The Chromium family's program ids: their desktop entries as packaged for Debian, or by their
    // makers, and as Flatpak apps.
    static const std::vector<std::string>& supportedBrowserAppIDs();

    // Exact, case-sensitive; false without an identifier.
    static bool isSupportedBrowser(const std::optional<std::string>& appID);

    // The host's leftmost label after a leading "www.", its first character upper-cased:
    // "news.example.com" gives "News". Nothing without a host.
    static std::optional<std::string> friendlyName(const Url& url);
};

}
