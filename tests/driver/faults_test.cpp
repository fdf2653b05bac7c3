// Faults around a conversion, run as a user runs it (the built binary in a
// fresh folder): a full disk, a broken or odd input, a triangle file that
// goes away, a surf that dies, a run stopped by a signal, two runs in one
// folder, planted links. Each ends in its ERROR line and exit code 2 (or by
// its signal), never in "Successful conversion.", keeps an earlier world
// unless a whole new one of a successful conversion replaces it, and leaves
// nothing in the folder but the output file and the two scratch files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "support/test_support.h"

namespace molworld {
namespace {

namespace fs = std::filesystem;
using testing::readGzipFile;
using testing::runMolworld;

const std::string kInputTrouble = "DEBUG: PDB NOT file successfully loaded.\nERROR: Trouble with input file.\n";
const std::string kOutputTrouble = "ERROR: Trouble with output file.\n";
const std::string kSurfaceTrouble = "ERROR: Trouble with surface program.\n";
const std::string kSuccess = "Successful conversion.\n";

std::set<std::string> listing(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    names.insert(fs::relative(entry.path(), dir).string());
  return names;
}

// The names that appeared in dir since before, less those allowed.
std::set<std::string> strays(const fs::path& dir, const std::set<std::string>& before,
                             const std::set<std::string>& allowed) {
  std::set<std::string> added;
  for (const std::string& name : listing(dir))
    if (!before.contains(name) && !allowed.contains(name)) added.insert(name);
  return added;
}

const std::set<std::string> kNoStrays;

class FaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(fs::path(SOURCE_DIR) / "examples" / "1ubq.pdb", dir / "1ubq.pdb");
    pdbText = testing::readFile(dir / "1ubq.pdb");
  }

  // A stand-in ./surf running body.
  void installSurf(const std::string& body) {
    testing::writeFile(dir / "surf", "#!/bin/sh\n" + body);
    ::chmod((dir / "surf").c_str(), 0755);
  }

  testing::TempDir dir;
  std::string pdbText;
};

// A folder with a 64 KiB file system of its own, unmounted at the end.
class SmallFileSystem {
 public:
  explicit SmallFileSystem(const fs::path& at) : path_(at) {
    fs::create_directory(path_);
    mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", 0, "size=64k") == 0;
  }
  ~SmallFileSystem() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;
  bool mounted() const { return mounted_; }

 private:
  fs::path path_;
  bool mounted_ = false;
};

TEST_F(FaultsTest, FullDiskIsAFailedConversion) {
  // BALLANDSTICK of ubiquitin: about 22 KB of gzip, well past what is left.
  auto check = [&](const std::string& output) {
    auto before = listing(dir.path());
    auto result = runMolworld({"1ubq.pdb", output, "2"}, dir.path());
    EXPECT_NE(result.out.find("DEBUG: PDB file successfully loaded.\n" + kOutputTrouble), std::string::npos)
        << result.out;
    EXPECT_EQ(result.out.find(kSuccess), std::string::npos);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(strays(dir.path(), before, {output}), kNoStrays);
  };
  {
    SCOPED_TRACE("/dev/full");
    check("/dev/full");
  }
  SmallFileSystem small(dir / "small");
  if (!small.mounted()) GTEST_SKIP() << "cannot mount a 64 KiB tmpfs here (not root?): only /dev/full was tried";
  SCOPED_TRACE("a tmpfs with 8 KiB left");
  testing::writeFile(dir / "small" / "filler", std::string(56 * 1024, 'x'));
  ASSERT_EQ(fs::file_size(dir / "small" / "filler"), 56u * 1024);
  testing::writeGzipFile(dir / "small" / "w.wrl.gz", "#VRML V2.0 utf8\n# the earlier world\n");
  const std::string earlier = testing::readFile(dir / "small" / "w.wrl.gz");
  check("small/w.wrl.gz");
  EXPECT_EQ(testing::readFile(dir / "small" / "w.wrl.gz"), earlier);
}

