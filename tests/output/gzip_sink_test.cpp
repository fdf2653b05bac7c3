/*
 * Checks that GzipSink makes one gzip member of the text written to it, whichever way it
 * compresses: the whole text at once, in blocks with or without extra threads, or through zlib.
 * worldLikeText makes the input, writeWorld sends it through open, write and finish, and the file
 * is then inflated and compared with that input. Other tests pin down where blocks take over, how
 * a mode string chooses the back end, how write errors surface at finish, and when an adopted
 * descriptor is closed. Where gzip and Python are installed, they read the files too.
 */
#include "output/gzip_sink.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <sstream>

#include "driver/converter.h"
#include "output/world_levels.h"
#include "support/gzip_check.h"
#include "support/test_support.h"

namespace molworld {
namespace {

namespace fs = std::filesystem;
constexpr std::size_t kBlock = BlockDeflater::kBlockSize;
// A threshold that no text reaches, so blocks never take over.
constexpr std::size_t kNever = std::numeric_limits<std::size_t>::max();

GzipOptions whole(int level = GzipOptions::kByDisplayMode) {
  return {.level = level, .blockThreshold = kNever};
}
// A threshold of 0 sends even a single byte through blocks. With 0 threads the writing thread
// compresses them itself.
GzipOptions blocks(unsigned threads, int level = GzipOptions::kByDisplayMode) {
  return {.level = level, .threads = threads, .blockThreshold = 0};
}
GzipOptions zlibNine() { return {.level = GzipOptions::kZlibNine}; }

// World-like text of exactly size bytes: coordinate lines, index lines and
// node text, with numbers from a fixed pseudo-random sequence.
std::string worldLikeText(std::size_t size) {
  std::string text;
  std::uint32_t state = 12345;
  // Unsigned arithmetic wraps at 2^32, and each call of worldLikeText starts from the same state.
  // The compiler may choose the order of the calls inside one snprintf, so compare the text only
  // with output of the same build.
  auto next = [&state] { return state = state * 1664525u + 1013904223u; };
  // The longest line is the Transform with three values of -100.000000: 79 characters and the
  // terminator, so nothing is cut.
  char line[96];
  while (text.size() < size) {
    // Takes the top two bits, because the low bits of such a generator repeat after short periods.
    // Values 2 and 3 share the default, so about half the lines are coordinates.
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
        // Coordinates run from -100 to 99.9999: a draw of 1234567 gives 123.4567 - 100 and prints
        // as 23.456700.
        std::snprintf(line, sizeof line, "\t\t\t%f %f %f ,\n", int(next() % 2000000) / 10000.0 - 100,
                      int(next() % 2000000) / 10000.0 - 100, int(next() % 2000000) / 10000.0 - 100);
    }
    text += line;
  }
  // Cuts the last line wherever size falls, so the text may end in the middle of a number.
  text.resize(size);
  return text;
}

// Writes text the way the world writers do, in pieces of a few lines.
bool writeWorld(const fs::path& path, const std::string& text, const GzipOptions& options,
                bool* parallel = nullptr) {
  // When the file cannot be opened, parallel is left untouched, so callers set it beforehand.
  auto sink = GzipSink::open(path.string(), options);
  if (!sink) return false;
  // substr shortens the last piece. An empty text makes no write at all, which leaves the whole
  // member to finish.
  for (std::size_t at = 0; at < text.size(); at += 1000) sink->write(std::string_view(text).substr(at, 1000));
  bool ok = sink->finish();
  if (parallel != nullptr) *parallel = sink->parallel();
  return ok;
}

// Runs a shell command with the files as its arguments "$@"; nullopt when
// the tool is not installed.
std::optional<testing::RunResult> runTool(const std::string& tool, const std::string& command,
                                          const std::vector<fs::path>& files, const fs::path& cwd) {
  // tool goes into the command unquoted, so it must be a plain program name.
  if (testing::runProgram("/bin/sh", {"-c", "command -v " + tool}, cwd).exitCode != 0) return std::nullopt;
  // The extra "sh" fills $0, so the files start at $1. The quoted "$@" in the command then keeps
  // names with blanks, such as "block - 1.whole.gz", in one piece.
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
  // The line break after the import is needed: Python does not accept a for statement after a
  // semicolon.
  auto python = runTool("python3",
                        "exec python3 -c 'import gzip, sys\n"
                        "for p in sys.argv[1:]: sys.stdout.buffer.write(gzip.open(p).read())' \"$@\"",
                        files, cwd);
  if (!python) {
    std::cout << "python3 not installed: the Python gzip check is skipped\n";
    return;
  }
  EXPECT_EQ(python->exitCode, 0) << python->err;
  // Compared as a bool so that a mismatch reports the two sizes instead of printing megabytes of
  // text.
  EXPECT_TRUE(python->out == expected)
      << "Python read " << python->out.size() << " bytes, expected " << expected.size();
}

// Every back end at the sizes around a block: the same text back from one
// gzip member, with zlib's own header.
TEST(GzipSink, EveryBackEndRoundTripsAtBlockBoundaries) {
  struct Size {
    const char* name;
    std::size_t size;
  };
  // One byte either side of a block's end shows a lost or doubled byte at the edge. The last size
  // ends in a partly filled block.
  const std::vector<Size> sizes = {
      {"empty", 0},
      {"one byte", 1},
      {"tiny", kTinyWorld - 1},
      {"block - 1", kBlock - 1},
      {"one block", kBlock},
      {"block + 1", kBlock + 1},
      {"several blocks", 3 * kBlock + 12345},
  };
  struct Path {
    const char* name;
    GzipOptions options;
    bool parallel;
  };
  const std::vector<Path> paths = {
      {"whole", whole(), false},
      {"blocks on 3 threads", blocks(3), true},
      {"blocks on the writing thread", blocks(0), true},
      {"zlib", zlibNine(), false},
  };
  testing::TempDir dir;
  std::vector<fs::path> files;
  std::string expected;
  for (const Size& size : sizes) {
    const std::string text = worldLikeText(size.size);
    for (const Path& path : paths) {
      SCOPED_TRACE(std::string(size.name) + ", " + path.name);
      // Size and path together give each of the 28 files its own name, so all of them are still
      // there for the other readers at the end.
      fs::path file = dir / (std::string(size.name) + "." + path.name + ".gz");
      bool usedBlocks = false;
      ASSERT_TRUE(writeWorld(file, text, path.options, &usedBlocks));
      EXPECT_EQ(usedBlocks, path.parallel && size.size > 0) << "no text, nothing for blocks";
      const std::string bytes = testing::readFile(file);
      EXPECT_TRUE(testing::oneGzipMember(bytes) == text);
      // The two magic bytes, method 8 for deflate, no flags, a time of zero, extra flags 2 for the
      // strongest compression and 3 for Unix. The explicit length is needed because the literal
      // holds NUL bytes.
      EXPECT_EQ(bytes.substr(0, 10), std::string("\x1f\x8b\x08\0\0\0\0\0\x02\x03", 10));
      files.push_back(file);
      expected += text;
    }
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
  // The threshold itself already counts as reached. Written 1000 bytes at a time, 300,000 bytes
  // reach it exactly with the 300th piece, while 299,999 end one byte short.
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
    ASSERT_TRUE(writeWorld(dir / "world.gz", text, {.threads = 2, .blockThreshold = threshold}, &usedBlocks));
    EXPECT_EQ(usedBlocks, row.parallel);
    EXPECT_TRUE(testing::oneGzipMember(testing::readFile(dir / "world.gz")) == text);
  }
}

// The blocks are compressed alike whichever thread takes them, and written
// in order however they finish.
TEST(GzipSink, BlockBytesDoNotDependOnThreads) {
  // Ten full blocks and a short one, more than the seven threads of the largest case, so threads
  // have to take further blocks while earlier ones are being written.
  const std::string text = worldLikeText(10 * kBlock + 99);
  testing::TempDir dir;
  // The file made without threads is the reference. It is inflated once; the others need only
  // equal its bytes.
  ASSERT_TRUE(writeWorld(dir / "inline.gz", text, blocks(0)));
  const std::string compressed = testing::readFile(dir / "inline.gz");
  EXPECT_TRUE(testing::oneGzipMember(compressed) == text);
  for (unsigned threads : {1u, 2u, 7u}) {
    SCOPED_TRACE(threads);
    ASSERT_TRUE(writeWorld(dir / "threads.gz", text, blocks(threads)));
    EXPECT_TRUE(testing::readFile(dir / "threads.gz") == compressed);
  }
}

// The reference path is zlib's own stream: the bytes of one deflate call
// over the whole text, however the text arrives.
TEST(GzipSink, ZlibPathIsZlibsOwnStream) {
  const std::string text = worldLikeText(2 * kBlock + 5);
  testing::TempDir dir;
  ASSERT_TRUE(writeWorld(dir / "zlib.gz", text, zlibNine()));
  // The text arrived in writes of 1000 bytes. A flush after each of them would make the stream
  // longer than that of a single deflate call.
  EXPECT_EQ(fs::file_size(dir / "zlib.gz"), testing::zlibNineSize(text));
  EXPECT_TRUE(testing::oneGzipMember(testing::readFile(dir / "zlib.gz")) == text);
}

// "w9" (and "wb9") is the world compressor; any other mode is zlib's
// gzopen alone, at its own level.
TEST(GzipSink, ModesChooseTheBackEnd) {
  struct Row {
    const char* mode;
    bool worldCompressor;
    char extraFlags;
  };
  // extraFlags is byte 8 of the gzip header: 2 for the strongest compression, 4 for the fastest, 0
  // for neither. "wb9h" gives 2 as "w9" does, so only parallel() tells these two apart.
  const std::vector<Row> rows = {
      {"w9", true, 2}, {"wb9", true, 2}, {"w1", false, 4}, {"w5", false, 0}, {"wb9h", false, 2}};
  const std::string text = worldLikeText(3 * kBlock);
  testing::TempDir dir;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mode);
    auto sink = GzipSink::open((dir / "world.gz").string(), row.mode);
    ASSERT_NE(sink, nullptr);
    sink->write(text);
    // Asked before finish: three blocks of text are already enough for the world compressor to
    // have gone over to blocks at its default threshold.
    EXPECT_EQ(sink->parallel(), row.worldCompressor);
    EXPECT_TRUE(sink->finish());
    const std::string bytes = testing::readFile(dir / "world.gz");
    EXPECT_EQ(bytes[8], row.extraFlags);
    EXPECT_TRUE(testing::oneGzipMember(bytes) == text);
  }
  EXPECT_EQ(GzipSink::open((dir / "missing" / "world.gz").string(), "w9"), nullptr);
  EXPECT_EQ(GzipSink::open((dir / "missing" / "world.gz").string(), "wb9h"), nullptr);
}

