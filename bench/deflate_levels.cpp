// The study behind output/world_levels.cpp: every file of the shared PDB
// collection in every display mode, each world compressed as the world
// compressor would (whole below a block, else in 1 MiB blocks joined into
// one stream) at every libdeflate level, against zlib's level 9 in one
// stream. Worlds below kTinyWorld, which zlib itself compresses, are left
// out. Prints, per mode and per path, the worst size ratio of each level
// and the world it occurs in, and each level's speed against zlib level 9
// over all those worlds.
//
//   build/deflate_levels [--max-near-optimal-mb 50] [--modes 1,2,3,4,5]
//
// Run in a folder holding ./surf (a link to build/surf) for SURFACE. Levels 10 to 12 are
// slower than zlib itself; worlds past --max-near-optimal-mb skip them.
// Takes several minutes on 15 cores (the SURFACE worlds of the large
// structures reach 530 MB).
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "driver/converter.h"
#include "output/block_deflater.h"
#include "output/deflate_join.h"
#include "output/output_sink.h"
#include "output/world_levels.h"

namespace molworld {
namespace {

namespace fs = std::filesystem;
constexpr int kLevels = 12;
constexpr std::size_t kBlock = BlockDeflater::kBlockSize;
constexpr std::size_t kGzipWrapper = 18;  // header and trailer

double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

std::size_t zlibNine(const std::string& text) {
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::vector<Bytef> out(deflateBound(&z, text.size()));
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  std::size_t size = z.total_out + kGzipWrapper;
  deflateEnd(&z);
  return size;
}

// The gzip size the world compressor's path gives at a libdeflate level;
// the joint between blocks is measured, not estimated.
std::size_t libdeflateSize(const std::string& text, int level) {
  libdeflate_compressor* deflater = libdeflate_alloc_compressor(level);
  std::size_t piece = text.size() < kBlock ? std::max<std::size_t>(text.size(), 1) : kBlock;
  std::vector<unsigned char> out(libdeflate_deflate_compress_bound(deflater, piece) + DeflateJoiner::kGrowth);
  DeflateJoiner joiner;
  std::size_t total = kGzipWrapper;
  for (std::size_t at = 0; at == 0 || at < text.size(); at += piece) {
    std::size_t take = std::min(piece, text.size() - at);
    std::size_t size = libdeflate_deflate_compress(deflater, text.data() + at, take, out.data(), out.size());
    if (at + take < text.size()) size = joiner.continueStream(out.data(), size);
    total += size;
  }
  libdeflate_free_compressor(deflater);
  return total;
}

std::string worldText(const fs::path& pdb, int mode) {
  std::ostringstream console;
  Converter converter(pdb.c_str(), console);
  converter.style.enableBackground();
  auto sink = std::make_unique<StringSink>();
  StringSink& text = *sink;
  converter.convert(std::move(sink), mode);
  return text.text();
}

struct Worst {
  double ratio = 0;
  std::string world;
};

struct Tally {
  Worst worst[kLevels + 1];
  double levelSeconds[kLevels + 1] = {};
  double zlibSeconds = 0;
  double zlibSecondsAll = 0;  // over the worlds levels 10 to 12 were run on
};

}  // namespace
}  // namespace molworld

int main(int argc, char** argv) {
  using namespace molworld;
  double maxNearOptimalMb = 50;
  std::vector<int> modeList = {1, 2, 3, 4, 5};
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--max-near-optimal-mb") == 0) maxNearOptimalMb = std::atof(argv[i + 1]);
    if (std::strcmp(argv[i], "--modes") == 0) {
      modeList.clear();
      std::istringstream list(argv[i + 1]);
      for (std::string mode; std::getline(list, mode, ',');) modeList.push_back(std::clamp(std::atoi(mode.c_str()), 1, 5));
    }
  }
  fs::path collection = fs::path(SHARED_DIR) / "pdb";
  if (!fs::exists(collection)) {
    std::fprintf(stderr, "the shared PDB collection is absent\n");
    return 1;
  }
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(collection))
    if (entry.path().filename() != "MANIFEST.tsv") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  const char* paths[] = {"one buffer", "blocks"};
  std::map<std::pair<int, int>, Tally> tallies;  // (mode, path)
  for (int mode : modeList) {
    for (const fs::path& pdb : files) {
      const std::string text = worldText(pdb, mode);
      if (text.size() < kTinyWorld) continue;
      auto start = std::chrono::steady_clock::now();
      const double zlibSize = static_cast<double>(zlibNine(text));
      const double zlibTime = seconds(start);
      const int top = text.size() > maxNearOptimalMb * 1e6 ? 9 : kLevels;
      std::vector<double> ratio(kLevels + 1), time(kLevels + 1);
      std::vector<std::thread> threads;
      for (int level = 1; level <= top; ++level)
        threads.emplace_back([&, level] {
          auto begin = std::chrono::steady_clock::now();
          ratio[level] = static_cast<double>(libdeflateSize(text, level)) / zlibSize;
          time[level] = seconds(begin);
        });
      for (std::thread& thread : threads) thread.join();
      Tally& tally = tallies[{mode, text.size() < kBlock ? 0 : 1}];
      tally.zlibSeconds += zlibTime;
      if (top == kLevels) tally.zlibSecondsAll += zlibTime;
      std::string name = pdb.filename().string() + " (" + std::to_string(text.size()) + " B)";
      for (int level = 1; level <= top; ++level) {
        tally.levelSeconds[level] += time[level];
        if (ratio[level] > tally.worst[level].ratio) tally.worst[level] = {ratio[level], name};
      }
      std::fprintf(stderr, "mode %d %s: zlib %.0f B\n", mode, name.c_str(), zlibSize);
    }
  }
  const char* modes[] = {"", "SPACEFILL", "BALLANDSTICK", "WIREFRAME", "SURFACE", "CARTOON"};
  std::printf(
      "| mode | path | level | worst size / zlib 9 | in | speed / zlib 9 |\n|---|---|---|---|---|---|\n");
  for (auto& [key, tally] : tallies)
    for (int level = 1; level <= kLevels; ++level) {
      if (tally.worst[level].world.empty()) continue;
      double zlib = level > 9 ? tally.zlibSecondsAll : tally.zlibSeconds;
      std::printf("| %s | %s | %d | %.4f | %s | %.1fx |\n", modes[key.first], paths[key.second], level,
                  tally.worst[level].ratio, tally.worst[level].world.c_str(),
                  zlib / tally.levelSeconds[level]);
    }
  return 0;
}
