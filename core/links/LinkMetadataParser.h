#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace morvel {

// What a link preview shows.
struct LinkMetadata {
    std::optional<std::string> title;
    std::optional<std::string> description;
    std::optional<std::string> siteName;
    std::optional<std::string> imageURL;  // absolute http or https address
    std::optional<std::string> iconURL;   // absolute http or https address
    bool operator==(const LinkMetadata&) const = default;
};

// Pulls a page's title, description, site name, preview image and icon out of its HTML text
// with a few case-insensitive patterns (no HTML parser); fetches nothing.
struct LinkMetadataParser {
    // Never fails; what is not found is absent. Image and icon addresses that are not http or
    // https (file:, data:, ...) are absent too, so nothing local is ever fetched from them.
    static LinkMetadata parse(std::string_view html, std::string_view baseURL);

    // The content attribute of the first meta element whose `attr` ("property" or "name") is
    // `value` (compared without case), cleaned.
    static std::optional<std::string> metaContent(std::string_view html, std::string_view attr, std::string_view value);
    // The href of the first icon link ("shortcut icon", then "icon", then "apple-touch-icon").
    static std::optional<std::string> faviconHref(std::string_view html);
    // An address made absolute against `base`: "//host" takes the base's scheme, an address with
    // a scheme is kept, anything else is resolved as a relative reference.
    static std::optional<std::string> absolute(std::string_view value, std::string_view base);
    // Trimmed, with the common named references and numeric references decoded, trimmed again;
    // nothing only when blank before decoding.
    static std::optional<std::string> clean(std::string_view text);
    // Replaces "&#NNN;" and "&#xHHH;" by their character when they name a Unicode scalar.
    static std::string decodeNumericEntities(std::string_view text);
};

}
