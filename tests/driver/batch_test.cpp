// tools/molworld-batch, run as a user runs it: a directory of real files with
// one bad file and awkward names, in every display mode, through both job
// runners; then a list on standard input, and an interrupted run; then OUTDIR
// on a filesystem of its own (a tmpfs mounted in a private mount namespace):
// worlds copied there whole, a full or read-only one, and a stop mid-copy.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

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
// Three atoms of glycine as mmCIF: the batch takes mmCIF files too.
const std::string kTinyCif =
    "data_TINY\nloop_\n_atom_site.group_PDB\n_atom_site.id\n_atom_site.type_symbol\n"
    "_atom_site.label_atom_id\n_atom_site.label_alt_id\n_atom_site.label_comp_id\n"
    "_atom_site.label_asym_id\n_atom_site.label_seq_id\n_atom_site.Cartn_x\n_atom_site.Cartn_y\n"
    "_atom_site.Cartn_z\n_atom_site.pdbx_PDB_model_num\n"
    "ATOM 1 C CA . GLY A 1 0.000 0.000 0.000 1\n"
    "ATOM 2 C C  . GLY A 1 1.500 0.000 0.000 1\n"
    "ATOM 3 O O  . GLY A 1 2.200 1.000 0.000 1\n";

// Stands in for surf until the real one is built: one triangle on atom 0.
constexpr const char* kStandInSurf =
    "#!/bin/sh\necho '0 0 0 0 0 0 1 1 0 0 0 0 1 0 1 0 0 0 1' > tmp4surf.tri\n";
// A converter that leaves a scratch file, notes its process id and then hangs,
// for the interrupted run.
constexpr const char* kHangingMolworld = "#!/bin/sh\n: > tmp4surf\necho $$ >> \"$MARK\"\nexec sleep 30\n";
// A converter that writes a large world at once, so that copying it takes a while.
constexpr std::size_t kLargeWorld = std::size_t{128} << 20;
constexpr const char* kLargeMolworld = "#!/bin/sh\nexec head -c 134217728 /dev/zero > \"$2\"\n";

// Runs the rest of its arguments with a fresh tmpfs of size $1 on the folder $0,
// holding a copy of the folder $2, read-only when $3 is "ro"; then copies what
// the tmpfs holds into the folder $4, which outlives the mount. The remount
// ignores the options the mount table lists: in a user namespace those name
// uid and gid as the world outside sees them, and the remount would refuse them.
constexpr const char* kOnOwnFilesystem =
    "out=$0 size=$1 seed=$2 access=$3 seen=$4; shift 4\n"
    "mount -t tmpfs -o size=\"$size\" none \"$out\" || exit 99\n"
    "cp -a \"$seed/.\" \"$out/\" && mount --options-mode ignore -o remount,\"$access\" \"$out\" || exit 99\n"
    "\"$@\"; rc=$?\n"
    "cp -a \"$out/.\" \"$seen/\"\n"
    "exit $rc\n";
// As kOnOwnFilesystem, but the command goes to the background and is stopped
// (SIGTERM) as soon as the tmpfs holds anything new but the batch's probe of
// OUTDIR, or its file $5 changes size: in the middle of copying a world there.
constexpr const char* kStoppedMidCopy =
    "out=$0 size=$1 seed=$2 seen=$4 watched=$5; shift 5\n"
    "mount -t tmpfs -o size=\"$size\" none \"$out\" || exit 99\n"
    "cp -a \"$seed/.\" \"$out/\" || exit 99\n"
    "before=$(ls -A \"$out\"); length=$(stat -c %s \"$out/$watched\")\n"
    "\"$@\" & pid=$!\n"
    "i=0; while [ \"$(ls -A \"$out\" | grep -v '^\\.molworld-batch\\.')\" = \"$before\" ] "
    "&& [ \"$(stat -c %s \"$out/$watched\")\" = \"$length\" ] && [ $i -lt 20000 ]; do i=$((i + 1)); done\n"
    "kill -TERM $pid; wait $pid; rc=$?\n"
    "cp -a \"$out/.\" \"$seen/\"\n"
    "exit $rc\n";

bool haveProgram(const std::string& name) {
  return runProgram("/bin/sh", {"-c", "command -v \"$0\"", name}, ".").exitCode == 0;
}

