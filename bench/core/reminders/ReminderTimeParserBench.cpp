#include "core/reminders/ReminderTimeParser.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using morvel::Calendar;
using morvel::ReminderTimeParser;

// A 200-character note as the jot panel sees it while the user types: several phrases that
// match patterns, some rejected, the usable one near the end.
std::string note()
{
    std::string text = "Last friday we said since monday the 5th of march draft is late; good morning Sam, "
                       "ping me about the invoice and the deck, then call the bank about fees friday at 3pm ";
    text.resize(200, '.');
    return text;
}

void parseNote(benchmark::State& state)
{
    const std::string text = note();
    const Calendar calendar("Europe/London", "en_GB");
    const morvel::Instant now = 770637600;                      // Monday 2 June 2025, 10:00 in London
    if (!ReminderTimeParser::firstTime(text, now, calendar)) {  // also compiles the patterns
        state.SkipWithError("the note should hold a usable time");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReminderTimeParser::firstTime(text, now, calendar));
    }
}
BENCHMARK(parseNote)->Unit(benchmark::kMicrosecond);

// The worst case for resolution: every phrase is a joined pair that resolves to a past time.
void parseNoteOfPastTimes(benchmark::State& state)
{
    std::string text;
    while (text.size() < 200) {
        text += "today at 9am, ";
    }
    text.resize(200);
    const Calendar calendar("Europe/London", "en_GB");
    const morvel::Instant now = 770637600;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReminderTimeParser::firstTime(text, now, calendar));
    }
}
BENCHMARK(parseNoteOfPastTimes)->Unit(benchmark::kMicrosecond);

// Long notes (a pasted document in the jot panel), 100 kB of one phrase over and over: every
// phrase a piece, every piece refused or resolving to the past, so the whole text is read.
void parseLongNote(benchmark::State& state, const std::string& phrase)
{
    std::string text;
    while (text.size() < 100000) {
        text += phrase;
    }
    const Calendar calendar("Europe/London", "en_GB");
    const morvel::Instant now = 770637600;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReminderTimeParser::firstTime(text, now, calendar));
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK_CAPTURE(parseLongNote, lastInTwoHours, std::string("last in 2 hours "))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(parseLongNote, lastFriday, std::string("last friday "))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(parseLongNote, todayAt9, std::string("today at 9am, "))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(parseLongNote, plainWords, std::string("the quick brown fox jumps over the lazy dog "))
    ->Unit(benchmark::kMillisecond);

}
