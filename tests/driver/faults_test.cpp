// Faults around a conversion, run as a user runs it (the built binary in a
// fresh folder): a full disk, a broken or odd input, a triangle file that
// goes away, a surf that dies. Each ends in its ERROR line and exit code 2,
// never in "Successful conversion.", and leaves nothing in the folder but
// the output file and the two scratch files.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <set>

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
  check("small/w.wrl.gz");
}

// Opening the output truncates it, so an output path that names the input,
// or in SURFACE mode a scratch file, would lose the PDB file or the world.
TEST_F(FaultsTest, OutputThatNamesANeededFileIsRefused) {
  installSurf("echo '0 1 2 3 0 0 1 4 5 6 0 1 0 7 8 9 1 0 0' > tmp4surf.tri\n");
  fs::create_symlink("1ubq.pdb", dir / "link.pdb");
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
    auto before = listing(dir.path());
    auto result = runMolworld({c.input, "w.wrl.gz", "2"}, dir.path());
    EXPECT_NE(result.out.find(c.console), std::string::npos) << result.out;
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(strays(dir.path(), before, {"w.wrl.gz"}), kNoStrays);
    if (c.exitCode != 0) {
      // Nothing of a refused input is drawn: the world is the empty frame.
      EXPECT_EQ(readGzipFile(dir / "w.wrl.gz"), testing::frameText(0, 0, 0));
    }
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
                       (dir / "pipe.pdb").string() + "'\" 2>/dev/null &";
  ASSERT_EQ(std::system(writer.c_str()), 0);
  for (const char* input : {"pipe.pdb", "idle.pdb", "/dev/zero"}) {
    SCOPED_TRACE(input);
    auto result = runMolworld({input, "w.wrl.gz", "1"}, dir.path());
    EXPECT_NE(result.out.find(kInputTrouble), std::string::npos) << result.out;
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(readGzipFile(dir / "w.wrl.gz"), testing::frameText(0, 0, 0));
  }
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
  EXPECT_EQ(strays(dir.path(), before, {"w.wrl.gz", "tmp4surf", "tmp4surf.tri"}), kNoStrays);
  EXPECT_FALSE(fs::exists(dir / "tmp4surf.tri"));
  // The Shape begun from the first reading is still closed, without normals.
  std::string world = readGzipFile(dir / "w.wrl.gz");
  EXPECT_NE(world.find("\t\t\t0 , 1 , 2 , -1,\n\t\t]\n\t\tsolid FALSE\n\t}\n}\n"), std::string::npos);
}

TEST_F(FaultsTest, SurfKilledByASignalLeavesNoSurface) {
  testing::writeFile(dir / "prepared.tri",
                     "0 1 2 3 0 0 1 4 5 6 0 1 0 7 8 9 1 0 0\n"
                     "1 -1 -2 -3 0 0 -1 -4 -5 -6 0 -1 0 -7 -8 -9 -1 0 0\n");
  ASSERT_EQ(runMolworld({"1ubq.pdb", "frame.wrl.gz", "0"}, dir.path()).exitCode, 0);
  const std::string frame = readGzipFile(dir / "frame.wrl.gz");
  fs::remove(dir / "frame.wrl.gz");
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
    EXPECT_EQ(readGzipFile(dir / "w.wrl.gz"), frame);
    EXPECT_EQ(strays(dir.path(), before, {"w.wrl.gz", "tmp4surf", "tmp4surf.tri"}), kNoStrays);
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

}  // namespace
}  // namespace molworld
