/*
 * Turns link text into a compact display address, cuts long paths and turns down page titles that
 * only repeat the site name or address. address parses the text, then builds host and path
 * separately, leaving out tracking items on the way. shortened and titleIsUseful take plain
 * strings and work without a prior call to address.
 */
#include "core/links/LinkDisplay.h"

#include "core/base/PathString.h"
#include "core/base/UnicodeText.h"
#include "core/base/Url.h"

namespace morvel {

namespace {

constexpr std::string_view ellipsis = "\xE2\x80\xA6";  // U+2026

bool isTracking(const std::string& name)
{
    const std::string lower = UnicodeText::lowercased(name);
    return lower.starts_with("utm_") || LinkDisplay::trackingParameters().contains(lower);
}

}

const std::set<std::string, std::less<>>& LinkDisplay::trackingParameters()
{
    static const std::set<std::string, std::less<>> names = {
        "fbclid", "gclid",   "dclid",   "msclkid", "yclid", "mc_cid", "mc_eid", "igshid",
        "ref",    "ref_src", "ref_url", "source",  "si",    "_hsenc", "_hsmi",  "mkt_tok",
    };
    return names;
}

std::optional<LinkDisplay::Address> LinkDisplay::address(std::string_view text)
{
    const std::string_view trimmed = UnicodeText::trimmed(text);
    if (trimmed.empty() || trimmed.find(' ') != std::string_view::npos) {
        return std::nullopt;
    }
    const bool hasScheme = trimmed.find("://") != std::string_view::npos;
    // Bare text such as "example.com/a" needs a scheme in front so that its first part is parsed
    // as the host.
    const std::string link = hasScheme ? std::string(trimmed) : "https://" + std::string(trimmed);
    const auto url = Url::parse(link);
    if (!url || !url->host) {
        return std::nullopt;
    }
    // Without a scheme, "ann@example.com" is an e-mail address, not a web address of example.com.
    if (!hasScheme && url->userInfo) {
        return std::nullopt;
    }
    if (url->host->find('.') == std::string::npos && *url->host != "localhost") {
        return std::nullopt;
    }

    Address address;
    address.host = UnicodeText::lowercased(*url->host);
    if (address.host.starts_with("www.")) {
        address.host.erase(0, 4);
    }
    if (url->port) {
        address.host += ':' + std::to_string(*url->port);
    }

    address.path = url->path;
    // This runs before the query is added: a lone "/" ends up empty, which isHomepage tests, and
    // "/a/?utm_source=x&id=7" becomes "/a?id=7".
    while (!address.path.empty() && address.path.back() == '/') {
        address.path.pop_back();
    }
    std::string query;
    for (const QueryItem& item : url->queryItems) {
        if (isTracking(item.name)) {
            continue;
        }
        query += query.empty() ? "?" : "&";
        query += item.name;
        if (item.value) {
            query += '=' + *item.value;
        }
    }
    address.path += query;
    // A fragment starting with ":~:" holds instructions for the browser, such as text to
    // highlight, not a place in the page.
    if (url->fragment && !url->fragment->empty() && !url->fragment->starts_with(":~:")) {
        address.path += '#' + *url->fragment;
    }
    return address;
}

std::string LinkDisplay::shortened(std::string_view path, int budget)
{
    // Budgets below 4, negative ones included, return the path uncut; testing them first also
    // keeps a negative number out of the unsigned cast.
    if (budget < 4 || UnicodeText::graphemeCount(path) <= static_cast<std::size_t>(budget)) {
        return std::string(path);
    }
    const auto pieces = PathString::segments(path);
    if (pieces.size() >= 2) {
        std::string candidate(1, '/');
        candidate.append(ellipsis).append(1, '/').append(pieces.back());
        if (UnicodeText::graphemeCount(candidate) <= static_cast<std::size_t>(budget)) {
            return candidate;
        }
    }
    // One character goes to the ellipsis and an odd remainder favours the tail: a budget of 10
    // gives 4 + 1 + 5.
    const int n = budget - 1;
    const int head = n / 2;
    const int tail = n - head;
    std::string result(UnicodeText::graphemePrefix(path, static_cast<std::size_t>(head)));
    result.append(ellipsis).append(UnicodeText::graphemeSuffix(path, static_cast<std::size_t>(tail)));
    return result;
}

bool LinkDisplay::titleIsUseful(const std::optional<std::string>& title, const std::optional<std::string>& siteName,
                                std::string_view host)
{
    if (!title) {
        return false;
    }
    const std::string_view trimmedTitle = UnicodeText::trimmed(*title);
    if (trimmedTitle.empty()) {
        return false;
    }
    const std::string t = UnicodeText::lowercased(trimmedTitle);
    if (siteName) {
        const std::string s = UnicodeText::lowercased(UnicodeText::trimmed(*siteName));
        if (!s.empty() && t == s) {
            return false;
        }
    }
    const std::string h = UnicodeText::lowercased(host);
    if (t == h || t == "www." + h) {
        return false;
    }
    return !(t.starts_with("http://") || t.starts_with("https://"));
}

}
