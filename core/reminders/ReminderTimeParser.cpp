// The first half of the reminder time parser: patterns, pieces and the choice between them.
#include "core/reminders/ReminderTimeParser.h"

#include "core/base/Regex.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <map>
#include <set>
#include <utility>

namespace morvel {

namespace {

using Kind = ReminderTimeParser::Kind;
using Piece = ReminderTimeParser::Piece;
using Unit = ReminderTimeParser::Unit;

#define MORVEL_MONTH_WORDS                                                                                             \
    "jan(?:uary)?|feb(?:ruary)?|mar(?:ch)?|apr(?:il)?|may|june?|july?|aug(?:ust)?|sept?(?:ember)?|oct(?:ober)?|"       \
    "nov(?:ember)?|dec(?:ember)?"

// In this order: matches are collected in it, and at equal start and length the earlier wins.
constexpr std::pair<Kind, const char*> kPatterns[] = {
    {Kind::relative,
     R"(\bin\s+(an?|half\s+an|a\s+couple\s+of|a\s+few|\d{1,3})\s+(minutes?|mins?|m|hours?|hrs?|h|days?|weeks?)\b)"},
    {Kind::date, R"(\b()" MORVEL_MONTH_WORDS R"()\.?\s+(\d{1,2})(?:st|nd|rd|th)?\b)"},
    {Kind::date, R"(\b(\d{1,2})(?:st|nd|rd|th)?\s+(?:of\s+)?()" MORVEL_MONTH_WORDS R"()\b)"},
    {Kind::dayWord, R"(\b(?:(next|this)\s+)?(week|weekend)\b)"},
    {Kind::dayWord,
     R"(\b(?:(next|this|on)\s+)?(today|tonight|tomorrow|tmrw|tmr|monday|tuesday|wednesday|thursday|friday|saturday|sunday|mon|tues?|wed|thu(?:rs?)?|fri)\b(?!['’]s))"},
    {Kind::clock, R"((?:\bat\s+|@\s?)?\b(\d{1,2})(?::([0-5]\d))?\s?(am|pm|a\.m\.|p\.m\.)(?![a-z]))"},
    {Kind::clock, R"((?:\bat\s+|@\s?)?\b([01]?\d|2[0-3]):([0-5]\d)\b)"},
    {Kind::clock, R"((?:\bat\s+)?\b(noon|midday|midnight)\b)"},
    {Kind::clock, R"(\bat\s+(\d{1,2})\b(?![:.%\d]))"},
    {Kind::part,
     R"(\b(?:(?:this|in\s+the|tomorrow)\s+)?(morning|afternoon|evening|night|tonight|lunch(?:time)?|eod|end\s+of\s+(?:the\s+)?day)\b)"},
};

#undef MORVEL_MONTH_WORDS

struct CompiledPattern {
    std::size_t entry;  // index in kPatterns
    Kind kind;
    Regex regex;
};

const std::vector<CompiledPattern>& compiledPatterns()
{
    static const std::vector<CompiledPattern> patterns = [] {
        std::vector<CompiledPattern> result;
        RegexOptions options;
        options.caseInsensitive = true;
        for (std::size_t entry = 0; entry < std::size(kPatterns); ++entry) {
            // A pattern that does not compile is skipped.
            if (auto regex = Regex::compile(kPatterns[entry].second, options)) {
                result.push_back({entry, kPatterns[entry].first, std::move(*regex)});
            }
        }
        return result;
    }();
    return patterns;
}

// Where a match can begin. Every pattern's match starts with "@" or with a word character just
// after a word boundary, and its first word is one of a few; so each pattern is tried only where
// one of its first words stands, instead of being searched for over the whole text. A word that
// starts with or runs into a character outside ASCII tries every pattern: case folding and the
// digits of other scripts are left to the regex engine.
using PatternSet = std::uint16_t;
static_assert(std::size(kPatterns) <= 16);
constexpr PatternSet kEveryPattern = PatternSet((1U << std::size(kPatterns)) - 1);
constexpr PatternSet entries(std::initializer_list<int> list)
{
    PatternSet set = 0;
    for (const int entry : list) {
        set = PatternSet(set | (1U << entry));
    }
    return set;
}
constexpr PatternSet kAfterAtSign = entries({5, 6});
constexpr PatternSet kAfterDigit = entries({2, 5, 6});

const std::map<std::string, PatternSet, std::less<>>& leadWords()
{
    static const auto table = [] {
        std::map<std::string, PatternSet, std::less<>> words;
        const auto add = [&](std::initializer_list<const char*> list, PatternSet set) {
            for (const char* word : list) {
                words[word] |= set;
            }
        };
        add({"in"}, entries({0, 9}));
        add({"jan",       "january", "feb",     "february", "mar",      "march",  "apr",     "april", "may",
             "jun",       "june",    "jul",     "july",     "aug",      "august", "sep",     "sept",  "sepember",
             "september", "oct",     "october", "nov",      "november", "dec",    "december"},
            entries({1}));
        add({"next", "this"}, entries({3, 4}));
        add({"week", "weekend"}, entries({3}));
        add({"on",      "today",     "tonight",  "tomorrow", "tmrw",     "tmr",    "monday",
             "tuesday", "wednesday", "thursday", "friday",   "saturday", "sunday", "mon",
             "tue",     "tues",      "wed",      "thu",      "thur",     "thurs",  "fri"},
            entries({4}));
        add({"at"}, entries({5, 6, 7, 8}));
        add({"noon", "midday", "midnight"}, entries({7}));
        add({"this", "in", "tomorrow", "morning", "afternoon", "evening", "night", "tonight", "lunch", "lunchtime",
             "eod", "end"},
            entries({9}));
        return words;
    }();
    return table;
}

bool isAsciiWordCharacter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

// A character outside ASCII can begin a match when it is a digit or folds to a Latin letter
// ("ſ" to "s", "ﬁ" to "fi").
bool mayBeginMatch(UChar32 c)
{
    if (u_isdigit(c)) {
        return true;
    }
    icu::UnicodeString folded(c);
    folded.foldCase();
    const char16_t first = folded.isEmpty() ? 0 : folded.charAt(0);
    return first < 0x80 && isAsciiWordCharacter(first);
}

// Calls `tryAt(position, patterns)` for every place a match may begin, in text order, until it
// answers false.
template <class TryAt>
void forEachPlaceAMatchMayBegin(const icu::UnicodeString& text, TryAt&& tryAt)
{
    const char16_t* units = text.getBuffer();
    const int32_t length = text.length();
    std::string word;
    for (int32_t p = 0; p < length;) {
        const char16_t c = units[p];
        if (c == u'@') {
            if (!tryAt(p, kAfterAtSign)) {
                return;
            }
            ++p;
        } else if (c >= 0x80) {
            const UChar32 scalar = text.char32At(p);
            if (mayBeginMatch(scalar) && !tryAt(p, kEveryPattern)) {
                return;
            }
            p += U16_LENGTH(scalar);
        } else if (!isAsciiWordCharacter(c)) {
            ++p;
        } else {
            // A run of ASCII word characters: nothing but its start can follow a word boundary.
            int32_t end = p;
            while (end < length && isAsciiWordCharacter(units[end])) {
                ++end;
            }
            PatternSet set = 0;
            if (end < length && units[end] >= 0x80) {
                set = kEveryPattern;
            } else if (c >= u'0' && c <= u'9') {
                set = kAfterDigit;
            } else if (end - p <= 9) {
                word.clear();
                for (int32_t i = p; i < end; ++i) {
                    word.push_back(static_cast<char>(units[i] | 0x20));
                }
                if (const auto found = leadWords().find(word); found != leadWords().end()) {
                    set = found->second;
                }
            }
            if (set != 0 && !tryAt(p, set)) {
                return;
            }
            p = end;
        }
    }
}

const std::map<std::string, int, std::less<>> kMonths = {
    {"jan", 1}, {"feb", 2}, {"mar", 3},  {"apr", 4},  {"may", 5},  {"jun", 6},  {"jul", 7},
    {"aug", 8}, {"sep", 9}, {"sept", 9}, {"oct", 10}, {"nov", 11}, {"dec", 12},
};

const std::map<std::string, int, std::less<>> kParts = {
    {"morning", 9},  {"afternoon", 14}, {"evening", 18},   {"night", 20},
    {"tonight", 20}, {"lunch", 12},     {"lunchtime", 12}, {"eod", 17},
};

const std::set<std::string, std::less<>> kBackwards = {"last",     "from", "since",     "past",
                                                       "previous", "ago",  "yesterday", "good"};

// ASCII decimal digits only: digits of other scripts that \d admits do not read.
std::optional<int> readInt(std::string_view text)
{
    int value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || ptr != end || text.front() == '-') {
        return std::nullopt;
    }
    return value;
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The lower-cased groups of one match; nothing for a group that took no part.
class Groups {
public:
    Groups(const icu::UnicodeString& text, const RegexMatch& match)
    {
        for (std::size_t i = 0; i < match.groups.size(); ++i) {
            const auto group = Regex::groupText(text, match, i);
            groups_.push_back(group ? std::optional(UnicodeText::lowercased(*group)) : std::nullopt);
        }
    }

