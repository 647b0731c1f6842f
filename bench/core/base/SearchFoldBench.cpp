/*
 * Measures search folding in two halves: turning raw texts into their folded form, and looking up
 * query words in texts that are already folded. Both benchmarks draw on one shared set of
 * generated texts, built on first use and unchanged afterwards. The matching benchmark folds the
 * whole set before its timed loop, so its figure holds only the lookups.
 */
#include "core/base/SearchFold.h"

#include <benchmark/benchmark.h>

#include <random>

namespace morvel {
namespace {

// 100,000 clip-like texts of mixed lengths (mostly short, some long), a few words accented.
const std::vector<std::string>& fields()
{
    static const std::vector<std::string> made = [] {
        const char* words[] = {
            "lorem",     "ipsum",      "caf\u00E9", "r\u00E9sum\u00E9",         "Stra\u00DFe", "build",
            "clipboard", "Na\u00EFve", "query",     "HTTPS://example.com/path", "data",        "\u00FCber"};
        // Targets in bytes, drawn evenly, so 40 comes up twice as often as the others. They
        // average about 1,935 bytes, which makes the whole set roughly 194 MB.
        const std::size_t lengths[] = {12, 40, 40, 90, 200, 600, 2500, 12000};
        // The fixed seed gives the same texts on every run, so results can be compared.
        std::mt19937 random(7);
        std::vector<std::string> texts;
        texts.reserve(100000);
        for (int i = 0; i < 100000; ++i) {
            const std::size_t target = lengths[random() % std::size(lengths)];
            std::string text;
            while (text.size() < target) {
                text += words[random() % std::size(words)];
                // About one separator in nine ends a sentence and a line; the others are plain
                // spaces.
                text += random() % 9 ? " " : ".\n";
            }
            texts.push_back(std::move(text));
        }
        return texts;
    }();
    return made;
}

void foldFields(benchmark::State& state)
{
    const auto& texts = fields();
    for (auto _ : state) {
        for (const std::string& text : texts)
            benchmark::DoNotOptimize(SearchFold::fold(text));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}
BENCHMARK(foldFields)->Unit(benchmark::kMillisecond);

void matchPreparedFields(benchmark::State& state)
{
    std::vector<std::string> prepared;
    for (const std::string& text : fields())
        prepared.push_back(SearchFold::fold(text));
    // The query has to yield two folded words, because the loop reads foldedWords[0] and
    // foldedWords[1] directly. The second word is looked up only in fields that contain the first.
    const SearchQuery query("resume strasse");
    for (auto _ : state) {
        int hits = 0;
        for (const std::string& field : prepared)
            hits +=
                SearchFold::contains(field, query.foldedWords[0]) && SearchFold::contains(field, query.foldedWords[1]);
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(prepared.size()));
}
BENCHMARK(matchPreparedFields)->Unit(benchmark::kMillisecond);

}
}
