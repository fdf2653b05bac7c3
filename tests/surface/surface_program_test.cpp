// Which surf a SURFACE conversion starts and how: the built binary (or a
// copy of it in a folder of its own) in a fresh working directory, with
// stand-in surf scripts that record how they were run.
#include "surface/surface_program.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <filesystem>

#include "support/test_support.h"

namespace molworld {
namespace {

namespace fs = std::filesystem;
using testing::readFile;

// Records how it was called: its own name as run, then its arguments.
void installRecordingSurf(const fs::path& at) {
  testing::writeFile(at, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > ran.txt\n");
  ::chmod(at.c_str(), 0755);
}

class SurfaceProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    work = dir / "work";
    fs::create_directory(work);
    testing::writeFile(work / "one.pdb", testing::atomLine(" CA ", 1, 2, 3) + "END\n");
    molworld = testing::copyMolworld(dir / "bin");
  }

  testing::TempDir dir;
  fs::path work;
  fs::path molworld;  // a copy, in a folder where a surf may be installed beside it
};

TEST_F(SurfaceProgramTest, LocalSurfFirstThenTheOneBesideMolworldNeverThePath) {
  const std::string args = "-W\n1\ntmp4surf\n";
  const std::string beside = (dir / "bin" / "surf").string();
  struct Case {
    const char* name;
    bool local, installed, onPath;
    std::string ran;  // what the surf that ran recorded; empty: none ran
    std::string err;
  };
  std::vector<Case> cases = {
      {"./surf alone", true, false, false, "./surf\n" + args, ""},
      {"./surf before the installed one", true, true, false, "./surf\n" + args, ""},
      {"the installed one when there is no ./surf", false, true, false, beside + "\n" + args, ""},
      {"none: a surf on the PATH is not used", false, false, true, "",
       "molworld: cannot run ./surf: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(work / "surf");
    fs::remove(dir / "bin" / "surf");
    fs::remove(work / "ran.txt");
    if (c.local) installRecordingSurf(work / "surf");
    if (c.installed) installRecordingSurf(dir / "bin" / "surf");
    fs::create_directories(dir / "path");
    installRecordingSurf(dir / "path" / "surf");
    auto result = testing::runProgram("/bin/sh",
                                      {"-c", "export PATH=\"$1:$PATH\"; exec \"$0\" one.pdb w.wrl.gz 4",
                                       molworld.string(), (dir / "path").string()},
                                      work);
    EXPECT_EQ(readFile(work / "ran.txt"), c.ran);
    EXPECT_EQ(result.err, c.err);
    // The recording surf writes no triangles.
    EXPECT_NE(result.out.find("Surf error.\nERROR: Trouble with surface program.\n"), std::string::npos)
        << result.out;
  }
}

TEST_F(SurfaceProgramTest, SurfThatCannotRunIsNamedOnStandardError) {
  testing::writeFile(work / "surf", "#!/bin/sh\n");
  ::chmod((work / "surf").c_str(), 0644);  // not executable
  auto result = testing::runProgram(molworld, {"one.pdb", "w.wrl.gz", "4"}, work);
  EXPECT_EQ(result.err, "molworld: cannot run ./surf: Permission denied\n");
  EXPECT_NE(result.out.find("Surf error.\nERROR: Trouble with surface program.\n"), std::string::npos);
  EXPECT_EQ(result.exitCode, 2);
}

// No shell between molworld and surf, and surf in a process group of its
// own, so that a stop can end all of it and nothing else.
TEST_F(SurfaceProgramTest, SurfIsMolworldsOwnChildInItsOwnGroup) {
  testing::writeFile(work / "surf",
                     "#!/bin/sh\n"
                     "cat /proc/$PPID/comm > parent.txt\n"
                     "cut -d ' ' -f 5 /proc/$$/stat > group.txt\n"
                     "echo $$ > self.txt\n");
  ::chmod((work / "surf").c_str(), 0755);
  testing::runProgram(molworld, {"one.pdb", "w.wrl.gz", "4"}, work);
  EXPECT_EQ(readFile(work / "parent.txt"), "molworld\n");
  EXPECT_EQ(readFile(work / "group.txt"), readFile(work / "self.txt"));
}

TEST(SurfaceProgramEnd, ToldFromTheWaitStatus) {
  struct Case {
    const char* name;
    int status;
    SurfaceProgramEnd end;
  };
  const Case cases[] = {
      {"exit 0", 0 << 8, SurfaceProgramEnd::Exited},
      {"exit 1", 1 << 8, SurfaceProgramEnd::Exited},
      {"exit 128", 128 << 8, SurfaceProgramEnd::Exited},
      {"a wrapper's exit 137 (SIGKILL)", 137 << 8, SurfaceProgramEnd::Killed},
      {"exit 255", 255 << 8, SurfaceProgramEnd::Exited},
      {"SIGSEGV", SIGSEGV, SurfaceProgramEnd::Killed},
      {"SIGTERM", SIGTERM, SurfaceProgramEnd::Killed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(surfaceProgramEnd(c.status), c.end);
  }
}

}  // namespace
}  // namespace molworld