    const std::optional<std::string>& operator()(std::size_t i) const
    {
        static const std::optional<std::string> absent;
        return i < groups_.size() ? groups_[i] : absent;
    }

    std::string orEmpty(std::size_t i) const { return (*this)(i).value_or(std::string()); }

private:
    std::vector<std::optional<std::string>> groups_;
};

std::optional<Piece> relativePiece(Piece piece, const Groups& g)
{
    if (!g(1) || !g(2)) {
        return std::nullopt;
    }
    const std::string& amount = *g(1);
    if (amount == "a" || amount == "an") {
        piece.amount = 1;
    } else if (startsWith(amount, "half")) {
        piece.amount = 30;
        piece.unit = Unit::minute;
        return piece;
    } else if (amount.find("couple") != std::string::npos) {
        piece.amount = 2;
    } else if (amount.find("few") != std::string::npos) {
        piece.amount = 3;
    } else {
        const auto number = readInt(amount);
        if (!number || *number <= 0) {
            return std::nullopt;
        }
        piece.amount = *number;
    }
    switch (g(2)->front()) {
    case 'm':
        piece.unit = Unit::minute;
        break;
    case 'h':
        piece.unit = Unit::hour;
        break;
    case 'd':
        piece.unit = Unit::day;
        break;
    default:
        piece.unit = Unit::week;
        break;
    }
    return piece;
}

std::optional<Piece> dayWordPiece(Piece piece, const Groups& g)
{
    piece.qualifier = g.orEmpty(1);
    const std::string word = g.orEmpty(2);
    if (word == "week") {
        if (piece.qualifier != "next") {
            return std::nullopt;
        }
        piece.day = "nextweek";
    } else if (word == "tmrw" || word == "tmr") {
        piece.day = "tomorrow";
    } else {
        piece.day = word;
    }
    return piece;
}

std::optional<Piece> datePiece(Piece piece, const Groups& g)
{
    const bool dayFirst = readInt(g.orEmpty(1)).has_value();
    const std::string monthWord = g.orEmpty(dayFirst ? 2 : 1);
    const std::string dayText = g.orEmpty(dayFirst ? 1 : 2);
    const auto month = kMonths.find(monthWord.substr(0, startsWith(monthWord, "sept") ? 4 : 3));
    const auto day = readInt(dayText);
    if (month == kMonths.end() || !day || *day < 1 || *day > 31) {
        return std::nullopt;
    }
    piece.month = month->second;
    piece.dayOfMonth = *day;
    return piece;
}

std::optional<Piece> clockPiece(Piece piece, const Groups& g)
{
    const std::string first = g.orEmpty(1);
    if (first == "noon" || first == "midday" || first == "midnight") {
        piece.hour = first == "midnight" ? 24 : 12;
        piece.minute = 0;
        return piece;
    }
    const auto hour = readInt(first);
    if (!hour) {
        return std::nullopt;
    }
    const int h = *hour;
    piece.minute = g(2) && !g(2)->empty() ? readInt(*g(2)).value_or(0) : 0;
    if (g(3)) {  // "3pm", "12:30 a.m."
        if (h < 1 || h > 12) {
            return std::nullopt;
        }
        const bool pm = startsWith(*g(3), "p");
        piece.hour = h == 12 ? (pm ? 12 : 0) : (pm ? h + 12 : h);
    } else if (g(2)) {  // "15:30"; "3:30" without a leading zero is taken as the afternoon
        piece.hour = (h >= 1 && h <= 7 && !startsWith(first, "0")) ? h + 12 : h;
    } else {  // "at 5"
        if (!startsWith(g.orEmpty(0), "at") || h < 1 || h > 12) {
            return std::nullopt;
        }
        piece.hour = h <= 7 ? h + 12 : h;
    }
    return piece;
}

std::optional<Piece> partPiece(Piece piece, const Groups& g)
{
    const std::string word = g.orEmpty(1);
    if (startsWith(word, "end")) {
        piece.hour = 17;
    } else if (const auto found = kParts.find(word); found != kParts.end()) {
        piece.hour = found->second;
    } else {
        return std::nullopt;
    }
    if (startsWith(g.orEmpty(0), "tomorrow")) {
        piece.day = "tomorrow";
    }
    if (word == "tonight") {
        piece.day = "today";
    }
    return piece;
}

std::optional<Piece> makePiece(Kind kind, Utf16Range range, const Groups& groups)
{
    Piece piece;
    piece.kind = kind;
    piece.range = range;
    switch (kind) {
    case Kind::relative:
        return relativePiece(std::move(piece), groups);
    case Kind::dayWord:
        return dayWordPiece(std::move(piece), groups);
    case Kind::date:
        return datePiece(std::move(piece), groups);
    case Kind::clock:
        return clockPiece(std::move(piece), groups);
    case Kind::part:
        return partPiece(std::move(piece), groups);
    }
    return std::nullopt;
}

// Character boundaries of the text, as UTF-16 offsets, for positions, lengths and the word test.
class Boundaries {
public:
    explicit Boundaries(const icu::UnicodeString& text) : length_(text.length())
    {
        // In ASCII without carriage returns every unit is a character of its own; most notes are such.
        const char16_t* units = text.getBuffer();
        if (std::any_of(units, units + length_, [](char16_t c) { return c >= 0x80 || c == u'\r'; })) {
            offsets_ = UnicodeText::graphemeBoundaries(text);
        }
    }

