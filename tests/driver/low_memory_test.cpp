// A conversion short of memory, run as a user runs it: the built binary
// with its address space limited (ulimit -v), from the limit at which the
// atom table can just be had to well past it. Whatever fails (the bond
// search, the writers' text, the compressor's threads and buffers), the run
// ends with its status, never in an abort: the world is whole and
// "Successful conversion." is printed, or the message is "ERROR: Not enough
// memory." (exit code 2) and the earlier world is left as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "support/gzip_check.h"
#include "support/real_files.h"
#include "support/test_support.h"

namespace molworld {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMiB = 1024;  // in the KiB that ulimit -v counts

testing::RunResult runLimited(std::size_t kib, const std::vector<std::string>& args, const fs::path& cwd) {
  std::vector<std::string> shellArgs = {"-c", "ulimit -v " + std::to_string(kib) + " && exec \"$0\" \"$@\"",
                                        MOLWORLD_BIN};
  shellArgs.insert(shellArgs.end(), args.begin(), args.end());
  return testing::runProgram("/bin/sh", shellArgs, cwd);
}

struct Limits {
  std::size_t fails, loads;
};

// Where SPACEFILL, which loads the whole table (without bonds) and writes
// a sphere per atom, starts to succeed: a limit at which it fails and one a
// little above at which it succeeds.
Limits loadingLimits(const fs::path& pdb, const fs::path& dir) {
  Limits limits{4 * kMiB, 1024 * kMiB};
  while (limits.loads - limits.fails > kMiB / 2) {
    std::size_t middle = (limits.fails + limits.loads) / 2;
    (runLimited(middle, {pdb.string(), "probe.gz", "1"}, dir).exitCode == 0 ? limits.loads : limits.fails) =
        middle;
  }
  return limits;
}

const std::string kEarlier = "an earlier world";

void expectMemoryError(const testing::RunResult& result, const fs::path& world) {
  EXPECT_EQ(result.exitCode, 2) << result.out;
  EXPECT_NE(result.out.find("ERROR: Not enough memory.\n"), std::string::npos) << result.out;
  EXPECT_EQ(testing::readFile(world), kEarlier) << "the earlier world was replaced";
}

TEST(LowMemory, EveryLimitEndsInAWholeWorldOrTheMemoryError) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit here allows";
#endif
  // The largest real structure: its worlds are compressed in blocks on threads.
  fs::path pdb = testing::realPdbFile("2btv.pdb");
  if (pdb.empty()) GTEST_SKIP() << testing::noRealPdbFile("2btv.pdb");
  testing::TempDir dir;
  std::map<int, std::string> full;
  for (int mode = 1; mode <= 3; ++mode) {
    ASSERT_EQ(testing::runMolworld({pdb.string(), "full.gz", std::to_string(mode)}, dir.path()).exitCode, 0);
    full[mode] = testing::readGzipFile(dir / "full.gz");
  }
  const Limits limits = loadingLimits(pdb, dir.path());
  {
    SCOPED_TRACE("SPACEFILL, ulimit -v " + std::to_string(limits.fails));
    testing::writeFile(dir / "world.gz", kEarlier);
    auto result = runLimited(limits.fails, {pdb.string(), "world.gz", "1"}, dir.path());
    EXPECT_EQ(result.err, "");
    expectMemoryError(result, dir / "world.gz");
  }
  const std::size_t loads = limits.loads;
  int whole = 0, refused = 0;
  for (std::size_t extra : {0, 4, 8, 16, 32}) {
    for (int mode = 1; mode <= 3; ++mode) {
      SCOPED_TRACE("mode " + std::to_string(mode) + ", ulimit -v " + std::to_string(loads + extra * kMiB));
      testing::writeFile(dir / "world.gz", kEarlier);
      auto result =
          runLimited(loads + extra * kMiB, {pdb.string(), "world.gz", std::to_string(mode)}, dir.path());
      EXPECT_EQ(result.err, "");
      if (result.exitCode == 0) {
        EXPECT_NE(result.out.find("Successful conversion.\n"), std::string::npos) << result.out;
        auto text = testing::oneGzipMember(testing::readFile(dir / "world.gz"));
        ASSERT_TRUE(text.has_value()) << "no complete gzip file";
        EXPECT_TRUE(*text == full[mode]) << text->size() << " bytes against " << full[mode].size();
        ++whole;
      } else {
        expectMemoryError(result, dir / "world.gz");
        ++refused;
      }
    }
  }
  // Both ends of the range were reached: worlds written whole, and worlds refused.
  EXPECT_GT(whole, 0);
  EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace molworld