// Opening the output truncates it, so an output path that names the input,
// the surface program, or in SURFACE mode a scratch file, would lose the
// PDB file, surf or the world.
TEST_F(FaultsTest, OutputThatNamesANeededFileIsRefused) {
  installSurf("echo '0 1 2 3 0 0 1 4 5 6 0 1 0 7 8 9 1 0 0' > tmp4surf.tri\n");
  const std::string surfText = testing::readFile(dir / "surf");
  fs::create_symlink("1ubq.pdb", dir / "link.pdb");
  fs::create_symlink("surf", dir / "link-to-surf");
  struct Case {
    const char* name;
    const char* output;
    const char* mode;
    const std::string& console;
    int exitCode;
  };
  std::vector<Case> cases = {
      {"the input", "1ubq.pdb", "2", kOutputTrouble, 2},
      {"the input by another path", "./1ubq.pdb", "1", kOutputTrouble, 2},
      {"a link to the input", "link.pdb", "3", kOutputTrouble, 2},
      {"the triangle file", "tmp4surf.tri", "4", kOutputTrouble, 2},
      {"the sphere file", "./tmp4surf", "4", kOutputTrouble, 2},
      {"the triangle file's name outside SURFACE mode", "tmp4surf.tri", "2", kSuccess, 0},
      {"the surface program", "surf", "1", kOutputTrouble, 2},
      {"the surface program by a link", "link-to-surf", "3", kOutputTrouble, 2},
      {"the surface program in SURFACE mode", "./surf", "4", kOutputTrouble, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir / "tmp4surf");
    fs::remove(dir / "tmp4surf.tri");
    auto result = runMolworld({"1ubq.pdb", c.output, c.mode}, dir.path());
    EXPECT_NE(result.out.find("DEBUG: PDB file successfully loaded.\n" + c.console), std::string::npos)
        << result.out;
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_TRUE(testing::readFile(dir / "1ubq.pdb") == pdbText) << "the input was overwritten";
    EXPECT_EQ(testing::readFile(dir / "surf"), surfText);
  }
  {
    SCOPED_TRACE("the surf installed beside molworld, and the name surf where there is none");
    fs::path molworld = testing::copyMolworld(dir / "bin");
    testing::writeFile(dir / "bin" / "surf", surfText);
    fs::create_directory(dir / "elsewhere");
    for (const fs::path& output : {dir / "bin" / "surf", fs::path("surf")}) {
      auto result = testing::runProgram(molworld, {(dir / "1ubq.pdb").string(), output, "2"}, dir / "elsewhere");
      EXPECT_NE(result.out.find(kOutputTrouble), std::string::npos) << result.out;
      EXPECT_EQ(result.exitCode, 2);
    }
    EXPECT_EQ(testing::readFile(dir / "bin" / "surf"), surfText);
    EXPECT_TRUE(testing::listing(dir / "elsewhere").empty());
  }
}

TEST_F(FaultsTest, InputThatCannotBeReadWholeIsRefused) {
  // The CONECT pass reads past END: a stream cut there loses bonds only.
  // Digits that hardly compress, so that the last 2000 bytes of the gzip
  // file lie well behind the END line.
  std::string padded = pdbText;
  std::uint64_t noise = 1;
  for (int i = 0; i < 4000; ++i) {
    noise = noise * 6364136223846793005u + 1442695040888963407u;
    padded += "REMARK 999 " + std::to_string(noise) + "\n";
  }
  testing::writeGzipFile(dir / "whole.pdb.gz", pdbText);
  testing::writeGzipFile(dir / "padded.pdb.gz", padded);
  std::string whole = testing::readFile(dir / "whole.pdb.gz");
  std::string paddedGzip = testing::readFile(dir / "padded.pdb.gz");
  testing::writeFile(dir / "cut-in-atoms.pdb.gz", whole.substr(0, whole.size() / 2));
  testing::writeFile(dir / "cut-after-end.pdb.gz", paddedGzip.substr(0, paddedGzip.size() - 2000));
  std::string badCheck = whole;
  badCheck[badCheck.size() - 6] ^= 0x55;  // the CRC-32 of the trailer
  testing::writeFile(dir / "bad-check.pdb.gz", badCheck);
  fs::create_directory(dir / "folder.pdb");

  struct Case {
    const char* name;
    const char* input;
    std::string console;
    int exitCode;
  };
  std::vector<Case> cases = {
      {"whole gzip", "whole.pdb.gz", "DEBUG: Total atoms = 660\n", 0},
      {"gzip cut among the atoms", "cut-in-atoms.pdb.gz", kInputTrouble, 2},
      {"gzip cut after the END line", "cut-after-end.pdb.gz", kInputTrouble, 2},
      {"gzip with a wrong check value", "bad-check.pdb.gz", kInputTrouble, 2},
      {"a directory", "folder.pdb", kInputTrouble, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir / "w.wrl.gz");
    auto before = listing(dir.path());
    auto result = runMolworld({c.input, "w.wrl.gz", "2"}, dir.path());
    EXPECT_NE(result.out.find(c.console), std::string::npos) << result.out;
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(strays(dir.path(), before, {"w.wrl.gz"}), kNoStrays);
    // Nothing of a refused input is drawn: no world at all.
    EXPECT_EQ(fs::exists(dir / "w.wrl.gz"), c.exitCode == 0);
  }
}