// The command prefix that gives a command a mount namespace of its own, where it
// may mount a tmpfs: as root plainly, else as root of a user namespace. Empty
// when this machine allows neither (then the tests that need it are skipped).
std::vector<std::string> privateMounts(const fs::path& scratch) {
  for (std::vector<std::string> prefix :
       {std::vector<std::string>{"unshare", "-m"}, {"unshare", "-r", "-m"}}) {
    std::vector<std::string> probe = prefix;
    probe.insert(probe.end(), {"/bin/sh", "-c", "mount -t tmpfs -o size=64k none \"$0\"", scratch.string()});
    if (runProgram("/usr/bin/env", probe, scratch).exitCode == 0) return prefix;
  }
  return {};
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
    for (const char* sub : {"in", "out", "tmp", "cwd", "seed", "seen"}) fs::create_directories(root / sub);
    const std::string ubq = readFile(fs::path(SOURCE_DIR) / "examples/1ubq.pdb");
    writeFile(in / "1ubq.pdb", ubq);
    testing::writeGzipFile(in / (kOddName + ".pdb.gz"), ubq);
    fs::copy_file(fs::path(SOURCE_DIR) / "tests/data/1ard.pdb", in / "1ARD.ENT");
    testing::writeGzipFile(in / "gly.cif.gz", kTinyCif);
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
    const std::set<std::string> expected = {"1ubq.wrl.gz", kOddName + ".wrl.gz", "1ARD.wrl.gz", "gly.wrl.gz"};
    for (const char* mode : {"1", "2", "3", "SURFACE", "cartoon"}) {
      SCOPED_TRACE(std::string(mode) + " through " + runner);
      fs::path out = root / "out" / mode;
      auto result = batch({"MOLWORLD_BATCH_RUNNER=" + runner}, {"-j", "3", in.string(), out.string(), mode});
      EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
      EXPECT_NE(result.out.find("converted 4 of 5 files into " + out.string() + "\n"), std::string::npos)
          << result.out;
      EXPECT_NE(result.out.find("failed 1:\n  " + (in / "broken.pdb").string() + ": " + kBadMessage + "\n"),
                std::string::npos)
          << result.out;
      EXPECT_EQ(result.err, "");
      ASSERT_EQ(listing(out), expected);
      for (const auto& name : expected)
        EXPECT_EQ(readGzipFile(out / name).rfind("#VRML V2.0 utf8\n", 0), 0u) << name;
      expectNoScratch();
    }
  }

  // Runs the batch with `args` through `script` in a private mount namespace
  // whose tmpfs on root/out starts as a copy of root/seed; what it holds at the
  // end is in root/seen. Skips the test where no such namespace can be had.
  testing::RunResult batchOnOwnFilesystem(const std::string& script,
                                          const std::vector<std::string>& scriptArgs,
                                          const std::vector<std::string>& env,
                                          const std::vector<std::string>& args) {
    fs::create_directories(root / "probe");
    std::vector<std::string> all = privateMounts(root / "probe");
    if (all.empty()) return {};
    all.insert(all.end(), {"/bin/sh", "-c", script, (root / "out").string()});
    all.insert(all.end(), scriptArgs.begin(), scriptArgs.end());
    all.insert(all.end(), {"/usr/bin/env", "MOLWORLD=" + std::string(MOLWORLD_BIN), "SURF=" + surf,
                           "TMPDIR=" + (root / "tmp").string()});
    all.insert(all.end(), env.begin(), env.end());
    all.push_back(kScript);
    all.insert(all.end(), args.begin(), args.end());
    return runProgram("/usr/bin/env", all, root / "cwd");
  }

  TempDir root;
  fs::path in = root / "in";
  std::string surf;
};

// The permission bits of a file.
unsigned modeOf(const fs::path& file) {
  struct stat st {};
  return stat(file.c_str(), &st) == 0 ? st.st_mode & 07777u : 0u;
}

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
  auto result =
      runProgram("/bin/sh",
                 {"-c", "exec env MOLWORLD=\"$1\" TMPDIR=\"$2\" \"$0\" -0 - \"$3\" 3 < \"$4\"", kScript,
                  MOLWORLD_BIN, (root / "tmp").string(), out.string(), (root / "list").string()},
                 root / "cwd");
  EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
  EXPECT_NE(result.out.find("converted 2 of 3 files"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("  " + (root / "other/1ubq.pdb").string() +
                            ": molworld-batch: " + (out / "1ubq.wrl.gz").string() +
                            " is already written from " + (in / "1ubq.pdb").string() + "\n"),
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
    for (pid_t job; started >> job;)
      EXPECT_FALSE(stillRuns(job, mark)) << "conversion " << job << " outlived the batch";
    EXPECT_TRUE(fs::is_empty(root / "out"));
    expectNoScratch();
  }
}

