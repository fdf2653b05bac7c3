#include "output/gzip_sink.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <sstream>

#include "driver/converter.h"
#include "support/test_support.h"

namespace molworld {
namespace {

namespace fs = std::filesystem;
constexpr std::size_t kBlock = BlockDeflater::kBlockSize;
constexpr std::size_t kNever = std::numeric_limits<std::size_t>::max();

GzipOptions singleStream(int level = 9) { return {level, 1, kNever}; }
GzipOptions blocks(unsigned threads, int level = 9) { return {level, threads, 0}; }

// World-like text of exactly size bytes: coordinate lines, index lines and
// node text, with numbers from a fixed pseudo-random sequence.
std::string worldLikeText(std::size_t size) {
  std::string text;
  std::uint32_t state = 12345;
  auto next = [&state] { return state = state * 1664525u + 1013904223u; };
  char line[96];
  while (text.size() < size) {
    switch (next() >> 30) {
      case 0:
        std::snprintf(line, sizeof line, "\t\t\t%d , %d , %d , -1,\n", int(next() % 90000),
                      int(next() % 90000), int(next() % 90000));
        break;
      case 1:
        std::snprintf(line, sizeof line, "Transform {\n\ttranslation %f %f %f\n\tchildren USE C\n}\n",
                      int(next() % 200000) / 1000.0 - 100, int(next() % 200000) / 1000.0 - 100,
                      int(next() % 200000) / 1000.0 - 100);
        break;
      default:
        std::snprintf(line, sizeof line, "\t\t\t%f %f %f ,\n", int(next() % 2000000) / 10000.0 - 100,
                      int(next() % 2000000) / 10000.0 - 100, int(next() % 2000000) / 10000.0 - 100);
    }
    text += line;
  }
  text.resize(size);
  return text;
}

// Writes text the way the world writers do, in pieces of a few lines.
bool writeWorld(const fs::path& path, const std::string& text, const GzipOptions& options,
                bool* parallel = nullptr) {
  auto sink = GzipSink::open(path.string(), options);
  if (!sink) return false;
  for (std::size_t at = 0; at < text.size(); at += 1000) sink->write(std::string_view(text).substr(at, 1000));
  bool ok = sink->finish();
  if (parallel != nullptr) *parallel = sink->parallel();
  return ok;
}

// Runs a shell command with the files as its arguments "$@"; nullopt when
// the tool is not installed.
std::optional<testing::RunResult> runTool(const std::string& tool, const std::string& command,
                                          const std::vector<fs::path>& files, const fs::path& cwd) {
  if (testing::runProgram("/bin/sh", {"-c", "command -v " + tool}, cwd).exitCode != 0) return std::nullopt;
  std::vector<std::string> args = {"-c", command, "sh"};
  for (const fs::path& file : files) args.push_back(file.string());
  return testing::runProgram("/bin/sh", args, cwd);
}

// gzip -t and Python's gzip module read every file; Python gives back
// expected, the texts of all files one after another.
void expectOtherReadersAgree(const std::vector<fs::path>& files, const std::string& expected,
                             const fs::path& cwd) {
  if (auto gzip = runTool("gzip", "exec gzip -t \"$@\"", files, cwd)) {
    EXPECT_EQ(gzip->exitCode, 0) << gzip->err;
  } else {
    std::cout << "gzip not installed: the gzip -t check is skipped\n";
  }
  auto python = runTool("python3",
                        "exec python3 -c 'import gzip, sys\n"
                        "for p in sys.argv[1:]: sys.stdout.buffer.write(gzip.open(p).read())' \"$@\"",
                        files, cwd);
  if (!python) {
    std::cout << "python3 not installed: the Python gzip check is skipped\n";
    return;
  }
  EXPECT_EQ(python->exitCode, 0) << python->err;
  EXPECT_TRUE(python->out == expected) << "Python read " << python->out.size() << " bytes, expected "
                                       << expected.size();
}

TEST(GzipSink, BothBackEndsRoundTripAtBlockBoundaries) {
  struct Row {
    const char* name;
    std::size_t size;
  };
  const std::vector<Row> rows = {
      {"empty", 0},          {"one byte", 1},         {"block - 1", kBlock - 1},
      {"one block", kBlock}, {"block + 1", kBlock + 1}, {"several blocks", 5 * kBlock + 12345},
  };
  testing::TempDir dir;
  std::vector<fs::path> files;
  std::string expected;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string text = worldLikeText(row.size);
    fs::path single = dir / (std::string(row.name) + ".single.gz");
    fs::path parallel = dir / (std::string(row.name) + ".blocks.gz");
    bool usedBlocks = false;
    ASSERT_TRUE(writeWorld(single, text, singleStream(), &usedBlocks));
    EXPECT_FALSE(usedBlocks);
    ASSERT_TRUE(writeWorld(parallel, text, blocks(3), &usedBlocks));
    EXPECT_TRUE(usedBlocks);
    EXPECT_TRUE(testing::readGzipFile(single) == text);
    EXPECT_TRUE(testing::readGzipFile(parallel) == text);
    // The same header as zlib's: no name, no time, XFL 2 for level 9, Unix.
    EXPECT_EQ(testing::readFile(parallel).substr(0, 10), testing::readFile(single).substr(0, 10));
    EXPECT_EQ(testing::readFile(parallel).substr(0, 10), std::string("\x1f\x8b\x08\0\0\0\0\0\x02\x03", 10));
    files.insert(files.end(), {single, parallel});
    expected += text + text;
  }
  expectOtherReadersAgree(files, expected, dir.path());
}

TEST(GzipSink, BlocksTakeOverAtTheThreshold) {
  const std::size_t threshold = 300000;
  struct Row {
    const char* name;
    std::size_t size;
    bool parallel;
  };
  const std::vector<Row> rows = {
      {"threshold - 1", threshold - 1, false},
      {"threshold", threshold, true},
      {"threshold + 1", threshold + 1, true},
  };
  testing::TempDir dir;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string text = worldLikeText(row.size);
    bool usedBlocks = false;
    ASSERT_TRUE(writeWorld(dir / "world.gz", text, {9, 2, threshold}, &usedBlocks));
    EXPECT_EQ(usedBlocks, row.parallel);
    EXPECT_TRUE(testing::readGzipFile(dir / "world.gz") == text);
  }
}