TEST_F(FaultsTest, InputThatIsNoRegularFileIsRefused) {
  // A pipe gives its text once and may never end, a device such as
  // /dev/zero never ends: only a regular file is read, and refusing the
  // others waits for nothing (not even for a pipe's writer).
  ASSERT_EQ(::mkfifo((dir / "pipe.pdb").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((dir / "idle.pdb").c_str(), 0600), 0);
  // The writer gives up after a while should it never meet a reader.
  std::string writer = "timeout 10 sh -c \"cat '" + (dir / "1ubq.pdb").string() + "' > '" +
                       (dir / "pipe.pdb").string() + "'\" >/dev/null 2>&1 &";
  ASSERT_EQ(std::system(writer.c_str()), 0);
  for (const char* input : {"pipe.pdb", "idle.pdb", "/dev/zero"}) {
    SCOPED_TRACE(input);
    auto result = runMolworld({input, "w.wrl.gz", "1"}, dir.path());
    EXPECT_NE(result.out.find(kInputTrouble), std::string::npos) << result.out;
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_FALSE(fs::exists(dir / "w.wrl.gz"));
  }
  // A writer still waiting for a reader is let go.
  int release = ::open((dir / "pipe.pdb").c_str(), O_RDONLY | O_NONBLOCK);
  if (release >= 0) ::close(release);
}

TEST_F(FaultsTest, TriangleFileGoneBeforeTheNormalsIsAFailedSurface) {
  // The triangle file is a pipe whose writer removes it before it ends the
  // stream: the first reading gets every record, the second finds no file.
  testing::writeFile(dir / "carbon.tri", "0 1 2 3 0 0 1 4 5 6 0 1 0 7 8 9 1 0 0\n");
  installSurf(
      "mkfifo tmp4surf.tri\n"
      "( exec 3>tmp4surf.tri; cat carbon.tri >&3; rm tmp4surf.tri ) >/dev/null 2>&1 &\n");
  auto before = listing(dir.path());
  auto result = runMolworld({"1ubq.pdb", "w.wrl.gz", "4"}, dir.path());
  EXPECT_NE(result.out.find("DEBUG: PDB file successfully loaded.\n" + kSurfaceTrouble), std::string::npos)
      << result.out;
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(strays(dir.path(), before, {"tmp4surf", "tmp4surf.tri"}), kNoStrays);
  EXPECT_FALSE(fs::exists(dir / "tmp4surf.tri"));
  EXPECT_FALSE(fs::exists(dir / "w.wrl.gz")) << "a failed surface wrote a world";
}

TEST_F(FaultsTest, SurfKilledByASignalLeavesNoSurface) {
  testing::writeFile(dir / "prepared.tri",
                     "0 1 2 3 0 0 1 4 5 6 0 1 0 7 8 9 1 0 0\n"
                     "1 -1 -2 -3 0 0 -1 -4 -5 -6 0 -1 0 -7 -8 -9 -1 0 0\n");
  const std::string failed = "DEBUG: PDB file successfully loaded.\nSurf error.\n" + kSurfaceTrouble;
  struct Case {
    const char* name;
    const char* surf;
  };
  std::vector<Case> cases = {
      {"before writing anything", "kill -KILL $$\n"},
      {"after half a triangle file", "head -c 30 prepared.tri > tmp4surf.tri\nkill -KILL $$\n"},
      {"after a whole one", "cp prepared.tri tmp4surf.tri\nkill -SEGV $$\n"},
      // No shell in between to turn the signal into an exit code.
      {"with the shell that ran it",
       "cp prepared.tri tmp4surf.tri\n"
       "case \"$(cat /proc/$PPID/comm)\" in molworld) ;; *) kill -KILL $PPID ;; esac\n"
       "kill -KILL $$\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    installSurf(c.surf);
    auto before = listing(dir.path());
    auto result = runMolworld({"1ubq.pdb", "w.wrl.gz", "4"}, dir.path());
    EXPECT_NE(result.out.find(failed), std::string::npos) << result.out;
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(strays(dir.path(), before, {"tmp4surf", "tmp4surf.tri"}), kNoStrays);
  }
}

// Inputs the fuzzers found, kept in tests/data/fuzz/, through the whole
// program: a triangle file is handed over by a stand-in surf.
TEST_F(FaultsTest, FuzzFindingsRunThroughTheProgram) {
  const fs::path data = fs::path(SOURCE_DIR) / "tests" / "data" / "fuzz";
  struct Case {
    const char* name;
    const char* fixture;
    std::string console;
    std::size_t pointLines;  // corners written in the world
  };
  std::vector<Case> cases = {
      // "0xinf" is 0 followed by letters, no number: the reading ends at
      // that record, and no infinity reaches the world.
      {"a hex prefix before inf", "hex-prefix-inf.tri", kSuccess, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::copy_file(data / c.fixture, dir / "fixture.tri", fs::copy_options::overwrite_existing);
    installSurf("cp fixture.tri tmp4surf.tri\n");
    auto before = listing(dir.path());
    auto result = runMolworld({"1ubq.pdb", "w.wrl.gz", "4"}, dir.path());
    EXPECT_NE(result.out.find(c.console), std::string::npos) << result.out;
    std::string world = readGzipFile(dir / "w.wrl.gz");
    std::size_t points = 0;
    for (std::size_t at = world.find(" ,\n"); at != std::string::npos; at = world.find(" ,\n", at + 1)) ++points;
    EXPECT_EQ(points, 2 * c.pointLines);  // a point and a normal per corner
    EXPECT_EQ(world.find("inf"), std::string::npos);
    EXPECT_EQ(strays(dir.path(), before, {"w.wrl.gz", "tmp4surf", "tmp4surf.tri"}), kNoStrays);
  }
}

// Only a successful conversion writes a world: after a failed input, an
// unknown mode, a failed surface or a failed write an earlier world of the
// output's name stays as it was, with its mode, and where there was none
// no file appears.
TEST_F(FaultsTest, OnlyASuccessfulConversionWritesAWorld) {
  ASSERT_EQ(runMolworld({"1ubq.pdb", "whole.wrl.gz", "2"}, dir.path()).exitCode, 0);
  const std::string whole = readGzipFile(dir / "whole.wrl.gz");
  fs::remove(dir / "whole.wrl.gz");
  testing::writeFile(dir / "empty.pdb", "HEADER    NO ATOMS\nEND\n");
  testing::writeFile(dir / "water.pdb",
                     "HETATM    1  O   HOH A 201       1.000   2.000   3.000  1.00  0.00           O\nEND\n");
  const std::string earlierText = "#VRML V2.0 utf8\n# the earlier world\n";
  installSurf("exit 1\n");  // writes no triangles
  struct Case {
    const char* name;
    const char* shellPrefix;  // run through sh with this first
    const char* input;
    const char* mode;
    std::string console;
  };
  const std::string unknownMode =
      "ERROR: Unknown display mode (1-5, SPACEFILL, BALLANDSTICK, WIREFRAME, SURFACE or CARTOON).\n";
  std::vector<Case> cases = {
      {"a whole world", "", "1ubq.pdb", "2", kSuccess},
      // Past the limit a write fails (SIGXFSZ is ignored, not fatal).
      {"a write beyond the file size limit", "ulimit -f 16; ", "1ubq.pdb", "2", kOutputTrouble},
      {"an input that cannot be read", "", "missing.pdb", "2", kInputTrouble},
      {"an input without atoms", "", "empty.pdb", "1", "ERROR: Invalid PDB format.\n"},
      {"an unknown display mode", "", "1ubq.pdb", "SPACEFIL", unknownMode},
      {"a surface that cannot be had", "", "1ubq.pdb", "4", kSurfaceTrouble},
      {"a cartoon with nothing to draw", "", "water.pdb", "5",
       "ERROR: Nothing to draw as CARTOON: no polymer chain, ligand or ion.\n"},
  };
  for (const Case& c : cases) {
    for (bool earlier : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (earlier ? ", over an earlier world" : ", no earlier world"));
      fs::remove(dir / "w.wrl.gz");
      if (earlier) {
        testing::writeGzipFile(dir / "w.wrl.gz", earlierText);
        ::chmod((dir / "w.wrl.gz").c_str(), 0640);
      }
      auto before = listing(dir.path());
      auto result = testing::runProgram("/bin/sh",
                                        {"-c", std::string(c.shellPrefix) + "exec \"$0\" \"$@\"", MOLWORLD_BIN,
                                         c.input, "w.wrl.gz", c.mode},
                                        dir.path());
      EXPECT_NE(result.out.find(c.console), std::string::npos) << result.out;
      const bool success = c.console == kSuccess;
      EXPECT_EQ(result.exitCode, success ? 0 : 2);
      EXPECT_EQ(strays(dir.path(), before, {"tmp4surf", "w.wrl.gz"}), kNoStrays);
      if (success) {
        EXPECT_TRUE(readGzipFile(dir / "w.wrl.gz") == whole);
      } else if (earlier) {
        EXPECT_EQ(readGzipFile(dir / "w.wrl.gz"), earlierText);
      } else {
        EXPECT_FALSE(fs::exists(dir / "w.wrl.gz")) << "a failed conversion made a file";
      }
      if (earlier) {
        EXPECT_EQ(fs::status(dir / "w.wrl.gz").permissions(), fs::perms(0640));
      }
    }
  }
}

// "-" and every name of the file standard output has open send the world
// there, and the console to standard error: standard output holds the
// world alone, as gzip -t accepts it, the same bytes a file gets. A failed
// conversion writes nothing there.
TEST_F(FaultsTest, WorldOnStandardOutputHasItToItself) {
  ASSERT_EQ(runMolworld({"1ubq.pdb", "file.wrl.gz", "1"}, dir.path()).exitCode, 0);
  const std::string world = testing::readFile(dir / "file.wrl.gz");
  installSurf("exit 1\n");  // writes no triangles
  const std::string redirected = "exec \"$0\" \"$@\" > out.gz";
  struct Case {
    const char* name;
    std::string shell;  // runs molworld with its three arguments
    const char* input;
    const char* output;
    const char* mode;
    std::string console;
  };
  std::vector<Case> cases = {
      {"-", redirected, "1ubq.pdb", "-", "1", kSuccess},
      {"/dev/stdout", redirected, "1ubq.pdb", "/dev/stdout", "1", kSuccess},
      {"/proc/self/fd/1", redirected, "1ubq.pdb", "/proc/self/fd/1", "1", kSuccess},
      {"the file standard output goes to", redirected, "1ubq.pdb", "out.gz", "1", kSuccess},
      {"- into a pipe", "set -o pipefail; \"$0\" \"$@\" | cat > out.gz", "1ubq.pdb", "-", "1", kSuccess},
      {"- after a failed load", redirected, "missing.pdb", "-", "1", kInputTrouble},
      {"- with an unknown mode", redirected, "1ubq.pdb", "-", "9", "ERROR: Unknown display mode"},
      {"- after a failed surface", redirected, "1ubq.pdb", "-", "4", kSurfaceTrouble},
      {"- when standard output is closed", "exec \"$0\" \"$@\" >&-", "1ubq.pdb", "-", "1", kOutputTrouble},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir / "out.gz");
    auto before = listing(dir.path());
    auto result = testing::runProgram("/bin/bash", {"-c", c.shell, MOLWORLD_BIN, c.input, c.output, c.mode},
                                      dir.path());
    const bool success = c.console == kSuccess;
    EXPECT_EQ(result.exitCode, success ? 0 : 2) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.rfind(" * molworld ", 0), 0u) << result.err;
    EXPECT_NE(result.err.find(c.console), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Please report any bugs"), std::string::npos) << result.err;
    EXPECT_EQ(strays(dir.path(), before, {"out.gz", "tmp4surf"}), kNoStrays);
    const std::string out = testing::readFile(dir / "out.gz");
    if (!success) {
      EXPECT_EQ(out, "") << "a failed conversion wrote to standard output";
      continue;
    }
    EXPECT_TRUE(out == world) << out.size() << " bytes against " << world.size();
    EXPECT_EQ(testing::runProgram("/bin/gzip", {"-t", "out.gz"}, dir.path()).exitCode, 0);
  }
  // With standard output closed, the world's file is still the world alone.
  auto closed = testing::runProgram("/bin/bash", {"-c", "exec \"$0\" \"$@\" >&-", MOLWORLD_BIN, "1ubq.pdb",
                                                  "closed.wrl.gz", "1"},
                                    dir.path());
  EXPECT_EQ(closed.exitCode, 0) << closed.err;
  EXPECT_TRUE(testing::readFile(dir / "closed.wrl.gz") == world);
}

// The text of a /proc/PID/stat file; empty when the process is gone. A
// process may end between the open and the read, which then fails (ESRCH).
std::string procStat(const fs::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return "";
  char buffer[4096];
  ssize_t size = ::read(fd, buffer, sizeof buffer);
  ::close(fd);
  return size > 0 ? std::string(buffer, std::size_t(size)) : "";
}

// A process is gone once it no longer exists or is a zombie waiting to be
// collected by whoever inherited it.
bool running(pid_t pid) {
  std::string text = procStat("/proc/" + std::to_string(pid) + "/stat");
  std::size_t end = text.rfind(')');
  if (end == std::string::npos || end + 2 >= text.size()) return false;
  char state = text[end + 2];
  return state != 'Z' && state != 'X';
}

// Whether any running process is in the process group.
bool groupRunning(pid_t group) {
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string text = procStat(entry.path() / "stat");
    std::size_t end = text.rfind(')');
    if (end == std::string::npos) continue;
    std::istringstream fields(text.substr(end + 2));
    char state = 0;
    long parent = 0, pgrp = 0;
    fields >> state >> parent >> pgrp;
    if (pgrp == group && state != 'Z' && state != 'X') return true;
  }
  return false;
}

