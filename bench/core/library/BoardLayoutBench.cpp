/*
 * Times the board layout for a window width of 1500, once for column assignment alone and once for
 * the full pass. The first benchmark prepares card heights outside its loop and hands the same
 * list to assign() each time. The second starts from card kinds and recomputes column count,
 * column width, heights and assignment in every iteration, so the gap between the two hints at
 * what the steps before assignment cost.
 */
#include <benchmark/benchmark.h>

#include <random>

#include "core/library/BoardLayout.h"

namespace morvel {
namespace {

// One layout pass of a full library board: heights for 10,000 mixed cards, then their columns.
void BM_BoardLayoutAssign(benchmark::State& state)
{
    const auto cards = static_cast<std::size_t>(state.range(0));
    const double width = BoardLayout::columnWidth(1500, BoardLayout::maxColumns, BoardLayout::gap);
    // A fixed seed keeps the mix of cards the same from run to run.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> aspect(0.3, 3.0);
    std::uniform_int_distribution<int> length(0, 2000);
    std::vector<double> heights;
    heights.reserve(cards);
    for (std::size_t i = 0; i < cards; ++i) {
        // Every third card, starting with the first, is a picture with an aspect between 0.3 and
        // 3.0; the rest are text, with a second argument from 0 to 29.
        const auto kind = i % 3 == 0 ? BoardLayout::Kind::image(aspect(random))
                                     : BoardLayout::Kind::text(length(random), length(random) % 30);
        heights.push_back(BoardLayout::cardHeight(kind, width));
    }
    for (auto _ : state) {
        auto columns = BoardLayout::assign(heights, BoardLayout::maxColumns, BoardLayout::gap);
        benchmark::DoNotOptimize(columns);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * cards));
}
BENCHMARK(BM_BoardLayoutAssign)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Heights and assignment together, as the board computes them on a resize.
void BM_BoardLayoutPass(benchmark::State& state)
{
    const auto cards = static_cast<std::size_t>(state.range(0));
    std::vector<BoardLayout::Kind> kinds;
    for (std::size_t i = 0; i < cards; ++i) {
        // Kinds follow from the index, without random numbers. Even cards are pictures with an
        // aspect from 1.0 to 2.0 in steps of 0.25: card 8 gives 8 % 5 = 3, so 1.75.
        kinds.push_back(i % 2 ? BoardLayout::Kind::text(static_cast<int>(i % 900), static_cast<int>(i % 7))
                              : BoardLayout::Kind::image(1.0 + static_cast<double>(i % 5) / 4));
    }
    // Sized once and overwritten in each pass, so allocating this list is not timed.
    std::vector<double> heights(cards);
    for (auto _ : state) {
        // The width depends on the column count and the heights on the width, so the order of
        // these steps is fixed.
        const int columns = BoardLayout::columnCount(1500, false, BoardLayout::minColumnWidth, BoardLayout::gap);
        const double width = BoardLayout::columnWidth(1500, columns, BoardLayout::gap);
        for (std::size_t i = 0; i < cards; ++i)
            heights[i] = BoardLayout::cardHeight(kinds[i], width);
        auto assigned = BoardLayout::assign(heights, columns, BoardLayout::gap);
        benchmark::DoNotOptimize(assigned);
    }
}
BENCHMARK(BM_BoardLayoutPass)->Arg(10000)->Unit(benchmark::kMicrosecond);

}
}
