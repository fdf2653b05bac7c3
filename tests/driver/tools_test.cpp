// The other scripts of tools/, run as a user runs them: the Slurm job array's
// own parts without Slurm (the list and its range, and one task with
// SLURM_ARRAY_TASK_ID set as Slurm sets it; tests/slurm runs the array on a
// real cluster), fuzz-long's check of its requests, render-pictures, the
// set-up's refusals, and the help and version that every command of tools/
// answers alike.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "driver/version.h"
#include "support/test_support.h"

namespace molworld {
namespace {

namespace fs = std::filesystem;
using testing::listing;
using testing::readFile;
using testing::runProgram;
using testing::TempDir;
using testing::writeFile;

const std::string kSlurm = std::string(SOURCE_DIR) + "/tools/molworld-slurm.sbatch";
const std::string kBatch = std::string(SOURCE_DIR) + "/tools/molworld-batch";

// INDIR is given as a relative name that starts with '-', and holds a space
// in a name, two files of one world name and a file that is not a structure.
TEST(SlurmArray, CountAndTasksAgreeOnTheSortedInputs) {
  TempDir root;
  const fs::path in = root / "-in";
  fs::create_directories(in);
  const std::string ubq = readFile(fs::path(SOURCE_DIR) / "examples/1ubq.pdb");
  writeFile(in / "a b.PDB", ubq);
  testing::writeGzipFile(in / "a b.pdb.gz", ubq);
  writeFile(in / "b.pdb", ubq);
  writeFile(in / "broken.pdb", "HEADER    NO ATOMS AT ALL\nEND\n");
  writeFile(in / "notes.txt", "not a structure\n");
  fs::create_directories(root / "tmp");

  auto count = runProgram(kSlurm, {"--count", "-in", "job.list"}, root.path());
  EXPECT_EQ(count.exitCode, 0) << count.err;
  EXPECT_EQ(count.out, "0-3\n");
  // The list is fixed: a file added now is not in it, and the list is never written twice.
  writeFile(in / "a c.pdb", ubq);
  EXPECT_EQ(runProgram(kSlurm, {"--count", "-in", "job.list"}, root.path()).exitCode, 2);

  struct Task {
    const char* id;
    int exitCode;
    const char* says;  // in the task's log
  };
  // In C order: "a b.PDB" < "a b.pdb.gz" < "b.pdb" < "broken.pdb".
  const std::vector<Task> tasks = {
      {"0", 0, "converted 1 of 1 files"},   {"1", 1, "a b.wrl.gz is already written from"},
      {"2", 0, "converted 1 of 1 files"},   {"3", 1, "ERROR: Invalid PDB format."},
      {"4", 2, "holds only 4 files (0-3): nothing for this task"},
  };
  for (const Task& task : tasks) {
    SCOPED_TRACE(std::string("task ") + task.id);
    auto result = runProgram("/usr/bin/env",
                             {std::string("SLURM_ARRAY_TASK_ID=") + task.id, "MOLWORLD_BATCH=" + kBatch,
                              "MOLWORLD=" + std::string(MOLWORLD_BIN), "TMPDIR=" + (root / "tmp").string(),
                              kSlurm, "job.list", "out", "3"},
                             root.path());
    EXPECT_EQ(result.exitCode, task.exitCode) << result.out << result.err;
    EXPECT_NE((result.out + result.err).find(task.says), std::string::npos) << result.out << result.err;
  }
  EXPECT_EQ(listing(root / "out"), (std::set<std::string>{"a b.wrl.gz", "b.wrl.gz"}));
  EXPECT_TRUE(fs::is_empty(root / "tmp")) << "left in the temporary area";
}

// fuzz-long in a tree of its own with stand-ins for the fuzzers: a request it
// cannot run stops it before any fuzzer starts, even after a good request.
TEST(FuzzLong, BadRequestStartsNothing) {
  TempDir root;
  for (const char* dir : {"tools", "fuzz", "build-fuzz/fuzz"}) fs::create_directories(root / dir);
  fs::copy_file(fs::path(SOURCE_DIR) / "tools/fuzz-long", root / "tools/fuzz-long");
  const std::string started = (root / "started").string();
  writeFile(root / "fuzz/make-seeds", "#!/bin/sh\nexit 0\n");
  writeFile(root / "build-fuzz/fuzz/pdb_reader_fuzz", "#!/bin/sh\necho \"$0\" >> '" + started + "'\n");
  for (const char* program : {"tools/fuzz-long", "fuzz/make-seeds", "build-fuzz/fuzz/pdb_reader_fuzz"})
    chmod((root / program).c_str(), 0755);

  struct Case {
    const char* name;
    std::vector<std::string> requests;
  };
  const std::vector<Case> cases = {
      {"unknown target", {"pdb_reader", "nosuch"}},
      {"target not built", {"pdb_reader", "sphere_reader"}},
      {"no workers", {"pdb_reader", "pdb_reader:0"}},
      {"workers not a number", {"pdb_reader:two"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"-t", "1"};
    args.insert(args.end(), c.requests.begin(), c.requests.end());
    auto result = runProgram((root / "tools/fuzz-long").string(), args, root.path());
    EXPECT_EQ(result.exitCode, 2) << result.out << result.err;
    EXPECT_NE(result.err, "");
    EXPECT_FALSE(fs::exists(started)) << "a fuzzer was started: " << readFile(started);
    EXPECT_FALSE(fs::exists(root / "build-fuzz/fuzz/long")) << "work folders were made";
    fs::remove(started);
  }
}

// render-pictures as the pictures target runs it, given nothing but a build
// folder: the pictures land in that folder's pictures/, and the tracked
// docs/*.png stay as they were.
TEST(RenderPictures, WritesIntoTheBuildFolderOnly) {
  for (const char* tool : {"view3dscene", "xvfb-run", "xauth"})
    if (runProgram("/bin/sh", {"-c", "command -v \"$0\"", tool}, ".").exitCode != 0)
      GTEST_SKIP() << tool << " is not installed (apt-get install view3dscene xvfb xauth)";
  TempDir build;
  fs::copy_file(MOLWORLD_BIN, build / "molworld");
  if (!std::string(SURF_BIN).empty()) fs::copy_file(SURF_BIN, build / "surf");
  const fs::path docs = fs::path(SOURCE_DIR) / "docs";
  std::vector<std::pair<fs::path, std::string>> tracked;
  for (const auto& entry : fs::directory_iterator(docs))
    if (entry.path().extension() == ".png") tracked.emplace_back(entry.path(), readFile(entry.path()));

  auto result = runProgram(std::string(SOURCE_DIR) + "/tools/render-pictures", {build.path().string()}, build.path());
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  std::set<std::string> expected = {"spacefill.png", "ballandstick.png", "wireframe.png"};
  if (fs::exists(build / "surf")) expected.insert("surface.png");
  EXPECT_EQ(listing(build / "pictures"), expected);
  for (const std::string& name : expected) EXPECT_EQ(readFile(build / "pictures" / name).rfind("\x89PNG\r\n", 0), 0u) << name;
  for (const auto& [path, bytes] : tracked) EXPECT_TRUE(readFile(path) == bytes) << path << " was changed";
}

// A folder for the PATH with only what tools/setup needs before it installs:
// a few real tools, a dpkg-query that knows no package, a `node`, a sudo that
// runs its command, and (withAptGet) an apt-get that notes what it was asked.
fs::path stubPath(const fs::path& root, bool withAptGet) {
  const fs::path bin = root / (withAptGet ? "with-apt-get" : "without-apt-get");
  fs::create_directories(bin);
  for (const char* tool : {"bash", "cat", "dirname", "grep", "id", "sh"}) {
    auto where = runProgram("/bin/sh", {"-c", "command -v \"$0\"", tool}, ".");
    EXPECT_EQ(where.exitCode, 0) << tool;
    fs::create_symlink(where.out.substr(0, where.out.size() - 1), bin / tool);
  }
  std::vector<std::pair<std::string, std::string>> stubs = {
      {"dpkg-query", "exit 1"}, {"node", "exit 0"}, {"sudo", "exec \"$@\""}};
  if (withAptGet) stubs.push_back({"apt-get", "echo \"$@\" >> '" + (root / "apt-get ran").string() + "'"});
  for (const auto& [name, body] : stubs) {
    writeFile(bin / name, "#!/bin/sh\n" + body + "\n");
    chmod((bin / name).c_str(), 0755);
  }
  return bin;
}

// tools/setup where it cannot install: no apt-get on the PATH, or the answer
// no on a terminal (the pseudo-terminal of script(1)). Every package of
// .ci/packages reads as missing but nodejs, whose command is on the PATH; it
// stops with exit code 2, the list and the command that installs it, and
// installs nothing.
TEST(Setup, StopsWithThePackagesAndTheCommandWhereItCannotInstall) {
  TempDir root;
  const std::string setup = std::string(SOURCE_DIR) + "/tools/setup";
  struct Case {
    const char* name;
    bool withAptGet;
    std::vector<std::string> command;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"no apt-get", false, {setup, "demo"}, "this machine has no apt-get"},
      {"the answer is no", true,
       {"SHELL=/bin/sh", "/bin/sh", "-c", "printf 'n\\n' | /usr/bin/script -qec \"'$0' test\" /dev/null", setup},
       "nothing was installed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> command = {"PATH=" + stubPath(root.path(), c.withAptGet).string()};
    command.insert(command.end(), c.command.begin(), c.command.end());
    auto result = runProgram("/usr/bin/env", command, root.path());
    const std::string said = result.out + result.err;
    EXPECT_EQ(result.exitCode, 2) << said;
    EXPECT_NE(said.find(c.says), std::string::npos) << said;
    EXPECT_NE(said.find("these Debian packages are missing: cmake g++ "), std::string::npos) << said;
    EXPECT_NE(said.find("apt-get install --no-install-recommends cmake g++ "), std::string::npos) << said;
    EXPECT_EQ(said.find(" nodejs "), std::string::npos) << "the node on the PATH stands for nodejs: " << said;
    EXPECT_NE(said.find(" npm "), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(root / "apt-get ran")) << readFile(root / "apt-get ran");
  }
}

// As molworld does: --help (or -h) prints the usage and --version the name and
// the version that project() gives, each with exit code 0, and nothing else runs.
TEST(Tools, AnswerHelpAndVersionAlike) {
  TempDir cwd;
  for (const std::string tool : {"molworld-batch", "molworld-view", "setup"}) {
    SCOPED_TRACE(tool);
    const std::string path = std::string(SOURCE_DIR) + "/tools/" + tool;
    for (const char* help : {"--help", "-h"}) {
      auto result = runProgram(path, {help}, cwd.path());
      EXPECT_EQ(result.exitCode, 0) << result.err;
      EXPECT_EQ(result.out.rfind("usage: ", 0), 0u) << result.out;
      EXPECT_NE(result.out.find("--version"), std::string::npos) << result.out;
    }
    auto version = runProgram(path, {"--version"}, cwd.path());
    EXPECT_EQ(version.exitCode, 0) << version.err;
    EXPECT_EQ(version.out, tool + " " + kVersion + "\n");
  }
  EXPECT_TRUE(fs::is_empty(cwd.path()));
}

}  // namespace
}  // namespace molworld