    // The index of a boundary at this offset, or nothing when the offset falls inside a character.
    std::optional<std::size_t> index(int32_t offset) const
    {
        if (offsets_.empty()) {
            return offset >= 0 && offset <= length_ ? std::optional(static_cast<std::size_t>(offset)) : std::nullopt;
        }
        const auto found = std::lower_bound(offsets_.begin(), offsets_.end(), offset);
        if (found == offsets_.end() || *found != offset) {
            return std::nullopt;
        }
        return static_cast<std::size_t>(found - offsets_.begin());
    }

    std::size_t characters(Utf16Range range) const { return *index(range.end) - *index(range.start); }

    // The last maximal run of letters before `offset`, lower-cased; empty when there is none.
    std::string lastWordBefore(const icu::UnicodeString& text, int32_t offset) const
    {
        std::size_t i = *index(offset);
        const auto isLetter = [&](std::size_t cluster) {
            return UnicodeText::isAlphabetic(text.char32At(offsetAt(cluster)));
        };
        while (i > 0 && !isLetter(i - 1)) {
            --i;
        }
        const std::size_t end = i;
        while (i > 0 && isLetter(i - 1)) {
            --i;
        }
        return UnicodeText::lowercased(UnicodeText::toUtf8(text, {offsetAt(i), offsetAt(end)}));
    }

private:
    int32_t offsetAt(std::size_t index) const
    {
        return offsets_.empty() ? static_cast<int32_t>(index) : offsets_[index];
    }

