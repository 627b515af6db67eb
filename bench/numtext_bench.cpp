// The number text against the C library on the same inputs: format_display and format_plain
// beside snprintf("%.7G"), parse_number beside strtof on the plain texts of the same values.
// "any" is random bit patterns (every exponent, subnormals included), "whole" is whole numbers
// below 100000, the kind most settings hold. Each iteration goes through all inputs once, so
// that every function sees exactly the same ones; "per_value" is the time for one.

#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "common/numtext/number_text.h"

namespace {

enum class Kind { whole, any };

std::vector<float> sample_values(Kind kind) {
    std::mt19937 random(1);
    std::vector<float> values;
    while (values.size() < 4096) {
        const float value = kind == Kind::whole
                                ? static_cast<float>(random() % 100000)
                                : std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (std::isfinite(value)) values.push_back(value);
    }
    return values;
}

std::vector<std::string> sample_texts(Kind kind) {
    std::vector<std::string> texts;
    for (const float value : sample_values(kind)) texts.push_back(tick::format_plain(value));
    return texts;
}

// Each value's time as a counter, beside the time of a pass over all of them.
void count_values(benchmark::State& state, std::size_t count) {
    state.counters["per_value"] = benchmark::Counter(
        static_cast<double>(count),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void format_display(benchmark::State& state, Kind kind) {
    const auto values = sample_values(kind);
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
        for (const float value : values) benchmark::DoNotOptimize(tick::format_display(value));
    }
    count_values(state, values.size());
}

void format_plain(benchmark::State& state, Kind kind) {
    const auto values = sample_values(kind);
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
        for (const float value : values) benchmark::DoNotOptimize(tick::format_plain(value));
    }
    count_values(state, values.size());
}

void c_snprintf(benchmark::State& state, Kind kind) {
    const auto values = sample_values(kind);
    char buffer[32];
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
        for (const float value : values) {
            benchmark::DoNotOptimize(
                std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(value)));
            benchmark::ClobberMemory();
        }
    }
    count_values(state, values.size());
}

void parse_number(benchmark::State& state, Kind kind) {
    const auto texts = sample_texts(kind);
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
        for (const auto& text : texts) benchmark::DoNotOptimize(tick::parse_number(text));
    }
    count_values(state, texts.size());
}

void c_strtof(benchmark::State& state, Kind kind) {
    const auto texts = sample_texts(kind);
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
        for (const auto& text : texts) {
            benchmark::DoNotOptimize(std::strtof(text.c_str(), nullptr));
        }
    }
    count_values(state, texts.size());
}

BENCHMARK_CAPTURE(format_display, any, Kind::any);
BENCHMARK_CAPTURE(format_plain, any, Kind::any);
BENCHMARK_CAPTURE(c_snprintf, any, Kind::any);
BENCHMARK_CAPTURE(parse_number, any, Kind::any);
BENCHMARK_CAPTURE(c_strtof, any, Kind::any);
BENCHMARK_CAPTURE(format_display, whole, Kind::whole);
BENCHMARK_CAPTURE(format_plain, whole, Kind::whole);
BENCHMARK_CAPTURE(c_snprintf, whole, Kind::whole);
BENCHMARK_CAPTURE(parse_number, whole, Kind::whole);
BENCHMARK_CAPTURE(c_strtof, whole, Kind::whole);

}  // namespace

BENCHMARK_MAIN();
