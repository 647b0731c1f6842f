#include "core/links/LinkMetadataParser.h"

#include "core/base/Ascii.h"
#include "core/base/CNumber.h"
#include "core/base/UnicodeText.h"
#include "core/base/Url.h"

#include <unicode/regex.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace morvel {

namespace {

// Engine steps one anchored attempt may take (about a few milliseconds); running out reads as
// no match, which only costs a preview field.
constexpr int32_t attemptTimeLimit = 5;

const std::string quote = "[\"']";
const std::string notQuote = "[^\"']";

// Every character that is not an ASCII letter or digit gets a backslash.
std::string escaped(std::string_view word)
{
    std::string out;
    for (const char c : word) {
        if (!Ascii::isAlphanumeric(c)) {
            out += '\\';
        }
        out += c;
    }
    return out;
}

std::unique_ptr<icu::RegexPattern> compileCaseInsensitive(const std::string& pattern)
{
    UParseError parseError{};
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(UnicodeText::toUnicode(pattern), UREGEX_CASE_INSENSITIVE, parseError, status));
    return U_SUCCESS(status) ? std::move(compiled) : nullptr;
}

// The only characters outside ASCII whose simple case fold is an ASCII letter.
constexpr std::string_view kelvinSign = "\xE2\x84\xAA";  // folds to "k"
constexpr std::string_view longS = "\xC5\xBF";           // folds to "s"

// Whether the lower-case ASCII `word` stands at `at`, compared as the case-insensitive patterns
// compare it. Returns the length it takes in the text, or 0.
std::size_t foldedWordAt(std::string_view text, std::size_t at, std::string_view word)
{
    std::size_t i = at;
    for (const char w : word) {
        if (i < text.size() && Ascii::lower(text[i]) == w) {
            ++i;
        } else if (w == 'k' && text.substr(i).starts_with(kelvinSign)) {
            i += kelvinSign.size();
        } else if (w == 's' && text.substr(i).starts_with(longS)) {
            i += longS.size();
        } else {
            return 0;
        }
    }
    return i - at;
}

// One meta or link lookup: the attribute-first and the content-first form, and the word (the
// attribute value or the icon relation) every match contains, in lower case; the word is empty
// when looking for it first could miss a match (see Page::lowered).
struct Lookup {
    std::unique_ptr<icu::RegexPattern> first;
    std::unique_ptr<icu::RegexPattern> second;
    std::string word;
};

// Full case folding turns "ß", "ẞ" and the Latin ligatures into these ASCII pairs.
std::string prefilterWord(std::string_view word)
{
    std::string lowered;
    for (const char c : word) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return {};
        }
        lowered += Ascii::lower(c);
    }
    for (const std::string_view pair : {"ss", "st", "ff", "fi", "fl"}) {
        if (lowered.find(pair) != std::string::npos) {
            return {};
        }
    }
    return lowered;
}

Lookup metaLookup(std::string_view attr, std::string_view value)
{
    const std::string a(attr);
    const std::string v = escaped(value);
    return {
        compileCaseInsensitive("<meta[^>]+" + a + "\\s*=\\s*" + quote + v + quote + "[^>]*?content\\s*=\\s*" + quote
                               + "(" + notQuote + "*)" + quote + "[^>]*>"),
        compileCaseInsensitive("<meta[^>]+content\\s*=\\s*" + quote + "(" + notQuote + "*)" + quote + "[^>]*?" + a
                               + "\\s*=\\s*" + quote + v + quote + "[^>]*>"),
        prefilterWord(value),
    };
}

Lookup linkLookup(std::string_view relation)
{
    const std::string r = escaped(relation);
    const std::string rel = "rel\\s*=\\s*" + quote + notQuote + "*" + r + notQuote + "*" + quote;
    return {
        compileCaseInsensitive("<link[^>]+" + rel + "[^>]*?href\\s*=\\s*" + quote + "(" + notQuote + "*)" + quote
                               + "[^>]*>"),
        compileCaseInsensitive("<link[^>]+href\\s*=\\s*" + quote + "(" + notQuote + "*)" + quote + "[^>]*?" + rel
                               + "[^>]*>"),
        prefilterWord(relation),
    };
}

