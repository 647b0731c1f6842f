#include "core/search/TextClipSearch.h"
#include "core/search/TrigramFilter.h"

#include <benchmark/benchmark.h>

#include <random>

namespace morvel {
namespace {

// 100,000 clips: most texts short, some paragraphs, a few long documents (mean about 800
// characters); every clip has a source application, some a tag and a pinboard. About one clip
// in a hundred holds the query's words, a few as the phrase.
const std::vector<TextClipSearch::PreparedFields>& clips()
{
    static const std::vector<TextClipSearch::PreparedFields> made = [] {
        const char* words[] = {"the",
                               "clipboard",
                               "caf\u00E9",
                               "r\u00E9sum\u00E9",
                               "Stra\u00DFe",
                               "build",
                               "release",
                               "function",
                               "return",
                               "value",
                               "meeting",
                               "notes",
                               "https://example.com/a?b=c",
                               "\u00FCber",
                               "na\u00EFve",
                               "Budget",
                               "quarter",
                               "report",
                               "0x1F",
                               "{",
                               "}",
                               "data"};
        const char* apps[] = {"Terminal", "Firefox", "Text Editor", "Files", "Mail"};
        std::mt19937 random(11);
        const auto length = [&random]() -> std::size_t {
            const unsigned roll = random() % 100;
            if (roll < 60)
                return 10 + random() % 90;
            if (roll < 90)
                return 100 + random() % 900;
            if (roll < 99)
                return 1000 + random() % 4000;
            return 20000 + random() % 30000;
        };
        std::vector<TextClipSearch::PreparedFields> prepared;
        prepared.reserve(100000);
        for (int i = 0; i < 100000; ++i) {
            const std::size_t target = length();
            std::string text;
            while (text.size() < target) {
                text += words[random() % std::size(words)];
                text += random() % 12 ? " " : "\n";
            }
            if (i % 100 == 7)
                text += i % 300 == 7 ? " quarterly forecast" : " forecast for the quarterly";
            std::vector<std::optional<std::string>> fields(12);
            fields[0] = std::move(text);
            fields[3] = apps[random() % std::size(apps)];
            if (i % 5 == 0)
                fields[1] = "code";
            if (i % 7 == 0)
                fields[4] = "Work";
            prepared.push_back(TextClipSearch::prepare(fields));
        }
        return prepared;
    }();
    return made;
}

void gradeClips(benchmark::State& state, const char* text)
{
    const auto& prepared = clips();
    const SearchQuery query(text);
    int matched = 0;
    for (auto _ : state) {
        matched = 0;
        for (const auto& fields : prepared)
            matched += TextClipSearch::quality(query, fields) != TextClipSearch::MatchQuality::none;
        benchmark::DoNotOptimize(matched);
    }
    state.counters["matched"] = matched;
}
// Rare words: every field of nearly every clip is read in full.
BENCHMARK_CAPTURE(gradeClips, twoRareWords, "quarterly forecast")->Unit(benchmark::kMillisecond);
// Common words: most clips stop early.
BENCHMARK_CAPTURE(gradeClips, twoCommonWords, "clipboard notes")->Unit(benchmark::kMillisecond);
// Accented query, one missing word.
BENCHMARK_CAPTURE(gradeClips, accentedWordAndMissingWord, "Resume zzz")->Unit(benchmark::kMillisecond);

// 10 MB of prose with a few accented words.
const std::string& longText()
{
    static const std::string made = [] {
        std::string text;
        const char* words[] = {"the", "quarter", "caf\u00E9", "report", "M\u00FCller", "shipping", "address", "notes"};
        std::mt19937 random(5);
        while (text.size() < 10'000'000) {
            text += words[random() % std::size(words)];
            text += random() % 12 ? " " : "\n";
        }
        return text;
    }();
    return made;
}

// Folding one long text, as the search does once per long clip.
void prepareLongText(benchmark::State& state)
{
    const std::vector<std::optional<std::string>> fields = {longText(), std::nullopt, std::nullopt, "Text Editor"};
    for (auto _ : state)
        benchmark::DoNotOptimize(TextClipSearch::prepare(fields));
}
BENCHMARK(prepareLongText)->Unit(benchmark::kMillisecond)->Iterations(3);

// The filter of a long text's three-byte sequences, made once with its folding.
void filterLongText(benchmark::State& state)
{
    const std::string folded = SearchFold::fold(longText());
    for (auto _ : state)
        benchmark::DoNotOptimize(TrigramFilter(folded));
}
BENCHMARK(filterLongText)->Unit(benchmark::kMillisecond)->Iterations(3);

// Ruling out a phrase a long text lacks though it holds its parts, by the filter and by reading.
void ruleOutPhrase(benchmark::State& state)
{
    const std::string folded = SearchFold::fold(longText());
    const TrigramFilter filter(folded);
    const std::string phrase = SearchFold::fold("reportnotes");
    for (auto _ : state)
        benchmark::DoNotOptimize(state.range(0) ? filter.mayContain(phrase) : SearchFold::contains(folded, phrase));
}
BENCHMARK(ruleOutPhrase)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}
}
