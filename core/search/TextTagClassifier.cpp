#include "core/search/TextTagClassifier.h"

#include "core/base/Json.h"
#include "core/base/NamedEnum.h"
#include "core/base/LinkDetector.h"
#include "core/base/PhoneDetector.h"
#include "core/base/Regex.h"
#include "core/base/UnicodeText.h"
#include "core/colours/ColorDetector.h"

#include <unicode/utf16.h>

namespace morvel {

namespace {

struct Patterns {
    std::optional<Regex> email =
        Regex::compile("^[A-Z0-9._%+\\-]+@[A-Z0-9.\\-]+\\.[A-Z]{2,}$", {.caseInsensitive = true});
    // A word, optional white space and "(": the start of "\w+\s*\([^)]*\)".
    std::optional<Regex> callOpening = Regex::compile("\\w\\s*\\(");
    // The keywords of "(?m)^\s*(…)\b", looked for without the line-start part.
    std::optional<Regex> keyword = Regex::compile(
        "(?:func|def|class|struct|enum|import|#include|const|let|var|return|public|private|function)\\b");
    std::optional<Regex> operators = Regex::compile("(==|!=|&&|\\|\\||::|\\+\\+|--)");
};

const Patterns& patterns()
{
    static const Patterns compiled;
    return compiled;
}

bool found(const std::optional<Regex>& regex, const icu::UnicodeString& text) { return regex && regex->found(text); }

// The match covers at least `threshold` of the text, both in UTF-16 units.
bool covers(Utf16Range match, int32_t textLength, double threshold)
{
    const int32_t divisor = textLength < 1 ? 1 : textLength;
    return static_cast<double>(match.length()) / static_cast<double>(divisor) >= threshold;
}

bool isLink(std::string_view trimmed, int32_t length)
{
    const auto link = LinkDetector::firstMatch(trimmed);
    return link && covers(link->range, length, 1.0) && !link->isMail();
}

bool isPhone(std::string_view trimmed, int32_t length, std::string_view region)
{
    // A match can only cover the whole text when the text is no longer than any match can be.
    if (trimmed.size() > PhoneDetector::maxMatchBytes) {
        return false;
    }
    const auto match = PhoneDetector::firstMatch(trimmed, region);
    return match && covers(*match, length, 1.0);
}

bool isJSON(std::string_view trimmed)
{
    return (trimmed.starts_with('{') || trimmed.starts_with('[')) && Json::isValid(trimmed);
}

bool isQuote(std::string_view trimmed)
{
    static constexpr std::pair<std::string_view, std::string_view> pairs[] = {
        {"\"", "\""},
        {"'", "'"},
        {"\xE2\x80\x9C", "\xE2\x80\x9D"},  // U+201C U+201D
        {"\xE2\x80\x98", "\xE2\x80\x99"},  // U+2018 U+2019
    };
    if (UnicodeText::graphemeCount(UnicodeText::graphemePrefix(trimmed, 8)) < 8) {
        return false;
    }
    const std::string_view first = UnicodeText::graphemePrefix(trimmed, 1);
    const std::string_view last = UnicodeText::graphemeSuffix(trimmed, 1);
    for (const auto& [open, close] : pairs) {
        if (first == open && last == close) {
            return true;
        }
    }
    return false;
}

bool isLineTerminator(UChar32 c) { return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }

// "\w+\s*\([^)]*\)" is found exactly when some "\w\s*(" has a ")" anywhere after it; the first
// such opening leaves the most text for the ")".
bool hasCall(const icu::UnicodeString& text)
{
    const auto& regex = patterns().callOpening;
    if (!regex) {
        return false;
    }
    const auto opening = regex->firstMatch(text);
    return opening && text.indexOf(u')', opening->range().end) >= 0;
}

// "(?m)^\s*(keyword)\b" is found exactly when some keyword match is preceded by a white-space
// run that starts the text or holds a line terminator.
bool hasKeywordLine(const icu::UnicodeString& text)
{
    const auto& regex = patterns().keyword;
    if (!regex) {
        return false;
    }
    int32_t from = 0;
    while (const auto match = regex->firstMatch(text, from)) {
        const Utf16Range range = match->range();
        int32_t i = range.start;
        bool lineStart = false;
        while (true) {
            if (i == 0) {
                lineStart = true;
                break;
            }
            UChar32 c = 0;
            U16_PREV(text.getBuffer(), 0, i, c);
            if (!UnicodeText::isWhiteSpace(c)) {
                break;
            }
            if (isLineTerminator(c)) {
                lineStart = true;
                break;
            }
        }
        if (lineStart) {
            return true;
        }
        from = range.end > range.start ? range.end : range.start + 1;
    }
    return false;
}

}

namespace {

using Tag = TextTagClassifier::Tag;

constexpr EnumNames<Tag, 9> tagNames{{
    {Tag::url, "URL"},
    {Tag::email, "Email"},
    {Tag::phone, "Phone number"},
    {Tag::color, "Color"},
    {Tag::json, "JSON"},
    {Tag::address, "Address"},
    {Tag::quote, "Quote"},
    {Tag::code, "Code"},
    {Tag::note, "Note"},
}};

static_assert(casesOf(tagNames) == TextTagClassifier::allTags);

}

std::string_view TextTagClassifier::toString(Tag tag) { return nameOf(tagNames, tag); }

std::optional<TextTagClassifier::Tag> TextTagClassifier::fromString(std::string_view text)
{
    return caseNamed(tagNames, text);
}

int TextTagClassifier::codeScore(std::string_view trimmed)
{
    const bool semicolon = trimmed.find(';') != std::string_view::npos;
    const bool braces = trimmed.find('{') != std::string_view::npos && trimmed.find('}') != std::string_view::npos;
    const bool arrow = trimmed.find("=>") != std::string_view::npos || trimmed.find("->") != std::string_view::npos;
    const icu::UnicodeString text = UnicodeText::toUnicode(trimmed);
    int score = 0;
    for (const bool signal :
         {semicolon, braces, arrow, hasCall(text), hasKeywordLine(text), found(patterns().operators, text)}) {
        score += signal ? 1 : 0;
    }
    return score;
}

TextTagClassifier::Tag TextTagClassifier::tag(std::string_view text, std::string_view phoneRegion)
{
    const std::string_view trimmed = UnicodeText::trimmed(text);
    if (trimmed.empty()) {
        return Tag::note;
    }
    const Patterns& p = patterns();
    if (p.email && p.email->found(trimmed)) {
        return Tag::email;
    }
    const int32_t length = UnicodeText::utf16Length(trimmed);
    if (isLink(trimmed, length)) {
        return Tag::url;
    }
    if (isPhone(trimmed, length, phoneRegion)) {
        return Tag::phone;
    }
    if (ColorDetector::isColor(trimmed)) {
        return Tag::color;
    }
    if (isJSON(trimmed)) {
        return Tag::json;
    }
    // No postal-address detector on this platform: that test never accepts.
    if (isQuote(trimmed)) {
        return Tag::quote;
    }
    if (codeScore(trimmed) >= 2) {
        return Tag::code;
    }
    return Tag::note;
}

std::string TextTagClassifier::classify(std::string_view text, std::string_view phoneRegion)
{
    return std::string(toString(tag(text, phoneRegion)));
}

}
