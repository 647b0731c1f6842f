/*
 * Scans UTF-8 text for runs of link characters and returns the first run that reads as a link.
 * firstMatch cuts out each run, tokenCore trims the punctuation around it, and linkOf tries the
 * accepted forms in turn and builds the URL; a rejected run just lets the scan go on. Work inside
 * is done in byte offsets, which are converted to UTF-16 only for the returned range. isWholeLink
 * relies on that range to tell whether the match covers the entire text.
 */
#include "core/base/LinkDetector.h"

#include "core/base/Ascii.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <vector>

namespace morvel {

namespace {

// Top-level domains longer than two letters that a bare domain may end in; every two-letter
// one counts as a country code.
constexpr std::array<std::string_view, 60> genericDomains = {
    "com",     "net",      "org",       "edu",      "gov",     "mil",    "int",    "info",    "biz",    "name",
    "pro",     "aero",     "coop",      "museum",   "mobi",    "asia",   "tel",    "travel",  "jobs",   "cat",
    "app",     "dev",      "page",      "xyz",      "online",  "site",   "store",  "tech",    "blog",   "cloud",
    "shop",    "club",     "live",      "news",     "art",     "design", "space",  "website", "link",   "wiki",
    "top",     "icu",      "vip",       "work",     "email",   "media",  "agency", "digital", "studio", "network",
    "systems", "software", "solutions", "services", "company", "group",  "world",  "today",   "social", "google",
};

// The size test comes first so that b[i] stays in bounds.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Ascii::lower(a[i]) != Ascii::lower(b[i])) {
            return false;
        }
    }
    return true;
}

// Whether a code point may be part of a link token.
bool isLinkCharacter(UChar32 c)
{
    // Round and square brackets are allowed here because they can occur inside a URL; tokenCore
    // later removes those that merely surround it. Beyond ASCII only letters, marks and numbers
    // pass, so a typographic quote or dash ends a token.
    if (c < 0x80) {
        constexpr std::string_view excluded = "<>\"'`{}|\\^";
        return c > 0x20 && c < 0x7F && excluded.find(static_cast<char>(c)) == std::string_view::npos;
    }
    return UnicodeText::isLetter(c) || UnicodeText::isMark(c) || UnicodeText::isNumber(c);
}

// The letter test runs before the length test, so a two-character label such as "c1" is not taken
// for a country code.
bool isTopLevelDomain(std::string_view label)
{
    for (const char c : label) {
        if (!Ascii::isAlpha(c)) {
            return false;
        }
    }
    if (label.size() == 2) {
        return true;
    }
    for (const std::string_view known : genericDomains) {
        if (equalsIgnoringAsciiCase(label, known)) {
            return true;
        }
    }
    return false;
}

// Rejecting empty labels is what makes "a..com" and a host with a leading dot fail.
bool isHostLabel(std::string_view label)
{
    if (label.empty() || label.front() == '-' || label.back() == '-') {
        return false;
    }
    for (const char c : label) {
        // Bytes of non-ASCII letters passed the token filter already.
        if (!(Ascii::isAlphanumeric(c) || c == '-' || static_cast<unsigned char>(c) >= 0x80)) {
            return false;
        }
    }
    return true;
}

// Splits at every dot and keeps empty pieces: "a..b" gives "a", "" and "b". Even an empty host
// gives one empty label, so the result always has a last element. The views point into the
// caller's text.
std::vector<std::string_view> labelsOf(std::string_view host)
{
    std::vector<std::string_view> labels;
    while (true) {
        const auto dot = host.find('.');
        labels.push_back(host.substr(0, dot));
        if (dot == std::string_view::npos) {
            return labels;
        }
        host.remove_prefix(dot + 1);
    }
}

bool isIPv4(const std::vector<std::string_view>& labels)
{
    if (labels.size() != 4) {
        return false;
    }
    for (const std::string_view label : labels) {
        // At most three digits keeps the value at 999 or below, so it cannot overflow before the
        // 255 test.
        if (label.empty() || label.size() > 3) {
            return false;
        }
        int value = 0;
        for (const char c : label) {
            if (!Ascii::isDigit(c)) {
                return false;
            }
            value = value * 10 + (c - '0');
        }
        if (value > 255) {
            return false;
        }
    }
    return true;
}

bool isDomain(std::string_view host)
{
    const std::vector<std::string_view> labels = labelsOf(host);
    if (isIPv4(labels)) {
        return true;
    }
    if (labels.size() < 2) {
        return false;
    }
    for (const std::string_view label : labels) {
        if (!isHostLabel(label)) {
            return false;
        }
    }
    return isTopLevelDomain(labels.back());
}

bool isEmailAddress(std::string_view text)
{
    // Splits at the first '@'. A second one ends up in the domain part, where isHostLabel rejects
    // it, as it does a '/' after the host.
    const auto at = text.find('@');
    if (at == std::string_view::npos || at == 0) {
        return false;
    }
    for (const char c : text.substr(0, at)) {
        if (!(Ascii::isAlphanumeric(c) || std::string_view("._%+-").find(c) != std::string_view::npos)) {
            return false;
        }
    }
    return isDomain(text.substr(at + 1));
}

// Length of a scheme followed by "://" at the start, or 0.
std::size_t schemeLength(std::string_view text)
{
    if (text.empty() || !Ascii::isAlpha(text.front())) {
        return 0;
    }
    std::size_t i = 1;
    while (i < text.size() && (Ascii::isAlphanumeric(text[i]) || text[i] == '+' || text[i] == '.' || text[i] == '-')) {
        ++i;
    }
    return text.substr(i).starts_with("://") ? i : 0;
}

