// A whole conversion of a large real structure in each display mode, split
// into our own work (loading, then formatting the world into a sink that
// drops the bytes) and the full job (the same world into the gzip file).
// Our share of the time is Format / Convert.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "driver/converter.h"
#include "vrml/world.h"

namespace molworld {
namespace {

namespace fs = std::filesystem;

const std::string& largestRealFile() {
  static const std::string text = [] {
    std::ifstream in(fs::path(SHARED_DIR) / "pdb" / "2btv.pdb");
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
  }();
  return text;
}

std::unique_ptr<Converter> loaded(std::ostream& console) {
  auto converter = std::make_unique<Converter>(nullptr, console);
  converter->loadPdb(std::make_unique<StringLineSource>(largestRealFile()));
  converter->style.enableBackground();
  return converter;
}

void Load(benchmark::State& state) {
  if (largestRealFile().empty()) return state.SkipWithError("../shared/pdb/2btv.pdb is absent");
  std::ostringstream console;
  for (auto _ : state) benchmark::DoNotOptimize(loaded(console));
}

// Each iteration gets a freshly loaded molecule, as a run has; the scene is
// built and written inside the timing.
void Format(benchmark::State& state) {
  if (largestRealFile().empty()) return state.SkipWithError("../shared/pdb/2btv.pdb is absent");
  std::ostringstream console;
  std::size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto converter = loaded(console);
    auto sink = std::make_unique<CountingSink>();
    CountingSink* counter = sink.get();
    converter->molecule->openOutput(std::move(sink));
    state.ResumeTiming();
    const int mode = static_cast<int>(state.range(0));
    writeWorld(*converter->molecule->output, buildScene(*converter->molecule, converter->style, mode),
               converter->style);
    converter->molecule->output->finish();
    bytes = counter->bytes;
  }
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes * state.iterations()));
}

void Convert(benchmark::State& state) {
  if (largestRealFile().empty()) return state.SkipWithError("../shared/pdb/2btv.pdb is absent");
  std::ostringstream console;
  fs::path world = fs::temp_directory_path() / "molworld-bench.wrl.gz";
  for (auto _ : state) {
    state.PauseTiming();
    auto converter = loaded(console);
    state.ResumeTiming();
    converter->convert(world.string(), static_cast<int>(state.range(0)), "w9");
  }
  state.counters["gzMB"] = static_cast<double>(fs::file_size(world)) / 1e6;
  fs::remove(world);
}

BENCHMARK(Load)->Unit(benchmark::kMillisecond);
BENCHMARK(Format)->ArgName("mode")->DenseRange(1, 3)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Convert)->ArgName("mode")->DenseRange(1, 3)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace molworld
