#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvel {

// One item of a query: "a" has no value, "a=" an empty one. Name and value are percent-decoded
// ("+" stays "+").
struct QueryItem {
    std::string name;
    std::optional<std::string> value;
    bool operator==(const QueryItem&) const = default;
};

// An RFC 3986 URI reference split into its components (liburiparser underneath). The host keeps
// the case it was written in; an IPv6 host comes without brackets.
struct Url {
    std::optional<std::string> scheme;    // as written
    std::optional<std::string> userInfo;  // raw "user:password"
    std::optional<std::string> user;      // decoded
    std::optional<std::string> password;  // decoded
    std::optional<std::string> host;      // nothing when the reference has no authority
    std::optional<std::uint16_t> port;    // "0080" gives 80; an empty port ("x:/") is none
    std::string path;                     // decoded: "/" + segments; "" for "https://x"
    std::string rawPath;                  // as written
    std::optional<std::string> query;     // raw, without "?"
    std::vector<QueryItem> queryItems;    // empty items ("a&&b") are dropped
    std::optional<std::string> fragment;  // decoded, without "#"; present-but-empty for "x#"

    bool operator==(const Url&) const = default;

    // Nothing when the text is not a URI reference (raw spaces, "|", non-ASCII, bad "%" escapes)
    // or names a port above 65535.
    static std::optional<Url> parse(std::string_view text);

    // Resolves `reference` against the absolute `base` (RFC 3986 section 5, strict) and answers
    // the result's text; nothing when either does not parse or the base has no scheme.
    static std::optional<std::string> resolve(std::string_view base, std::string_view reference);

    // Decodes %XX escapes; malformed escapes are kept as written.
    static std::string percentDecode(std::string_view text);
};

}