// host[:port][/…|?…|#…]
bool isBareDomainLink(std::string_view text)
{
    // Without any delimiter hostEnd is npos and substr takes the whole text as the host.
    const auto hostEnd = text.find_first_of(":/?#");
    if (!isDomain(text.substr(0, hostEnd))) {
        return false;
    }
    if (hostEnd == std::string_view::npos || text[hostEnd] != ':') {
        return true;
    }
    std::size_t i = hostEnd + 1;
    const std::size_t digitsStart = i;
    while (i < text.size() && Ascii::isDigit(text[i])) {
        ++i;
    }
    // A colon must be followed by one to five digits and then the end or a path, query or
    // fragment: "example.com:8080/x" passes, while "example.com:" and "example.com:80a" do not.
    const std::size_t digits = i - digitsStart;
    const bool endsHere = i == text.size() || std::string_view("/?#").find(text[i]) != std::string_view::npos;
    return digits >= 1 && digits <= 5 && endsHere;
}

// The URL a token stands for, or nothing.
std::optional<std::string> linkOf(std::string_view token)
{
    if (const std::size_t scheme = schemeLength(token); scheme > 0) {
        if (token.size() > scheme + 3) {
            return std::string(token);
        }
        return std::nullopt;
    }
    // "mailto:" has no "://" and therefore gets past the scheme test. The token is returned as
    // written, including the case of its prefix.
    if (token.size() > 7 && equalsIgnoringAsciiCase(token.substr(0, 7), "mailto:")) {
        return isEmailAddress(token.substr(7)) ? std::optional<std::string>(token) : std::nullopt;
    }
    if (isEmailAddress(token)) {
        return "mailto:" + std::string(token);
    }
    if (isBareDomainLink(token)) {
        return "http://" + std::string(token);
    }
    return std::nullopt;
}

// Drops brackets and quotes in front and sentence punctuation and unbalanced closing brackets
// behind.
std::string_view tokenCore(std::string_view token, std::size_t& offset)
{
    while (!token.empty() && (token.front() == '(' || token.front() == '[')) {
        token.remove_prefix(1);
        ++offset;
    }
    // Counted after the opening brackets in front are gone, so a negative balance means surplus
    // closing ones. "(example.com/a_(b))" loses its first "(", the balance is then -1, and exactly
    // one ")" is dropped, leaving "example.com/a_(b)".
    std::ptrdiff_t parens = 0;
    std::ptrdiff_t brackets = 0;
    for (const char c : token) {
        parens += (c == '(') - (c == ')');
        brackets += (c == '[') - (c == ']');
    }
    // Punctuation and brackets are trimmed in one loop because they can alternate, as in
    // "example.com).".
    while (!token.empty()) {
        const char last = token.back();
        if (std::string_view(".,;:!?").find(last) != std::string_view::npos) {
            token.remove_suffix(1);
        } else if (last == ')' && parens < 0) {
            ++parens;
            token.remove_suffix(1);
        } else if (last == ']' && brackets < 0) {
            ++brackets;
            token.remove_suffix(1);
        } else {
            break;
        }
    }
    return token;
}

}

bool DetectedLink::isMail() const
{
    // Case is ignored because linkOf keeps a prefix such as "MAILTO:" unchanged.
    return url.size() >= 7 && equalsIgnoringAsciiCase(std::string_view(url).substr(0, 7), "mailto:");
}

std::optional<DetectedLink> LinkDetector::firstMatch(std::string_view text)
{
    const auto length = static_cast<int32_t>(text.size());
    int32_t i = 0;
    while (i < length) {
        const int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(text.data(), i, length, c);
        // U8_NEXT has already moved i past this character and gives a negative value for malformed
        // bytes, so continuing always makes progress.
        if (c < 0 || !isLinkCharacter(c)) {
            continue;
        }
        while (i < length) {
            // Reads ahead on a copy, so i stays at the end of the last accepted character.
            int32_t next = i;
            U8_NEXT(text.data(), next, length, c);
            if (c < 0 || !isLinkCharacter(c)) {
                break;
            }
            i = next;
        }
        const int32_t end = i;
        std::size_t coreStart = static_cast<std::size_t>(start);
        const std::string_view core =
            tokenCore(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)), coreStart);
        // A run of nothing but punctuation, such as "...", trims to nothing.
        if (core.empty()) {
            continue;
        }
        if (auto url = linkOf(core)) {
            const std::size_t coreEnd = coreStart + core.size();
            // In "é example.com" the link starts at byte 3 but at UTF-16 offset 2.
            return DetectedLink{{UnicodeText::utf16Offset(text, coreStart), UnicodeText::utf16Offset(text, coreEnd)},
                                std::move(*url)};
        }
    }
    return std::nullopt;
}

bool LinkDetector::isWholeLink(std::string_view text)
{
    // Bytes from 0x80 up are skipped because a single one is not a code point; firstMatch decodes
    // and judges them.
    if (text.empty() || std::any_of(text.begin(), text.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x80 && !isLinkCharacter(c);
        }))
        return false;
    const auto link = firstMatch(text);
    // Trimmed characters count against the match: "example.com." has a link of length 11 in a text
    // of 12, so it is not a whole link.
    return link && link->range.start == 0 && link->range.length() == UnicodeText::utf16Length(text) && !link->isMail();
}

}
