#pragma once

#include "core/base/SearchFold.h"
#include "core/search/TrigramFilter.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace morvel {

// How well one clip's text fields answer a search query; matching ignores case and diacritics.
struct TextClipSearch {
    // Ordered by raw value: none < allWords < exactPhrase.
    enum class MatchQuality : int {
        none = 0,
        allWords = 1,
        exactPhrase = 2,
    };
    static std::optional<MatchQuality> matchQualityFromRaw(int raw);

    // A clip's searchable fields folded once, for grading against many queries: the present,
    // non-empty fields folded, each followed by the byte 0xFF, which no UTF-8 text holds, so no
    // match runs from one field into the next. One block per clip keeps grading cache-friendly.
    struct PreparedFields {
        std::string folded;
        // Characters (grapheme clusters) of all fields together, for spreadBucket: counted up to
        // `longFields`, beyond which the bucket is the same.
        int totalFieldLength = 0;
        bool operator==(const PreparedFields&) const = default;
    };
    static PreparedFields prepare(const std::vector<std::optional<std::string>>& fields);
    // Adds fields after those prepared (an empty view is a field not there).
    static void append(PreparedFields& prepared, std::span<const std::string_view> fields);

    // The grade of one clip. The order of the fields does not change it.
    static MatchQuality quality(std::string_view query, const std::vector<std::optional<std::string>>& fields);
    static MatchQuality quality(const SearchQuery& query, const PreparedFields& fields);
    // The same for the `folded` member of PreparedFields, wherever it is kept.
    static MatchQuality quality(const SearchQuery& query, std::string_view folded);
    // The same, told that the folded phrase occurs nowhere before `phraseFrom` (npos: nowhere at
    // all), so only the rest is read for it; `phraseAt` gets where it first occurs (npos: nowhere,
    // or not looked for since the query's phrase is empty). A filter of `folded`, where there is
    // one, spares reading it for needles the filter rules out.
    static MatchQuality quality(const SearchQuery& query, std::string_view folded, std::size_t phraseFrom,
                                std::size_t& phraseAt, const TrigramFilter* filter = nullptr);

    // What a filter of folded fields (one clip's or many clips') tells of a query's matches among
    // them: none, word matches only (the phrase is nowhere), or any. Never too few.
    enum class Possible { none, wordsOnly, any };
    static Possible possible(const SearchQuery& query, const TrigramFilter& filter);

    // Whether folded fields hold a folded needle, asking their filter (if any) first.
    static bool holds(std::string_view folded, std::string_view needle, const TrigramFilter* filter);

    // Whether every clip that matches `later` (at any grade) also matches `earlier`, whatever the
    // clip's fields, so a search for `later` need only grade the matches of `earlier`. True when
    // each way `later` can match leaves a needle in the fields that holds `earlier`'s phrase, or
    // each of `earlier`'s words (when it has two or more). False when it cannot be told.
    static bool narrows(const SearchQuery& earlier, const SearchQuery& later);

    // The same for the named fields, listed in this order.
    static MatchQuality
    quality(std::string_view query, const std::string& rawText, const std::optional<std::string>& tag,
            const std::optional<std::string>& summary, const std::optional<std::string>& sourceApp,
            const std::optional<std::string>& pinboardName, const std::optional<std::string>& linkTitle,
            const std::optional<std::string>& linkDescription, const std::optional<std::string>& colorName,
            const std::optional<std::string>& colorFamily, const std::optional<std::string>& linkSiteName,
            const std::optional<std::string>& note, const std::optional<std::string>& extra);

    // 0 below 200 characters, 1 below `longFields`, 2 from there on.
    static constexpr int longFields = 2000;
    static int spreadBucket(int totalFieldLength);

    // The order of results: phrase matches first, then word matches by spread bucket; matches of
    // one rank keep their list order. `rankOf(i)` gives match i's resultRank; the answer lists the
    // matches' positions in result order.
    static constexpr int ranks = 4;
    static constexpr int resultRank(bool phrase, int spreadBucket) { return phrase ? 0 : 1 + spreadBucket; }
    // (Each match's rank is asked once: a pass to count the ranks, one to place the matches.)
    template <class RankOf>
    static std::vector<std::uint32_t> resultOrder(std::uint32_t count, RankOf rankOf)
    {
        std::vector<std::uint8_t> rankOfMatch(count);
        std::array<std::uint32_t, ranks + 1> next{};
        for (std::uint32_t i = 0; i < count; ++i) {
            const int rank = rankOf(i);
            rankOfMatch[i] = static_cast<std::uint8_t>(rank >= 0 && rank < ranks ? rank : ranks);
            if (rankOfMatch[i] < ranks)
                ++next[rankOfMatch[i] + 1];
        }
        for (int rank = 1; rank <= ranks; ++rank)
            next[rank] += next[rank - 1];
        std::vector<std::uint32_t> order(next[ranks]);
        for (std::uint32_t i = 0; i < count; ++i)
            if (rankOfMatch[i] < ranks)
                order[next[rankOfMatch[i]]++] = i;
        return order;
    }
};

}
