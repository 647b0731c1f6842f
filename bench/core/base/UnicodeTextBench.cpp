#include "core/base/UnicodeText.h"

#include <benchmark/benchmark.h>

#include <random>

namespace morvel {
namespace {

// 10,000 clip-like texts of mixed lengths with accented words, each in NFC (0) or with one word
// decomposed (1): the duplicate keys of a history's texts as the store reads it.
void BM_NfcOfTexts(benchmark::State& state)
{
    const char* words[] = {"lorem",     "caf\u00E9",  "r\u00E9sum\u00E9", "Stra\u00DFe",
                           "clipboard", "Na\u00EFve", "\u00FCber"};
    const std::size_t lengths[] = {12, 40, 90, 200, 600, 2500};
    std::mt19937 random(7);
    std::vector<std::string> texts;
    for (int i = 0; i < 10000; ++i) {
        std::string text = state.range(0) == 1 ? "cafe\u0301 " : "";
        const std::size_t target = lengths[random() % std::size(lengths)];
        while (text.size() < target)
            text.append(words[random() % std::size(words)]).append(" ");
        texts.push_back(std::move(text));
    }
    for (auto _ : state) {
        for (const std::string& text : texts)
            benchmark::DoNotOptimize(UnicodeText::nfc(text));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}
BENCHMARK(BM_NfcOfTexts)->ArgName("decomposed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}
}
