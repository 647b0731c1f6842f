/*
 * Times the link metadata parser on one realistic page and on four malformed ones that invite
 * repeated rescanning. The pages are built by repeating a unit up to nearly the same size, about 4
 * MB, so their times can be compared directly. A malformed page that takes far longer than the
 * ordinary one suggests that parsing time no longer grows in line with the input.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "core/links/LinkMetadataParser.h"

using morvel::LinkMetadataParser;

namespace {

constexpr std::size_t pageBytes = 4'000'000;

// Adds whole units while the tail still fits, so the page stays within pageBytes as long as head
// and tail alone do. For the single huge tag, 6 bytes of head, 76,922 units of 52 bytes and 1 byte
// of tail make 3,999,951 bytes.
std::string repeatedTo(const std::string& head, const std::string& unit, const std::string& tail = "")
{
    std::string page = head;
    while (page.size() + unit.size() + tail.size() <= pageBytes) {
        page += unit;
    }
    return page + tail;
}

// A news-like page: metadata in the head, then a long body of paragraphs, links and pictures.
std::string ordinaryPage()
{
    const std::string head = R"(<!doctype html><html lang="en"><head><meta charset="utf-8">
<title>Quarterly results &amp; outlook &#8212; Example News</title>
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta property="og:type" content="article">
<meta property="og:site_name" content="Example News">
<meta name="twitter:card" content="summary_large_image">
<link rel="stylesheet" href="/assets/site.css"><link rel="preload" href="/assets/font.woff2" as="font">
<link rel="icon" type="image/png" sizes="32x32" href="/favicon-32.png">
</head><body>
)";
    // The script holds a ">" that closes no tag, and the links and pictures carry attributes, so
    // the body is more than plain text to skip.
    const std::string paragraph =
        R"(<div class="story"><p>Revenue grew in every region except the north, where two )"
        R"(stores closed for renovation. <a href="/markets/2025/q3" rel="nofollow">Read more</a> )"
        R"(and see the <img src="/img/chart.png" alt="chart" width="640" height="360"> chart.</p>)"
        "<script>window.dataLayer = window.dataLayer || []; dataLayer.push({a: 1 > 0});</script></div>\n";
    return repeatedTo(head, paragraph, "</body></html>");
}

// Shared timing loop. The page comes in by reference and must already be built, so that only
// parsing is measured.
void parse(benchmark::State& state, const std::string& page)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(LinkMetadataParser::parse(page, "https://news.example.com/markets/today"));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}

void ordinary(benchmark::State& state)
{
    // Static because the library may call a benchmark function several times while it settles on
    // an iteration count; the page is then built only once.
    static const std::string page = ordinaryPage();
    parse(state, page);
}

// "<meta " and "<link " over and over with no ">" anywhere.
void unclosedTags(benchmark::State& state)
{
    static const std::string page = repeatedTo("<html><head>", "<meta property=\"og:title\" <link rel=\"icon\" ");
    parse(state, page);
}

// One enormous tag: the attribute appears everywhere, the content never, and ">" only at the end.
void oneHugeTag(benchmark::State& state)
{
    static const std::string page =
        repeatedTo("<meta ", "property=\"og:image\" name=\"twitter:title\" rel=\"icon\" ", ">");
    parse(state, page);
}

// Many short tags that each almost match.
void manyNearMisses(benchmark::State& state)
{
    // The quote opened after content= is not closed within its own tag. The next quote is the one
    // after rel=, so read strictly the value is x><link rel= and swallows the start of the
    // following tag.
    static const std::string page =
        repeatedTo("", "<meta property=\"og:title\" content=\"x><link rel=\"icon\" href=\"y>\n");
    parse(state, page);
}

// A title that never closes, and title tags without ">".
void unclosedTitles(benchmark::State& state)
{
    // Only the head holds a complete opening tag; each repeated unit starts another title tag that
    // never reaches a ">".
    static const std::string page = repeatedTo("<title>", "<title words and more words ");
    parse(state, page);
}

}

BENCHMARK(ordinary)->Unit(benchmark::kMillisecond);
BENCHMARK(unclosedTags)->Unit(benchmark::kMillisecond);
BENCHMARK(oneHugeTag)->Unit(benchmark::kMillisecond);
BENCHMARK(manyNearMisses)->Unit(benchmark::kMillisecond);
BENCHMARK(unclosedTitles)->Unit(benchmark::kMillisecond);