// A place where a "<meta" or "<link" pattern may match: it starts at byte `start`, and the
// looked-for word of any match from there begins before byte `bound`.
struct Candidate {
    std::size_t start;
    std::size_t bound;
};

bool isQuote(char c) { return c == '"' || c == '\''; }

// The page with the places where "<meta" and "<link" patterns can match, all in UTF-8 bytes.
//
// Every pattern begins "<tag[^>]+", so a match from a later "<tag" before the same ">" is also a
// match from the earlier one: only the first "<tag" between two ">" is a candidate, and only
// when a ">" follows it. That keeps unclosed or repeated tags from making the search quadratic.
//
// The bound: with g the ">" that closes the candidate's run, the opening quote of the content
// (or href, or rel) value lies before g, so its closing quote is at the latest the first quote
// after g; the rest of the match up to the word lies before the first ">" after that quote, e,
// and a quoted value opened before e ends at the latest at the first quote after e. The word
// begins before that quote (or the text's end).
struct Page {
    std::string_view html;
    std::vector<Candidate> metas;
    std::vector<Candidate> links;
    // The page in ASCII lower case up to the last bound, for looking for words before trying a
    // pattern; exact unless the page holds a character that folds to an ASCII letter, and then
    // left empty.
    std::string lowered;

    explicit Page(std::string_view text) : html(text)
    {
        bool metaInRun = false;
        bool linkInRun = false;
        for (std::size_t i = 0; i < html.size(); ++i) {
            if (html[i] == '>') {
                metaInRun = linkInRun = false;
            } else if (html[i] == '<') {
                if (!metaInRun && foldedWordAt(html, i + 1, "meta") > 0) {
                    metas.push_back({i, 0});
                    metaInRun = true;
                } else if (!linkInRun && foldedWordAt(html, i + 1, "link") > 0) {
                    links.push_back({i, 0});
                    linkInRun = true;
                }
            }
        }
        setBounds(metas);
        setBounds(links);
        std::size_t end = 0;
        for (const auto* candidates : {&metas, &links}) {
            if (!candidates->empty()) {
                end = std::max(end, candidates->back().bound);
            }
        }
        const std::string_view scanned = html.substr(0, end);
        if (scanned.find(kelvinSign) == std::string_view::npos && scanned.find(longS) == std::string_view::npos) {
            lowered.resize(scanned.size());
            std::transform(scanned.begin(), scanned.end(), lowered.begin(), Ascii::lower);
        }
    }

private:
    std::size_t next(std::size_t from, bool (*is)(char)) const
    {
        while (from < html.size() && !is(html[from])) {
            ++from;
        }
        return from;
    }

    // Candidates come in order, so every search position only moves forward.
    void setBounds(std::vector<Candidate>& candidates) const
    {
        const auto isClose = [](char c) { return c == '>'; };
        std::size_t close = 0;
        std::size_t quoteAfterClose = 0;
        std::size_t closeAfterQuote = 0;
        std::size_t bound = 0;
        std::vector<Candidate> kept;
        for (Candidate candidate : candidates) {
            close = next(std::max(close, candidate.start), isClose);
            if (close == html.size()) {
                break;  // no ">" follows: no pattern can match from here on
            }
            quoteAfterClose = next(std::max(quoteAfterClose, close), isQuote);
            closeAfterQuote = next(std::max(closeAfterQuote, quoteAfterClose), isClose);
            bound = next(std::max(bound, closeAfterQuote), isQuote);
            candidate.bound = bound;
            kept.push_back(candidate);
        }
        candidates = std::move(kept);
    }
};