    int32_t length_;
    std::vector<int32_t> offsets_;  // empty when every unit is a character
};

bool overlaps(Utf16Range a, Utf16Range b)
{
    return a.length() > 0 && b.length() > 0 && a.start < b.end && b.start < a.end;
}

bool takesBackwardTest(Kind kind) { return kind == Kind::dayWord || kind == Kind::date || kind == Kind::part; }

}

namespace {

// Candidates in the order the plain scan collects them: by start, the longer first, then by
// table order.
void sortCandidates(std::vector<Piece>& candidates, const Boundaries& boundaries)
{
    std::stable_sort(candidates.begin(), candidates.end(), [&](const Piece& a, const Piece& b) {
        if (a.range.start != b.range.start) {
            return a.range.start < b.range.start;
        }
        return boundaries.characters(a.range) > boundaries.characters(b.range);
    });
}

bool looksBack(const Piece& candidate, const icu::UnicodeString& text, const Boundaries& boundaries)
{
    return takesBackwardTest(candidate.kind)
           && kBackwards.contains(boundaries.lastWordBefore(text, candidate.range.start));
}

void collect(std::vector<Piece>& candidates, const CompiledPattern& pattern, const icu::UnicodeString& text,
             const Boundaries& boundaries, const RegexMatch& match)
{
    const Utf16Range range = match.range();
    if (!boundaries.index(range.start) || !boundaries.index(range.end)) {
        return;
    }
    if (auto piece = makePiece(pattern.kind, range, Groups(text, match))) {
        candidates.push_back(std::move(*piece));
    }
}

}

void ReminderTimeParser::eachComponent(std::string_view text, const std::function<bool(Piece)>& take)
{
    const icu::UnicodeString unicode = UnicodeText::toUnicode(text);
    const Boundaries boundaries(unicode);
    const auto& patterns = compiledPatterns();

    // Each pattern is tried where it may begin, in text order; as in a search over the whole
    // text, its next match may not begin before the end of its last one.
    std::vector<Regex::AnchoredSearch> searches;
    std::vector<int32_t> nextStart(patterns.size(), 0);
    searches.reserve(patterns.size());
    for (const auto& pattern : patterns) {
        searches.emplace_back(pattern.regex, unicode);
    }
    // Kept pieces do not overlap and come by start, so a candidate can only overlap the one that
    // reaches furthest.
    int32_t keptEnd = 0;
    std::vector<Piece> candidates;
    forEachPlaceAMatchMayBegin(unicode, [&](int32_t position, PatternSet set) {
        candidates.clear();
        for (std::size_t i = 0; i < patterns.size(); ++i) {
            if (!(set & (1U << patterns[i].entry)) || position < nextStart[i]) {
                continue;
            }
            if (const auto match = searches[i].matchAt(position)) {
                nextStart[i] = match->range().end;
                // A match is never empty: one inside a kept piece is refused unread.
                if (position >= keptEnd) {
                    collect(candidates, patterns[i], unicode, boundaries, *match);
                }
            }
        }
        // Every candidate here starts at this position: the longer first, then by table order.
        sortCandidates(candidates, boundaries);
        for (auto& candidate : candidates) {
            if (candidate.range.length() > 0 && candidate.range.start < keptEnd) {
                continue;
            }
            if (looksBack(candidate, unicode, boundaries)) {
                continue;
            }
            if (candidate.range.length() > 0) {
                keptEnd = std::max(keptEnd, candidate.range.end);
            }
            if (!take(std::move(candidate))) {
                return false;
            }
        }
        return true;
    });
}

std::vector<Piece> ReminderTimeParser::components(std::string_view text)
{
    std::vector<Piece> kept;
    eachComponent(text, [&](Piece piece) {
        kept.push_back(std::move(piece));
        return true;
    });
    return kept;
}

std::vector<Piece> ReminderTimeParser::plainComponents(std::string_view text)
{
    const icu::UnicodeString unicode = UnicodeText::toUnicode(text);
    const Boundaries boundaries(unicode);

    std::vector<Piece> candidates;
    for (const auto& pattern : compiledPatterns()) {
        for (const auto& match : pattern.regex.allMatches(unicode)) {
            collect(candidates, pattern, unicode, boundaries, match);
        }
    }
    sortCandidates(candidates, boundaries);

    std::vector<Piece> kept;
    for (auto& candidate : candidates) {
        const auto overlapsCandidate = [&](const Piece& piece) { return overlaps(piece.range, candidate.range); };
        if (std::any_of(kept.begin(), kept.end(), overlapsCandidate) || looksBack(candidate, unicode, boundaries)) {
            continue;
        }
        kept.push_back(std::move(candidate));
    }
    // Candidates were walked by start, so `kept` is already in text order.
    return kept;
}

}
