// tools/molworld-batch, run as a user runs it: a directory of real files with
// one bad file and awkward names, in every display mode, through both job
// runners; then a list on standard input, and an interrupted run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <signal.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace molworld {
namespace {

namespace fs = std::filesystem;
using testing::listing;
using testing::readFile;
using testing::readGzipFile;
using testing::runProgram;
using testing::TempDir;
using testing::writeFile;

const std::string kScript = std::string(SOURCE_DIR) + "/tools/molworld-batch";
const std::string kOddName = "ubq copy's $(touch pwned); `x`";
const std::string kBadMessage = "ERROR: Invalid PDB format.";

// Stands in for surf until the real one is built: one triangle on atom 0.
constexpr const char* kStandInSurf =
    "#!/bin/sh\necho '0 0 0 0 0 0 1 1 0 0 0 0 1 0 1 0 0 0 1' > tmp4surf.tri\n";
// A converter that leaves a scratch file, notes its process id and then hangs,
// for the interrupted run.
constexpr const char* kHangingMolworld = "#!/bin/sh\n: > tmp4surf\necho $$ >> \"$MARK\"\nexec sleep 30\n";

bool haveProgram(const std::string& name) {
  return runProgram("/bin/sh", {"-c", "command -v \"$0\"", name}, ".").exitCode == 0;
}

// Whether conversion `pid`, started with MARK=mark, still runs: a process of
// that number exists, is not a zombie waiting to be reaped (a process killed
// last may wait a moment for that) and is still that conversion (numbers are
// reused quickly on a busy machine).
bool stillRuns(pid_t pid, const fs::path& mark) {
  if (kill(pid, 0) != 0) return false;
  std::string proc = "/proc/" + std::to_string(pid);
  std::string stat = readFile(proc + "/stat"), environment = readFile(proc + "/environ");
  std::size_t end = stat.rfind(')');
  if (end == std::string::npos || stat.compare(end + 1, 3, " Z ") == 0) return false;
  return environment.find(std::string("MARK=") + mark.string() + '\0') != std::string::npos;
}

class BatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* sub : {"in", "out", "tmp", "cwd"}) fs::create_directories(root / sub);
    const std::string ubq = readFile(fs::path(SOURCE_DIR) / "examples/1ubq.pdb");
    writeFile(in / "1ubq.pdb", ubq);
    testing::writeGzipFile(in / (kOddName + ".pdb.gz"), ubq);
    fs::copy_file(fs::path(SOURCE_DIR) / "tests/data/1ard.pdb", in / "1ARD.ENT");
    writeFile(in / "broken.pdb", "HEADER    NO ATOMS AT ALL\nREMARK   1 just text\nEND\n");
    writeFile(in / "notes.txt", "not a structure\n");
    surf = SURF_BIN;
    if (surf.empty()) {
      surf = (root / "stand-in-surf").string();
      writeFile(surf, kStandInSurf);
      chmod(surf.c_str(), 0755);
    }
  }

  // Runs the script with a private temporary area, from the empty cwd.
  testing::RunResult batch(const std::vector<std::string>& env, std::vector<std::string> args) {
    std::vector<std::string> all = {"MOLWORLD=" + std::string(MOLWORLD_BIN), "SURF=" + surf,
                                    "TMPDIR=" + (root / "tmp").string()};
    all.insert(all.end(), env.begin(), env.end());
    all.push_back(kScript);
    all.insert(all.end(), args.begin(), args.end());
    return runProgram("/usr/bin/env", all, root / "cwd");
  }

  void expectNoScratch() {
    EXPECT_TRUE(fs::is_empty(root / "tmp")) << "left in the temporary area";
    EXPECT_TRUE(fs::is_empty(root / "cwd")) << "left in the working directory";
    EXPECT_FALSE(fs::exists(root / "cwd/pwned") || fs::exists(in / "pwned") || fs::exists(root / "pwned"))
        << "a file name was run as a command";
  }

  void convertsEveryMode(const std::string& runner) {
    const std::set<std::string> expected = {"1ubq.wrl.gz", kOddName + ".wrl.gz", "1ARD.wrl.gz"};
    for (const char* mode : {"1", "2", "3", "SURFACE"}) {
      SCOPED_TRACE(std::string(mode) + " through " + runner);
      fs::path out = root / "out" / mode;
      auto result = batch({"MOLWORLD_BATCH_RUNNER=" + runner}, {"-j", "3", in.string(), out.string(), mode});
      EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
      EXPECT_NE(result.out.find("converted 3 of 4 files into " + out.string() + "\n"), std::string::npos)
          << result.out;
      EXPECT_NE(result.out.find("failed 1:\n  " + (in / "broken.pdb").string() + ": " + kBadMessage + "\n"),
                std::string::npos)
          << result.out;
      EXPECT_EQ(result.err, "");
      ASSERT_EQ(listing(out), expected);
      for (const auto& name : expected) EXPECT_EQ(readGzipFile(out / name).rfind("#VRML V2.0 utf8\n", 0), 0u) << name;
      expectNoScratch();
    }
  }

  TempDir root;
  fs::path in = root / "in";
  std::string surf;
};