TEST_F(BatchTest, WorldsCopiedFromAnotherFilesystemAreWholeAndNamedOnlyWhenDone) {
  // An earlier world of one name, readable by its group only, is replaced and keeps
  // its mode; the others are new. A file named only ".pdb" has no name for a world.
  writeFile(root / "seed/1ubq.wrl.gz", "an earlier world");
  chmod((root / "seed/1ubq.wrl.gz").c_str(), 0640);
  writeFile(in / ".pdb", readFile(in / "1ubq.pdb"));
  auto result = batchOnOwnFilesystem(kOnOwnFilesystem,
                                     {"64m", (root / "seed").string(), "rw", (root / "seen").string()}, {},
                                     {"--xargs", in.string(), (root / "out").string(), "2"});
  if (result.exitCode == -1) GTEST_SKIP() << "no private mount namespace for a tmpfs here (unshare -m)";
  EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
  EXPECT_NE(result.out.find("converted 4 of 6 files"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("  " + (in / ".pdb").string() +
                            ": molworld-batch: no name for its world: nothing comes before the suffix\n"),
            std::string::npos)
      << result.out;
  fs::path seen = root / "seen";
  ASSERT_EQ(listing(seen), (std::set<std::string>{"1ubq.wrl.gz", kOddName + ".wrl.gz", "1ARD.wrl.gz", "gly.wrl.gz"}));
  auto direct = testing::runMolworld({(in / "1ubq.pdb").string(), (root / "direct.wrl.gz").string(), "2"},
                                     root / "cwd");
  ASSERT_EQ(direct.exitCode, 0);
  EXPECT_EQ(readGzipFile(seen / "1ubq.wrl.gz"), readGzipFile(root / "direct.wrl.gz"));
  EXPECT_EQ(modeOf(seen / "1ubq.wrl.gz"), 0640u);
  mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(modeOf(seen / "1ARD.wrl.gz"), 0666u & ~mask);
  expectNoScratch();
}

TEST_F(BatchTest, FullOrReadOnlyOutdirKeepsTheEarlierWorldAndSaysWhy) {
  writeFile(root / "seed/1ubq.wrl.gz", "an earlier world");
  writeFile(root / "seed/filler", std::string(20000, 'x'));
  struct Case {
    const char* name;
    const char* access;
    int exitCode;
    std::string out, err;
  };
  const fs::path out = root / "out";
  std::vector<Case> cases = {
      // 24 KiB hold the earlier world and the filler, not the new world beside them.
      {"full", "rw", 1,
       "molworld-batch: failed 1:\n  " + (root / "one/1ubq.pdb").string() +
           ": molworld-batch: cannot write " + (out / "1ubq.wrl.gz").string() + ": No space left on device\n",
       ""},
      {"read-only", "ro", 2, "",
       "molworld-batch: cannot write into " + out.string() + ": Read-only file system\n"},
  };
  fs::create_directories(root / "one");
  fs::copy_file(in / "1ubq.pdb", root / "one/1ubq.pdb");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(root / "seen");
    fs::create_directories(root / "seen");
    auto result = batchOnOwnFilesystem(kOnOwnFilesystem,
                                       {"24k", (root / "seed").string(), c.access, (root / "seen").string()},
                                       {}, {"--xargs", (root / "one").string(), out.string(), "2"});
    if (result.exitCode == -1) GTEST_SKIP() << "no private mount namespace for a tmpfs here (unshare -m)";
    EXPECT_EQ(result.exitCode, c.exitCode) << result.out << result.err;
    EXPECT_NE(result.out.find(c.out), std::string::npos) << result.out;
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(listing(root / "seen"), (std::set<std::string>{"1ubq.wrl.gz", "filler"}));
    EXPECT_TRUE(readFile(root / "seen/1ubq.wrl.gz") == "an earlier world")
        << "the earlier world became " << fs::file_size(root / "seen/1ubq.wrl.gz") << " other bytes";
    expectNoScratch();
  }
}

