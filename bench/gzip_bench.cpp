// Compression of a large surface world: zlib's level 9 in one stream (the
// size every world is held to, and the floor) against the world
// compressor's blocks at the SURFACE level on 0 (the writing thread), 1, 2
// and all worker threads, with `pigz -9 -p 1` over the same bytes.
// Run: build/molworld_bench --benchmark_filter=Gzip
// (taskset -c 0,1 in front shows a two-core machine).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "output/gzip_sink.h"

extern char** environ;

namespace {

constexpr int kMiB = 1024 * 1024;
constexpr int kTextMiB = 128;

// A surface mesh as the SURFACE writer lays it out: vertices in patches
// around atom centres (single precision, printed with six decimals), then
// triangles over nearby vertices.
std::string surfaceText(std::size_t size) {
  std::string text =
      "#VRML V2.0 utf8\nShape {\n\tgeometry IndexedFaceSet {\n\t\tcoord Coordinate {\n"
      "\t\t\tpoint [\n";
  std::mt19937 random(4);
  std::uniform_real_distribution<float> box(-40.0f, 40.0f), unit(-1.0f, 1.0f);
  char line[96];
  const std::size_t pointBytes = size * 3 / 4;
  int vertices = 0;
  while (text.size() < pointBytes) {
    float cx = box(random), cy = box(random), cz = box(random);
    for (int i = 0; i < 40; ++i, ++vertices) {
      float x = unit(random), y = unit(random), z = unit(random);
      float scale = 1.8f / std::max(1e-3f, std::sqrt(x * x + y * y + z * z));
      std::snprintf(line, sizeof line, "\t\t\t%f %f %f ,\n", double(cx + x * scale), double(cy + y * scale),
                    double(cz + z * scale));
      text += line;
    }
  }
  text += "\t\t\t]\n\t\t}\n\t\tcoordIndex [\n";
  std::uniform_int_distribution<int> near(1, 60);
  for (int v = 0; text.size() < size; v = (v + 1) % vertices) {
    std::snprintf(line, sizeof line, "\t\t\t%d, %d, %d, -1,\n", v, (v + near(random)) % vertices,
                  (v + near(random)) % vertices);
    text += line;
  }
  text.resize(size);
  return text;
}

const std::string& cachedText(std::size_t mib) {
  static std::map<std::size_t, std::string> texts;
  auto [at, added] = texts.try_emplace(mib);
  if (added) at->second = surfaceText(mib * kMiB);
  return at->second;
}

void compressToNull(benchmark::State& state, const molworld::GzipOptions& options) {
  const std::string& text = cachedText(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    auto sink = molworld::GzipSink::open("/dev/null", options);
    for (std::size_t at = 0; at < text.size(); at += 1 << 16)
      sink->write(std::string_view(text).substr(at, 1 << 16));
    if (!sink->finish()) state.SkipWithError("write failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_GzipZlibNine(benchmark::State& state) {
  compressToNull(state, {.level = molworld::GzipOptions::kZlibNine});
}

void BM_GzipBlocks(benchmark::State& state) {
  compressToNull(state,
                 {.displayMode = 4, .threads = static_cast<unsigned>(state.range(1)), .blockThreshold = 0});
  state.counters["threads"] = static_cast<double>(state.range(1));
}

// `pigz -9 -p 1 -c file > /dev/null` over the same text, written to a scratch file first.
void BM_GzipPigzFloor(benchmark::State& state) {
  const std::string& text = cachedText(static_cast<std::size_t>(state.range(0)));
  std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("molworld-bench-" + std::to_string(getpid()));
  std::ofstream(file, std::ios::binary) << text;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::string path = file.string();
  char* argv[] = {const_cast<char*>("pigz"),
                  const_cast<char*>("-9"),
                  const_cast<char*>("-p"),
                  const_cast<char*>("1"),
                  const_cast<char*>("-c"),
                  path.data(),
                  nullptr};
  for (auto _ : state) {
    pid_t pid = 0;
    int status = 0;
    if (posix_spawnp(&pid, "pigz", &actions, nullptr, argv, environ) != 0 || waitpid(pid, &status, 0) < 0 ||
        !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("pigz -9 -p 1 did not run (Debian pigz)");
      break;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  std::filesystem::remove(file);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void allThreads(benchmark::internal::Benchmark* bench) {
  long cores = std::max(1u, std::thread::hardware_concurrency());
  bench->Args({kTextMiB, 0});
  bench->Args({kTextMiB, 1});
  bench->Args({kTextMiB, 2});
  if (cores > 2) bench->Args({kTextMiB, cores});
}

BENCHMARK(BM_GzipPigzFloor)->Arg(kTextMiB)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_GzipZlibNine)->Arg(kTextMiB)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_GzipBlocks)->Apply(allThreads)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