TEST(GzipSink, WriteErrorsFailTheFinish) {
  // Linux opens /dev/full normally but fails each write to it with "no space left", so open
  // succeeds and the error has to come out later.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  struct Row {
    const char* name;
    std::function<std::unique_ptr<GzipSink>()> open;
    std::size_t size;
  };
  // The inner lambda copies options, since the parameter is gone by the time a row's open is
  // called.
  auto withOptions = [](GzipOptions options) { return [=] { return GzipSink::open("/dev/full", options); }; };
  const std::vector<Row> rows = {
      {"tiny", withOptions(whole()), 100},
      {"whole", withOptions(whole()), 200000},
      {"zlib", withOptions(zlibNine()), 2 * 1024 * 1024},
      {"blocks, small", withOptions(blocks(2)), 100},
      {"blocks, large", withOptions(blocks(4)), 3 * 1024 * 1024},
      {"blocks on the writing thread", withOptions(blocks(0)), 3 * 1024 * 1024},
      {"zlib alone", [] { return GzipSink::open("/dev/full", "wb9h"); }, 100},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto sink = row.open();
    ASSERT_NE(sink, nullptr);
    sink->write(worldLikeText(row.size));
    EXPECT_FALSE(sink->finish());
    EXPECT_FALSE(sink->good());
    // A full device must not be taken for a lack of memory, which the sink reports separately.
    EXPECT_FALSE(sink->outOfMemory());
  }
}