// Where a lookup's word occurs, found left to right once.
class WordOccurrences {
public:
    WordOccurrences(const Page& page, const std::string& word)
        : text_(page.lowered)
        , word_(page.lowered.empty() ? std::string_view() : std::string_view(word))
    {
    }

    // The first occurrence at or after `from`; npos when there is none. Without a word every
    // place qualifies.
    std::size_t atOrAfter(std::size_t from)
    {
        if (word_.empty()) {
            return from;
        }
        if (!searched_ || (last_ != std::string_view::npos && last_ < from)) {
            last_ = text_.find(word_, from);
            searched_ = true;
        }
        return last_;
    }

private:
    std::string_view text_;
    std::string_view word_;
    std::size_t last_ = std::string_view::npos;
    bool searched_ = false;
};

// Group 1 of the first match of `pattern` from one of the candidates, in order, as UTF-8. A
// candidate whose bound comes before the word's next occurrence cannot match and is not tried;
// an attempt that runs out of time counts as no match.
std::optional<std::string> firstGroupAt(const icu::RegexPattern* pattern, const std::string& word, const Page& page,
                                        const std::vector<Candidate>& candidates)
{
    if (pattern == nullptr || candidates.empty()) {
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::LocalUTextPointer text(
        utext_openUTF8(nullptr, page.html.data(), static_cast<int64_t>(page.html.size()), &status));
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(status));
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    matcher->reset(text.getAlias());
    matcher->setTimeLimit(attemptTimeLimit, status);
    WordOccurrences occurrences(page, word);
    for (const Candidate& candidate : candidates) {
        const std::size_t occurrence = occurrences.atOrAfter(candidate.start + 1);
        if (occurrence == std::string_view::npos) {
            break;
        }
        if (occurrence >= candidate.bound) {
            continue;
        }
        status = U_ZERO_ERROR;
        matcher->region(static_cast<int64_t>(candidate.start), static_cast<int64_t>(page.html.size()), status);
        if (U_FAILURE(status) || !matcher->lookingAt(status) || U_FAILURE(status)) {
            continue;
        }
        const int64_t groupStart = matcher->start64(1, status);
        const int64_t groupEnd = matcher->end64(1, status);
        if (U_SUCCESS(status) && groupStart >= 0) {
            const std::string_view group =
                page.html.substr(static_cast<std::size_t>(groupStart), static_cast<std::size_t>(groupEnd - groupStart));
            return UnicodeText::isValidUtf8(group) ? std::string(group)
                                                   : UnicodeText::toUtf8(UnicodeText::toUnicode(group));
        }
    }
    return std::nullopt;
}

// Pattern A, then pattern B: the first that matches decides; its group is cleaned.
std::optional<std::optional<std::string>> matchedGroup(const Page& page, const std::vector<Candidate>& candidates,
                                                       const Lookup& lookup)
{
    auto group = firstGroupAt(lookup.first.get(), lookup.word, page, candidates);
    if (!group) {
        group = firstGroupAt(lookup.second.get(), lookup.word, page, candidates);
    }
    if (!group) {
        return std::nullopt;
    }
    return LinkMetadataParser::clean(*group);
}

enum class Meta : std::size_t {
    ogTitle,
    twitterTitle,
    ogDescription,
    twitterDescription,
    description,
    ogSiteName,
    ogImage,
    twitterImage,
    count
};

const std::array<Lookup, static_cast<std::size_t>(Meta::count)>& metaTable()
{
    static const std::array<Lookup, static_cast<std::size_t>(Meta::count)> table = {
        metaLookup("property", "og:title"),       metaLookup("name", "twitter:title"),
        metaLookup("property", "og:description"), metaLookup("name", "twitter:description"),
        metaLookup("name", "description"),        metaLookup("property", "og:site_name"),
        metaLookup("property", "og:image"),       metaLookup("name", "twitter:image"),
    };
    return table;
}

