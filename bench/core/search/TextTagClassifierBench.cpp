#include <benchmark/benchmark.h>

#include <string>

#include "core/search/TextTagClassifier.h"

using morvel::TextTagClassifier;

namespace {

// One token of `length` characters built from `unit`.
std::string token(const std::string& unit, std::size_t length)
{
    std::string text;
    while (text.size() < length) {
        text += unit;
    }
    text.resize(length);
    return text;
}

void classify(benchmark::State& state, const std::string& unit)
{
    const std::string text = token(unit, static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(TextTagClassifier::tag(text, "US"));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void letters(benchmark::State& state) { classify(state, "abcdefghij"); }

// Many call openings with no ")" and keywords glued together: the two signals that were quadratic.
void callsWithoutClose(benchmark::State& state) { classify(state, "f("); }

void keywords(benchmark::State& state) { classify(state, "returnconst"); }

// A long dotted host-like token and a long address-like token for the link and e-mail tests.
void dotted(benchmark::State& state) { classify(state, "a.b-"); }

void emailLike(benchmark::State& state) { classify(state, "a.b@c.d"); }

}

BENCHMARK(letters)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(callsWithoutClose)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(keywords)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(dotted)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(emailLike)->Arg(100'000)->Unit(benchmark::kMillisecond);
