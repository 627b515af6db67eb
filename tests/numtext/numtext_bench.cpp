/*
 * Times format_plain and parse_number on 4096 prepared floats, either small whole numbers or
 * random bit patterns. The inputs are built before each timed loop, so their cost stays out of the
 * result.
 */
#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "common/numtext/number_text.h"

namespace {

std::vector<float> sample_values(bool whole) {
    // A fixed seed repeats the same values in every run, which keeps timings comparable.
    std::mt19937 random(1);
    std::vector<float> values;
    while (values.size() < 4096) {
        // Whole values stay below 100000, under 2^24, so the cast is exact.
        const float value = whole ? static_cast<float>(random() % 100000)
                                  : std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        // Random bits can form an infinity or NaN; those are drawn again.
        if (std::isfinite(value)) values.push_back(value);
    }
    return values;
}

void format_values(benchmark::State& state, bool whole) {
    const auto values = sample_values(whole);
    std::size_t i = 0;
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
        benchmark::DoNotOptimize(tick::format_plain(values[i++ % values.size()]));
    }
}

void parse_values(benchmark::State& state, bool whole) {
    std::vector<std::string> texts;
    for (const float value : sample_values(whole)) texts.push_back(tick::format_plain(value));
    std::size_t i = 0;
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
        // Without DoNotOptimize the compiler could drop the unused result; the index wraps after
        // the last text.
        benchmark::DoNotOptimize(tick::parse_number(texts[i++ % texts.size()]));
    }
}

void format_whole(benchmark::State& state) {
    format_values(state, true);
}
void format_any(benchmark::State& state) {
    format_values(state, false);
}
void parse_whole(benchmark::State& state) {
    parse_values(state, true);
}
void parse_any(benchmark::State& state) {
    parse_values(state, false);
}

BENCHMARK(format_whole);
BENCHMARK(format_any);
BENCHMARK(parse_whole);
BENCHMARK(parse_any);

}  // namespace

BENCHMARK_MAIN();