const std::array<Lookup, 3>& iconTable()
{
    static const std::array<Lookup, 3> table = {
        linkLookup("shortcut icon"),
        linkLookup("icon"),
        linkLookup("apple-touch-icon"),
    };
    return table;
}

std::optional<std::string> meta(const Page& page, Meta which)
{
    return matchedGroup(page, page.metas, metaTable()[static_cast<std::size_t>(which)]).value_or(std::nullopt);
}

std::optional<std::string> favicon(const Page& page)
{
    for (const Lookup& lookup : iconTable()) {
        if (auto cleaned = matchedGroup(page, page.links, lookup)) {
            return *cleaned;
        }
    }
    return std::nullopt;
}

// "<title[^>]*>([\s\S]*?)</title>": only the first "<title" can match, since a later one would
// need a "</title>" that the first could use too.
std::optional<std::string> titleElement(const Page& page)
{
    const std::string_view html = page.html;
    std::size_t open = 0;
    while ((open = html.find('<', open)) != std::string_view::npos && foldedWordAt(html, open + 1, "title") == 0) {
        ++open;
    }
    if (open == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t close = html.find('>', open + 6);
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    for (std::size_t end = html.find('<', close + 1); end != std::string_view::npos; end = html.find('<', end + 1)) {
        if (foldedWordAt(html, end + 1, "/title>") > 0) {
            const std::string_view inner = html.substr(close + 1, end - close - 1);
            return LinkMetadataParser::clean(UnicodeText::isValidUtf8(inner)
                                                 ? std::string(inner)
                                                 : UnicodeText::toUtf8(UnicodeText::toUnicode(inner)));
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
    metadata.title = firstOf([&] { return meta(page, Meta::ogTitle); }, [&] { return meta(page, Meta::twitterTitle); },
                             [&] { return titleElement(page); });
    metadata.description =
        firstOf([&] { return meta(page, Meta::ogDescription); }, [&] { return meta(page, Meta::twitterDescription); },
                [&] { return meta(page, Meta::description); });
    metadata.siteName = firstOf([&] { return meta(page, Meta::ogSiteName); });
    metadata.imageURL = webAddress(
        firstOf([&] { return meta(page, Meta::ogImage); }, [&] { return meta(page, Meta::twitterImage); }), baseURL);
    metadata.iconURL = webAddress(favicon(page).value_or("/favicon.ico"), baseURL);
    return metadata;
}

std::optional<std::string> LinkMetadataParser::metaContent(std::string_view html, std::string_view attr,
                                                           std::string_view value)
{
    const Page page(html);
    return matchedGroup(page, page.metas, metaLookup(attr, value)).value_or(std::nullopt);
}

std::optional<std::string> LinkMetadataParser::faviconHref(std::string_view html) { return favicon(Page(html)); }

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
        {"&lt;", "<"},   {"&gt;", ">"},   {"&quot;", "\""}, {"&#39;", "'"},
        {"&apos;", "'"}, {"&nbsp;", " "}, {"&amp;", "&"},  // last, so "&amp;lt;" stays "&lt;"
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

// The scalar a reference names; nothing when it is not a scalar or the digits do not fit the radix
// or 32 bits.
std::optional<std::uint32_t> referencedScalar(std::string_view digits, bool hex)
{
    std::uint64_t value = 0;
    for (const char c : digits) {
        const int d = CNumber::hexDigit(c);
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
            while (end < text.size() && CNumber::hexDigit(text[end]) >= 0) {
                ++end;
            }
            if (end > digitsStart && end < text.size() && text[end] == ';') {
                if (const auto scalar = referencedScalar(text.substr(digitsStart, end - digitsStart), hex)) {
                    char bytes[U8_MAX_LENGTH];
                    int32_t length = 0;
                    U8_APPEND_UNSAFE(bytes, length, static_cast<UChar32>(*scalar));
                    out.append(bytes, static_cast<std::size_t>(length));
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
