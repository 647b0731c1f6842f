#include "core/content/LinkMetadataParser.h"

#include "core/base/UnicodeText.h"
#include "core/base/Url.h"

#include <unicode/regex.h>
#include <unicode/uchar.h>

#include <array>
#include <memory>
#include <vector>

namespace morvel {

namespace {

// Engine steps one anchored attempt may take (about a few milliseconds); running out reads as
// no match, which only costs a preview field.
constexpr int32_t attemptTimeLimit = 20;

const std::string quote = "[\"']";
const std::string notQuote = "[^\"']";

// Every character that is not an ASCII letter or digit gets a backslash.
std::string escaped(std::string_view word)
{
    std::string out;
    for (const char c : word) {
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum) {
            out += '\\';
        }
        out += c;
    }
    return out;
}

// A case-insensitive pattern tried only where it must start ("<meta" or "<link").
class AnchoredPattern {
public:
    explicit AnchoredPattern(const std::string& pattern)
    {
        UParseError parseError{};
        UErrorCode status = U_ZERO_ERROR;
        pattern_.reset(icu::RegexPattern::compile(UnicodeText::toUnicode(pattern), UREGEX_CASE_INSENSITIVE,
                                                  parseError, status));
        if (U_FAILURE(status)) {
            pattern_.reset();
        }
    }

    // Group 1 of a match that starts exactly at `start`; nothing otherwise.
    std::optional<icu::UnicodeString> groupAt(const icu::UnicodeString& text, int32_t start) const
    {
        if (!pattern_) {
            return std::nullopt;
        }
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::RegexMatcher> matcher(pattern_->matcher(text, status));
        if (U_FAILURE(status)) {
            return std::nullopt;
        }
        matcher->setTimeLimit(attemptTimeLimit, status);
        matcher->region(start, text.length(), status);
        if (U_FAILURE(status) || !matcher->lookingAt(status) || U_FAILURE(status)) {
            return std::nullopt;
        }
        const int32_t groupStart = matcher->start(1, status);
        const int32_t groupEnd = matcher->end(1, status);
        if (U_FAILURE(status) || groupStart < 0) {
            return std::nullopt;
        }
        return icu::UnicodeString(text, groupStart, groupEnd - groupStart);
    }

private:
    std::unique_ptr<icu::RegexPattern> pattern_;
};

// The attribute-first and the content-first form of one meta or link lookup.
struct PatternPair {
    AnchoredPattern first;
    AnchoredPattern second;
};

PatternPair metaPatterns(std::string_view attr, std::string_view value)
{
    const std::string a(attr);
    const std::string v = escaped(value);
    return {
        AnchoredPattern("<meta[^>]+" + a + "\\s*=\\s*" + quote + v + quote + "[^>]*?content\\s*=\\s*" + quote + "("
                        + notQuote + "*)" + quote + "[^>]*>"),
        AnchoredPattern("<meta[^>]+content\\s*=\\s*" + quote + "(" + notQuote + "*)" + quote + "[^>]*?" + a
                        + "\\s*=\\s*" + quote + v + quote + "[^>]*>"),
    };
}

PatternPair linkPatterns(std::string_view relation)
{
    const std::string r = escaped(relation);
    const std::string rel = "rel\\s*=\\s*" + quote + notQuote + "*" + r + notQuote + "*" + quote;
    return {
        AnchoredPattern("<link[^>]+" + rel + "[^>]*?href\\s*=\\s*" + quote + "(" + notQuote + "*)" + quote
                        + "[^>]*>"),
        AnchoredPattern("<link[^>]+href\\s*=\\s*" + quote + "(" + notQuote + "*)" + quote + "[^>]*?" + rel
                        + "[^>]*>"),
    };
}

bool foldsTo(UChar c, char16_t lowerAscii)
{
    return u_foldCase(c, U_FOLD_CASE_DEFAULT) == static_cast<UChar32>(lowerAscii);
}

// Whether `word` (lower-case ASCII) stands at `at`, compared as the case-insensitive patterns do.
bool startsWithFolded(const icu::UnicodeString& text, int32_t at, std::u16string_view word)
{
    if (at + static_cast<int32_t>(word.size()) > text.length()) {
        return false;
    }
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (!foldsTo(text.charAt(at + static_cast<int32_t>(i)), word[i])) {
            return false;
        }
    }
    return true;
}

// The page text once in UTF-16, with the places where "<meta" and "<link" patterns can start.
// Every pattern begins "<tag[^>]+", so a match from a later "<tag" before the same ">" is also
// a match from the earlier one: only the first "<tag" between two ">" needs trying, and only
// when a ">" follows it. That keeps unclosed or repeated tags from making the search quadratic.
struct Page {
    icu::UnicodeString text;
    std::vector<int32_t> metaStarts;
    std::vector<int32_t> linkStarts;