// Several MiB through the default threshold: the same text back, and
// nearly the single stream's size.
TEST(GzipSink, LargeTextMatchesTheSingleStream) {
  const std::string text = worldLikeText(4 * 1024 * 1024 + 777);
  testing::TempDir dir;
  ASSERT_TRUE(writeWorld(dir / "single.gz", text, singleStream()));
  bool usedBlocks = false;
  ASSERT_TRUE(writeWorld(dir / "cores.gz", text, GzipOptions{}, &usedBlocks));
  EXPECT_TRUE(usedBlocks);
  EXPECT_TRUE(testing::readGzipFile(dir / "cores.gz") == text);
  const double singleSize = static_cast<double>(fs::file_size(dir / "single.gz"));
  EXPECT_LT(static_cast<double>(fs::file_size(dir / "cores.gz")), singleSize * 1.01);
  expectOtherReadersAgree({dir / "cores.gz"}, text, dir.path());
}

TEST(GzipSink, BlockBytesDoNotDependOnThreads) {
  const std::string text = worldLikeText(10 * kBlock + 99);
  testing::TempDir dir;
  ASSERT_TRUE(writeWorld(dir / "one.gz", text, blocks(1)));
  const std::string compressed = testing::readFile(dir / "one.gz");
  for (unsigned threads : {2u, 7u}) {
    SCOPED_TRACE(threads);
    ASSERT_TRUE(writeWorld(dir / "threads.gz", text, blocks(threads)));
    EXPECT_TRUE(testing::readFile(dir / "threads.gz") == compressed);
  }
}

TEST(GzipSink, ModeLevelReachesTheHeader) {
  struct Row {
    const char* mode;
    int level;
  };
  const std::vector<Row> rows = {{"w9", 9}, {"wb9", 9}, {"w1", 1}, {"w5", 5}, {"w", 6},
                                 {"a9", -1}, {"w9h", -1}, {"w0", -1}, {"r", -1}, {"", -1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mode);
    EXPECT_EQ(gzipWriteLevel(row.mode), row.level);
  }
  // Extra flags as zlib sets them: 2 at level 9, 4 at level 1, else 0.
  const std::string text = worldLikeText(3 * kBlock);
  testing::TempDir dir;
  for (auto [level, extraFlags] : {std::pair{9, 2}, {1, 4}, {5, 0}}) {
    SCOPED_TRACE(level);
    for (const GzipOptions& options : {singleStream(level), blocks(2, level)}) {
      ASSERT_TRUE(writeWorld(dir / "world.gz", text, options));
      EXPECT_EQ(testing::readFile(dir / "world.gz")[8], extraFlags);
      EXPECT_TRUE(testing::readGzipFile(dir / "world.gz") == text);
    }
  }
}

