#pragma once
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace morvel {

// How a copied link is shown: a tidy address, a shortened path and whether a page title is
// worth showing beside it.
struct LinkDisplay {
    struct Address {
        std::string host;  // lower case, without one leading "www.", with ":port" when named
        std::string path;  // without trailing slashes, then "?" kept query items, then "#" fragment

        std::string full() const { return host + path; }
        bool isHomepage() const { return path.empty(); }
        bool operator==(const Address&) const = default;
    };

    // Query-item names dropped from a link (besides every name starting with "utm_").
    static const std::set<std::string, std::less<>>& trackingParameters();

    // The display address of a link text; nothing when the text is not a usable link.
    static std::optional<Address> address(std::string_view text);

    // The path cut to `budget` characters: "/…/last" when that fits, else head "…" tail.
    static std::string shortened(std::string_view path, int budget);

    // Whether a page title says more than the site's name or address.
    static bool titleIsUseful(const std::optional<std::string>& title, const std::optional<std::string>& siteName,
                              std::string_view host);
};

}