    explicit Page(std::string_view html)
        : text(UnicodeText::toUnicode(html))
    {
        const int32_t length = text.length();
        int32_t lastClose = length;
        for (int32_t i = length - 1; i >= 0; --i) {
            if (text.charAt(i) == u'>') {
                lastClose = i;
                break;
            }
        }
        bool metaInSegment = false;
        bool linkInSegment = false;
        for (int32_t i = 0; i < lastClose; ++i) {
            const UChar c = text.charAt(i);
            if (c == u'>') {
                metaInSegment = linkInSegment = false;
            } else if (c == u'<') {
                if (!metaInSegment && startsWithFolded(text, i + 1, u"meta")) {
                    metaStarts.push_back(i);
                    metaInSegment = true;
                } else if (!linkInSegment && startsWithFolded(text, i + 1, u"link")) {
                    linkStarts.push_back(i);
                    linkInSegment = true;
                }
            }
        }
    }
};

std::optional<std::string> firstGroup(const Page& page, const std::vector<int32_t>& starts, const PatternPair& pair)
{
    for (const AnchoredPattern* pattern : {&pair.first, &pair.second}) {
        for (const int32_t start : starts) {
            if (const auto group = pattern->groupAt(page.text, start)) {
                return LinkMetadataParser::clean(UnicodeText::toUtf8(*group));
            }
        }
    }
    return std::nullopt;
}

enum class Lookup : std::size_t {
    ogTitle, twitterTitle, ogDescription, twitterDescription, description, ogSiteName, ogImage, twitterImage, count
};

const std::array<PatternPair, static_cast<std::size_t>(Lookup::count)>& metaTable()
{
    static const std::array<PatternPair, static_cast<std::size_t>(Lookup::count)> table = {
        metaPatterns("property", "og:title"),
        metaPatterns("name", "twitter:title"),
        metaPatterns("property", "og:description"),
        metaPatterns("name", "twitter:description"),
        metaPatterns("name", "description"),
        metaPatterns("property", "og:site_name"),
        metaPatterns("property", "og:image"),
        metaPatterns("name", "twitter:image"),
    };
    return table;
}

const std::array<PatternPair, 3>& iconTable()
{
    static const std::array<PatternPair, 3> table = {
        linkPatterns("shortcut icon"),
        linkPatterns("icon"),
        linkPatterns("apple-touch-icon"),
    };
    return table;
}

std::optional<std::string> meta(const Page& page, Lookup lookup)
{
    return firstGroup(page, page.metaStarts, metaTable()[static_cast<std::size_t>(lookup)]);
}

std::optional<std::string> favicon(const Page& page)
{
    for (const PatternPair& pair : iconTable()) {
        for (const AnchoredPattern* pattern : {&pair.first, &pair.second}) {
            for (const int32_t start : page.linkStarts) {
                if (const auto group = pattern->groupAt(page.text, start)) {
                    return LinkMetadataParser::clean(UnicodeText::toUtf8(*group));
                }
            }
        }
    }
    return std::nullopt;
}

// "<title[^>]*>([\s\S]*?)</title>": only the first "<title" can match, since a later one would
// need a "</title>" that the first could use too.
std::optional<std::string> titleElement(const Page& page)
{
    const icu::UnicodeString& text = page.text;
    const int32_t length = text.length();
    int32_t open = -1;
    for (int32_t i = 0; i < length; ++i) {
        if (text.charAt(i) == u'<' && startsWithFolded(text, i + 1, u"title")) {
            open = i;
            break;
        }
    }
    if (open < 0) {
        return std::nullopt;
    }
    const int32_t close = text.indexOf(u'>', open + 6);
    if (close < 0) {
        return std::nullopt;
    }
    for (int32_t i = close + 1; i < length; ++i) {
        if (text.charAt(i) == u'<' && startsWithFolded(text, i + 1, u"/title>")) {
            return LinkMetadataParser::clean(UnicodeText::toUtf8(icu::UnicodeString(text, close + 1, i - close - 1)));
        }
    }
    return std::nullopt;
}

bool isWebAddress(const std::string& address)
{
    const auto url = Url::parse(address);
    if (!url || !url->scheme) {
        return false;
    }
    const std::string scheme = UnicodeText::lowercased(*url->scheme);
    return scheme == "http" || scheme == "https";
}

std::optional<std::string> nonBlank(std::optional<std::string> value)
{
    if (value && value->empty()) {
        return std::nullopt;
    }
    return value;
}

// The first source that yields a non-blank value.
template <typename... Sources>
std::optional<std::string> firstOf(Sources&&... sources)
{
    std::optional<std::string> result;
    ((result = result ? result : nonBlank(sources())), ...);
    return result;
}