TEST_F(BatchTest, StopInTheMiddleOfACopyLeavesTheEarlierWorld) {
  writeFile(root / "large-molworld", kLargeMolworld);
  chmod((root / "large-molworld").c_str(), 0755);
  writeFile(root / "seed/1ubq.wrl.gz", "an earlier world");
  fs::create_directories(root / "one");
  fs::copy_file(in / "1ubq.pdb", root / "one/1ubq.pdb");
  auto result = batchOnOwnFilesystem(
      kStoppedMidCopy, {"256m", (root / "seed").string(), "rw", (root / "seen").string(), "1ubq.wrl.gz"},
      {"MOLWORLD=" + (root / "large-molworld").string()},
      {"--xargs", (root / "one").string(), (root / "out").string(), "1"});
  if (result.exitCode == -1) GTEST_SKIP() << "no private mount namespace for a tmpfs here (unshare -m)";
  EXPECT_EQ(result.exitCode, 143) << result.out << result.err;
  ASSERT_EQ(listing(root / "seen"), std::set<std::string>{"1ubq.wrl.gz"});
  // The stop comes while the copy runs; should the copy win the race, the new
  // world is whole. Never anything in between.
  std::uintmax_t size = fs::file_size(root / "seen/1ubq.wrl.gz");
  if (size != kLargeWorld) {
    EXPECT_TRUE(readFile(root / "seen/1ubq.wrl.gz") == "an earlier world")
        << "the earlier world became " << size << " bytes";
  }
  expectNoScratch();
}

// --color and --look reach every conversion, whichever runner; a value
// molworld refuses stops the batch before any conversion, with its ERROR line.
TEST_F(BatchTest, PassesColourAndLookOnToMolworld) {
  for (const std::string runner : {"xargs", "parallel"}) {
    if (!haveProgram(runner)) continue;
    SCOPED_TRACE(runner);
    const fs::path out = root / "out" / runner;
    auto result = batch({"MOLWORLD_BATCH_RUNNER=" + runner},
                        {"--color", "chain", "--look=standard", in.string(), out.string(), "2"});
    EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
    EXPECT_NE(result.out.find("converted 4 of 5 files"), std::string::npos) << result.out;
    const std::string world = readGzipFile(out / "1ubq.wrl.gz");
    EXPECT_NE(world.find("DEF chain1 Shape"), std::string::npos);
    EXPECT_NE(world.find("DEF bond_chain1 Shape"), std::string::npos);
    expectNoScratch();
  }
  for (std::vector<std::string> options : {std::vector<std::string>{"--colour", "plaid"}, {"--look=odd"}}) {
    SCOPED_TRACE(options[0]);
    options.insert(options.end(), {in.string(), (root / "refused").string(), "1"});
    auto result = batch({}, options);
    EXPECT_EQ(result.exitCode, 2) << result.out << result.err;
    EXPECT_NE(result.err.find("molworld-batch: ERROR: --"), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(root / "refused/1ubq.wrl.gz"));
  }
  expectNoScratch();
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

// On a terminal (the pseudo-terminal that script(1) runs it on), standard error
// counts the conversions done and failed while the batch runs, through either
// runner; the tests above run it without one and see nothing there.
TEST_F(BatchTest, CountsDoneAndFailedOnATerminal) {
  if (!haveProgram("script")) GTEST_SKIP() << "script(1) is not installed (Debian: bsdutils)";
  for (const std::string runner : {"xargs", "parallel"}) {
    if (!haveProgram(runner)) continue;
    SCOPED_TRACE(runner);
    const fs::path out = root / "out" / runner;
    const std::string command = "exec '" + kScript + "' -j 2 '" + in.string() + "' '" + out.string() + "' 1";
    auto result = runProgram("/usr/bin/env",
                             {"MOLWORLD=" + std::string(MOLWORLD_BIN), "TMPDIR=" + (root / "tmp").string(),
                              "MOLWORLD_BATCH_RUNNER=" + runner, "SHELL=/bin/sh", "script", "-qefc", command,
                              "/dev/null"},
                             root / "cwd");
    EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
    // The line is redrawn in place and left with the final count.
    EXPECT_NE(result.out.find("\rmolworld-batch: 5 of 5 done, 1 failed\r\nmolworld-batch: converted 4 of 5"),
              std::string::npos)
        << result.out;
    expectNoScratch();
  }
}

}  // namespace
}  // namespace molworld
