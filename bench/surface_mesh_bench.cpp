// The triangle file into VRML: the mesh writer over a large file, beside a
// scanf reading of the same file for scale.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "scene/surface_groups.h"
#include "surface/triangle_reader.h"
#include "vrml/face_sets.h"

namespace molworld {
namespace {

// About 1 MB per 10k records; C, N, O groups of many spheres each.
// The scratch file, removed when the benchmark program ends.
struct ScratchFile {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("molworld-bench-" + std::to_string(::getpid()) + ".tri");
  ~ScratchFile() {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
};

const std::filesystem::path& triangleFile(int records) {
  static ScratchFile scratch;
  const std::filesystem::path& path = scratch.path;
  static int written = 0;
  if (written != records) {
    std::mt19937 random(1);
    std::uniform_real_distribution<float> value(-50, 50);
    std::ofstream out(path);
    char line[512];
    for (int r = 0; r < records; ++r) {
      int sphere = static_cast<int>(static_cast<long long>(r) * 3000 / records);
      int n = std::snprintf(line, sizeof line, "%d", sphere);
      for (int k = 0; k < 18; ++k) n += std::snprintf(line + n, sizeof line - n, " %.6f", value(random));
      out << line << '\n';
    }
    written = records;
  }
  return path;
}

void BM_WriteSurfaceMesh(benchmark::State& state) {
  const auto& path = triangleFile(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Style style;
    CountingSink counted;
    SurfaceGroupTable groups = surfaceGroups(style);
    for (std::size_t g = 0; g < groups.size(); ++g) {
      groups[g].firstIndex = static_cast<std::int32_t>(std::min<std::size_t>(g, 3) * 1000);
      groups[g].endIndex = static_cast<std::int32_t>(std::min<std::size_t>(g + 1, 3) * 1000);
    }
    auto reader = TriangleReader::open(path);
    writeSurfaceMesh(counted, groups, *reader);
    counted.finish();
    benchmark::DoNotOptimize(counted.bytes);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_WriteSurfaceMesh)->Arg(200000)->Unit(benchmark::kMillisecond);

// One scanf pass over the same file, without any output: what the mesh
// writer's reading costs when each number goes through fscanf.
void BM_ScanfReading(benchmark::State& state) {
  const auto& path = triangleFile(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::FILE* file = std::fopen(path.c_str(), "r");
    int index;
    float v;
    double sum = 0;
    while (std::fscanf(file, "%d", &index) == 1)
      for (int k = 0; k < 18 && std::fscanf(file, "%g", &v) == 1; ++k) sum += v;
    std::fclose(file);
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_ScanfReading)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace molworld
