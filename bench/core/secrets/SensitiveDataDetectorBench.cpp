#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "core/base/UnicodeText.h"
#include "core/secrets/GitleaksMatcher.h"
#include "core/secrets/GitleaksRulesJson.h"
#include "core/secrets/SensitiveDataDetector.h"
#include "tests/core/secrets/MachineMadeTexts.h"
#include "tests/core/secrets/SlowRuleTexts.h"

using morvel::GitleaksMatcher;
using morvel::SensitiveDataDetector;
using morvel::testing::repeatedTo;

namespace {

// Ordinary prose and code, repeated up to `size` bytes (all ASCII, so bytes are characters).
// `function` names the function in the code.
std::string proseAndCode(std::size_t size, const std::string& function = "squareSum")
{
    const std::string sample =
        "The quarterly report is attached. Revenue grew in every region except the north, where two stores\n"
        "closed for renovation; we expect them to reopen in the spring. Please send comments by Friday.\n"
        "\n"
        "#include <vector>\n"
        "int "
        + function
        + "(const std::vector<int>& values) {\n"
          "    int total = 0;  // plain loop, no allocation\n"
          "    for (int v : values)\n"
          "        total += v * v;\n"
          "    return total;\n"
          "}\n"
          "const config = { retries: 3, timeoutMs: 2500, endpoint: \"https://example.com/api/v2/items\" };\n"
          "SELECT id, name, created_at FROM customers WHERE region = 'west' ORDER BY created_at DESC;\n"
          "git commit -m \"Fix the off-by-one in the pager\" && git push origin main\n";
    return repeatedTo(sample, size);
}

std::string fileText(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Compiles every pattern of the embedded set, which otherwise compile as texts reach them.
void compileEveryPattern()
{
    const auto& loaded = GitleaksMatcher::loaded();
    const auto compileAll = [](const auto& patterns) {
        for (const auto& pattern : patterns)
            pattern->get();
    };
    for (const auto& rule : loaded.rules) {
        rule.regex->get();
        if (rule.lead)
            rule.lead->rest->get();
        for (const auto& allowlist : rule.allowlists)
            compileAll(allowlist.regexes);
    }
    compileAll(loaded.globalAllowlist.regexes);
}

void run(benchmark::State& state, const std::string& text)
{
    SensitiveDataDetector::detect("warm up the rule set");
    compileEveryPattern();
    for (auto _ : state)
        benchmark::DoNotOptimize(SensitiveDataDetector::detect(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_Detect1KB(benchmark::State& state) { run(state, proseAndCode(1024)); }
void BM_DetectProseAndCode(benchmark::State& state) { run(state, proseAndCode(state.range(0))); }
// "sumOfSquares" holds the keyword "sumo", which wakes two rules of the key-word-prefixed shape.
void BM_DetectNamingARuleKeyword(benchmark::State& state) { run(state, proseAndCode(state.range(0), "sumOfSquares")); }
void BM_DetectRuleFile(benchmark::State& state)
{
    run(state, fileText(MORVEL_SOURCE_DIR "/resources/gitleaks/gitleaks.toml"));
}

void BM_DetectRepeatedKey(benchmark::State& state) { run(state, repeatedTo("KEY", state.range(0))); }

// The texts on which a backtracking engine took seconds to minutes; the first argument picks one.
void BM_DetectSlowText(benchmark::State& state)
{
    const auto texts = morvel::testing::slowRuleTexts(static_cast<std::size_t>(state.range(1)));
    const auto& [name, text] = texts.at(static_cast<std::size_t>(state.range(0)));
    state.SetLabel(name);
    run(state, text);
}

// Harmless texts that programs make (base64, a data address, hex, minified JSON, a long web
// address, 10,000 lines of prose); the first argument picks one, the second is its size.
void BM_DetectMachineMade(benchmark::State& state)
{
    const auto texts = morvel::testing::machineMadeTexts(static_cast<std::size_t>(state.range(1)));
    const auto& [name, text] = texts.at(static_cast<std::size_t>(state.range(0)));
    state.SetLabel(name);
    run(state, text);
}

// Every keyword of the rule set once, then prose: every rule is a candidate and none finds anything.
void BM_DetectEveryKeyword(benchmark::State& state)
{
    std::string text;
    for (const auto& keyword : GitleaksMatcher::loaded().keywordIndex.keywords())
        text += keyword + " ";
    text += "\n";
    text += repeatedTo("The quarterly report is attached. Revenue grew in every region except the north.\n",
                       static_cast<std::size_t>(state.range(0)) - text.size());
    run(state, text);
}

// The worst case of the rule set: every rule runs over the keyword-dense rule file, as if none
// found anything (the detector stops at the first finding).
void BM_EveryRuleOverRuleFile(benchmark::State& state)
{
    const auto text = fileText(MORVEL_SOURCE_DIR "/resources/gitleaks/gitleaks.toml");
    const auto& rules = GitleaksMatcher::loaded().rules;
    compileEveryPattern();
    for (auto _ : state) {
        for (const auto& rule : rules) {
            benchmark::DoNotOptimize(
                GitleaksMatcher::firstFinding(text, [&](const std::string& id) { return id == rule.id; }));
        }
    }
}

// The embedded set built with every pattern compiled at once.
void BM_BuildRuleSetCompiled(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(GitleaksMatcher::build(morvel::gitleaksRulesJson()));
}

// The embedded set built as the application builds it, then a first text: 1 KB of prose and
// code (0), or every keyword of the set (1), which compiles each rule.
void BM_BuildRuleSetAndFirstText(benchmark::State& state)
{
    std::string text = proseAndCode(1024);
    if (state.range(0) == 1) {
        text.clear();
        for (const auto& keyword : GitleaksMatcher::loaded().keywordIndex.keywords())
            text += keyword + " ";
    }
    const auto all = [](const std::string&) { return true; };
    for (auto _ : state) {
        const auto rules = GitleaksMatcher::build(morvel::gitleaksRulesJson(), GitleaksMatcher::Compile::onFirstUse);
        benchmark::DoNotOptimize(GitleaksMatcher::firstFinding(text, all, rules));
    }
}

constexpr int64_t k100 = 100000;
constexpr int64_t m1 = 1000000;

}

BENCHMARK(BM_BuildRuleSetCompiled)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_BuildRuleSetAndFirstText)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Detect1KB)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DetectProseAndCode)
    ->Arg(k100)
    ->Arg(m1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_DetectNamingARuleKeyword)
    ->Arg(k100)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_DetectMachineMade)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {k100, m1}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_DetectEveryKeyword)->Arg(k100)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DetectRuleFile)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_EveryRuleOverRuleFile)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
// One run each: before the rules ran in linear time, some of these took minutes.
BENCHMARK(BM_DetectRepeatedKey)
    ->Arg(k100)
    ->Arg(m1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_DetectSlowText)
    ->ArgsProduct({{0, 1, 2, 3}, {k100, m1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
