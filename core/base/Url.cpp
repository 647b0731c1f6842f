/*
 * Splits URI references into components and resolves them against a base, with uriparser doing the
 * grammar. Both entry points hold the parse result in a ParsedUri, whose ranges point into the
 * caller's text, so that text must live until the parts are copied out. Url::parse copies each
 * range to a string through rangeText and decodes only after splitting, so an escaped delimiter
 * cannot act as a real one. Url::resolve combines two parse results and writes the outcome back as
 * text.
 */
#include "core/base/Url.h"

#include "core/base/CNumber.h"

#include <uriparser/Uri.h>

namespace morvel {

namespace {

// Owns what uriparser allocates for one parse and frees it on destruction, whether or not the text
// was valid. It cannot be copied, as two owners would free the same memory.
struct ParsedUri {
    UriUriA uri{};
    bool valid = false;

    explicit ParsedUri(std::string_view text)
    {
        const char* errorPos = nullptr;
        // The end is passed as a pointer, so the view needs no terminating zero.
        valid = uriParseSingleUriExA(&uri, text.data(), text.data() + text.size(), &errorPos) == URI_SUCCESS;
    }
    ~ParsedUri() { uriFreeUriMembersA(&uri); }
    ParsedUri(const ParsedUri&) = delete;
    ParsedUri& operator=(const ParsedUri&) = delete;
};

// A null start means the component is absent, while an empty range is present but empty: "x" has
// no query, "x?" has an empty one.
std::optional<std::string> rangeText(const UriTextRangeA& range)
{
    if (range.first == nullptr) {
        return std::nullopt;
    }
    return std::string(range.first, range.afterLast);
}

// Digits only (the parser guarantees it); nothing above 65535.
std::optional<std::uint16_t> portNumber(const std::string& digits)
{
    // The limit is tested after each digit, so the value never goes beyond 655359 and cannot
    // overflow, however many digits there are. Leading zeros do no harm.
    unsigned long value = 0;
    for (const char c : digits) {
        value = value * 10 + static_cast<unsigned long>(c - '0');
        if (value > 65535) {
            return std::nullopt;
        }
    }
    return static_cast<std::uint16_t>(value);
}

std::vector<QueryItem> dissectQuery(const UriTextRangeA& range)
{
    std::vector<QueryItem> items;
    UriQueryListA* list = nullptr;
    int count = 0;
    if (uriDissectQueryMallocExA(&list, &count, range.first, range.afterLast, URI_FALSE, URI_BR_DONT_TOUCH)
        != URI_SUCCESS) {
        // A failure leaves the items empty; Url::query still holds the raw text.
        return items;
    }
    for (const UriQueryListA* item = list; item != nullptr; item = item->next) {
        // The strings belong to the list, so they are copied before it is freed. A null value
        // means there was no "=": "a=1&b" gives a with "1" and b with nothing.
        QueryItem queryItem{item->key != nullptr ? item->key : "", std::nullopt};
        if (item->value != nullptr) {
            queryItem.value = item->value;
        }
        items.push_back(std::move(queryItem));
    }
    uriFreeQueryListA(list);
    return items;
}

}

// Decodes in a single pass, so "%2541" gives "%41" and not "A". An escape cut off by the end stays
// as it is: "%41%2" gives "A%2".
std::string Url::percentDecode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int hi = CNumber::hexDigit(text[i + 1]);
            const int lo = CNumber::hexDigit(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                // Skips the two digits; the loop's own step passes the "%".
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::optional<Url> Url::parse(std::string_view text)
{
    const ParsedUri parsed(text);
    if (!parsed.valid) {
        return std::nullopt;
    }
    const UriUriA& uri = parsed.uri;
    Url url;
    url.scheme = rangeText(uri.scheme);
    url.userInfo = rangeText(uri.userInfo);
    if (url.userInfo) {
        // The first colon is looked for in the raw text: "a%3Ab:c" gives the user "a:b" and the
        // password "c". Without a colon, npos makes the whole text the user and the password stays
        // unset.
        const auto colon = url.userInfo->find(':');
        url.user = percentDecode(std::string_view(*url.userInfo).substr(0, colon));
        if (colon != std::string::npos) {
            url.password = percentDecode(std::string_view(*url.userInfo).substr(colon + 1));
        }
    }
    url.host = rangeText(uri.hostText);
    if (const auto portText = rangeText(uri.portText); portText && !portText->empty()) {
        url.port = portNumber(*portText);
        if (!url.port) {
            return std::nullopt;
        }
    }
    const bool rooted = url.host.has_value() || uri.absolutePath == URI_TRUE;
    bool first = true;
    for (const UriPathSegmentA* segment = uri.pathHead; segment != nullptr; segment = segment->next) {
        if (rooted || !first) {
            url.path += '/';
            url.rawPath += '/';
        }
        first = false;
        const std::string_view raw(segment->text.first,
                                   static_cast<std::size_t>(segment->text.afterLast - segment->text.first));
        url.rawPath += raw;
        // An escaped slash becomes a plain one here: "a%2Fb" gives the path "a/b", and only
        // rawPath still shows that it was one segment.
        url.path += percentDecode(raw);
    }
    // A bare "/" has no segments, so the loop above adds nothing for it.
    if (uri.pathHead == nullptr && uri.absolutePath == URI_TRUE) {
        // Both are still empty here.
        url.path.push_back('/');
        url.rawPath.push_back('/');
    }
    url.query = rangeText(uri.query);
    if (url.query) {
        url.queryItems = dissectQuery(uri.query);
    }
    if (const auto fragment = rangeText(uri.fragment)) {
        url.fragment = percentDecode(*fragment);
    }
    return url;
}

std::optional<std::string> Url::resolve(std::string_view base, std::string_view reference)
{
    const ParsedUri baseUri(base);
    const ParsedUri referenceUri(reference);
    if (!baseUri.valid || !referenceUri.valid || baseUri.uri.scheme.first == nullptr) {
        return std::nullopt;
    }
    // Starts zeroed so that it can be freed below even when resolving fails.
    UriUriA resolved{};
    std::optional<std::string> result;
    // The result can point into both input texts, so it is turned into a string while they are
    // alive. Strict mode keeps a reference that has a scheme as it is, even if the base has the
    // same one.
    if (uriAddBaseUriExA(&resolved, &referenceUri.uri, &baseUri.uri, URI_RESOLVE_STRICTLY) == URI_SUCCESS) {
        int required = 0;
        if (uriToStringCharsRequiredA(&resolved, &required) == URI_SUCCESS) {
            std::string text(static_cast<std::size_t>(required) + 1, '\0');
            int written = 0;
            if (uriToStringA(text.data(), &resolved, required + 1, &written) == URI_SUCCESS) {
                text.resize(static_cast<std::size_t>(written > 0 ? written - 1 : 0));
                result = std::move(text);
            }
        }
    }
    uriFreeUriMembersA(&resolved);
    return result;
}

}
