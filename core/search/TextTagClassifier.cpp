#include "core/search/TextTagClassifier.h"

#include "core/base/Json.h"
#include "core/base/NamedEnum.h"
#include "core/base/LinkDetector.h"
#include "core/base/PhoneDetector.h"
#include "core/base/Regex.h"
#include "core/base/UnicodeText.h"
#include "core/colours/ColorDetector.h"

#include <algorithm>
#include <array>
#include <string>
#include <unicode/utf16.h>

namespace morvel {

namespace {

// The keywords that start a line of code, and the operators code is full of: both are found as
// they are, so a piece of text with none of them needs no look in UTF-16.
constexpr std::array<std::string_view, 14> kKeywords = {"func",   "def",      "class",   "struct",  "enum",
                                                        "import", "#include", "const",   "let",     "var",
                                                        "return", "public",   "private", "function"};
constexpr std::array<std::string_view, 7> kOperators = {"==", "!=", "&&", "||", "::", "++", "--"};

bool containsAny(std::string_view text, const auto& words)
{
    return std::any_of(words.begin(), words.end(),
                       [text](std::string_view word) { return text.find(word) != std::string_view::npos; });
}

// "(?:func|def|…)\b", one alternative per keyword.
std::string keywordPattern()
{
    std::string pattern = "(?:";
    for (const std::string_view word : kKeywords)
        pattern.append(word).append(word == kKeywords.back() ? ")\\b" : "|");
    return pattern;
}

struct Patterns {
    std::optional<Regex> email =
        Regex::compile("^[A-Z0-9._%+\\-]+@[A-Z0-9.\\-]+\\.[A-Z]{2,}$", {.caseInsensitive = true});
    // A word, optional white space and "(": the start of "\w+\s*\([^)]*\)".
    std::optional<Regex> callOpening = Regex::compile("\\w\\s*\\(");
    // The keywords of "(?m)^\s*(…)\b", looked for without the line-start part.
    std::optional<Regex> keyword = Regex::compile(keywordPattern());
    // Where a call's opening can cross into the next piece: a piece that starts with white space
    // and "(", one that ends with a word character and white space, one of white space only.
    std::optional<Regex> leadingOpening = Regex::compile("\\A\\s*\\(");
    std::optional<Regex> trailingWord = Regex::compile("\\w\\s*\\z");
    std::optional<Regex> blank = Regex::compile("\\A\\s*\\z");
};

const Patterns& patterns()
{
    static const Patterns compiled;
    return compiled;
}

// The address pattern takes letters, digits and "._%+-@" only (and, before the end, a line
// terminator): a text with any other ASCII character is no address, and needs no UTF-16 copy to
// tell. (Its case-insensitive letters take a few characters beyond ASCII, left to the pattern.)
bool mayBeEmail(std::string_view trimmed)
{
    return std::none_of(trimmed.begin(), trimmed.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        const bool allowed = byte >= 0x80 || (byte >= 0x0A && byte <= 0x0D) || (c >= 'a' && c <= 'z')
                             || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                             || std::string_view("._%+-@").find(c) != std::string_view::npos;
        return !allowed;
    });
}

// The match covers at least `threshold` of the text, both in UTF-16 units.
bool covers(Utf16Range match, int32_t textLength, double threshold)
{
    const int32_t divisor = textLength < 1 ? 1 : textLength;
    return static_cast<double>(match.length()) / static_cast<double>(divisor) >= threshold;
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
// such opening leaves the most text for the ")". Fed the text piece by piece: an opening whose
// white space began in an earlier piece is found too.
class CallFinder {
public:
    explicit CallFinder(std::string_view whole) : whole_(whole) {}

    // `piece` is the UTF-16 of the bytes of the whole text from `offset` to `end`.
    void feed(const icu::UnicodeString& piece, std::size_t end)
    {
        if (opened_)
            return;
        const Patterns& p = patterns();
        std::optional<RegexMatch> opening;
        if (afterWord_ && p.leadingOpening)
            opening = p.leadingOpening->firstMatch(piece);
        if (!opening && p.callOpening)
            opening = p.callOpening->firstMatch(piece);
        if (opening) {
            opened_ = true;
            found_ = piece.indexOf(u')', opening->range().end) >= 0 || whole_.find(')', end) != std::string_view::npos;
            return;
        }
        if (p.trailingWord && p.trailingWord->found(piece))
            afterWord_ = true;
        else if (!p.blank || !p.blank->found(piece))
            afterWord_ = false;
    }
    bool found() const { return found_; }
    bool opened() const { return opened_; }

private:
    std::string_view whole_;
    bool afterWord_ = false;  // the text so far ends with a word character and white space
    bool opened_ = false;
    bool found_ = false;
};

// Pieces of the text of at least `pieceBytes` (the last may be shorter), each ending just after a
// line feed: a line is never cut, so a match within a line is found within its piece.
template <class Visit>
void forEachPiece(std::string_view text, std::size_t pieceBytes, Visit visit)
{
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.size();
        if (text.size() - start > pieceBytes) {
            const std::size_t feed = text.find('\n', start + std::max<std::size_t>(pieceBytes, 1) - 1);
            end = feed == std::string_view::npos ? text.size() : feed + 1;
        }
        visit(text.substr(start, end - start), end);
        start = end;
    }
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

int TextTagClassifier::codeScore(std::string_view trimmed, std::size_t pieceBytes)
{
    const bool semicolon = trimmed.find(';') != std::string_view::npos;
    const bool braces = trimmed.find('{') != std::string_view::npos && trimmed.find('}') != std::string_view::npos;
    const bool arrow = trimmed.find("=>") != std::string_view::npos || trimmed.find("->") != std::string_view::npos;
    // A call needs a "(" with a ")" after it.
    const std::size_t firstOpening = trimmed.find('(');
    const bool callPossible =
        firstOpening != std::string_view::npos && trimmed.find(')', firstOpening) != std::string_view::npos;
    CallFinder call(trimmed);
    bool keywordLine = false;
    // A keyword's line start before a piece is the line feed that ended the one before it.
    forEachPiece(trimmed, pieceBytes, [&](std::string_view piece, std::size_t end) {
        const bool seekCall = callPossible && !call.opened();
        const bool seekKeyword = !keywordLine && containsAny(piece, kKeywords);
        if (!seekCall && !seekKeyword)
            return;
        const icu::UnicodeString text = UnicodeText::toUnicode(piece);
        if (seekCall)
            call.feed(text, end);
        keywordLine = keywordLine || (seekKeyword && hasKeywordLine(text));
    });
    const bool operators = containsAny(trimmed, kOperators);
    int score = 0;
    for (const bool signal : {semicolon, braces, arrow, call.found(), keywordLine, operators}) {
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
    if (p.email && mayBeEmail(trimmed) && p.email->found(trimmed)) {
        return Tag::email;
    }
    const int32_t length = UnicodeText::utf16Length(trimmed);
    if (LinkDetector::isWholeLink(trimmed)) {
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
