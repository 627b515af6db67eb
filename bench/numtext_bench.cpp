// The number text against the C++ library on the same inputs: format_display and format_plain
// beside std::to_chars(general, 7), parse_number beside std::from_chars on the plain texts of
// the same values. Three sets of values:
// - "any": random bit patterns that are finite singles (every exponent, subnormals included);
// - "whole": whole numbers below 100000;
// - "settings": what settings files hold, mostly small whole numbers, some with a place or two
//   after the point, a few negative.
// Each iteration goes through all inputs once, so that every function sees exactly the same
// ones; "per_value" is the time for one. Run with --benchmark_enable_random_interleaving so
// that each function and its peer take turns (bench/measure-numtext does).

#include <benchmark/benchmark.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "number_text.h"

namespace {

enum class Kind { any, whole, settings };

constexpr std::size_t sample_size = 4096;

// A value as a settings item holds it: a count or position (0-255 most often, sometimes up to
// the line's length), a pause with one or two places, now and then a negative one.
float settings_value(std::mt19937& random) {
    const auto pick = random() % 20;
    if (pick < 12) return static_cast<float>(random() % 256);
    if (pick < 16) return static_cast<float>(random() % 10000);
    if (pick < 18) return static_cast<float>(random() % 1000) / 10.0F;
    if (pick < 19) return static_cast<float>(random() % 1000) / 100.0F;
    return -static_cast<float>(random() % 100);
}

std::vector<float> sample_values(Kind kind) {
    std::mt19937 random(1);
    std::vector<float> values;
    while (values.size() < sample_size) {
        float value = 0.0F;
        switch (kind) {
            case Kind::any:
                value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
                break;
            case Kind::whole:
                value = static_cast<float>(random() % 100000);
                break;
            case Kind::settings:
                value = settings_value(random);
                break;
        }
        if (std::isfinite(value)) values.push_back(value);
    }
    return values;
}

// The plain texts of the values; each must read whole and alike by both readers, or the
// comparison would time different work. Made once for each set, so that under callgrind the
// check's calls fall in the first pass only and cancel out.
std::vector<std::string> make_texts(Kind kind) {
    std::vector<std::string> texts;
    for (const float value : sample_values(kind)) {
        std::string text = tick::format_plain(value);
        float peer = 0.0F;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), peer);
        const tick::ParsedNumber ours = tick::parse_number(text);
        if (error != std::errc{} || end != text.data() + text.size() || ours.error != 0 ||
            ours.end != text.size() ||
            std::bit_cast<std::uint32_t>(ours.value) != std::bit_cast<std::uint32_t>(peer)) {
            std::fprintf(stderr, "the readers differ on \"%s\"\n", text.c_str());
            std::abort();
        }
        texts.push_back(std::move(text));
    }
    return texts;
}

const std::vector<std::string>& sample_texts(Kind kind) {
    static const std::array<std::vector<std::string>, 3> texts{
        make_texts(Kind::any), make_texts(Kind::whole), make_texts(Kind::settings)};
    return texts.at(static_cast<std::size_t>(kind));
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

void to_chars(benchmark::State& state, Kind kind) {
    const auto values = sample_values(kind);
    std::array<char, 32> buffer{};
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
        for (const float value : values) {
            benchmark::DoNotOptimize(std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                                   value, std::chars_format::general, 7));
            benchmark::ClobberMemory();
        }
    }
    count_values(state, values.size());
}

void parse_number(benchmark::State& state, Kind kind) {
    const auto& texts = sample_texts(kind);
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
        for (const auto& text : texts) benchmark::DoNotOptimize(tick::parse_number(text));
    }
    count_values(state, texts.size());
}

void from_chars(benchmark::State& state, Kind kind) {
    const auto& texts = sample_texts(kind);
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
        for (const auto& text : texts) {
            float value = 0.0F;
            benchmark::DoNotOptimize(
                std::from_chars(text.data(), text.data() + text.size(), value));
            benchmark::DoNotOptimize(value);
        }
    }
    count_values(state, texts.size());
}

BENCHMARK_CAPTURE(format_display, any, Kind::any);
BENCHMARK_CAPTURE(format_plain, any, Kind::any);
BENCHMARK_CAPTURE(to_chars, any, Kind::any);
BENCHMARK_CAPTURE(parse_number, any, Kind::any);
BENCHMARK_CAPTURE(from_chars, any, Kind::any);
BENCHMARK_CAPTURE(format_display, whole, Kind::whole);
BENCHMARK_CAPTURE(format_plain, whole, Kind::whole);
BENCHMARK_CAPTURE(to_chars, whole, Kind::whole);
BENCHMARK_CAPTURE(parse_number, whole, Kind::whole);
BENCHMARK_CAPTURE(from_chars, whole, Kind::whole);
BENCHMARK_CAPTURE(format_display, settings, Kind::settings);
BENCHMARK_CAPTURE(format_plain, settings, Kind::settings);
BENCHMARK_CAPTURE(to_chars, settings, Kind::settings);
BENCHMARK_CAPTURE(parse_number, settings, Kind::settings);
BENCHMARK_CAPTURE(from_chars, settings, Kind::settings);

}  // namespace

BENCHMARK_MAIN();