// A descriptor handed over is written and closed with the sink.
TEST(GzipSink, AdoptedDescriptorIsWrittenAndClosed) {
  testing::TempDir dir;
  int fd = ::open((dir / "world.gz").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  const std::string text = worldLikeText(2 * kBlock);
  auto sink = GzipSink::adopt(fd, {.displayMode = 3});
  ASSERT_NE(sink, nullptr);
  sink->write(text);
  EXPECT_TRUE(sink->finish());
  // F_GETFD gives -1 for a closed descriptor. The sink still exists here, so finish itself did the
  // closing. The check must come before the file is read back, as opening it could reuse the same
  // number.
  EXPECT_EQ(::fcntl(fd, F_GETFD), -1);
  EXPECT_TRUE(testing::oneGzipMember(testing::readFile(dir / "world.gz")) == text);
}

// The display mode the driver converts in reaches the compressor: the world
// is the bytes a sink told that mode makes of the same text.
TEST(GzipSink, ConverterPassesItsDisplayMode) {
  testing::TempDir dir;
  const fs::path pdb = fs::path(SOURCE_DIR) / "examples" / "1ubq.pdb";
  for (int mode : {1, 3}) {
    SCOPED_TRACE(mode);
    std::ostringstream console;
    Converter converter(pdb.c_str(), console);
    converter.convert((dir / "world.gz").string(), mode, "w9");
    ASSERT_EQ(converter.status, 0);
    const std::string bytes = testing::readFile(dir / "world.gz");
    // A file that is not one gzip member becomes "?", which then fails the length check below.
    const std::string text = testing::oneGzipMember(bytes).value_or("?");
    ASSERT_GT(text.size(), kTinyWorld);
    // writeWorld cuts the text into its own pieces of 1000 bytes, so equal files also show that
    // the sizes of the writes leave no trace in the output.
    ASSERT_TRUE(writeWorld(dir / "sink.gz", text, {.displayMode = mode}));
    EXPECT_TRUE(testing::readFile(dir / "sink.gz") == bytes);
    // 4 - mode swaps the two modes, 1 for 3 and 3 for 1. Without this counter-check, a display
    // mode that was ignored would pass unnoticed.
    ASSERT_TRUE(writeWorld(dir / "other.gz", text, {.displayMode = 4 - mode}));
    EXPECT_FALSE(testing::readFile(dir / "other.gz") == bytes) << "the levels of modes 1 and 3 differ";
  }
}

}  // namespace
}  // namespace molworld