std::optional<std::string> webAddress(std::optional<std::string> value, std::string_view base)
{
    if (!value) {
        return std::nullopt;
    }
    auto address = LinkMetadataParser::absolute(*value, base);
    if (!address || !isWebAddress(*address)) {
        return std::nullopt;
    }
    return address;
}

}

LinkMetadata LinkMetadataParser::parse(std::string_view html, std::string_view baseURL)
{
    const Page page(html);
    LinkMetadata metadata;
    metadata.title = firstOf([&] { return meta(page, Lookup::ogTitle); },
                             [&] { return meta(page, Lookup::twitterTitle); },
                             [&] { return titleElement(page); });
    metadata.description = firstOf([&] { return meta(page, Lookup::ogDescription); },
                                   [&] { return meta(page, Lookup::twitterDescription); },
                                   [&] { return meta(page, Lookup::description); });
    metadata.siteName = firstOf([&] { return meta(page, Lookup::ogSiteName); });
    metadata.imageURL = webAddress(firstOf([&] { return meta(page, Lookup::ogImage); },
                                           [&] { return meta(page, Lookup::twitterImage); }),
                                   baseURL);
    metadata.iconURL = webAddress(favicon(page).value_or("/favicon.ico"), baseURL);
    return metadata;
}

std::optional<std::string> LinkMetadataParser::metaContent(std::string_view html, std::string_view attr,
                                                           std::string_view value)
{
    const Page page(html);
    return firstGroup(page, page.metaStarts, metaPatterns(attr, value));
}

std::optional<std::string> LinkMetadataParser::faviconHref(std::string_view html)
{
    return favicon(Page(html));
}

std::optional<std::string> LinkMetadataParser::absolute(std::string_view value, std::string_view base)
{
    const std::string_view trimmed = UnicodeText::trimmed(value);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    if (trimmed.starts_with("//")) {
        const auto baseUrl = Url::parse(base);
        const std::string scheme = baseUrl && baseUrl->scheme ? *baseUrl->scheme : "https";
        return scheme + ":" + std::string(trimmed);
    }
    if (const auto url = Url::parse(trimmed); url && url->scheme) {
        return std::string(trimmed);
    }
    return Url::resolve(base, trimmed);
}

std::optional<std::string> LinkMetadataParser::clean(std::string_view text)
{
    const std::string_view trimmed = UnicodeText::trimmed(text);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    static constexpr std::pair<std::string_view, std::string_view> references[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&apos;", "'"}, {"&nbsp;", " "},
        {"&amp;", "&"},  // last, so "&amp;lt;" stays "&lt;"
    };
    std::string result(trimmed);
    for (const auto& [reference, replacement] : references) {
        std::string replaced;
        std::size_t from = 0;
        for (std::size_t at; (at = result.find(reference, from)) != std::string::npos; from = at + reference.size()) {
            replaced.append(result, from, at - from);
            replaced += replacement;
        }
        replaced.append(result, from);
        result = std::move(replaced);
    }
    return std::string(UnicodeText::trimmed(decodeNumericEntities(result)));
}

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

void appendUtf8(std::string& out, std::uint32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The scalar a reference names; nothing when it is not a scalar or the digits do not fit the radix
// or 32 bits.
std::optional<std::uint32_t> referencedScalar(std::string_view digits, bool hex)
{
    std::uint64_t value = 0;
    for (const char c : digits) {
        const int d = hexDigit(c);
        if (!hex && d > 9) {
            return std::nullopt;
        }
        value = value * (hex ? 16 : 10) + static_cast<std::uint64_t>(d);
        if (value > 0xFFFFFFFFu) {
            return std::nullopt;
        }
    }
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

}

std::string LinkMetadataParser::decodeNumericEntities(std::string_view text)
{
    if (text.find("&#") == std::string_view::npos) {
        return std::string(text);
    }
    // Matches of "&#(x?)([0-9A-Fa-f]+);" left to right, without overlap.
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, 2, "&#") == 0) {
            std::size_t digitsStart = i + 2;
            const bool hex = digitsStart < text.size() && text[digitsStart] == 'x';
            if (hex) {
                ++digitsStart;
            }
            std::size_t end = digitsStart;
            while (end < text.size() && hexDigit(text[end]) >= 0) {
                ++end;
            }
            if (end > digitsStart && end < text.size() && text[end] == ';') {
                if (const auto scalar = referencedScalar(text.substr(digitsStart, end - digitsStart), hex)) {
                    appendUtf8(out, *scalar);
                } else {
                    out.append(text, i, end + 1 - i);
                }
                i = end + 1;
                continue;
            }
        }
        out += text[i];
        ++i;
    }
    return out;
}

}
