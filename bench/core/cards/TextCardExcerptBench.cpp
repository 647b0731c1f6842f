#include "core/cards/TextCardExcerpt.h"

#include <benchmark/benchmark.h>

namespace morvel {
namespace {

// A long clip with its only match near the end, where every character has to be read.
std::string longText(std::size_t characters)
{
    std::string text;
    const std::string sentence = "Die Stra\u00DFe war nass, und das Caf\u00E9 hatte zu. ";
    while (text.size() < characters)
        text += sentence;
    return text + "The needle is here.";
}

void snippetOfLongText(benchmark::State& state)
{
    const std::string text = longText(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(TextCardExcerpt::matchSnippet(text, "needle", 50, 400));
}
BENCHMARK(snippetOfLongText)->Arg(10000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);

void highlightOfLongText(benchmark::State& state)
{
    const std::string text = longText(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(TextCardExcerpt::highlight(text, "cafe strasse"));
}
BENCHMARK(highlightOfLongText)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The type pill of every text card counts the words of the text (of its first 64 KiB).
void lengthLabelOfLongText(benchmark::State& state)
{
    const std::string text = longText(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(TextCardExcerpt::lengthLabel(text, "en_US"));
}
BENCHMARK(lengthLabelOfLongText)->Arg(800)->Arg(20000)->Arg(10000000)->Unit(benchmark::kMicrosecond);

}
}