TEST_F(BatchTest, ConvertsADirectoryThroughXargs) { convertsEveryMode("xargs"); }

TEST_F(BatchTest, ConvertsADirectoryThroughParallel) {
  if (!haveProgram("parallel")) GTEST_SKIP() << "GNU parallel is not installed (apt-get install parallel)";
  convertsEveryMode("parallel");
}

TEST_F(BatchTest, ListOnStandardInputRefusesToOverwriteAWorld) {
  // NUL-separated, with a new line inside one name and a second 1ubq.pdb
  // elsewhere, which would overwrite the first world.
  fs::create_directories(root / "other");
  fs::copy_file(in / "1ubq.pdb", root / "other/1ubq.pdb");
  fs::copy_file(in / "1ubq.pdb", in / "two\nlines.pdb");
  std::string list = (in / "1ubq.pdb").string() + '\0' + (in / "two\nlines.pdb").string() + '\0' +
                     (root / "other/1ubq.pdb").string() + '\0';
  writeFile(root / "list", list);
  fs::path out = root / "out";
  auto result = runProgram(
      "/bin/sh",
      {"-c", "exec env MOLWORLD=\"$1\" TMPDIR=\"$2\" \"$0\" -0 - \"$3\" 3 < \"$4\"", kScript, MOLWORLD_BIN,
       (root / "tmp").string(), out.string(), (root / "list").string()},
      root / "cwd");
  EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
  EXPECT_NE(result.out.find("converted 2 of 3 files"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("  " + (root / "other/1ubq.pdb").string() + ": molworld-batch: " +
                            (out / "1ubq.wrl.gz").string() + " is already written from " +
                            (in / "1ubq.pdb").string() + "\n"),
            std::string::npos)
      << result.out;
  EXPECT_EQ(listing(out), (std::set<std::string>{"1ubq.wrl.gz", "two\nlines.wrl.gz"}));
  expectNoScratch();
}

TEST_F(BatchTest, InterruptedRunLeavesNoScratch) {
  writeFile(root / "hanging-molworld", kHangingMolworld);
  chmod((root / "hanging-molworld").c_str(), 0755);
  // Many inputs, so that the stop lands while the runner is still starting jobs.
  for (int i = 0; i < 12; ++i) fs::copy_file(in / "1ubq.pdb", in / ("copy" + std::to_string(i) + ".pdb"));
  // Start a SURFACE batch, wait until a conversion runs, then stop the batch.
  const char* script =
      "env MOLWORLD=\"$2\" SURF=\"$1\" TMPDIR=\"$3\" MARK=\"$4\" \"$0\" -j 8 \"$5\" \"$6\" 4 & pid=$!\n"
      "i=0; while [ ! -e \"$4\" ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i + 1)); done\n"
      "kill -TERM $pid; wait $pid";
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(::testing::Message() << "round " << round);
    fs::path mark = root / "mark";
    fs::remove(mark);
    auto result = runProgram("/bin/sh",
                             {"-c", script, kScript, surf, (root / "hanging-molworld").string(),
                              (root / "tmp").string(), mark.string(), in.string(), (root / "out").string()},
                             root / "cwd");
    ASSERT_TRUE(fs::exists(mark)) << "no conversion started";
    EXPECT_EQ(result.exitCode, 143) << result.out << result.err;
    std::istringstream started(readFile(mark));
    for (pid_t job; started >> job;) EXPECT_FALSE(stillRuns(job, mark)) << "conversion " << job << " outlived the batch";
    EXPECT_TRUE(fs::is_empty(root / "out"));
    expectNoScratch();
  }
}

TEST_F(BatchTest, UsageErrors) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
  };
  std::vector<Case> cases = {
      {"unknown display mode", {in.string(), (root / "out").string(), "7"}},
      {"input is not a directory", {(in / "1ubq.pdb").string(), (root / "out").string(), "1"}},
      {"too few arguments", {in.string(), (root / "out").string()}},
      {"bad job count", {"-j", "0", in.string(), (root / "out").string(), "1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto result = batch({}, c.args);
    EXPECT_EQ(result.exitCode, 2) << result.out << result.err;
    EXPECT_NE(result.err, "");
  }
  EXPECT_TRUE(fs::is_empty(root / "out"));
  expectNoScratch();
}

}  // namespace
}  // namespace molworld