TEST(GzipSink, OtherModesGoThroughZlibAlone) {
  testing::TempDir dir;
  const std::string text = worldLikeText(50000);
  auto sink = GzipSink::open((dir / "world.gz").string(), "wb9h");
  ASSERT_NE(sink, nullptr);
  sink->write(text);
  EXPECT_TRUE(sink->finish());
  EXPECT_TRUE(testing::readGzipFile(dir / "world.gz") == text);
  EXPECT_EQ(GzipSink::open((dir / "missing" / "world.gz").string(), "w9"), nullptr);
  EXPECT_EQ(GzipSink::open((dir / "missing" / "world.gz").string(), "wb9h"), nullptr);
}

TEST(GzipSink, WriteErrorsFailTheFinish) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  struct Row {
    const char* name;
    std::function<std::unique_ptr<GzipSink>()> open;
    std::size_t size;
  };
  auto withOptions = [](GzipOptions options) { return [=] { return GzipSink::open("/dev/full", options); }; };
  const std::vector<Row> rows = {
      {"single stream, small", withOptions(singleStream()), 100},
      {"single stream, large", withOptions(singleStream()), 2 * 1024 * 1024},
      {"blocks, small", withOptions(blocks(2)), 100},
      {"blocks, large", withOptions(blocks(4)), 3 * 1024 * 1024},
      {"zlib alone", [] { return GzipSink::open("/dev/full", "wb9h"); }, 100},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto sink = row.open();
    ASSERT_NE(sink, nullptr);
    sink->write(worldLikeText(row.size));
    EXPECT_FALSE(sink->finish());
    EXPECT_FALSE(sink->good());
  }
}

// The driver's mode "w9" reaches the new writer, and a full disk is status -5.
TEST(GzipSink, ConverterUsesItForW9) {
  testing::TempDir dir;
  Molecule molecule;
  molecule.openOutput((dir / "world.gz").string(), "w9");
  ASSERT_EQ(molecule.status, 0);
  const std::string text = worldLikeText(5 * 1024 * 1024);
  molecule.output->write(text);
  EXPECT_TRUE(molecule.output->finish());
  auto* sink = dynamic_cast<GzipSink*>(molecule.output.get());
  ASSERT_NE(sink, nullptr);
  EXPECT_TRUE(sink->parallel());
  EXPECT_TRUE(testing::readGzipFile(dir / "world.gz") == text);

  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  std::ostringstream console;
  Converter converter(nullptr, console);
  converter.convert("/dev/full", 1, "w9");
  EXPECT_EQ(converter.status, -5);
}

// Enters a fresh folder holding the surface program (when it is built), so
// that SURFACE conversions find ./surf; goes back on leaving.
class SurfaceFolder {
 public:
  SurfaceFolder() : previous_(fs::current_path()) {
    const std::string surf = SURF_BIN;
    if (!surf.empty()) fs::create_symlink(surf, dir_ / "surf");
    fs::current_path(dir_.path());
  }
  ~SurfaceFolder() { fs::current_path(previous_); }
  SurfaceFolder(const SurfaceFolder&) = delete;
  SurfaceFolder& operator=(const SurfaceFolder&) = delete;

 private:
  testing::TempDir dir_;
  fs::path previous_;
};

std::string convertedWorld(const fs::path& pdb, int mode, const fs::path& out, const GzipOptions& options) {
  std::ostringstream console;
  Converter converter(pdb.c_str(), console);
  converter.enableBackground();
  EXPECT_EQ(converter.convert(GzipSink::open(out.string(), options), mode), 0);
  EXPECT_EQ(converter.status, 0);
  return testing::readGzipFile(out);
}

TEST(GzipSink, RealWorldsDecompressAlikeInEveryMode) {
  SurfaceFolder folder;
  for (const char* name : {"1crn.pdb", "4hhb.pdb"}) {
    fs::path pdb = testing::sharedPdb(name);
    if (pdb.empty()) GTEST_SKIP() << "the shared PDB collection is absent";
    // SURFACE needs the surface program of the same build.
    const int lastMode = std::string(SURF_BIN).empty() ? 3 : 4;
    for (int mode = 1; mode <= lastMode; ++mode) {
      SCOPED_TRACE(std::string(name) + " mode " + std::to_string(mode));
      std::string single = convertedWorld(pdb, mode, "single.gz", singleStream());
      std::string parallel = convertedWorld(pdb, mode, "blocks.gz", blocks(3));
      EXPECT_FALSE(single.empty());
      EXPECT_TRUE(single == parallel) << single.size() << " bytes against " << parallel.size();
    }
  }
}

}  // namespace
}  // namespace molworld
