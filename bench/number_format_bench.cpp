// The two real forms of the worlds, one number per iteration (so Time is ns
// per number), on coordinates as the writers see them: floats below 1e4
// widened to double. Ours against std::to_chars with a precision (what the
// writers used before) and against snprintf.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "output/number_format.h"

namespace molworld {
namespace {

const std::vector<double>& coordinates() {
  static const std::vector<double> values = [] {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-1e4f, 1e4f);
    std::vector<double> all(4096);
    for (double& v : all) v = coordinate(random);
    return all;
  }();
  return values;
}

template <typename Append>
void formatEach(benchmark::State& state, Append append) {
  const std::vector<double>& values = coordinates();
  std::string text;
  std::size_t i = 0;
  for (auto _ : state) {
    if (text.size() > (1 << 16)) text.clear();
    append(text, values[i++ & (values.size() - 1)]);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetItemsProcessed(state.iterations());
}

void appendToChars(std::string& out, double v, std::chars_format form) {
  char text[330];
  auto result = std::to_chars(text, text + sizeof text, v, form, 6);
  out.append(text, result.ptr);
}

void FixedOurs(benchmark::State& state) { formatEach(state, appendFixed); }
void FixedToChars(benchmark::State& state) {
  formatEach(state, [](std::string& out, double v) { appendToChars(out, v, std::chars_format::fixed); });
}
void FixedPrintf(benchmark::State& state) {
  formatEach(state, [](std::string& out, double v) {
    char text[330];
    out.append(text, static_cast<std::size_t>(std::snprintf(text, sizeof text, "%f", v)));
  });
}

void GeneralOurs(benchmark::State& state) { formatEach(state, appendGeneral); }
void GeneralToChars(benchmark::State& state) {
  formatEach(state, [](std::string& out, double v) { appendToChars(out, v, std::chars_format::general); });
}
void GeneralPrintf(benchmark::State& state) {
  formatEach(state, [](std::string& out, double v) {
    char text[330];
    out.append(text, static_cast<std::size_t>(std::snprintf(text, sizeof text, "%g", v)));
  });
}

BENCHMARK(FixedOurs);
BENCHMARK(FixedToChars);
BENCHMARK(FixedPrintf);
BENCHMARK(GeneralOurs);
BENCHMARK(GeneralToChars);
BENCHMARK(GeneralPrintf);

}  // namespace
}  // namespace molworld