// Polls condition for up to ten seconds.
template <typename Condition>
bool eventually(Condition condition) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// Starts molworld in the background in cwd, with the signal dispositions
// of an ordinary shell; its output goes to files in capture.
pid_t startMolworld(const std::vector<std::string>& args, const fs::path& cwd, const fs::path& capture) {
  pid_t pid = ::fork();
  if (pid != 0) return pid;
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  int in = ::open("/dev/null", O_RDONLY);
  int out = ::open((capture / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  int err = ::open((capture / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::dup2(in, 0);
  ::dup2(out, 1);
  ::dup2(err, 2);
  if (::chdir(cwd.c_str()) != 0) ::_exit(127);
  std::vector<char*> argv{const_cast<char*>(MOLWORLD_BIN)};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  ::execv(MOLWORLD_BIN, argv.data());
  ::_exit(127);
}

// A stop signal during SURFACE ends surf's whole process group, removes the
// temporary world and ends molworld by that signal; the earlier world stays.
TEST_F(FaultsTest, StopDuringSurfaceEndsSurfAndKeepsTheEarlierWorld) {
  const std::string slowSurf =
      "sleep 30 &\n"
      "echo $! > sleep.pid\n"
      "echo $$ > surf.pid\n"
      "wait\n";
  struct Case {
    const char* name;
    int signal;
    std::string surf;
  };
  std::vector<Case> cases = {
      {"SIGTERM", SIGTERM, slowSurf},
      {"SIGINT", SIGINT, slowSurf},
      {"SIGHUP", SIGHUP, slowSurf},
      {"SIGTERM, to a surf that ignores SIGTERM", SIGTERM, "trap '' TERM\n" + slowSurf},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    installSurf(c.surf);
    fs::remove(dir / "surf.pid");
    fs::remove(dir / "sleep.pid");
    testing::writeGzipFile(dir / "w.wrl.gz", "#VRML V2.0 utf8\n# the earlier world\n");
    const std::string earlier = testing::readFile(dir / "w.wrl.gz");
    auto before = listing(dir.path());
    testing::TempDir capture;
    pid_t molworld = startMolworld({"1ubq.pdb", "w.wrl.gz", "4"}, dir.path(), capture.path());
    ASSERT_GT(molworld, 0);
    bool started = eventually([&] { return fs::exists(dir / "surf.pid") && fs::file_size(dir / "surf.pid") > 0; });
    if (!started) ::kill(molworld, SIGKILL);
    ASSERT_TRUE(started) << testing::readFile(capture / "out") << testing::readFile(capture / "err");
    // The world so far is held in a file without a name.
    EXPECT_EQ(strays(dir.path(), before, {"tmp4surf", "surf.pid", "sleep.pid"}), kNoStrays);
    ASSERT_EQ(::kill(molworld, c.signal), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(molworld, &status, 0), molworld);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << "wait status " << status;
    pid_t surf = std::stoi(testing::readFile(dir / "surf.pid"));
    pid_t sleeper = std::stoi(testing::readFile(dir / "sleep.pid"));
    EXPECT_TRUE(eventually([&] { return !running(surf) && !running(sleeper) && !groupRunning(surf); }))
        << "surf or its child still runs";
    if (running(surf) || running(sleeper)) {
      ::kill(surf, SIGKILL);
      ::kill(sleeper, SIGKILL);
    }
    EXPECT_EQ(testing::readFile(dir / "w.wrl.gz"), earlier);
    EXPECT_EQ(strays(dir.path(), before, {"tmp4surf", "surf.pid", "sleep.pid"}), kNoStrays);
  }
}

// SIGKILL cannot be handled: then surf gets SIGTERM as its parent dies, the
// earlier world is still intact, and nothing of the new one is left: it was
// held in a file without a name.
TEST_F(FaultsTest, MolworldKilledOutrightStopsSurfAndLeavesNothing) {
  installSurf(
      "sleep 30 &\n"
      "echo $! > sleep.pid\n"
      "echo $$ > surf.pid\n"
      "wait\n");
  testing::writeGzipFile(dir / "w.wrl.gz", "#VRML V2.0 utf8\n# the earlier world\n");
  const std::string earlier = testing::readFile(dir / "w.wrl.gz");
  auto before = listing(dir.path());
  testing::TempDir capture;
  pid_t molworld = startMolworld({"1ubq.pdb", "w.wrl.gz", "4"}, dir.path(), capture.path());
  ASSERT_GT(molworld, 0);
  bool started = eventually([&] { return fs::exists(dir / "surf.pid") && fs::file_size(dir / "surf.pid") > 0; });
  ::kill(molworld, SIGKILL);
  ::waitpid(molworld, nullptr, 0);
  ASSERT_TRUE(started);
  pid_t surf = std::stoi(testing::readFile(dir / "surf.pid"));
  pid_t sleeper = std::stoi(testing::readFile(dir / "sleep.pid"));
  EXPECT_TRUE(eventually([&] { return !running(surf); })) << "surf outlived molworld";
  ::kill(surf, SIGKILL);
  ::kill(sleeper, SIGKILL);  // a child of the stand-in script: no signal reaches it
  EXPECT_EQ(testing::readFile(dir / "w.wrl.gz"), earlier);
  EXPECT_EQ(strays(dir.path(), before, {"tmp4surf", "surf.pid", "sleep.pid"}), kNoStrays);
}

// Two SURFACE conversions in one folder take turns with the scratch files:
// the second waits, says so once, and both worlds are what each gives alone.
TEST_F(FaultsTest, TwoSurfaceConversionsInOneFolderTakeTurns) {
  // One triangle per sphere, after a pause that the other run would fall into.
  installSurf(
      "if [ -e busy ]; then echo overlap >> overlaps.txt; fi\n"
      "touch busy\n"
      "sleep 0.5\n"
      "awk '{ print $1, $3, $4, $5, 0, 0, 1, $3 + 1, $4, $5, 0, 0, 1, $3, $4 + 1, $5, 0, 0, 1 }' tmp4surf "
      "> tmp4surf.tri\n"
      "rm busy\n");
  testing::writeFile(dir / "two.pdb", testing::atomLine(" S  ", 1, 2, 3) + testing::atomLine(" P  ", 4, 5, 6));
  ASSERT_EQ(runMolworld({"1ubq.pdb", "alone-a.wrl.gz", "4"}, dir.path()).exitCode, 0);
  ASSERT_EQ(runMolworld({"two.pdb", "alone-b.wrl.gz", "4"}, dir.path()).exitCode, 0);
  const std::string aloneA = readGzipFile(dir / "alone-a.wrl.gz"), aloneB = readGzipFile(dir / "alone-b.wrl.gz");
  ASSERT_NE(aloneA, aloneB);

  testing::RunResult first;
  std::thread a([&] { first = runMolworld({"1ubq.pdb", "a.wrl.gz", "4"}, dir.path()); });
  bool busy = eventually([&] { return fs::exists(dir / "busy"); });
  testing::RunResult second = runMolworld({"two.pdb", "b.wrl.gz", "4"}, dir.path());
  a.join();
  ASSERT_TRUE(busy);
  EXPECT_EQ(first.exitCode, 0);
  EXPECT_EQ(second.exitCode, 0);
  EXPECT_EQ(first.err, "");
  EXPECT_EQ(second.err, "molworld: waiting for the other SURFACE conversion in this folder to finish\n");
  EXPECT_FALSE(fs::exists(dir / "overlaps.txt")) << "the two surf runs overlapped";
  EXPECT_TRUE(readGzipFile(dir / "a.wrl.gz") == aloneA);
  EXPECT_TRUE(readGzipFile(dir / "b.wrl.gz") == aloneB);
}

// In a sticky folder open to all (as /tmp), a link planted by another user
// under the output's name would turn the rename into a write over any file
// of ours: it is not followed, as the kernel's protected_symlinks would not.
TEST_F(FaultsTest, PlantedOutputLinkInASharedStickyFolderIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to plant the link as another user";
  testing::writeFile(dir / "victim", "root's file\n");
  fs::create_directory(dir / "shared");
  ASSERT_EQ(::chmod((dir / "shared").c_str(), 01777), 0);
  const fs::path link = dir / "shared" / "world.wrl.gz";
  fs::create_symlink(dir / "victim", link);
  ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);  // nobody's
  auto before = listing(dir.path());
  auto result = runMolworld({"1ubq.pdb", link.string(), "1"}, dir.path());
  EXPECT_NE(result.out.find("DEBUG: PDB file successfully loaded.\n" + kOutputTrouble), std::string::npos)
      << result.out;
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err, "molworld: " + link.string() +
                            ": not followed: a link in a sticky folder that others may write, owned by neither "
                            "you nor the folder's owner\n");
  EXPECT_EQ(testing::readFile(dir / "victim"), "root's file\n");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(strays(dir.path(), before, {}), kNoStrays);
}

// Links planted under the scratch names are never followed: the sphere file
// is made afresh beside them, and a triangle file that is a link is not read.
TEST_F(FaultsTest, PlantedScratchLinksAreNotFollowed) {
  testing::writeFile(dir / "secret.txt", "not to be overwritten\n");
  testing::writeFile(dir / "numbers.tri", "0 1 2 3 0 0 1 4 5 6 0 1 0 7 8 9 1 0 0\n");
  struct Case {
    const char* name;
    const char* planted;  // what tmp4surf links to; none: no link
    const char* surf;
    std::string console;
  };
  std::vector<Case> cases = {
      {"tmp4surf linking to a file", "secret.txt", "cp numbers.tri tmp4surf.tri\n", kSuccess},
      {"tmp4surf linking to no file yet", "made-through-the-link", "cp numbers.tri tmp4surf.tri\n", kSuccess},
      {"tmp4surf.tri left as a link", nullptr, "ln -s numbers.tri tmp4surf.tri\n", "Surf error.\n" + kSurfaceTrouble},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir / "tmp4surf");
    if (c.planted != nullptr) fs::create_symlink(c.planted, dir / "tmp4surf");
    installSurf(c.surf);
    auto result = runMolworld({"1ubq.pdb", "w.wrl.gz", "4"}, dir.path());
    EXPECT_NE(result.out.find(c.console), std::string::npos) << result.out;
    EXPECT_EQ(testing::readFile(dir / "secret.txt"), "not to be overwritten\n");
    EXPECT_FALSE(fs::exists(dir / "made-through-the-link"));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "tmp4surf")));
    EXPECT_EQ(testing::readFile(dir / "tmp4surf").substr(0, 2), "0 ");
  }
}

}  // namespace
}  // namespace molworld
